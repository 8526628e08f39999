// Real browsers write the profiles: firefox-esr makes several with -CreateProfile and writes
// their stores, Chromium writes its own Local State and Bookmarks; every profile's discovery
// finds them in the browsers' order, and their stores read whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sources/chromium_reader.h"
#include "sources/places_reader.h"
#include "sources/profile_discovery.h"
#include "support/browser_process.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's path text as this system's path.
fs::path nativeOf(std::u16string_view path) {
    std::string native = test::u8(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

class BrowserHome : public ::testing::Test {
  protected:
    std::vector<std::string> environment() const { return test::headlessBrowserEnvironment(home); }

    FoundProfiles found() const {
        DiscoveryInputs inputs;
        return findProfiles({platform::DesktopSystem::Linux,
                             test::toProgramPath(home),
                             test::toProgramPath(home / ".config"),
                             {}},
                            inputs);
    }

    std::string lastOfLog() const {
        const std::string text = fileText(log);
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    test::TempFolder folder;
    const fs::path home = folder.makeFolder("home");
    const fs::path log = folder.path() / "browser.log";
};

class FirefoxProfilesLive : public BrowserHome {
  protected:
    void SetUp() override {
        firefox = test::programOnPath("firefox-esr");
        if (firefox.empty()) {
            GTEST_SKIP() << "firefox-esr is not installed (scripts/deps.sh installs it)";
        }
    }

    // -CreateProfile writes profiles.ini and the profile's folder, then ends.
    bool createProfile(const std::string& nameAndPath) {
        test::BrowserProcess made({firefox, "--headless", "-CreateProfile", nameAndPath},
                                  environment(), log);
        return test::waitFor(made, seconds(60), [&] { return !made.running(); });
    }

    // Firefox started on the profile until it has written its store, then ended.
    bool storeWritten(const fs::path& profile) {
        test::BrowserProcess browser(
            {firefox, "--headless", "--no-remote", "--profile", profile.string(), "about:blank"},
            environment(), log);
        const bool written = test::waitFor(browser, seconds(90), [&] {
            return readPlacesFile(test::toProgramPath(profile / "places.sqlite"),
                                  [](std::string_view, std::string_view) {}) == PlacesRead::Whole;
        });
        browser.stop();
        return written;
    }

    std::string firefox;
};

TEST_F(FirefoxProfilesLive, EveryProfileFirefoxMadeIsFoundInItsOrder) {
    const fs::path elsewhere = folder.makeFolder("elsewhere/work");
    ASSERT_TRUE(createProfile("default")) << lastOfLog();
    ASSERT_TRUE(createProfile("Work " + elsewhere.string())) << lastOfLog();
    ASSERT_TRUE(createProfile("Unstarted")) << lastOfLog();
    fs::path place = home / ".mozilla/firefox";
    if (!fs::exists(place / "profiles.ini")) {
        place = home / ".config/mozilla/firefox";
    }
    ASSERT_TRUE(fs::exists(place / "profiles.ini")) << lastOfLog();
    const std::string ini = fileText(place / "profiles.ini");

    // The first profile is named relative to profiles.ini, the second by its whole path.
    fs::path first;
    for (const auto& entry : fs::directory_iterator(place)) {
        if (entry.is_directory() && entry.path().filename().string().ends_with(".default")) {
            first = entry.path();
        }
    }
    ASSERT_FALSE(first.empty()) << ini;
    if (!storeWritten(first) || !storeWritten(elsewhere)) {
        GTEST_SKIP() << "firefox-esr wrote no store:\n" << lastOfLog();
    }

    const FoundProfiles profiles = found();
    std::vector<std::string> shown;
    for (const ProfileStore& store : profiles.stores) {
        const BrowserProfile& profile = profiles.profiles.at(store.profile);
        shown.push_back(test::u8(profile.name) + " " + test::u8(store.path));
        EXPECT_TRUE(profile.listed);
        EXPECT_EQ(profile.browser->name, u"Firefox");
        EXPECT_EQ(readPlacesFile(store.path, [](std::string_view, std::string_view) {}),
                  PlacesRead::Whole);
    }
    // The one never started has no store yet; the others come in profiles.ini's order.
    const std::vector<std::string> expected = {
        "default " + test::u8(test::toProgramPath(first / "places.sqlite")),
        "Work " + test::u8(test::toProgramPath(elsewhere / "places.sqlite"))};
    std::vector<std::string> inIniOrder = expected;
    if (ini.find("Name=Work") < ini.find("Name=default")) {
        std::swap(inIniOrder[0], inIniOrder[1]);
    }
    EXPECT_EQ(shown, inIniOrder) << ini;
}

// A Chromium extension that saves one bookmark through the browser's own bookmarks service,
// so that Chromium writes the profile's Bookmarks file itself.
void writeExtension(const test::TempFolder& folder, const std::string& title) {
    folder.write("extension/manifest.json",
                 R"({"manifest_version": 3, "name": "b", "version": "1",)"
                 R"( "permissions": ["bookmarks"], "background": {"service_worker": "bg.js"}})");
    folder.write("extension/bg.js", "chrome.bookmarks.create({parentId: \"1\", title: \"" + title +
                                        "\", url: \"https://chromium.example/\"});\n");
}

class ChromiumProfilesLive : public BrowserHome {
  protected:
    void SetUp() override {
        chromium = test::programOnPath("chromium");
        if (chromium.empty()) {
            GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
        }
    }

    // Chromium started on the profile until the condition holds, then ended.
    bool runUntil(const std::string& profile, bool withExtension,
                  const std::function<bool()>& condition) {
        std::vector<std::string> arguments = test::headlessChromiumArguments(chromium, userData);
        arguments.push_back("--profile-directory=" + profile);
        if (withExtension) {
            arguments.push_back("--load-extension=" + (folder.path() / "extension").string());
        }
        arguments.push_back("about:blank");
        test::BrowserProcess browser(arguments, environment(), log);
        const bool held = test::waitFor(browser, seconds(90), condition);
        browser.stop();
        return held;
    }

    bool listed(const std::string& profile) const {
        return fileText(userData / "Local State").find("\"" + profile + "\":{") !=
               std::string::npos;
    }

    std::string chromium;
    const fs::path userData = home / ".config/chromium";
};

TEST_F(ChromiumProfilesLive, EveryProfileChromiumListsIsFoundWithBothStores) {
    writeExtension(folder, "Written by Chromium");
    for (const std::string profile : {"Default", "Profile 2"}) {
        if (!runUntil(profile, true,
                      [&] { return fs::exists(userData / profile / "Bookmarks"); })) {
            GTEST_SKIP() << "chromium wrote no Bookmarks for " << profile << ":\n" << lastOfLog();
        }
    }
    // A third profile that Chromium lists but that holds only encrypted account bookmarks.
    ASSERT_TRUE(runUntil("Profile 3", false, [&] { return listed("Profile 3"); })) << lastOfLog();
    folder.write("home/.config/chromium/Profile 3/EncryptedAccountBookmarks", "\x01\x02");
    for (const std::string profile : {"Default", "Profile 2", "Profile 3"}) {
        ASSERT_TRUE(listed(profile)) << fileText(userData / "Local State");
    }
    // Account bookmarks beside Profile 2's own, in the same format.
    std::string account = fileText(userData / "Profile 2/Bookmarks");
    account.replace(account.find("Written by Chromium"), 19, "Saved in the account");
    folder.write("home/.config/chromium/Profile 2/AccountBookmarks", account);

    const FoundProfiles profiles = found();
    std::vector<std::string> shown;
    for (const ProfileStore& store : profiles.stores) {
        const BrowserProfile& profile = profiles.profiles.at(store.profile);
        EXPECT_EQ(profile.browser->name, u"Chromium");
        EXPECT_TRUE(profile.listed);
        EXPECT_FALSE(profile.name.empty());
        ASSERT_TRUE(store.path.starts_with(profile.folder + u'\\'));
        shown.push_back(test::u8(profile.folderName) + " " +
                        test::u8(store.path.substr(profile.folder.size() + 1)) +
                        test::u8(store.whyNotRead));
        if (store.readable()) {
            std::vector<std::string> titles;
            EXPECT_TRUE(scanChromiumBookmarks(
                fileText(nativeOf(store.path)),
                [&](std::string_view title, std::string_view) { titles.emplace_back(title); }));
            EXPECT_EQ(titles.size(), 1u);
        }
    }
    // Chromium's own order of its profiles, as its Local State gives it.
    const std::string state = fileText(userData / "Local State");
    std::vector<std::pair<size_t, std::string>> order;
    const size_t list = state.find("\"profiles_order\":[");
    ASSERT_NE(list, std::string::npos) << state;
    for (const std::string profile : {"Default", "Profile 2", "Profile 3"}) {
        order.emplace_back(state.find("\"" + profile + "\"", list), profile);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> expected;
    for (const auto& [at, profile] : order) {
        if (profile == "Default") {
            expected.push_back("Default Bookmarks");
        } else if (profile == "Profile 2") {
            expected.push_back("Profile 2 Bookmarks");
            expected.push_back("Profile 2 AccountBookmarks");
        } else {
            expected.push_back("Profile 3 EncryptedAccountBookmarks (encrypted by the browser)");
        }
    }
    EXPECT_EQ(shown, expected) << state;
}

}  // namespace
}  // namespace wendrel
