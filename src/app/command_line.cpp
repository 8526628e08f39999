#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "settings/program_version.h"

namespace wendrel {

namespace {

struct KnownOption {
    std::string_view name;
    bool takesValue;
    CommandLineRequest request;  // RunProgram for an option the toolkit takes
};

// Names are compared whole, so "--autostart=on" matches no row and is refused. The usage text in
// helpAnswer is separate from this table, and a new option has to be added to both.
constexpr std::array kKnownOptions{
    KnownOption{"--version", false, CommandLineRequest::ShowVersion},
    KnownOption{"--help", false, CommandLineRequest::ShowHelp},
    KnownOption{"-h", false, CommandLineRequest::ShowHelp},
    KnownOption{"--autostart", true, CommandLineRequest::SetAutostart},
    KnownOption{"--at-login", false, CommandLineRequest::RunAtLogin},
    KnownOption{"--gapplication-service", false, CommandLineRequest::RunForDesktopSearch},
    // Qt's, which it reads from the same command line; a session manager restarts the program
    // with "-session".
    KnownOption{"-platform", true, CommandLineRequest::RunProgram},
    KnownOption{"-display", true, CommandLineRequest::RunProgram},
    KnownOption{"-session", true, CommandLineRequest::RunProgram},
    KnownOption{"-style", true, CommandLineRequest::RunProgram},
};

CommandLine refusal(std::string_view why, std::string_view argument) {
    return CommandLine{
        .request = CommandLineRequest::Refuse,
        .value = {},
        .display = {},
        .refusal = "wendrel: " + std::string(why) + " \"" + std::string(argument) +
                   "\" (see wendrel --help)\n",
    };
}

// The known option the argument names, with the value written after "=" for a "--" option
// that takes one ("--autostart=on"); none when the table does not know it.
const KnownOption* knownOption(std::string_view text, std::optional<std::string>& joinedValue) {
    const std::size_t equals = text.find('=');
    const bool joined = text.starts_with("--") && equals != std::string_view::npos;
    const std::string_view name = joined ? text.substr(0, equals) : text;
    const auto* option = std::find_if(kKnownOptions.begin(), kKnownOptions.end(),
                                      [&](const KnownOption& known) { return known.name == name; });
    if (option == kKnownOptions.end() || (joined && !option->takesValue)) {
        return nullptr;
    }
    if (joined) {
        joinedValue = std::string(text.substr(equals + 1));
    }
    return option;
}

}  // namespace

CommandLine readCommandLine(std::span<const char* const> arguments) {
    CommandLine read;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view text = arguments[i] != nullptr ? arguments[i] : "";
        std::optional<std::string> value;
        const KnownOption* option = knownOption(text, value);
        if (option == nullptr) {
            return refusal(text.starts_with('-') ? "unknown option" : "unexpected argument", text);
        }
        if (option->takesValue && !value) {
            if (++i == arguments.size()) {
                return refusal("a value is missing after", text);
            }
            value = arguments[i] != nullptr ? arguments[i] : "";
        }
        if (option->name == "-display") {
            read.display = *value;
        }
        // The first request counts; the arguments after it are still read, so that none is
        // passed over unchecked.
        if (option->request != CommandLineRequest::RunProgram &&
            read.request == CommandLineRequest::RunProgram) {
            read.request = option->request;
            read.value = value.value_or("");
        }
    }
    return read;
}

std::string versionAnswer() {
    const std::u16string version = versionText();
    // Each UTF-16 unit is narrowed to one char, which keeps the text intact only while the version
    // is plain ASCII.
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
           "window, when no copy runs. Qt's -platform, -display, -session and -style, each\n"
           "with its value, go to Qt.\n";
}

}  // namespace wendrel
