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

// Loads the settings from the settings key, or, when the key holds no "Present" value, takes the
// first-run defaults (with what discovery found) and writes them once the window's start is
// over. May move and resize the window.
void subLoadSettings(SettingsVariables& settings, const FirstRunLocations& discovered,
                     WindowPlacement& window);

// The shut-down save: every value but "Present", the window's place only when it is not
// minimized; nothing at all after the reset command. A first run's values that still wait for
// the end of the start are written first.
void saveSettingsAtShutdown(const SettingsVariables& settings, const WindowPlacement& window);

// Deletes the nineteen values, the newer ones, the subkeys of the store switches and the
// left-out folders, and then the settings key itself; a first run's values that still wait are
// not written.
void subDeleteSettings();

}  // namespace wendrel
