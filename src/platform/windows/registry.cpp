#include "platform/registry.h"

#include <cstdint>

// The program's own root values, taken before <windows.h> turns the names into macros of the
// system's (sign-extended) handle values.
namespace {

constexpr wendrel::platform::HKEY kCurrentUserRoot = wendrel::platform::HKEY_CURRENT_USER;
constexpr wendrel::platform::HKEY kLocalMachineRoot = wendrel::platform::HKEY_LOCAL_MACHINE;

}  // namespace

#include <windows.h>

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

}  // namespace

namespace wendrel::platform {

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM samDesired, HKEY* result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    ::HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExA(toSystemKey(key), subKey, options, samDesired, &opened);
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
    const LONG status = ::RegCreateKeyExA(toSystemKey(key), subKey, reserved, keyClass, options,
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
    ::DWORD systemType = 0;
    ::DWORD length = dataLength != nullptr ? *dataLength : 0;
    const LONG status = ::RegQueryValueExA(toSystemKey(key), valueName, nullptr, &systemType, data,
                                           dataLength != nullptr ? &length : nullptr);
    if (type != nullptr && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) {
        *type = systemType;
    }
    if (dataLength != nullptr) {
        *dataLength = length;
    }
    return status;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataLength) {
    return ::RegSetValueExA(toSystemKey(key), valueName, reserved, type, data, dataLength);
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
    return ::RegDeleteValueA(toSystemKey(key), valueName);
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    if (subKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return ::RegDeleteKeyA(toSystemKey(key), subKey);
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
