/*
 * Turns the start at login on or off by writing or deleting one desktop entry in the user's
 * configuration folder. setAutostart gets the entry's place from autostartEntryPath, which reads
 * the environment through the lookup it is handed, and fills the file with autostartEntry's text.
 * No state is kept between calls. File system errors come back as a message, so an empty result
 * means success.
 */
#include "app/autostart.h"

#include <fstream>
#include <string_view>
#include <system_error>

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
// that quoting reserves escaped, then every backslash doubled as the key's string form asks,
// and "%", which would name a field code, doubled.
std::string execArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        // One backslash becomes four in the file: quoting makes it two, and the string form
        // doubles each of those.
        if (c == '\\') {
            quoted += "\\\\\\\\";
            continue;
        }
        // The escaping backslash is itself doubled, so "$" is written as two backslashes and "$".
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
        }
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + '"';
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
           "Icon=wendrel\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> setAutostart(bool on, const EnvironmentLookup& environment,
                                        const fs::path& executable) {
    const std::optional<fs::path> entry = autostartEntryPath(environment);
    if (!entry) {
        return "neither XDG_CONFIG_HOME nor HOME names a folder";
    }
    std::error_code error;
    if (!on) {
        // A missing file shows only in the return value of fs::remove, not in the error, so
        // switching off twice succeeds both times.
        fs::remove(*entry, error);
        if (error) {
            return entry->string() + ": " + error.message();
        }
        return std::nullopt;
    }
    fs::create_directories(entry->parent_path(), error);
    if (error) {
        return entry->parent_path().string() + ": " + error.message();
    }
    // Written beside it and renamed over it, so a login never finds half an entry.
    fs::path written = *entry;
    // Appends to the file name without a separator, giving a name that ends in ".desktop.new" in
    // the same folder. Staying in one folder lets the rename replace the entry in a single step.
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << autostartEntry(executable);
        // Closed before the check because buffered text may reach the disk only here, so a full
        // disk would otherwise go unnoticed. A file that could not be opened fails the same check.
        out.close();
        if (!out) {
            fs::remove(written, error);
            return written.string() + ": cannot be written";
        }
    }
    fs::rename(written, *entry, error);
    if (error) {
        fs::remove(written, error);
        return entry->string() + ": cannot be written";
    }
    return std::nullopt;
}

}  // namespace wendrel
