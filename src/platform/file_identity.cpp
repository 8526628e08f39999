#include "platform/file_identity.h"

namespace wendrel::platform {

bool sameFile(std::u16string_view first, std::u16string_view second) {
    const std::optional<FileIdentity> one = fileIdentity(first);
    const std::optional<FileIdentity> other = fileIdentity(second);
    return one && other && one->device == other->device && one->index == other->index;
}

}  // namespace wendrel::platform
