#include "sources/chromium_profiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sources/browser_discovery.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u8;

// The result becomes a folder name in a path, so a name that is empty, is "..", or holds a slash,
// a backslash or a NUL gives way to "Default", just as a text without a usable name does.
TEST(LastUsedProfile, IsThePlainFolderNameThatLocalStateNames) {
    const struct {
        const char* label;
        std::string localState;
        std::string profile;
    } cases[] = {
        {"a profile named", R"({"profile":{"info_cache":{},"last_used":"Profile 2"}})",
         "Profile 2"},
        {"a non-ASCII name, escaped", R"({"profile":{"last_used":"Profil \u00e9"}})",
         "Profil \xc3\xa9"},
        {"no last used profile", R"({"profile":{"info_cache":{"Default":{}}}})", "Default"},
        {"no profile section", R"({"browser":{}})", "Default"},
        {"not a string", R"({"profile":{"last_used":3}})", "Default"},
        {"empty", R"({"profile":{"last_used":""}})", "Default"},
        {"a way up", R"({"profile":{"last_used":".."}})", "Default"},
        {"a path", R"({"profile":{"last_used":"../../.ssh"}})", "Default"},
        {"a backslash", R"({"profile":{"last_used":"a\\b"}})", "Default"},
        {"a NUL", R"({"profile":{"last_used":"a\u0000b"}})", "Default"},
        {"malformed", R"({"profile":{"last_used":"Profile 2")", "Default"},
        {"an empty file", "", "Default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(u8(lastUsedProfile(c.localState)), c.profile);
    }
}

// A home folder of the test's own, with the browsers' folders that a case plants in it.
class ChromiumProfiles : public ::testing::Test {
  protected:
    // Plants a minimal store and returns its path in the form findBrowserStores must give,
    // compared character by character. The file is written with slashes, while the program's path
    // is joined with backslashes.
    std::u16string bookmarksAt(const std::string& userData, const std::string& profile) {
        home.write(userData + "/" + profile + "/Bookmarks", R"({"roots":{}})");
        return home.programPath(userData + "\\" + profile + "\\Bookmarks");
    }

    // The first store of the table's browsers, with this home's folders for the system.
    std::optional<std::u16string> find(
        platform::DesktopSystem system = platform::DesktopSystem::Linux,
        std::u16string config = {}) const {
        // An empty config stands for the system's usual folder, so a search with no configuration
        // folder at all can't be made through this helper.
        if (config.empty()) {
            config = home.programPath(system == platform::DesktopSystem::Linux ? ".config"
                                                                               : "AppData/Roaming");
        }
        FoundStores found = findBrowserStores(
            {system, home.programPath(), config, home.programPath("AppData/Local")}, nullptr);
        // An empty path means that no store was found; as nullopt it can't be mistaken for a path.
        if (found.netscapeMain.empty()) {
            return std::nullopt;
        }
        return found.netscapeMain;
    }

    test::TempFolder home;
};

TEST_F(ChromiumProfiles, TheProfileLocalStateNamesElseDefault) {
    const std::u16string defaultFile = bookmarksAt(".config/chromium", "Default");
    EXPECT_EQ(find(), defaultFile) << "no Local State";
    // Default's file stays in place throughout, so finding this one shows that Local State made
    // the choice.
    const std::u16string second = bookmarksAt(".config/chromium", "Profile 2");
    home.write(".config/chromium/Local State", R"({"profile":{"last_used":"Profile 2"}})");
    EXPECT_EQ(find(), second);
    // Cut off after the colon, so it names no profile: the search returns to Default although
    // Profile 2 still has its file.
    home.write(".config/chromium/Local State", "{\"profile\":");
    EXPECT_EQ(find(), defaultFile) << "a damaged Local State";
    home.write(".config/chromium/Local State", R"({"profile":{"last_used":"../.."}})");
    EXPECT_EQ(find(), defaultFile) << "a name that leads out";
}

TEST_F(ChromiumProfiles, NothingFoundWithoutAProfileFileToOpen) {
    EXPECT_EQ(find(), std::nullopt) << "an empty home";
    home.makeFolder(".config/google-chrome/Default");
    home.makeFolder(".config/chromium/Default/Bookmarks");
    // Local State gives a usable name here, so the search looks for Gone and does not fall back to
    // the Default file planted next. Default stands in for a name that can't be used, not for a
    // profile whose file is absent.
    home.write(".config/vivaldi/Local State", R"({"profile":{"last_used":"Gone"}})");
    home.write(".config/vivaldi/Default/Bookmarks", "{}");
    EXPECT_EQ(find(), std::nullopt) << "no file, a folder, and a profile that is gone";
    // Called directly because find() would fill in the home and an empty configuration folder.
    EXPECT_EQ(
        findBrowserStores({platform::DesktopSystem::Linux, u"", u"", u""}, nullptr).netscapeMain,
        u"")
        << "no home known";
}

// A new browser's row belongs at the reverse of its place in the search order. Put too early, it
// is outranked by nothing yet planted, and the row that should lose to it fails instead.
TEST_F(ChromiumProfiles, TheBrowsersAreLookedForInTheirOrder) {
    using platform::DesktopSystem;
    // Planted from the last place to the first: each search finds the newest plant. The
    // system's own folders alone are looked at, so Windows' follow once Linux's are all planted.
    const struct {
        const char* label;
        DesktopSystem system;
        std::string userData;
    } places[] = {
        {"Vivaldi on Windows", DesktopSystem::Windows, "AppData/Local/Vivaldi/User Data"},
        {"Edge Dev on Windows", DesktopSystem::Windows,
         "AppData/Local/Microsoft/Edge Dev/User Data"},
        {"Edge Beta on Windows", DesktopSystem::Windows,
         "AppData/Local/Microsoft/Edge Beta/User Data"},
        {"Edge on Windows", DesktopSystem::Windows, "AppData/Local/Microsoft/Edge/User Data"},
        {"Brave on Windows", DesktopSystem::Windows,
         "AppData/Local/BraveSoftware/Brave-Browser/User Data"},
        {"Chromium on Windows", DesktopSystem::Windows, "AppData/Local/Chromium/User Data"},
        {"Chrome Canary on Windows", DesktopSystem::Windows,
         "AppData/Local/Google/Chrome SxS/User Data"},
        {"Chrome Dev on Windows", DesktopSystem::Windows,
         "AppData/Local/Google/Chrome Dev/User Data"},
        {"Chrome Beta on Windows", DesktopSystem::Windows,
         "AppData/Local/Google/Chrome Beta/User Data"},
        {"Chrome on Windows", DesktopSystem::Windows, "AppData/Local/Google/Chrome/User Data"},
        {"Vivaldi's Snap", DesktopSystem::Linux, "snap/vivaldi/current/.config/vivaldi"},
        {"Vivaldi's Flatpak", DesktopSystem::Linux, ".var/app/com.vivaldi.Vivaldi/config/vivaldi"},
        {"Vivaldi", DesktopSystem::Linux, ".config/vivaldi"},
        {"Edge Dev", DesktopSystem::Linux, ".config/microsoft-edge-dev"},
        {"Edge Beta", DesktopSystem::Linux, ".config/microsoft-edge-beta"},
        {"Edge's Flatpak", DesktopSystem::Linux,
         ".var/app/com.microsoft.Edge/config/microsoft-edge"},
        {"Edge", DesktopSystem::Linux, ".config/microsoft-edge"},
        {"Brave's Snap", DesktopSystem::Linux,
         "snap/brave/current/.config/BraveSoftware/Brave-Browser"},
        {"Brave's Flatpak", DesktopSystem::Linux,
         ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"},
        {"Brave", DesktopSystem::Linux, ".config/BraveSoftware/Brave-Browser"},
        {"Chromium's Snap", DesktopSystem::Linux, "snap/chromium/common/chromium"},
        {"Chromium's Flatpak", DesktopSystem::Linux,
         ".var/app/org.chromium.Chromium/config/chromium"},
        {"Chromium", DesktopSystem::Linux, ".config/chromium"},
        {"Chrome Unstable", DesktopSystem::Linux, ".config/google-chrome-unstable"},
        {"Chrome Beta", DesktopSystem::Linux, ".config/google-chrome-beta"},
        {"Chrome's Flatpak", DesktopSystem::Linux,
         ".var/app/com.google.Chrome/config/google-chrome"},
        {"Chrome", DesktopSystem::Linux, ".config/google-chrome"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.label);
        const std::u16string planted = bookmarksAt(place.userData, "Default");
        // Holds only if this plant outranks the earlier ones of its system. The first Linux row
        // also shows that a Linux search passes over the Windows folders, which are all planted by
        // then.
        EXPECT_EQ(find(place.system), planted);
        if (place.system == DesktopSystem::Linux) {
            // Windows never looks in Linux's folders.
            EXPECT_NE(find(DesktopSystem::Windows), planted);
        }
    }
}

TEST_F(ChromiumProfiles, TheConfigurationFolderIsTheOneGiven) {
    const std::u16string elsewhere = bookmarksAt("xdg/chromium", "Default");
    // Chrome comes before Chromium in the search order, so this file would win if the usual
    // .config were still searched beside the folder given.
    bookmarksAt(".config/google-chrome", "Default");
    EXPECT_EQ(find(platform::DesktopSystem::Linux, home.programPath("xdg")), elsewhere);
}

}  // namespace
}  // namespace wendrel
