#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/registry.h"

namespace wendrel {

// A setting on its way to or from the registry: nothing, a 16-bit or 32-bit signed integer, a
// single-precision number or a text. A read gives only nothing, a 32-bit integer or a text.
using RegValue = std::variant<std::monostate, int16_t, int32_t, float, std::u16string>;

// Every key the settings open or create asks for this access, not the standard rights.
inline constexpr platform::REGSAM kSettingsAccess = 0x3F;

// Creates the key below the root, or opens it when it exists, and closes it again. A failure
// shows only in that later writes into the key fail.
void subCreateKey(platform::HKEY root, std::u16string_view keyPath);

// Opens the existing key, writes one value as the type, and closes the key. Reports nothing: a
// missing key or a failed write leaves the stored value as it was.
void subSaveSetting(platform::HKEY root, std::u16string_view keyPath, std::u16string_view valueName,
                    const RegValue& value, platform::DWORD type);

// Writes the value as REG_SZ or REG_DWORD (rounded half to even) and gives the status; any other
// type writes nothing and gives 0, a number with no 32-bit form 87.
platform::LONG fnSetValueEx(platform::HKEY key, std::u16string_view valueName, platform::DWORD type,
                            const RegValue& value);

// Reads a REG_SZ or REG_DWORD into `value` and gives the status (2 missing, -1 another type);
// on failure `value` keeps what it held, but a failed text read empties it.
platform::LONG fnQueryValueEx(platform::HKEY key, std::u16string_view valueName, RegValue& value);

}  // namespace wendrel
