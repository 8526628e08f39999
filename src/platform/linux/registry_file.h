#pragma once

#include <string>

#include "platform/registry.h"

// The registry store's file on disk: where it lives, how it is made private to the user, and
// where a damaged one is put aside.
namespace wendrel::platform::registry_store {

// The store file's path as the environment names it now; empty when no configuration folder is
// known (no absolute XDG_CONFIG_HOME, no home folder).
std::string storeFilePath();

// True when there is no file at the path.
bool storeFileMissing(const std::string& file);

// Creates the file, with every missing folder on the way (mode 0700), as an empty file of mode
// 0600; an existing file is left as it is. Gives the status of the first step that fails.
LONG makeStoreFile(const std::string& file);

// Moves a damaged store file, with any journal beside it, to a name of its own next to it
// ("registry.sqlite3.damaged", then "-2" and on), never replacing an earlier one. A file that
// another copy has moved already counts as moved. False when it cannot be moved.
bool moveAside(const std::string& file);

}  // namespace wendrel::platform::registry_store
