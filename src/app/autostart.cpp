#include "app/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "platform/code_page.h"

namespace wendrel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryName = "io.github.wendrel.wendrel.desktop";

// An empty variable counts as unset, because its first character is then the terminator and not
// '/'. A relative value such as "config" is turned down the same way.
std::optional<fs::path> absoluteFolder(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

// The executable as the Exec key takes one argument: in double quotes, with the characters
// that quoting reserves escaped, then every backslash doubled and the line ends written as the
// key's string form asks.
std::string execArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        switch (c) {
            case '\\':
                quoted += "\\\\\\\\";
                continue;
            case '\n':
                quoted += "\\n";
                continue;
            case '\t':
                quoted += "\\t";
                continue;
            case '\r':
                quoted += "\\r";
                continue;
            case '"':
            case '`':
            case '$':
                quoted += "\\\\";
                break;
            default:
                break;
        }
        quoted += c;
    }
    return quoted + '"';
}

// Writes the text into a file that this call creates: a file or a link already at the path is
// never followed nor written through. Mode 0644 once whole.
bool writeNewFile(const fs::path& path, const std::string& text) {
    const int file =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t now = ::write(file, text.data() + written, text.size() - written);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            break;
        }
        written += static_cast<std::size_t>(now);
    }
    const bool whole = written == text.size() && ::fchmod(file, 0644) == 0;
    return ::close(file) == 0 && whole;
}

}  // namespace

std::optional<fs::path> autostartEntryPath(const EnvironmentLookup& environment) {
    std::optional<fs::path> config = absoluteFolder(environment, "XDG_CONFIG_HOME");
    if (!config) {
        const std::optional<fs::path> home = absoluteFolder(environment, "HOME");
        if (!home) {
            return std::nullopt;
        }
        config = *home / ".config";
    }
    return *config / "autostart" / kEntryName;
}

std::string autostartEntry(const fs::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Wendrel\n"
           "Comment=Find a bookmark by a fragment of its name or address and open it\n"
           "Exec=" +
           execArgument(executable.string()) +
           " --at-login\n"
           "Icon=io.github.wendrel.wendrel\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> unstartablePath(const std::string& executable) {
    if (platform::toUtf8(platform::fromUtf8(executable)) != executable) {
        return "the program's path is not UTF-8, which an autostart entry cannot hold";
    }
    for (const char c : executable) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t' && c != '\r') || byte == 0x7F) {
            return "the program's path holds a control character, which an autostart entry "
                   "cannot hold";
        }
        if (c == '%') {
            return "the program's path holds \"%\", which the desktop's launchers cannot start";
        }
    }
    return std::nullopt;
}

std::optional<std::string> setAutostart(bool on, const EnvironmentLookup& environment,
                                        const fs::path& executable) {
    const std::optional<fs::path> entry = autostartEntryPath(environment);
    if (!entry) {
        return "neither XDG_CONFIG_HOME nor HOME names a folder";
    }
    std::error_code error;
    if (!on) {
        fs::remove(*entry, error);
        if (error) {
            return entry->string() + ": " + error.message();
        }
        return std::nullopt;
    }
    if (std::optional<std::string> problem = unstartablePath(executable.string())) {
        return problem;
    }
    fs::create_directories(entry->parent_path(), error);
    if (error) {
        return entry->parent_path().string() + ": " + error.message();
    }
    // Written beside it and renamed over it, so a login never finds half an entry. Whatever
    // already sits where it is written, a link among them, is removed, never written through.
    fs::path written = *entry;
    written += ".new";
    if (::unlink(written.c_str()) != 0 && errno != ENOENT) {
        return written.string() + ": " + std::generic_category().message(errno);
    }
    if (!writeNewFile(written, autostartEntry(executable))) {
        const int failure = errno;
        fs::remove(written, error);
        return written.string() + ": cannot be written (" +
               std::generic_category().message(failure) + ")";
    }
    fs::rename(written, *entry, error);
    if (error) {
        fs::remove(written, error);
        return entry->string() + ": cannot be written";
    }
    return std::nullopt;
}

}  // namespace wendrel
