// Homes of the test's own in which real browsers make their profiles: firefox-esr with
// -CreateProfile and a start that writes the store, Chromium with its own Local State and
// Bookmarks, each started and ended by the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sources/places_reader.h"
#include "sources/profile_discovery.h"
#include "support/browser_process.h"
#include "support/temp_folder.h"

namespace wendrel::test {

namespace fs = std::filesystem;

inline std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's path text as this system's path.
inline fs::path nativeOf(std::u16string_view path) {
    std::string native = u8(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// A Chromium extension that saves one bookmark through the browser's own bookmarks service,
// so that Chromium writes the profile's Bookmarks file itself.
inline void writeExtension(const TempFolder& folder, const std::string& title) {
    folder.write("extension/manifest.json",
                 R"({"manifest_version": 3, "name": "b", "version": "1",)"
                 R"( "permissions": ["bookmarks"], "background": {"service_worker": "bg.js"}})");
    folder.write("extension/bg.js", "chrome.bookmarks.create({parentId: \"1\", title: \"" + title +
                                        "\", url: \"https://chromium.example/\"});\n");
}

// A home of the test's own, in which the browsers installed make their profiles.
class BrowserHome : public ::testing::Test {
  protected:
    std::vector<std::string> environment() const {
        return {"HOME=" + home.string(),
                "XDG_CONFIG_HOME=" + (home / ".config").string(),
                "XDG_CACHE_HOME=" + (home / ".cache").string(),
                "PATH=/usr/local/bin:/usr/bin:/bin",
                "MOZ_HEADLESS=1",
                "MOZ_CRASHREPORTER_DISABLE=1",
                "LANG=C.UTF-8"};
    }

    FoundProfiles found() const {
        DiscoveryInputs inputs;
        return findProfiles({platform::DesktopSystem::Linux,
                             toProgramPath(home),
                             toProgramPath(home / ".config"),
                             {}},
                            inputs);
    }

    std::string lastOfLog() const {
        const std::string text = fileText(log);
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    // -CreateProfile writes profiles.ini and the profile's folder, then ends.
    bool createProfile(const std::string& nameAndPath) {
        BrowserProcess made({firefox, "--headless", "-CreateProfile", nameAndPath}, environment(),
                            log);
        return waitFor(made, std::chrono::seconds(60), [&] { return !made.running(); });
    }

    // The folder -CreateProfile made for the profile of that name, in either place Firefox
    // keeps its profiles; empty when there is none.
    fs::path profileMadeFor(const std::string& name) const {
        for (const fs::path& place :
             {home / ".mozilla/firefox", home / ".config/mozilla/firefox"}) {
            std::error_code absent;
            for (const auto& entry : fs::directory_iterator(place, absent)) {
                if (entry.is_directory() &&
                    entry.path().filename().string().ends_with("." + name)) {
                    return entry.path();
                }
            }
        }
        return {};
    }

    // Firefox started on the profile until it has written its store (with its own first
    // bookmarks in it, when asked for), then ended.
    bool storeWritten(const fs::path& profile, bool withBookmarks = false) {
        BrowserProcess browser(
            {firefox, "--headless", "--no-remote", "--profile", profile.string(), "about:blank"},
            environment(), log);
        const bool written = waitFor(browser, std::chrono::seconds(90), [&] {
            size_t bookmarks = 0;
            return readPlacesFile(toProgramPath(profile / "places.sqlite"),
                                  [&](std::string_view, std::string_view) { ++bookmarks; }) ==
                       PlacesRead::Whole &&
                   (!withBookmarks || bookmarks > 0);
        });
        browser.stop();
        return written;
    }

    // Chromium started on the profile until the condition holds, then ended.
    bool runUntil(const std::string& profile, bool withExtension,
                  const std::function<bool()>& condition) {
        std::vector<std::string> arguments = headlessChromiumArguments(chromium, userData);
        arguments.push_back("--profile-directory=" + profile);
        if (withExtension) {
            arguments.push_back("--load-extension=" + (folder.path() / "extension").string());
        }
        arguments.push_back("about:blank");
        BrowserProcess browser(arguments, environment(), log);
        const bool held = waitFor(browser, std::chrono::seconds(90), condition);
        browser.stop();
        return held;
    }

    bool listed(const std::string& profile) const {
        return fileText(userData / "Local State").find("\"" + profile + "\":{") !=
               std::string::npos;
    }

    TempFolder folder;
    const fs::path home = folder.makeFolder("home");
    const fs::path log = folder.path() / "browser.log";
    const fs::path userData = home / ".config/chromium";
    // Each empty when the browser is not installed (scripts/deps.sh installs them).
    const std::string firefox = programOnPath("firefox-esr");
    const std::string chromium = programOnPath("chromium");
};

}  // namespace wendrel::test
