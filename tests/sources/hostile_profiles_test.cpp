// Browser profile files that another program or a damaged disk left huge: discovery at start
// reads only their first megabyte, and ends within limits of memory and processor time, in a
// process of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "settings/settings_variables.h"
#include "sources/discovery.h"
#include "sources/profile_discovery.h"
#include "support/child_process.h"
#include "support/process_limits.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

// A file that begins with the text and runs on to 1 GB without taking disk space.
void writeSparse(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::resize_file(file, uint64_t{1} << 30);
}

class HostileProfiles : public ::testing::Test {
  protected:
    void SetUp() override {
        test::testSettings = SettingsVariables{};
        if (const char* earlier = std::getenv("HOME")) {
            earlierHome = earlier;
        }
        ::setenv("HOME", home.path().c_str(), 1);
    }
    void TearDown() override {
        test::testSettings = SettingsVariables{};
        if (earlierHome) {
            ::setenv("HOME", earlierHome->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }

    // What the work gives, run in a child process with room for 256 MiB more than it holds and
    // two seconds of processor time; nothing when a limit ended it.
    std::optional<std::string> underLimits(const std::function<std::string()>& work) {
        const fs::path result = home.path() / "found";
        const int status = test::runInChild(
            [&] {
                if (!test::limitThisProcess(rlim_t{256} << 20)) {
                    return 100;
                }
                std::ofstream(result) << work();
                return 0;
            },
            std::chrono::seconds(30));
        if (status != 0) {
            return std::nullopt;
        }
        std::ifstream in(result);
        std::string found;
        std::getline(in, found);
        return found;
    }

    // The Netscape place discovery finds.
    std::optional<std::string> discoverUnderLimits() {
        return underLimits([] {
            discoverBrowserLocations(test::testSettings, test::testFirstRun);
            return test::u8(test::testSettings.NetscapeMain);
        });
    }

    // How many stores every profile's discovery finds.
    std::optional<std::string> profilesUnderLimits() {
        return underLimits([&] {
            DiscoveryInputs inputs;
            return std::to_string(findProfiles({platform::DesktopSystem::Linux,
                                                test::toProgramPath(home.path()),
                                                test::toProgramPath(config.path()),
                                                {}},
                                               inputs)
                                      .stores.size());
        });
    }

    test::TemporaryStore config;  // the registry and the configuration folder
    test::TempFolder home;
    std::optional<std::string> earlierHome;
};

TEST_F(HostileProfiles, AHugeProfilesIniIsReadByItsFirstMegabyte) {
    const std::string profile = "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n\n";
    const struct {
        const char* label;
        std::string after;  // what follows the profile's section, before the file runs on
    } cases[] = {
        {"empty space to 1 GB", ""},
        {"two million sections, then empty space",
         [] {
             std::string sections;
             for (int i = 0; i < 2000000; ++i) {
                 sections += "[S]\nx=1\n";
             }
             return sections;
         }()},
    };
    home.write(".mozilla/firefox/abc.default/places.sqlite", "SQLite format 3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeSparse(home.path() / ".mozilla/firefox/profiles.ini", profile + c.after);
        EXPECT_EQ(discoverUnderLimits(),
                  test::u8(home.programPath(".mozilla\\firefox\\abc.default\\places.sqlite")));
    }
}

TEST_F(HostileProfiles, AHugeLocalStateNamesNoProfileAndTheDefaultOneIsTaken) {
    config.write("chromium/Default/Bookmarks", "{}");
    config.write("chromium/Profile 1/Bookmarks", "{}");
    writeSparse(config.path() / "chromium/Local State",
                R"({"profile": {"last_used": "Profile 1"}})");
    EXPECT_EQ(discoverUnderLimits(), test::u8(config.programPath("chromium\\Default\\Bookmarks")));
}

// Files that name as many profiles as a megabyte holds, the first 300 with a store: every
// profile's discovery takes the first 256 of each and ends within the limits.
TEST_F(HostileProfiles, FilesNamingThousandsOfProfilesCostLittle) {
    std::string ini;
    std::string cache;
    for (int i = 0; ini.size() < (size_t{1} << 20) - 64; ++i) {
        // Appended rather than joined with "+": GCC 12 warns wrongly of an overlap there.
        std::string name = "p";
        name += std::to_string(i);
        ini += "[Profile";
        ini += std::to_string(i) + "]\nPath=" + name + "\n";
        if (cache.size() < (size_t{1} << 20) - 64) {
            cache += (i == 0 ? "\"" : ",\"") + name + "\":{\"name\":\"" + name + "\"}";
        }
        if (i < 300) {
            home.write(".mozilla/firefox/" + name + "/places.sqlite", "SQLite format 3");
            config.write("chromium/" + name + "/Bookmarks", "{}");
        }
    }
    writeSparse(home.path() / ".mozilla/firefox/profiles.ini", ini);
    // A Local State cut at its first megabyte is no JSON: this one fits whole.
    config.write("chromium/Local State", R"({"profile":{"info_cache":{)" + cache + "}}}");
    EXPECT_EQ(profilesUnderLimits(), "512");
}

}  // namespace
}  // namespace wendrel
