#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendrel::platform {

// A key with its modifiers, as a user names it: "ctrl+alt+b".
struct KeyChord {
    enum Modifier : unsigned { Ctrl = 1, Alt = 2, Shift = 4, Super = 8 };

    unsigned modifiers = 0;
    // The key's name as the program writes it: a letter or digit, "space", "f1", "pageup", ...
    std::string key;

    bool operator==(const KeyChord&) const = default;
};

// The chord a text names ("Ctrl + Alt + B", any case); none when it names no key or two, repeats
// a modifier, or lacks Ctrl, Alt or Super for a key other than F1-F24, Print and Pause.
std::optional<KeyChord> parseKeyChord(std::u16string_view text);

// The chord as the program writes and stores it: the modifiers in the order ctrl, alt, shift,
// super, then the key, joined by "+".
std::u16string keyChordText(const KeyChord& chord);

// The key's X11 keysym, its Windows virtual-key code, and its name in the desktop portal's
// shortcut triggers (the XKB keysym name).
uint32_t x11Keysym(const KeyChord& chord);
unsigned windowsVirtualKey(const KeyChord& chord);
std::string portalTrigger(const KeyChord& chord);

}  // namespace wendrel::platform
