#include "platform/file_size_limit.h"

namespace wendrel::platform {

// Windows has no file size limit that ends a process: a write past the disk's room simply fails.
void failWritesPastFileSizeLimit() {}

}  // namespace wendrel::platform
