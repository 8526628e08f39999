#pragma once

#include <cstdint>

// The registry with the arguments and status codes of its Windows namesakes; texts are UTF-8 on
// every system. Windows uses its own (wide) registry; Linux one SQLite file per user, each write
// one transaction, names compared without regard to ASCII case, a damaged file moved aside.
namespace wendrel::platform {

using HKEY = std::uintptr_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using REGSAM = std::uint32_t;
using BYTE = std::uint8_t;

inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x1;
inline constexpr REGSAM KEY_SET_VALUE = 0x2;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x4;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x8;
inline constexpr REGSAM KEY_NOTIFY = 0x10;
inline constexpr REGSAM KEY_CREATE_LINK = 0x20;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;  // no such key or value
inline constexpr LONG ERROR_ACCESS_DENIED = 5;   // not opened for this, or the store is read-only
inline constexpr LONG ERROR_INVALID_HANDLE = 6;  // a handle that is not open
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_LOCK_VIOLATION = 33;  // another program held the store too long
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;  // the buffer is too small for the value
inline constexpr LONG ERROR_BADDB = 1009;     // a damaged store file that could not be moved aside
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LONG ERROR_KEY_DELETED = 1018;  // the open key was deleted

// Opens the existing key subKey below the root or open key `key` ("" or null: that key again)
// with the access asked for. On failure *result is 0 and the status is non-zero: 2 for a
// missing key, 6 for a `key` that is not open.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM samDesired, HKEY* result);

// Opens subKey below `key`, creating it and its missing parents in one write when it does not
// exist; *disposition (when given) tells which happened. On failure *result is 0 and nothing
// is written.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM samDesired, const void* securityAttributes, HKEY* result,
                     DWORD* disposition);

// Reads the value's type and raw bytes. With a null data buffer only the type and the stored
// length are reported. A buffer shorter than the value gives 234 with the needed length in
// *dataLength and the buffer unchanged; a missing value gives 2.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataLength);

// Stores the bytes under the value name with the given type, replacing any earlier value, in
// one write. On failure (the key gone, the store not writable) the old value stays.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataLength);

// Deletes one value of the open key. A missing value gives 2.
LONG RegDeleteValueA(HKEY key, const char* valueName);

// Deletes the key subKey below `key` with its values. A missing key gives 2; a key that still
// has subkeys, or a root, gives 5 and stays.
LONG RegDeleteKeyA(HKEY key, const char* subKey);

// Closes a handle that an open or create gave. A handle that is not open gives 6.
LONG RegCloseKey(HKEY key);

// While it lives, this thread's registry calls are one transaction (all land or none), and a
// store that cannot be held fails every call at once: one wait, not one per value. Nests; no-op on
// Windows.
class RegistryWriteGroup {
  public:
    RegistryWriteGroup();
    RegistryWriteGroup(const RegistryWriteGroup&) = delete;
    RegistryWriteGroup& operator=(const RegistryWriteGroup&) = delete;
    ~RegistryWriteGroup();

  private:
    bool m_holds = false;
};

// While it lives, this thread waits for a store another program holds only once: after one
// ERROR_LOCK_VIOLATION every later call fails at once with it. Nests; no-op on Windows.
class RegistryWaitOnce {
  public:
    RegistryWaitOnce();
    RegistryWaitOnce(const RegistryWaitOnce&) = delete;
    RegistryWaitOnce& operator=(const RegistryWaitOnce&) = delete;
    ~RegistryWaitOnce();

  private:
    bool m_holds = false;
};

}  // namespace wendrel::platform
