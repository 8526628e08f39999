#pragma once

#include <functional>

#include "settings/settings_variables.h"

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
    // Runs the action once the window's start is over: the window drawn on the screen for the
    // first time, or, where the start leaves it off the screen, the event loop running; at once
    // when the start is over already.
    virtual void whenStarted(std::function<void()> action) = 0;
};

// Loads the settings, or without "Present" takes the first-run defaults and writes them once
// the window's start is over. May move and resize the window.
void subLoadSettings(SettingsVariables& settings, const FirstRunLocations& discovered,
                     WindowPlacement& window);

// The shut-down save: every value but "Present", the place only when not minimized; nothing
// after the reset command.
void saveSettingsAtShutdown(const SettingsVariables& settings, const WindowPlacement& window);

// Deletes every value and subkey of the settings, then the key itself; a first run's waiting
// values are not written.
void subDeleteSettings();

}  // namespace wendrel
