#include "app/qt_platform.h"

#include <string_view>

namespace wendrel {

namespace {

// An empty variable counts as unset: with DISPLAY="" a Wayland session still gets nullopt, and an
// empty QT_QPA_PLATFORM does not count as a choice.
bool isSet(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
}

bool isWaylandSession(const EnvironmentLookup& environment) {
    const char* session = environment("XDG_SESSION_TYPE");
    return isSet(environment, "WAYLAND_DISPLAY") ||
           (session != nullptr && std::string_view(session) == "wayland");
}

std::string cannotOpen(std::string_view kind, std::string_view display) {
    return "wendrel: cannot open the " + std::string(kind) + " \"" + std::string(display) +
           "\" to show the window on\n";
}

}  // namespace

std::optional<std::string> preferredQtPlatform(const EnvironmentLookup& environment) {
    if (isSet(environment, "QT_QPA_PLATFORM") || !isWaylandSession(environment) ||
        !isSet(environment, "DISPLAY")) {
        return std::nullopt;
    }
    return "xcb";
}

std::string noDisplayLine(const EnvironmentLookup& environment, const std::string& displayOption) {
    if (!displayOption.empty()) {
        return cannotOpen("display", displayOption);
    }
    const char* platform = environment("QT_QPA_PLATFORM");
    const bool waylandAsked =
        platform != nullptr && std::string_view(platform).starts_with("wayland");
    if (waylandAsked && isSet(environment, "WAYLAND_DISPLAY")) {
        return cannotOpen("Wayland display", environment("WAYLAND_DISPLAY"));
    }
    if (isSet(environment, "DISPLAY")) {
        return cannotOpen("display", environment("DISPLAY"));
    }
    if (isSet(environment, "WAYLAND_DISPLAY")) {
        return cannotOpen("Wayland display", environment("WAYLAND_DISPLAY"));
    }
    return "wendrel: no display to show the window on (is DISPLAY set?)\n";
}

}  // namespace wendrel
