#pragma once

#include <span>
#include <string>

namespace wendrel {

// What the command line asks for before any window opens.
enum class CommandLineRequest { RunProgram, RunForDesktopSearch, ShowVersion, ShowHelp };

// "--version" asks for the version, "--help" or "-h" for the usage; the first of them counts.
// "--gapplication-service", which the session bus gives when the desktop's search starts the
// program, asks for a start without a window, unless one of the others is given too.
// Every other argument is left to the toolkit, which takes its own (such as "-platform").
CommandLineRequest commandLineRequest(std::span<const char* const> arguments);

// The answer to "--version": "wendrel 4.2" and a line end.
std::string versionAnswer();

// The answer to "--help": the usage and what the program does, ended by a line end.
std::string helpAnswer();

}  // namespace wendrel
