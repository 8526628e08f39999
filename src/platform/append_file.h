#pragma once

#include <string_view>

namespace wendrel::platform {

// Appends the bytes to the plain file, creating it, never through a link nor to anything but a
// plain file, so an append can be neither redirected nor blocked. False when not all was written.
bool appendToFile(std::u16string_view path, std::string_view bytes);

}  // namespace wendrel::platform
