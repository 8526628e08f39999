#include "app/command_line.h"

#include <string_view>

#include "settings/program_version.h"

namespace wendrel {

CommandLineRequest commandLineRequest(std::span<const char* const> arguments) {
    CommandLineRequest request = CommandLineRequest::RunProgram;
    for (const char* argument : arguments) {
        const std::string_view text = argument != nullptr ? argument : "";
        if (text == "--version") {
            return CommandLineRequest::ShowVersion;
        }
        if (text == "--help" || text == "-h") {
            return CommandLineRequest::ShowHelp;
        }
        if (text == "--gapplication-service") {
            request = CommandLineRequest::RunForDesktopSearch;
        }
    }
    return request;
}

std::string versionAnswer() {
    const std::u16string version = versionText();
    return "wendrel " + std::string(version.begin(), version.end()) + "\n";
}

std::string helpAnswer() {
    return "Usage: wendrel [--help | --version]\n"
           "\n"
           "Finds a bookmark by a fragment of its name or address and opens it: type the\n"
           "fragment into the search bar and press Enter. The window's Preferences (Alt+P)\n"
           "and the backslash commands described in the README choose the collections.\n"
           "\n"
           "  -h, --help   show this text and end\n"
           "  --version    show the version and end\n"
           "\n"
           "The desktop's own search (GNOME Shell, KRunner) finds bookmarks through the\n"
           "program as well; it starts the program with --gapplication-service, without a\n"
           "window, when no copy runs.\n";
}

}  // namespace wendrel
