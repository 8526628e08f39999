#pragma once

#include <functional>
#include <optional>
#include <string>

namespace wendrel {

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The Qt platform to ask for: "xcb" in a Wayland session with XWayland at hand, since Wayland
// lets no program place its window; none (Qt chooses) otherwise or when QT_QPA_PLATFORM is set.
std::optional<std::string> preferredQtPlatform(const EnvironmentLookup& environment);

// The line for a start whose display Qt could not open: it names the display tried, or asks
// whether DISPLAY is set.
std::string noDisplayLine(const EnvironmentLookup& environment, const std::string& displayOption);

}  // namespace wendrel
