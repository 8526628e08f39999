#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendrel {
namespace {

// Puts a space after every argument, so an empty one still shows in the trace as a space of its
// own.
std::string shown(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments) {
        text += std::string(argument) + " ";
    }
    return text;
}

TEST(CommandLine, VersionAndHelpAreAnsweredAndTheToolkitsOptionsRunTheProgram) {
    const struct {
        std::vector<const char*> arguments;
        CommandLineRequest request;
    } cases[] = {
        {{}, CommandLineRequest::RunProgram},
        {{"--version"}, CommandLineRequest::ShowVersion},
        {{"--help"}, CommandLineRequest::ShowHelp},
        {{"-h"}, CommandLineRequest::ShowHelp},
        {{"-platform", "xcb"}, CommandLineRequest::RunProgram},
        {{"-session", "1234_5678", "-display", ":1"}, CommandLineRequest::RunProgram},
        {{"-platform", "xcb", "--version"}, CommandLineRequest::ShowVersion},
        {{"--help", "--version"}, CommandLineRequest::ShowHelp},
        // A value is the option's, never an option of its own.
        {{"-style", "--version"}, CommandLineRequest::RunProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        const CommandLine read = readCommandLine(c.arguments);
        EXPECT_EQ(read.request, c.request);
        EXPECT_EQ(read.refusal, "");
    }
}

TEST(CommandLine, AnUnknownArgumentOrAMissingValueIsRefusedInOneLineNamingIt) {
    const struct {
        std::vector<const char*> arguments;
        std::string refusal;
    } cases[] = {
        {{"--bogus"}, "wendrel: unknown option \"--bogus\" (see wendrel --help)\n"},
        {{"--Version"}, "wendrel: unknown option \"--Version\" (see wendrel --help)\n"},
        {{"-version"}, "wendrel: unknown option \"-version\" (see wendrel --help)\n"},
        {{"--version=1"}, "wendrel: unknown option \"--version=1\" (see wendrel --help)\n"},
        {{"--bogus", "--help"}, "wendrel: unknown option \"--bogus\" (see wendrel --help)\n"},
        {{"-platform", "xcb", "-x"}, "wendrel: unknown option \"-x\" (see wendrel --help)\n"},
        {{"news"}, "wendrel: unexpected argument \"news\" (see wendrel --help)\n"},
        {{""}, "wendrel: unexpected argument \"\" (see wendrel --help)\n"},
        {{"-platform"}, "wendrel: a value is missing after \"-platform\" (see wendrel --help)\n"},
        {{"--autostart"},
         "wendrel: a value is missing after \"--autostart\" (see wendrel --help)\n"},
        {{"--gapplication-service=1"},
         "wendrel: unknown option \"--gapplication-service=1\" (see wendrel --help)\n"},
        {{"--autostart-on"}, "wendrel: unknown option \"--autostart-on\" (see wendrel --help)\n"},
        // What follows an answered option is read all the same.
        {{"--help", "--bogus"}, "wendrel: unknown option \"--bogus\" (see wendrel --help)\n"},
        {{"--version", "--bogus"}, "wendrel: unknown option \"--bogus\" (see wendrel --help)\n"},
        {{"--help", "extra"}, "wendrel: unexpected argument \"extra\" (see wendrel --help)\n"},
        {{"--autostart", "on", "x"}, "wendrel: unexpected argument \"x\" (see wendrel --help)\n"},
        {{"--at-login", "-platform"},
         "wendrel: a value is missing after \"-platform\" (see wendrel --help)\n"},
        // Qt's own options keep Qt's spelling.
        {{"-platform=xcb"}, "wendrel: unknown option \"-platform=xcb\" (see wendrel --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        const CommandLine read = readCommandLine(c.arguments);
        EXPECT_EQ(read.request, CommandLineRequest::Refuse);
        EXPECT_EQ(read.refusal, c.refusal);
    }
}

TEST(CommandLine, TheStartAtLoginAndTheDesktopSearchStartAreOptionsOfTheirOwn) {
    const struct {
        std::vector<const char*> arguments;
        CommandLineRequest request;
        std::string value;
    } cases[] = {
        {{"--autostart", "on"}, CommandLineRequest::SetAutostart, "on"},
        {{"--autostart", "off", "--version"}, CommandLineRequest::SetAutostart, "off"},
        {{"--autostart", "maybe"}, CommandLineRequest::SetAutostart, "maybe"},
        {{"--autostart=on"}, CommandLineRequest::SetAutostart, "on"},
        {{"--autostart=off", "--version"}, CommandLineRequest::SetAutostart, "off"},
        {{"--autostart="}, CommandLineRequest::SetAutostart, ""},
        {{"--autostart=a=b"}, CommandLineRequest::SetAutostart, "a=b"},
        {{"--autostart", "--at-login"}, CommandLineRequest::SetAutostart, "--at-login"},
        {{"--at-login"}, CommandLineRequest::RunAtLogin, ""},
        {{"-platform", "xcb", "--at-login"}, CommandLineRequest::RunAtLogin, ""},
        {{"--version", "--autostart", "on"}, CommandLineRequest::ShowVersion, ""},
        {{"--gapplication-service"}, CommandLineRequest::RunForDesktopSearch, ""},
        {{"-platform", "xcb", "--gapplication-service"},
         CommandLineRequest::RunForDesktopSearch,
         ""},
        {{"--version", "--gapplication-service"}, CommandLineRequest::ShowVersion, ""},
        {{"--gapplication-service", "--version"}, CommandLineRequest::RunForDesktopSearch, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        const CommandLine read = readCommandLine(c.arguments);
        EXPECT_EQ(read.request, c.request);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.refusal, "");
    }
}

TEST(CommandLine, TheDisplayOptionIsKeptForTheLineThatNamesIt) {
    EXPECT_EQ(readCommandLine(std::vector<const char*>{"-display", ":7"}).display, ":7");
    EXPECT_EQ(readCommandLine(std::vector<const char*>{"--at-login"}).display, "");
}

TEST(CommandLine, TheAnswersNameTheProgramAndItsVersion) {
    EXPECT_EQ(versionAnswer(), "wendrel 4.2\n");
    const std::string help = helpAnswer();
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(help.rfind("Usage: wendrel", 0), 0u);
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
}  // namespace wendrel
