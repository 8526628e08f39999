#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendrel {
namespace {

TEST(CommandLine, VersionAndHelpAreAnsweredAndEverythingElseRunsTheProgram) {
    const struct {
        std::vector<const char*> arguments;
        CommandLineRequest request;
    } cases[] = {
        {{}, CommandLineRequest::RunProgram},
        {{"--version"}, CommandLineRequest::ShowVersion},
        {{"--help"}, CommandLineRequest::ShowHelp},
        {{"-h"}, CommandLineRequest::ShowHelp},
        {{"-platform", "xcb"}, CommandLineRequest::RunProgram},
        {{"-platform", "xcb", "--version"}, CommandLineRequest::ShowVersion},
        {{"--help", "--version"}, CommandLineRequest::ShowHelp},
        {{"--Version"}, CommandLineRequest::RunProgram},
        {{"-version"}, CommandLineRequest::RunProgram},
        {{"--version=1"}, CommandLineRequest::RunProgram},
        {{"--gapplication-service"}, CommandLineRequest::RunForDesktopSearch},
        {{"-platform", "xcb", "--gapplication-service"}, CommandLineRequest::RunForDesktopSearch},
        {{"--version", "--gapplication-service"}, CommandLineRequest::ShowVersion},
        {{"--gapplication-service", "--version"}, CommandLineRequest::RunForDesktopSearch},
        {{"--gapplication-service=1"}, CommandLineRequest::RunProgram},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) {
            shown += std::string(argument) + " ";
        }
        SCOPED_TRACE(shown);
        EXPECT_EQ(commandLineRequest(c.arguments), c.request);
    }
}

TEST(CommandLine, TheStartAtLoginIsSetWithOnOrOffAndNamedByItsOwnOption) {
    const struct {
        std::vector<const char*> arguments;
        CommandLineRequest request;
        std::string value;
    } cases[] = {
        {{"--autostart", "on"}, CommandLineRequest::SetAutostart, "on"},
        {{"--autostart", "off", "--version"}, CommandLineRequest::SetAutostart, "off"},
        {{"--autostart"}, CommandLineRequest::SetAutostart, ""},
        {{"--autostart", "maybe"}, CommandLineRequest::SetAutostart, "maybe"},
        {{"--autostart=on"}, CommandLineRequest::RunProgram, ""},
        {{"--at-login"}, CommandLineRequest::RunAtLogin, ""},
        {{"-platform", "xcb", "--at-login"}, CommandLineRequest::RunAtLogin, ""},
        {{"--version", "--autostart", "on"}, CommandLineRequest::ShowVersion, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0]);
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.value, c.value);
    }
}

TEST(CommandLine, TheAnswersNameTheProgramAndItsVersion) {
    EXPECT_EQ(versionAnswer(), "wendrel 4.2\n");
    const std::string help = helpAnswer();
    EXPECT_EQ(help.rfind("Usage: wendrel", 0), 0u);
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
}  // namespace wendrel
