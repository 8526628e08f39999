/*
 * Builds the debug log's path inside the program's folder, or gives nullopt without a folder.
 */
#include "platform/log_file.h"

#include "platform/program_folder.h"

namespace wendrel::platform {

std::optional<std::u16string> debugLogFile() {
    const std::u16string folder = programFolder();
    if (folder.empty()) {
        return std::nullopt;
    }
    return folder + u"\\wdldebug.log";
}

}  // namespace wendrel::platform
