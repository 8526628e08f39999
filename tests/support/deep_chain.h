#pragma once

#include <filesystem>

namespace wendrel::test {

// Removes a chain of folders named "d" below root, however deep: no path names its deepest
// folders, so it is cut off a thousand levels at a time and removed from the top.
void removeDeepChain(const std::filesystem::path& root);

}  // namespace wendrel::test
