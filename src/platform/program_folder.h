#pragma once

#include <string>

namespace wendrel::platform {

// The folder of the running executable, without a final separator, in the program's path text.
std::u16string programFolder();

}  // namespace wendrel::platform
