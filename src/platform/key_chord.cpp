#include "platform/key_chord.h"

#include <array>
#include <cctype>

namespace wendrel::platform {

namespace {

// One row serves the parser and all the conversions, so a new key needs all its values at once.
// The name must be lower case, since it is compared with folded text.
struct NamedKey {
    std::string_view name;
    uint32_t keysym;
    unsigned virtualKey;
    std::string_view xkbName;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    // name       keysym  virtual key  XKB name
    {"space",     0x0020, 0x20,        "space"},
    {"return",    0xff0d, 0x0d,        "Return"},
    {"tab",       0xff09, 0x09,        "Tab"},
    {"escape",    0xff1b, 0x1b,        "Escape"},
    {"backspace", 0xff08, 0x08,        "BackSpace"},
    {"insert",    0xff63, 0x2d,        "Insert"},
    {"delete",    0xffff, 0x2e,        "Delete"},
    {"home",      0xff50, 0x24,        "Home"},
    {"end",       0xff57, 0x23,        "End"},
    {"pageup",    0xff55, 0x21,        "Page_Up"},
    {"pagedown",  0xff56, 0x22,        "Page_Down"},
    {"left",      0xff51, 0x25,        "Left"},
    {"up",        0xff52, 0x26,        "Up"},
    {"right",     0xff53, 0x27,        "Right"},
    {"down",      0xff54, 0x28,        "Down"},
    {"print",     0xff61, 0x2c,        "Print"},
    {"pause",     0xff13, 0x13,        "Pause"},
};

struct ModifierName {
    std::string_view name;
    KeyChord::Modifier modifier;
};

// Several spellings share one bit, so "win+super+a" counts as a repeated modifier and is refused.
constexpr ModifierName kModifierNames[] = {
    {"ctrl", KeyChord::Ctrl}, {"control", KeyChord::Ctrl}, {"alt", KeyChord::Alt},
    {"shift", KeyChord::Shift}, {"super", KeyChord::Super}, {"meta", KeyChord::Super},
    {"win", KeyChord::Super},
};
// clang-format on

constexpr std::array<std::pair<KeyChord::Modifier, std::string_view>, 4> kModifierOrder = {{
    {KeyChord::Ctrl, "ctrl"},
    {KeyChord::Alt, "alt"},
    {KeyChord::Shift, "shift"},
    {KeyChord::Super, "super"},
}};

constexpr int kFunctionKeys = 24;

// An ASCII text folded to lower case; none when the text holds anything else.
std::optional<std::string> asciiLower(std::u16string_view text) {
    std::string folded;
    for (const char16_t unit : text) {
        if (unit >= 0x80) {
            return std::nullopt;
        }
        folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(unit))));
    }
    return folded;
}

// Strips blanks only at the ends, so "ctrl + a" parses while "page up" matches no key; tabs are
// not stripped.
std::string_view trimmed(std::string_view part) {
    while (!part.empty() && part.front() == ' ') {
        part.remove_prefix(1);
    }
    while (!part.empty() && part.back() == ' ') {
        part.remove_suffix(1);
    }
    return part;
}

bool isLetterOrDigit(std::string_view key) {
    return key.size() == 1 &&
           ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9'));
}

// 1 to 24 for "f1" to "f24"; 0 for any other name.
int functionKeyNumber(std::string_view key) {
    // A lone "f" is the letter, not a function key. Refusing a leading zero leaves each key one
    // spelling ("f5", not "f05"), and the length cap keeps the number at two digits.
    if (key.size() < 2 || key.size() > 3 || key[0] != 'f' || key[1] == '0') {
        return 0;
    }
    int number = 0;
    for (const char digit : key.substr(1)) {
        if (digit < '0' || digit > '9') {
            return 0;
        }
        number = number * 10 + (digit - '0');
    }
    // "f24" gives 24, while "f25" gives 0 and so names no key.
    return number <= kFunctionKeys ? number : 0;
}

const NamedKey* namedKey(std::string_view key) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == key) {
            return &named;
        }
    }
    return nullptr;
}

bool isKeyName(std::string_view key) {
    return isLetterOrDigit(key) || functionKeyNumber(key) != 0 || namedKey(key) != nullptr;
}

// A key held from anywhere is taken from every program, so on its own, or with Shift alone, it
// may only be one that types, edits and moves nothing.
bool typesNothing(std::string_view key) {
    return functionKeyNumber(key) != 0 || key == "print" || key == "pause";
}

