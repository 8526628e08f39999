#include "platform/linux/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace wendrel::platform::registry_store {

namespace {

LONG statusOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        default:
            return ERROR_REGISTRY_IO_FAILED;
    }
}

// Creates every missing folder on the way to the store's folder with mode 0700.
LONG makeFolders(const std::string& folder) {
    for (std::string::size_type cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
        const std::string prefix = folder.substr(0, cut);
        struct stat info {};
        if (::stat(prefix.c_str(), &info) != 0) {
            if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
                return statusOfErrno(errno);
            }
        } else if (!S_ISDIR(info.st_mode)) {
            return ERROR_ACCESS_DENIED;
        }
        if (cut == std::string::npos) {
            return ERROR_SUCCESS;
        }
    }
}

}  // namespace

// SQLite would create the file with the process's default mode; creating it first keeps it
// private to the user.
LONG makeStoreFile(const std::string& file) {
    const std::string::size_type cut = file.rfind('/');
    if (const LONG status = makeFolders(file.substr(0, cut)); status != ERROR_SUCCESS) {
        return status;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        return errno == EEXIST ? ERROR_SUCCESS : statusOfErrno(errno);
    }
    ::close(fd);
    return ERROR_SUCCESS;
}

namespace {

enum class Move { Done, NameTaken, Failed };

Move moveTo(const std::string& file, const std::string& target) {
    // A hard link never replaces an earlier file of that name; rename is the fallback on file
    // systems without hard links.
    if (::link(file.c_str(), target.c_str()) == 0) {
        if (::unlink(file.c_str()) == 0) {
            return Move::Done;
        }
        ::unlink(target.c_str());
        return Move::Failed;
    }
    if (errno == EEXIST) {
        return Move::NameTaken;
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        return Move::NameTaken;
    }
    return ::rename(file.c_str(), target.c_str()) == 0 ? Move::Done : Move::Failed;
}

}  // namespace

bool moveAside(const std::string& file) {
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string target = file + ".damaged";
        if (attempt > 1) {
            target += '-';
            target += std::to_string(attempt);
        }
        switch (moveTo(file, target)) {
            case Move::Done:
                // The journal belongs to the old file; left in place it would be played into
                // the new one.
                ::rename((file + "-journal").c_str(), (target + "-journal").c_str());
                return true;
            case Move::Failed: {
                struct stat info {};
                return ::lstat(file.c_str(), &info) != 0 && errno == ENOENT;
            }
            case Move::NameTaken:
                break;
        }
    }
    return false;
}

std::string storeFilePath() {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        config = std::string(home) + "/.config";
    } else if (const passwd* user = ::getpwuid(::getuid());
               user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        config = std::string(user->pw_dir) + "/.config";
    } else {
        return {};
    }
    while (config.size() > 1 && config.back() == '/') {
        config.pop_back();
    }
    return config + "/wendrel/registry.sqlite3";
}

bool storeFileMissing(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace wendrel::platform::registry_store
