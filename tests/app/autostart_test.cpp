#include "app/autostart.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

// The lambda holds its own copy of the map, so a temporary map may be passed; a returned pointer
// lasts only as long as the lookup it came from. An unset name gives null, which keeps it apart
// from a variable set to "".
EnvironmentLookup environmentOf(const std::map<std::string, std::string>& variables) {
    return [variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found != variables.end() ? found->second.c_str() : nullptr;
    };
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An absolute XDG_CONFIG_HOME wins. An empty or relative one counts as unset and falls back to
// .config below HOME; a relative or unset HOME then leaves no path at all.
TEST(Autostart, TheEntryGoesIntoTheUsersConfigurationFolder) {
    const struct {
        std::map<std::string, std::string> variables;
        const char* entry;  // empty: none
    } cases[] = {
        {{{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}},
         "/c/autostart/io.github.wendrel.wendrel.desktop"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
         "/h/.config/autostart/io.github.wendrel.wendrel.desktop"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}},
         "/h/.config/autostart/io.github.wendrel.wendrel.desktop"},
        {{{"HOME", "relative"}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::optional<fs::path> entry = autostartEntryPath(environmentOf(c.variables));
        if (*c.entry == '\0') {
            EXPECT_FALSE(entry.has_value());
        } else {
            EXPECT_EQ(entry, fs::path(c.entry));
        }
    }
}

// The Exec key starts the executable, whatever its path holds, with "--at-login".
TEST(Autostart, TheEntryStartsTheExecutableAtLoginWhateverItsPath) {
    const struct {
        const char* executable;
        const char* exec;
    } cases[] = {
        {"/usr/bin/wendrel", R"(Exec="/usr/bin/wendrel" --at-login)"},
        {"/opt/my apps/wendrel", R"(Exec="/opt/my apps/wendrel" --at-login)"},
        {R"(/o/"q"/$x/`y`/'s'/b\s)", R"(Exec="/o/\\"q\\"/\\$x/\\`y\\`/'s'/b\\\\s" --at-login)"},
        {"/o/line\nend/tab\there/cr\r", R"(Exec="/o/line\nend/tab\there/cr\r" --at-login)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        const std::string entry = autostartEntry(c.executable);
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        EXPECT_NE(entry.find(std::string("\n") + c.exec + "\n"), std::string::npos) << entry;
    }
}

TEST(Autostart, OnWritesTheEntryWholeAndOffRemovesIt) {
    test::TempFolder home;
    const fs::path config = home.path() / "config";
    const EnvironmentLookup environment = environmentOf({{"XDG_CONFIG_HOME", config.string()}});
    const fs::path entry = config / "autostart" / "io.github.wendrel.wendrel.desktop";

    EXPECT_EQ(setAutostart(true, environment, "/usr/bin/wendrel"), std::nullopt);
    EXPECT_EQ(readFile(entry), autostartEntry("/usr/bin/wendrel"));
    // On again replaces it, and leaves nothing else beside it.
    EXPECT_EQ(setAutostart(true, environment, "/opt/wendrel"), std::nullopt);
    EXPECT_EQ(readFile(entry), autostartEntry("/opt/wendrel"));
    // A count of one shows that replacing the entry left no temporary file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()),
              1);

    EXPECT_EQ(setAutostart(false, environment, "/opt/wendrel"), std::nullopt);
    EXPECT_FALSE(fs::exists(entry));
    // Switching off with no entry there is a success too, not a problem.
    EXPECT_EQ(setAutostart(false, environment, "/opt/wendrel"), std::nullopt);

    // A folder where the entry should go that is a file: the problem, and no entry.
    fs::remove_all(config);
    // The configuration folder's path now names a one-byte file, so no autostart folder can be
    // made below it. The temporary stream closes at the end of this statement, before the call
    // that must fail.
    std::ofstream(config).put('x');
    const std::optional<std::string> problem = setAutostart(true, environment, "/opt/wendrel");
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(config.string()), std::string::npos);
    EXPECT_EQ(setAutostart(true, environmentOf({}), "/opt/wendrel"),
              std::optional<std::string>("neither XDG_CONFIG_HOME nor HOME names a folder"));
}

