#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/linux/registry_file.h"
#include "platform/registry.h"

// The SQLite file behind the registry functions. Each call opens and closes the file, so two
// running copies share it; key paths have no outer backslashes, "" is the root.
namespace wendrel::platform::registry_store {

// How long a call waits for a file that another program holds: long enough for another copy's
// short transaction, short enough not to hang a shut-down.
inline constexpr std::chrono::milliseconds kBusyTimeout{2000};

// Sets that wait for the calls from now on (kBusyTimeout unless set). For tests.
void setBusyTimeout(std::chrono::milliseconds timeout);

// A value as stored: its type number and exactly its bytes.
struct StoredValue {
    DWORD type = REG_NONE;
    std::string data;
};

// 0 when the key exists, 2 when it does not (or there is no store yet), or the store's failure.
LONG keyExists(const std::string& file, HKEY root, const std::string& path);

// Creates the key and its missing parents in one write; *created tells whether anything was
// added. Creates the store's folder (mode 0700) and file (mode 0600) when they are missing.
LONG createKey(const std::string& file, HKEY root, const std::string& path, bool* created);

// Reads one value; 2 when it or its store is missing.
LONG queryValue(const std::string& file, HKEY root, const std::string& path,
                const std::string& name, StoredValue& value);

// Writes one value into an existing key in one write; 1018 when the key is gone.
LONG setValue(const std::string& file, HKEY root, const std::string& path, const std::string& name,
              DWORD type, std::string_view data);

// Deletes one value; 2 when it is missing.
LONG deleteValue(const std::string& file, HKEY root, const std::string& path,
                 const std::string& name);

// Deletes a key with its values; 2 when it is missing, 5 when it still has subkeys.
LONG deleteKey(const std::string& file, HKEY root, const std::string& path);

// Gathers this thread's later calls into one transaction until endGroup; a file that cannot be
// held fails each call at once. False, with nothing to end, when a group is open or no usable
// store exists yet: the calls then go one by one.
bool beginGroup(const std::string& file);

// Ends the group: commits its writes, or undoes all of them when that fails; gives the status.
LONG endGroup();

// Until endWaitOnce, after one call of this thread has waited in vain, every later one fails at
// once with ERROR_LOCK_VIOLATION. False, with nothing to end, when such a span is open already.
bool beginWaitOnce();

// Ends the span: later calls wait for a held file again.
void endWaitOnce();

}  // namespace wendrel::platform::registry_store
