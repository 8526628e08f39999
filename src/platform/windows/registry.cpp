#include "platform/registry.h"

#include <cstdint>

// The program's own root values, taken before <windows.h> turns the names into macros of the
// system's (sign-extended) handle values.
namespace {

constexpr wendrel::platform::HKEY kCurrentUserRoot = wendrel::platform::HKEY_CURRENT_USER;
constexpr wendrel::platform::HKEY kLocalMachineRoot = wendrel::platform::HKEY_LOCAL_MACHINE;

}  // namespace

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"

// The program's key values and the system's: the two roots map onto the system's predefined
// keys, and every other value is a handle the system gave.
namespace {

::HKEY toSystemKey(wendrel::platform::HKEY key) {
    if (key == kCurrentUserRoot) {
        return HKEY_CURRENT_USER;
    }
    if (key == kLocalMachineRoot) {
        return HKEY_LOCAL_MACHINE;
    }
    return reinterpret_cast<::HKEY>(key);
}

wendrel::platform::HKEY fromSystemKey(::HKEY key) {
    return reinterpret_cast<std::uintptr_t>(key);
}

// The program's texts reach the registry as UTF-8 and go through the wide functions, so that a
// name or path the ANSI code page cannot write is neither lost nor turned into "?".
std::optional<std::wstring> wide(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::u16string units = wendrel::platform::fromUtf8(text);
    return std::wstring(units.begin(), units.end());
}

const wchar_t* orNull(const std::optional<std::wstring>& text) {
    return text ? text->c_str() : nullptr;
}

bool isText(::DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A text value's stored UTF-16 as UTF-8, its NUL included as stored; an odd last byte, which
// no UTF-16 text has, is left out.
LONG storedText(::HKEY key, const wchar_t* name, std::string& text) {
    std::vector<BYTE> stored;
    ::DWORD length = 0;
    LONG status = ::RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &length);
    // The value may grow between the size and the read: read again with the new size.
    for (int attempt = 0; status == ERROR_SUCCESS && attempt < 4; ++attempt) {
        stored.resize(length + 2);
        length = static_cast<::DWORD>(stored.size());
        status = ::RegQueryValueExW(key, name, nullptr, nullptr, stored.data(), &length);
        if (status != ERROR_MORE_DATA) {
            break;
        }
        status = ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) {
        return status;
    }
    std::u16string units(length / 2, u'\0');
    std::copy_n(stored.data(), units.size() * 2, reinterpret_cast<BYTE*>(units.data()));
    text = wendrel::platform::toUtf8(units);
    return ERROR_SUCCESS;
}

}  // namespace

namespace wendrel::platform {

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM samDesired, HKEY* result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    ::HKEY opened = nullptr;
    const LONG status =
        ::RegOpenKeyExW(toSystemKey(key), orNull(wide(subKey)), options, samDesired, &opened);
    *result = status == ERROR_SUCCESS ? fromSystemKey(opened) : 0;
    return status;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM samDesired, const void* securityAttributes, HKEY* result,
                     DWORD* disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    ::HKEY created = nullptr;
    ::DWORD systemDisposition = 0;
    auto* security = const_cast<SECURITY_ATTRIBUTES*>(
        static_cast<const SECURITY_ATTRIBUTES*>(securityAttributes));
    std::optional<std::wstring> wideClass = wide(keyClass);
    const LONG status = ::RegCreateKeyExW(toSystemKey(key), orNull(wide(subKey)), reserved,
                                          wideClass ? wideClass->data() : nullptr, options,
                                          samDesired, security, &created, &systemDisposition);
    *result = status == ERROR_SUCCESS ? fromSystemKey(created) : 0;
    if (status == ERROR_SUCCESS && disposition != nullptr) {
        *disposition = systemDisposition;
    }
    return status;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataLength) {
    if (reserved != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::optional<std::wstring> name = wide(valueName);
    ::DWORD systemType = 0;
    ::DWORD length = dataLength != nullptr ? *dataLength : 0;
    LONG status =
        ::RegQueryValueExW(toSystemKey(key), orNull(name), nullptr, &systemType, nullptr, nullptr);
    if (status == ERROR_SUCCESS && isText(systemType)) {
        // The caller counts a text's bytes in UTF-8, so it is read whole and counted so.
        std::string text;
        status = storedText(toSystemKey(key), orNull(name), text);
        if (status == ERROR_SUCCESS && dataLength != nullptr) {
            if (data != nullptr && length < text.size()) {
                status = ERROR_MORE_DATA;
            } else if (data != nullptr) {
                std::copy(text.begin(), text.end(), data);
            }
            length = static_cast<::DWORD>(text.size());
        } else if (status == ERROR_SUCCESS && data != nullptr) {
            status = ERROR_INVALID_PARAMETER;
        }
    } else if (status == ERROR_SUCCESS) {
        status = ::RegQueryValueExW(toSystemKey(key), orNull(name), nullptr, &systemType, data,
                                    dataLength != nullptr ? &length : nullptr);
    }
    if (type != nullptr && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) {
        *type = systemType;
    }
    if (dataLength != nullptr && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) {
        *dataLength = length;
    }
    return status;
}

// A text's UTF-8 bytes are stored as the UTF-16 Windows keeps every text in, still as REG_SZ,
// so that what the ANSI functions wrote before reads as ever.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataLength) {
    const std::optional<std::wstring> name = wide(valueName);
    if (!isText(type) || data == nullptr) {
        return ::RegSetValueExW(toSystemKey(key), orNull(name), reserved, type, data, dataLength);
    }
    const std::u16string units = fromUtf8(
        std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(dataLength)));
    return ::RegSetValueExW(toSystemKey(key), orNull(name), reserved, type,
                            reinterpret_cast<const BYTE*>(units.data()),
                            static_cast<::DWORD>(units.size() * 2));
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
    return ::RegDeleteValueW(toSystemKey(key), orNull(wide(valueName)));
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    if (subKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return ::RegDeleteKeyW(toSystemKey(key), orNull(wide(subKey)));
}

LONG RegCloseKey(HKEY key) {
    return ::RegCloseKey(toSystemKey(key));
}

// Windows writes each value by itself, so there is nothing to gather.
RegistryWriteGroup::RegistryWriteGroup() = default;

RegistryWriteGroup::~RegistryWriteGroup() = default;

// The system's registry is never held by another program, so no call waits on it.
RegistryWaitOnce::RegistryWaitOnce() = default;

RegistryWaitOnce::~RegistryWaitOnce() = default;

}  // namespace wendrel::platform
