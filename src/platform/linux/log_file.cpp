#include "platform/log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/user_folders.h"

namespace wendrel::platform {

namespace {

constexpr char16_t kLogName[] = u"\\wdldebug.log";

// Creates every missing folder on the way with mode 0700, as the desktop's base folders are
// made (readable by their user alone); true when the folder is there at the end.
bool makeFolders(const std::string& folder) {
    for (std::string::size_type cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
        const std::string prefix = folder.substr(0, cut);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (cut == std::string::npos) {
            struct stat info {};
            return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
    }
}

}  // namespace

std::optional<std::u16string> debugLogFile() {
    const std::u16string program = programFolder();
    if (const std::optional<std::string> folder = nativePath(program);
        folder && ::access(folder->c_str(), W_OK | X_OK) == 0) {
        return program + kLogName;
    }
    const std::u16string state = stateFolder();
    if (state.empty()) {
        return std::nullopt;
    }
    const std::u16string logFolder = state + u"\\wendrel";
    const std::optional<std::string> folder = nativePath(logFolder);
    if (!folder || !makeFolders(*folder)) {
        return std::nullopt;
    }
    return logFolder + kLogName;
}

}  // namespace wendrel::platform
