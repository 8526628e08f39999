#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wendrel::test {

// Name, size, modification time and inode of everything in the folder: equal before and after
// exactly when nothing in it was created, removed or written.
std::map<std::string, std::string> folderState(const std::filesystem::path& folder);

// The files in the folder or below it that this process holds open.
std::vector<std::string> filesHeldOpenIn(const std::filesystem::path& folder);

}  // namespace wendrel::test
