#pragma once

#include <functional>
#include <optional>
#include <string>

namespace wendrel {

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The Qt platform the program asks for. In a Wayland session no program may place its own
// window, so the stored place would be ignored: there the program asks for "xcb", Qt's X11
// platform, which runs on XWayland, when XWayland is at hand (DISPLAY is set). A platform the
// user chose with QT_QPA_PLATFORM is left alone; otherwise nothing is asked and Qt chooses.
std::optional<std::string> preferredQtPlatform(const EnvironmentLookup& environment);

// The one line, with its line end, for a start whose display Qt could not open: it names the
// display tried ("-display NAME" on the command line, else DISPLAY, else WAYLAND_DISPLAY, the
// Wayland one first when QT_QPA_PLATFORM asks for Wayland), or asks whether DISPLAY is set.
std::string noDisplayLine(const EnvironmentLookup& environment, const std::string& displayOption);

}  // namespace wendrel
