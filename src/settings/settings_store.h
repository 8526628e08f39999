#pragma once

#include <functional>

namespace wendrel {

// The main window's place as the settings store sees it, in twips.
class WindowPlacement {
  public:
    virtual ~WindowPlacement() = default;

    virtual float top() const = 0;
    virtual float left() const = 0;
    virtual float width() const = 0;
    virtual void setTop(float twips) = 0;
    virtual void setLeft(float twips) = 0;
    // Setting the width lays the window out again.
    virtual void setWidth(float twips) = 0;
    virtual bool isMinimized() const = 0;
    // Runs the action once the system has given the window its place on the screen, at once
    // when it already has: only then do top(), left() and width() tell where it stands.
    virtual void whenPlaced(std::function<void()> action) = 0;
};

// Loads the settings variables from the settings key, or writes the first-run defaults when
// the key holds no "Present" value. May move and resize the window.
void subLoadSettings(WindowPlacement& window);

// The shut-down save: every value but "Present", the window's place only when it is not
// minimized; nothing at all after the reset command.
void saveSettingsAtShutdown(const WindowPlacement& window);

// Deletes the nineteen values and then the settings key itself.
void subDeleteSettings();

}  // namespace wendrel
