#pragma once

#include <functional>
#include <utility>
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
    void whenPlaced(std::function<void()> action) override {
        if (m_placed) {
            action();
        } else {
            m_waiting.push_back(std::move(action));
        }
    }

    void whenStarted(std::function<void()> action) override {
        if (m_started) {
            action();
        } else {
            m_waitingForStart.push_back(std::move(action));
        }
    }

    // A window not yet shown: what waits for its place runs at placeBySystem().
    void notYetPlaced() { m_placed = false; }
    // A window whose start is not over: what waits for it runs at endStart().
    void notYetStarted() { m_started = false; }
    void endStart() {
        m_started = true;
        for (const std::function<void()>& action : std::exchange(m_waitingForStart, {})) {
            action();
        }
    }
    // The system gives the window its place.
    void placeBySystem(float top, float left, float width) {
        m_top = top;
        m_left = left;
        m_width = width;
        m_placed = true;
        for (const std::function<void()>& action : std::exchange(m_waiting, {})) {
            action();
        }
    }

    std::vector<float> place() const { return {m_top, m_left, m_width}; }

    bool minimized;

  private:
    float m_top;
    float m_left;
    float m_width;
    bool m_placed = true;
    bool m_started = true;
    std::vector<std::function<void()>> m_waiting;
    std::vector<std::function<void()>> m_waitingForStart;
};

}  // namespace wendrel::test
