#pragma once

#include <string_view>

namespace wendrel::platform {

// Appends the bytes to the plain file at the program's path text, creating it when it is
// missing, and closes it again. Never through a symbolic link, and never to anything but a
// plain file on disk, so an append can neither be redirected nor block. Returns false when the
// file cannot be opened or not every byte was written; nothing is reported beyond that.
bool appendToFile(std::u16string_view path, std::string_view bytes);

}  // namespace wendrel::platform