bool takesNothingFromTyping(const KeyChord& chord) {
    constexpr unsigned kCommandModifiers = KeyChord::Ctrl | KeyChord::Alt | KeyChord::Super;
    return (chord.modifiers & kCommandModifiers) != 0 || typesNothing(chord.key);
}

std::optional<KeyChord::Modifier> modifierNamed(std::string_view part) {
    for (const ModifierName& entry : kModifierNames) {
        if (entry.name == part) {
            return entry.modifier;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyChord> parseKeyChord(std::u16string_view text) {
    const std::optional<std::string> folded = asciiLower(text);
    if (!folded) {
        return std::nullopt;
    }
    KeyChord chord;
    std::string_view rest = *folded;
    while (true) {
        const size_t plus = rest.find('+');
        const std::string_view part = trimmed(rest.substr(0, plus));
        const bool last = plus == std::string_view::npos;
        if (last) {
            if (!isKeyName(part)) {
                return std::nullopt;
            }
            chord.key = std::string(part);
            if (!takesNothingFromTyping(chord)) {
                return std::nullopt;
            }
            return chord;
        }
        const std::optional<KeyChord::Modifier> modifier = modifierNamed(part);
        if (!modifier || (chord.modifiers & *modifier) != 0) {
            return std::nullopt;
        }
        chord.modifiers |= *modifier;
        rest.remove_prefix(plus + 1);
    }
}

// Writes modifiers in a fixed order whatever order was typed: "Shift+Control+A" parses and comes
// back as "ctrl+shift+a", which parses to the same chord.
std::u16string keyChordText(const KeyChord& chord) {
    std::string text;
    for (const auto& [modifier, name] : kModifierOrder) {
        if ((chord.modifiers & modifier) != 0) {
            text.append(name).push_back('+');
        }
    }
    text += chord.key;
    return std::u16string(text.begin(), text.end());
}

// Gives 0 when the key is in none of the three groups.
uint32_t x11Keysym(const KeyChord& chord) {
    if (isLetterOrDigit(chord.key)) {
        // For these characters the keysym equals the ASCII code, so "a" gives 0x61.
        return static_cast<unsigned char>(chord.key[0]);
    }
    if (const int number = functionKeyNumber(chord.key)) {
        // Function keysyms are consecutive: "f1" gives 0xffbe and "f24" gives 0xffd5.
        return 0xffbd + static_cast<uint32_t>(number);
    }
    const NamedKey* named = namedKey(chord.key);
    return named != nullptr ? named->keysym : 0;
}

unsigned windowsVirtualKey(const KeyChord& chord) {
    if (isLetterOrDigit(chord.key)) {
        // Windows numbers letter keys by their capitals, so "a" gives 0x41; digits pass through
        // unchanged.
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(chord.key[0])));
    }
    if (const int number = functionKeyNumber(chord.key)) {
        // "f1" gives 0x70 and "f24" gives 0x87.
        return 0x6f + static_cast<unsigned>(number);
    }
    const NamedKey* named = namedKey(chord.key);
    return named != nullptr ? named->virtualKey : 0;
}

// The portal's spelling differs from the program's own: "super+f5" becomes "LOGO+F5" and
// "ctrl+pageup" becomes "CTRL+Page_Up". Letters stay lower case, as XKB names the unshifted key.
std::string portalTrigger(const KeyChord& chord) {
    std::string trigger;
    constexpr std::pair<KeyChord::Modifier, std::string_view> kPortalModifiers[] = {
        {KeyChord::Ctrl, "CTRL"},
        {KeyChord::Alt, "ALT"},
        {KeyChord::Shift, "SHIFT"},
        {KeyChord::Super, "LOGO"},
    };
    for (const auto& [modifier, name] : kPortalModifiers) {
        if ((chord.modifiers & modifier) != 0) {
            trigger.append(name).push_back('+');
        }
    }
    if (isLetterOrDigit(chord.key)) {
        trigger += chord.key;
    } else if (const int number = functionKeyNumber(chord.key)) {
        trigger.append("F").append(std::to_string(number));
    } else if (const NamedKey* named = namedKey(chord.key)) {
        trigger += named->xkbName;
    }
    return trigger;
}

}  // namespace wendrel::platform
