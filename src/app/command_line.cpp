#include "app/command_line.h"

#include <string_view>

#include "settings/program_version.h"

namespace wendrel {

namespace {

struct Option {
    std::string_view name;
    CommandLineRequest request;
    bool takesValue;
};

constexpr Option kOptions[] = {
    {"--version", CommandLineRequest::ShowVersion, false},
    {"--help", CommandLineRequest::ShowHelp, false},
    {"-h", CommandLineRequest::ShowHelp, false},
    {"--autostart", CommandLineRequest::SetAutostart, true},
    {"--at-login", CommandLineRequest::RunAtLogin, false},
    {"--gapplication-service", CommandLineRequest::RunForDesktopSearch, false},
};

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view text = arguments[i] != nullptr ? arguments[i] : "";
        for (const Option& option : kOptions) {
            if (text != option.name) {
                continue;
            }
            CommandLine line{option.request, {}};
            if (option.takesValue && i + 1 < arguments.size() && arguments[i + 1] != nullptr) {
                line.value = arguments[i + 1];
            }
            return line;
        }
    }
    return {};
}

CommandLineRequest commandLineRequest(std::span<const char* const> arguments) {
    return parseCommandLine(arguments).request;
}

std::string versionAnswer() {
    const std::u16string version = versionText();
    return "wendrel " + std::string(version.begin(), version.end()) + "\n";
}

std::string helpAnswer() {
    return "Usage: wendrel [--help | --version | --autostart on|off]\n"
           "\n"
           "Finds a bookmark by a fragment of its name or address and opens it: type the\n"
           "fragment into the search bar and press Enter. The window's Preferences (Alt+P)\n"
           "and the backslash commands described in the README choose the collections.\n"
           "Ctrl+Alt+B brings the search bar from anywhere (\\key changes it), and so does\n"
           "starting wendrel again while it runs.\n"
           "\n"
           "  -h, --help          show this text and end\n"
           "  --version           show the version and end\n"
           "  --autostart on|off  start Wendrel at login, behind its tray icon, or no longer\n"
           "\n"
           "The desktop's own search (GNOME Shell, KRunner) finds bookmarks through the\n"
           "program as well; it starts the program with --gapplication-service, without a\n"
           "window, when no copy runs.\n";
}

}  // namespace wendrel
