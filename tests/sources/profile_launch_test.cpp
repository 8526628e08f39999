#include "sources/profile_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using platform::BrowserFamily;
using test::u8;

const Browser& browserNamed(std::u16string_view name) {
    for (const Browser& browser : kBrowsers) {
        if (browser.name == name) {
            return browser;
        }
    }
    ADD_FAILURE() << "no browser " << u8(name);
    return kBrowsers[0];
}

std::string joined(const std::vector<std::u16string>& texts) {
    std::string text;
    for (const std::u16string& one : texts) {
        text += '[' + u8(one) + ']';
    }
    return text;
}

// Each profile is told to its own browser as that browser's family takes it, and started by
// the packaging it lives in: a Flatpak's profile through its app, a snap's by the snap's entry,
// any other by the browser's own entries alone.
TEST(ProfileLaunch, FollowsTheBrowsersFamilyAndThePackagingTheProfileLivesIn) {
    const struct {
        std::u16string browser;
        std::u16string folder;
        BrowserFamily family;
        std::string folderName;
        std::string flatpak;
        std::string entries;
    } cases[] = {
        {u"Firefox", u"\\home\\me\\.mozilla\\firefox\\abc.Work", BrowserFamily::Firefox, "", "",
         "[firefox.desktop][firefox-esr.desktop][firefox-developer-edition.desktop]"
         "[firefoxdeveloperedition.desktop][firefox-nightly.desktop]"},
        {u"Firefox", u"\\home\\me\\.var\\app\\org.mozilla.firefox\\.mozilla\\firefox\\abc.Work",
         BrowserFamily::Firefox, "", "org.mozilla.firefox", ""},
        {u"Firefox", u"\\home\\me\\snap\\firefox\\common\\.mozilla\\firefox\\abc.Work",
         BrowserFamily::Firefox, "", "", "[firefox_firefox.desktop]"},
        {u"Chromium", u"\\home\\me\\.config\\chromium\\Profile 1\\", BrowserFamily::Chromium,
         "Profile 1", "", "[chromium.desktop][chromium-browser.desktop]"},
        {u"Chromium", u"\\home\\me\\.var\\app\\org.chromium.Chromium\\config\\chromium\\Default",
         BrowserFamily::Chromium, "Default", "org.chromium.Chromium", ""},
        {u"Brave",
         u"\\home\\me\\snap\\brave\\current\\.config\\BraveSoftware\\Brave-Browser\\Default",
         BrowserFamily::Chromium, "Default", "", "[brave_brave.desktop]"},
        {u"Opera", u"\\home\\me\\.config\\opera", BrowserFamily::Chromium, "", "",
         "[opera.desktop]"},
        // Another program's Flatpak folder is no Flatpak of this browser.
        {u"Firefox", u"\\home\\me\\.var\\app\\org.other.App\\.mozilla\\firefox\\abc.Work",
         BrowserFamily::Firefox, "", "",
         "[firefox.desktop][firefox-esr.desktop][firefox-developer-edition.desktop]"
         "[firefoxdeveloperedition.desktop][firefox-nightly.desktop]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.folder));
        const platform::BrowserLaunch launch =
            profileLaunch(browserNamed(c.browser), c.folder, u"Work", true);
        EXPECT_EQ(launch.browser, c.browser);
        EXPECT_EQ(launch.family, c.family);
        EXPECT_EQ(launch.profileName, u"Work");
        EXPECT_EQ(launch.profileFolder, c.folder);
        EXPECT_EQ(u8(launch.profileFolderName), c.folderName);
        EXPECT_EQ(u8(launch.flatpakAppId), c.flatpak);
        EXPECT_EQ(joined(launch.desktopEntries), c.entries);
    }
}

TEST(ProfileLaunch, CarriesTheWindowsRegistrationsAndWhetherProfilesIniListsTheProfile) {
    const struct {
        std::u16string browser;
        std::string progIds;
        std::string appPaths;
    } cases[] = {
        {u"Firefox", "[FirefoxURL][FirefoxHTML]", "firefox.exe"},
        {u"Chrome", "[ChromeHTML]", "chrome.exe"},
        // A channel that shares its executable's name is found by its ProgId alone.
        {u"Chrome Beta", "[ChromeBHTML]", ""},
        {u"Edge Dev", "[MSEdgeDHTML]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.browser));
        const platform::BrowserLaunch launch = profileLaunch(
            browserNamed(c.browser), u"C:\\Users\\me\\AppData\\Local\\x\\Default", u"", false);
        EXPECT_EQ(joined(launch.progIds), c.progIds);
        EXPECT_EQ(u8(launch.appPathsName), c.appPaths);
        EXPECT_FALSE(launch.listedInProfilesIni);
    }
}

}  // namespace
}  // namespace wendrel