// Runs the program with its arguments and gives its exit code; 254 when it had to be ended.
int run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return test::waitForChild(child, std::chrono::seconds(30));
}

// The entry as the desktops read it: desktop-file-validate accepts it and GLib's launcher starts
// the program at its path, whatever that path holds, with "--at-login"; a path that no entry
// can start is refused in one line and no entry is written.
TEST(Autostart, TheEntryValidatesAndGLibsLauncherStartsTheProgramWhateverItsPath) {
    const struct {
        const char* folder;
        bool startable;
    } cases[] = {
        {"plain", true},
        {"with blanks  and a trailing one ", true},
        {"line\nend", true},
        {"tab\there", true},
        {"cr\rhere", true},
        {R"(quotes "double" 'single' `back` $dollar \back\slash)", true},
        {"semi;colon=equals#hash", true},
        {"50%", false},
        {"%f", false},
        {"bell\a", false},
        {"latin\xE9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        test::TempFolder home;
        const fs::path config = home.path() / "config";
        const fs::path recorded = home.path() / "recorded";
        const fs::path executable = home.write(
            std::string(c.folder) + "/wendrel",
            "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"" + recorded.string() + ".new\" && mv \"" +
                recorded.string() + ".new\" \"" + recorded.string() + "\"\n");
        fs::permissions(executable, fs::perms::owner_all);
        const std::optional<std::string> problem =
            setAutostart(true, environmentOf({{"XDG_CONFIG_HOME", config.string()}}), executable);
        const fs::path entry = config / "autostart" / "io.github.wendrel.wendrel.desktop";
        if (!c.startable) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->find('\n'), std::string::npos);
            EXPECT_FALSE(fs::exists(entry));
            continue;
        }
        ASSERT_EQ(problem, std::nullopt);
        EXPECT_EQ(run({"desktop-file-validate", entry.string()}), 0) << readFile(entry);
        EXPECT_EQ(run({"gio", "launch", entry.string()}), 0) << readFile(entry);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(recorded) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(readFile(recorded), executable.string() + "|--at-login|");
    }
}

// A link planted where the entry is written first is removed, never written through; the entry
// is a new file of its own, readable by all and written by the user alone.
TEST(Autostart, ALinkWhereTheEntryIsWrittenFirstIsNeverWrittenThrough) {
    test::TempFolder home;
    const fs::path config = home.path() / "config";
    const fs::path entry = config / "autostart" / "io.github.wendrel.wendrel.desktop";
    const fs::path target = home.write("target", "kept");
    const EnvironmentLookup environment = environmentOf({{"XDG_CONFIG_HOME", config.string()}});
    fs::create_directories(entry.parent_path());
    const fs::path written = entry.string() + ".new";
    for (const fs::path& pointsAt : {target, home.path() / "missing"}) {
        SCOPED_TRACE(pointsAt);
        fs::create_symlink(pointsAt, written);
        EXPECT_EQ(setAutostart(true, environment, "/usr/bin/wendrel"), std::nullopt);
        EXPECT_EQ(readFile(target), "kept");
        EXPECT_FALSE(fs::exists(home.path() / "missing"));
        EXPECT_FALSE(fs::is_symlink(entry));
        EXPECT_EQ(readFile(entry), autostartEntry("/usr/bin/wendrel"));
        struct stat status {};
        ASSERT_EQ(::lstat(entry.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0644u);
        EXPECT_FALSE(fs::exists(fs::symlink_status(written)));
    }
    // A folder there cannot be removed: the problem, and the entry as it was.
    fs::create_directories(written / "inside");
    const std::optional<std::string> problem = setAutostart(true, environment, "/opt/wendrel");
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(written.string()), std::string::npos);
    EXPECT_EQ(readFile(entry), autostartEntry("/usr/bin/wendrel"));
}

}  // namespace
}  // namespace wendrel
