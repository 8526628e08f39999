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
};

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::RunProgram;
    // The word after an option that takes one ("--autostart on"); empty when none follows.
    std::string value;
};

// "--version" asks for the version, "--help" or "-h" for the usage, "--autostart on|off" to
// write or remove the start at login, and "--at-login" is the start at login itself;
// "--gapplication-service", which the session bus gives when the desktop's search starts the
// program, asks for a start without a window. The first of them counts. Every other argument is
// left to the toolkit, which takes its own (such as
// "-platform").
CommandLine parseCommandLine(std::span<const char* const> arguments);
CommandLineRequest commandLineRequest(std::span<const char* const> arguments);

// The answer to "--version": "wendrel 4.2" and a line end.
std::string versionAnswer();

// The answer to "--help": the usage and what the program does, ended by a line end.
std::string helpAnswer();

}  // namespace wendrel
