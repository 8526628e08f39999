#include "app/qt_platform.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace wendrel {
namespace {

TEST(QtPlatform, AWaylandSessionWithXWaylandUsesXcbUnlessTheUserChoseAPlatform) {
    using Environment = std::map<std::string, std::string>;
    const struct {
        const char* label;
        Environment environment;
        std::optional<std::string> platform;
    } cases[] = {
        {"an X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, std::nullopt},
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {"a Wayland session named only by its type",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
         "xcb"},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
        {"Wayland with an empty DISPLAY",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}},
         std::nullopt},
        {"the user's own choice",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         std::nullopt},
        {"an empty WAYLAND_DISPLAY",
         {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "tty"}},
         std::nullopt},
        {"no session at all", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Takes the place of getenv: a name not in the map gives a null pointer, while a variable
        // set to nothing gives "", and the rows with an empty value rely on that difference. The
        // pointer leads into the row's own map, so it stays valid throughout the call.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(preferredQtPlatform(lookup), c.platform);
    }
}

// A display that cannot be opened is named; only a start with none asks whether DISPLAY is set.
TEST(QtPlatform, TheLineForADisplayThatCannotBeOpenedNamesIt) {
    using Environment = std::map<std::string, std::string>;
    const struct {
        Environment environment;
        std::string displayOption;
        std::string line;
    } cases[] = {
        {{}, "", "wendrel: no display to show the window on (is DISPLAY set?)\n"},
        {{{"DISPLAY", ""}}, "", "wendrel: no display to show the window on (is DISPLAY set?)\n"},
        {{{"DISPLAY", ":9999"}},
         "",
         "wendrel: cannot open the display \":9999\" to show the window on\n"},
        {{{"DISPLAY", ":1"}},
         ":77",
         "wendrel: cannot open the display \":77\" to show the window on\n"},
        {{{"WAYLAND_DISPLAY", "wayland-3"}},
         "",
         "wendrel: cannot open the Wayland display \"wayland-3\" to show the window on\n"},
        {{{"WAYLAND_DISPLAY", "wayland-3"}, {"DISPLAY", ":2"}},
         "",
         "wendrel: cannot open the display \":2\" to show the window on\n"},
        {{{"WAYLAND_DISPLAY", "wayland-3"}, {"DISPLAY", ":2"}, {"QT_QPA_PLATFORM", "wayland"}},
         "",
         "wendrel: cannot open the Wayland display \"wayland-3\" to show the window on\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(noDisplayLine(lookup, c.displayOption), c.line);
    }
}

}  // namespace
}  // namespace wendrel
