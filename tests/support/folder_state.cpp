/*
 * Takes a picture of a folder's direct entries, to be compared before and after some work, and
 * lists the open files of this process through /proc, so that tests can see whether a reader left
 * anything changed or open.
 */
#include "support/folder_state.h"

#include <sys/stat.h>

#include <system_error>

namespace wendrel::test {

std::map<std::string, std::string> folderState(const std::filesystem::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Zeroed first, so an entry that vanishes before lstat gives zeros instead of stray
        // values. lstat describes a link itself, not its target.
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        state[entry.path().filename().string()] =
            std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
            std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_ino);
    }
    return state;
}

std::vector<std::string> filesHeldOpenIn(const std::filesystem::path& folder) {
    std::vector<std::string> held;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor that cannot be resolved gives an empty target, which does not match,
        // instead of an exception.
        std::error_code ignored;
        const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
        // The slash keeps "/tmp/ab" from counting as inside "/tmp/a". The links hold absolute
        // paths, so the folder must be given as one too.
        if (target.starts_with(folder.string() + "/")) {
            held.push_back(target);
        }
    }
    return held;
}

}  // namespace wendrel::test
