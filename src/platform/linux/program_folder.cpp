/*
 * Finds the folder of the running executable through the /proc/self/exe link; the result is empty
 * when the link cannot be read.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/code_page.h"

namespace wendrel::platform {

std::u16string programFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return fromCodePage(executable.parent_path().native());
}

}  // namespace wendrel::platform
