/*
 * Carries settings between RegValue and the registry, with names and texts as UTF-8. A write is
 * shaped by the type the caller asks for, a read by the type found in the store. The helpers for
 * text and numbers return a status, which fnSetValueEx and fnQueryValueEx pass on, while
 * subCreateKey and subSaveSetting open and close their own key and drop it.
 */
#include "settings/registry_access.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "platform/code_page.h"
#include "settings/value_conversion.h"

namespace wendrel {

using platform::BYTE;
using platform::DWORD;
using platform::HKEY;
using platform::LONG;

namespace {

// The status fnQueryValueEx gives for a stored type it does not handle.
constexpr LONG kUnhandledType = -1;

// The NUL is added before the conversion so that it counts in the stored size: "ab" is written as
// 3 bytes, and an empty text as 1.
LONG setText(HKEY key, const std::string& name, const RegValue& value) {
    std::u16string text = toText(value);
    text.push_back(u'\0');
    const std::string bytes = platform::toUtf8(text);
    // The size is narrowed to a DWORD below; without this check a text of 2^32 + 1 bytes would be
    // passed as 1 byte long.
    if (bytes.size() > std::numeric_limits<DWORD>::max()) {
        return platform::ERROR_INVALID_PARAMETER;
    }
    return platform::RegSetValueExA(key, name.c_str(), 0, platform::REG_SZ,
                                    reinterpret_cast<const BYTE*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()));
}

LONG setNumber(HKEY key, const std::string& name, const RegValue& value) {
    const std::optional<int32_t> number = toInt32(value);
    if (!number) {
        return platform::ERROR_INVALID_PARAMETER;
    }
    // Going through unsigned keeps the bit pattern of negative numbers, and the shifts put the
    // lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0 and -1 becomes
    // four bytes of 255.
    const auto bits = static_cast<uint32_t>(*number);
    const BYTE bytes[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                           static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)};
    return platform::RegSetValueExA(key, name.c_str(), 0, platform::REG_DWORD, bytes, 4);
}

// Needs the size that fnQueryValueEx has just asked for. The value can change between the two
// calls, so the second call's status and length are checked again.
LONG queryText(HKEY key, const std::string& name, DWORD storedLength, RegValue& value) {
    try {
        std::string buffer(storedLength, '\0');
        DWORD length = storedLength;
        const LONG status = platform::RegQueryValueExA(
            key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &length);
        if (status != platform::ERROR_SUCCESS) {
            value = std::monostate{};
            return status;
        }
        // Cuts the buffer to what was really read, should the value have become shorter, and never
        // grows it past the bytes set aside.
        buffer.resize(std::min<DWORD>(length, storedLength));
        // Only a terminating NUL is dropped: a text stored without one (by hand, or by another
        // program) keeps its last character, and a value of length 0 reads as the empty text.
        if (!buffer.empty() && buffer.back() == '\0') {
            buffer.pop_back();
        }
        value = platform::fromUtf8(buffer);
        return status;
    } catch (const std::bad_alloc&) {
        // A text too large for memory ends as a status, not as an exception, so the caller can
        // treat it like any other failed read.
        value = std::monostate{};
        return platform::ERROR_NOT_ENOUGH_MEMORY;
    }
}

// The buffer starts as zeros, so a stored value of only two bytes, 2 and 1, reads as 258. On
// failure the caller's value is left alone, unlike in queryText.
LONG queryNumber(HKEY key, const std::string& name, DWORD storedLength, RegValue& value) {
    BYTE bytes[4] = {};
    // Never more than the 4 bytes there is room for: a longer stored value reads as too large
    // (234) instead of running past the buffer.
    DWORD length = std::min<DWORD>(storedLength, sizeof bytes);
    const LONG status =
        platform::RegQueryValueExA(key, name.c_str(), nullptr, nullptr, bytes, &length);
    if (status == platform::ERROR_SUCCESS) {
        value = static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                     uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
    }
    return status;
}

}  // namespace

void subCreateKey(HKEY root, std::u16string_view keyPath) {
    HKEY key = 0;
    DWORD disposition = 0;
    platform::RegCreateKeyExA(root, platform::toUtf8(keyPath).c_str(), 0, nullptr,
                              platform::REG_OPTION_NON_VOLATILE, kSettingsAccess, nullptr, &key,
                              &disposition);
    platform::RegCloseKey(key);
}

// Never creates the key, so subCreateKey has to come before the first save.
void subSaveSetting(HKEY root, std::u16string_view keyPath, std::u16string_view valueName,
                    const RegValue& value, DWORD type) {
    HKEY key = 0;
    platform::RegOpenKeyExA(root, platform::toUtf8(keyPath).c_str(), 0, kSettingsAccess, &key);
    fnSetValueEx(key, valueName, type, value);
    platform::RegCloseKey(key);
}

// The type decides the stored form, not what the RegValue holds: the text "13" saved as REG_DWORD
// is stored as the number 13.
LONG fnSetValueEx(HKEY key, std::u16string_view valueName, DWORD type, const RegValue& value) {
    const std::string name = platform::toUtf8(valueName);
    switch (type) {
        case platform::REG_SZ:
            return setText(key, name, value);
        case platform::REG_DWORD:
            return setNumber(key, name, value);
        default:
            return platform::ERROR_SUCCESS;
    }
}

LONG fnQueryValueEx(HKEY key, std::u16string_view valueName, RegValue& value) {
    const std::string name = platform::toUtf8(valueName);
    DWORD type = 0;
    DWORD storedLength = 0;
    // With no data buffer this call only learns the type and the size, which choose the reader and
    // how much room it needs.
    const LONG status =
        platform::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &storedLength);
    if (status != platform::ERROR_SUCCESS) {
        return status;
    }
    switch (type) {
        case platform::REG_SZ:
            return queryText(key, name, storedLength, value);
        case platform::REG_DWORD:
            return queryNumber(key, name, storedLength, value);
        default:
            return kUnhandledType;
    }
}

}  // namespace wendrel
