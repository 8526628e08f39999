/*
 * Tests the autostart entry in three steps: where it goes, what it says, and how switching it on
 * and off changes the disk. The environment is passed in as a lookup function, so the tests never
 * touch the real variables, and the files are written below a temporary folder.
 */
#include "app/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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
    // The last row shows two layers of escaping. Quoting puts a backslash before a quote, dollar,
    // backtick or backslash, and the entry's string form then doubles each backslash: a quote ends
    // up behind two, and a single backslash becomes four. The percent sign is doubled instead,
    // since one alone would start a field code.
    const struct {
        const char* executable;
        const char* exec;
    } cases[] = {
        {"/usr/bin/wendrel", R"(Exec="/usr/bin/wendrel" --at-login)"},
        {"/opt/my apps/wendrel", R"(Exec="/opt/my apps/wendrel" --at-login)"},
        {R"(/o/"q"/$x/`y`/50%/b\s)", R"(Exec="/o/\\"q\\"/\\$x/\\`y\\`/50%%/b\\\\s" --at-login)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        const std::string entry = autostartEntry(c.executable);
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        // The newlines on both sides make the Exec line match as a whole line, not as part of a
        // longer one.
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

}  // namespace
}  // namespace wendrel
