#pragma once

#include <vector>

#include "settings/settings_store.h"

namespace wendrel::test {

// The main window's place as plain values, so the settings store is tested without widgets.
class FakeWindow : public WindowPlacement {
  public:
    FakeWindow(float top, float left, float width, bool isMinimized = false)
        : minimized(isMinimized), m_top(top), m_left(left), m_width(width) {}

    float top() const override { return m_top; }
    float left() const override { return m_left; }
    float width() const override { return m_width; }
    void setTop(float twips) override { m_top = twips; }
    void setLeft(float twips) override { m_left = twips; }
    void setWidth(float twips) override { m_width = twips; }
    bool isMinimized() const override { return minimized; }

    std::vector<float> place() const { return {m_top, m_left, m_width}; }

    bool minimized;

  private:
    float m_top;
    float m_left;
    float m_width;
};

}  // namespace wendrel::test
