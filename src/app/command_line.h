#pragma once

#include <span>
#include <string>

namespace wendrel {

// What the command line asks for before any window opens.
enum class CommandLineRequest {
    RunProgram,
    ShowVersion,
    ShowHelp,
    SetAutostart,
    RunAtLogin,
    RunForDesktopSearch,
    Refuse,
};

// The command line as read: the request, the word after an option that takes one
// ("--autostart on" or "--autostart=on"), the display named by "-display", and for a refusal
// the one line that says why.
struct CommandLine {
    CommandLineRequest request = CommandLineRequest::RunProgram;
    std::string value;
    std::string display;
    std::string refusal;  // for Refuse: one line with its line end, naming the argument and --help
};

// Reads the arguments after the program's name by the table of known options; the first request
// counts, the toolkit's own options ("-display NAME", ...) are left to it, and an unknown
// argument anywhere, or an option without its value, refuses the line.
CommandLine readCommandLine(std::span<const char* const> arguments);

// The exit status of a refused command line.
inline constexpr int kRefusedCommandLineStatus = 2;

// The answer to "--version": "wendrel 4.2" and a line end.
std::string versionAnswer();

// The answer to "--help": the usage and what the program does, ended by a line end.
std::string helpAnswer();

}  // namespace wendrel
