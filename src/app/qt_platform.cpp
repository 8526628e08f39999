/*
 * Asks for "xcb" or for nothing, judging only by the variables that the given lookup returns.
 */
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

}  // namespace

std::optional<std::string> preferredQtPlatform(const EnvironmentLookup& environment) {
    if (isSet(environment, "QT_QPA_PLATFORM") || !isWaylandSession(environment) ||
        !isSet(environment, "DISPLAY")) {
        return std::nullopt;
    }
    return "xcb";
}

}  // namespace wendrel
