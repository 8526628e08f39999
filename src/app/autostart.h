#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/qt_platform.h"

namespace wendrel {

// The user's XDG autostart entry for the program:
// $XDG_CONFIG_HOME/autostart/io.github.wendrel.wendrel.desktop, with $HOME/.config in place of
// an unset or relative $XDG_CONFIG_HOME; none without either.
std::optional<std::filesystem::path> autostartEntryPath(const EnvironmentLookup& environment);

// The entry's text: it starts the executable given with "--at-login".
std::string autostartEntry(const std::filesystem::path& executable);

// Why no entry can start the executable, in a line for the user: a path that is not UTF-8, or
// holds a control character other than a line end or a tab, or "%", which GLib's launcher
// keeps doubled in a path; none when an entry can.
std::optional<std::string> unstartablePath(const std::string& executable);

// Writes the entry (whole or not at all, never through a link) or removes it; an entry already
// absent is removed. Gives the problem, in a line for the user, when it cannot be done.
std::optional<std::string> setAutostart(bool on, const EnvironmentLookup& environment,
                                        const std::filesystem::path& executable);

}  // namespace wendrel
