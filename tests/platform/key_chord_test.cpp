#include "platform/key_chord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace wendrel::platform {
namespace {

using test::u16;
using test::u8;

TEST(KeyChord, ATextNamesModifiersAndOneKeyInAnyCaseAndOrder) {
    const struct {
        const char* text;
        const char* written;  // empty: the text names no key
        uint32_t keysym;
        unsigned virtualKey;
        const char* trigger;
    } cases[] = {
        {"ctrl+alt+b", "ctrl+alt+b", 0x62, 0x42, "CTRL+ALT+b"},
        {"Alt + Control + Space", "ctrl+alt+space", 0x20, 0x20, "CTRL+ALT+space"},
        {"SHIFT+super+F12", "shift+super+f12", 0xffc9, 0x7b, "SHIFT+LOGO+F12"},
        {"meta+win+a", "", 0, 0, ""},
        {"win+7", "super+7", 0x37, 0x37, "LOGO+7"},
        {"f24", "f24", 0xffd5, 0x87, "F24"},
        {"ctrl+pageup", "ctrl+pageup", 0xff55, 0x21, "CTRL+Page_Up"},
        {"ctrl+ctrl+b", "", 0, 0, ""},
        {"ctrl+alt", "", 0, 0, ""},
        {"ctrl+", "", 0, 0, ""},
        {"", "", 0, 0, ""},
        {"ctrl+bb", "", 0, 0, ""},
        {"ctrl+f25", "", 0, 0, ""},
        {"ctrl+f0", "", 0, 0, ""},
        {"b+ctrl", "", 0, 0, ""},
        {"hyper+b", "", 0, 0, ""},
        {"ctrl+\xc3\xa9", "", 0, 0, ""},
        // Held from anywhere, a key that types, edits or moves needs Ctrl, Alt or Super.
        {"a", "", 0, 0, ""},
        {"shift+a", "", 0, 0, ""},
        {"7", "", 0, 0, ""},
        {"space", "", 0, 0, ""},
        {"shift+space", "", 0, 0, ""},
        {"return", "", 0, 0, ""},
        {"tab", "", 0, 0, ""},
        {"backspace", "", 0, 0, ""},
        {"escape", "", 0, 0, ""},
        {"insert", "", 0, 0, ""},
        {"shift+delete", "", 0, 0, ""},
        {"home", "", 0, 0, ""},
        {"down", "", 0, 0, ""},
        {"alt+a", "alt+a", 0x61, 0x41, "ALT+a"},
        {"super+down", "super+down", 0xff54, 0x28, "LOGO+Down"},
        {"ctrl+shift+escape", "ctrl+shift+escape", 0xff1b, 0x1b, "CTRL+SHIFT+Escape"},
        {"f1", "f1", 0xffbe, 0x70, "F1"},
        {"shift+f5", "shift+f5", 0xffc2, 0x74, "SHIFT+F5"},
        {"print", "print", 0xff61, 0x2c, "Print"},
        {"shift+pause", "shift+pause", 0xff13, 0x13, "SHIFT+Pause"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<KeyChord> chord = parseKeyChord(u16(c.text));
        if (*c.written == '\0') {
            EXPECT_FALSE(chord.has_value());
            continue;
        }
        ASSERT_TRUE(chord.has_value());
        EXPECT_EQ(u8(keyChordText(*chord)), c.written);
        EXPECT_EQ(x11Keysym(*chord), c.keysym);
        EXPECT_EQ(windowsVirtualKey(*chord), c.virtualKey);
        EXPECT_EQ(portalTrigger(*chord), c.trigger);
        // What the program writes reads back as the same chord.
        EXPECT_EQ(parseKeyChord(keyChordText(*chord)), chord);
    }
}

}  // namespace
}  // namespace wendrel::platform
