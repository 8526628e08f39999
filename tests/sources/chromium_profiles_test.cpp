#include "sources/chromium_profiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u8;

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
    std::u16string bookmarksAt(const std::string& userData, const std::string& profile) {
        home.write(userData + "/" + profile + "/Bookmarks", R"({"roots":{}})");
        return home.programPath(userData + "\\" + profile + "\\Bookmarks");
    }

    std::optional<std::u16string> find() const {
        return findChromiumBookmarks(home.programPath(), home.programPath(".config"),
                                     home.programPath("AppData/Local"));
    }

    test::TempFolder home;
};

TEST_F(ChromiumProfiles, TheProfileLocalStateNamesElseDefault) {
    const std::u16string defaultFile = bookmarksAt(".config/chromium", "Default");
    EXPECT_EQ(find(), defaultFile) << "no Local State";
    const std::u16string second = bookmarksAt(".config/chromium", "Profile 2");
    home.write(".config/chromium/Local State", R"({"profile":{"last_used":"Profile 2"}})");
    EXPECT_EQ(find(), second);
    home.write(".config/chromium/Local State", "{\"profile\":");
    EXPECT_EQ(find(), defaultFile) << "a damaged Local State";
    home.write(".config/chromium/Local State", R"({"profile":{"last_used":"../.."}})");
    EXPECT_EQ(find(), defaultFile) << "a name that leads out";
}

TEST_F(ChromiumProfiles, NothingFoundWithoutAProfileFileToOpen) {
    EXPECT_EQ(find(), std::nullopt) << "an empty home";
    home.makeFolder(".config/google-chrome/Default");
    home.makeFolder(".config/chromium/Default/Bookmarks");
    home.write(".config/vivaldi/Local State", R"({"profile":{"last_used":"Gone"}})");
    home.write(".config/vivaldi/Default/Bookmarks", "{}");
    EXPECT_EQ(find(), std::nullopt) << "no file, a folder, and a profile that is gone";
    EXPECT_EQ(findChromiumBookmarks(u"", u""), std::nullopt) << "no home known";
}

TEST_F(ChromiumProfiles, TheBrowsersAreLookedForInTheirOrder) {
    // Planted from the last place to the first: each search finds the newest plant.
    const struct {
        const char* label;
        std::string userData;
    } places[] = {
        {"Vivaldi on Windows", "AppData/Local/Vivaldi/User Data"},
        {"Vivaldi's Snap", "snap/vivaldi/current/.config/vivaldi"},
        {"Vivaldi's Flatpak", ".var/app/com.vivaldi.Vivaldi/config/vivaldi"},
        {"Vivaldi", ".config/vivaldi"},
        {"Edge on Windows", "AppData/Local/Microsoft/Edge/User Data"},
        {"Edge's Flatpak", ".var/app/com.microsoft.Edge/config/microsoft-edge"},
        {"Edge", ".config/microsoft-edge"},
        {"Brave on Windows", "AppData/Local/BraveSoftware/Brave-Browser/User Data"},
        {"Brave's Snap", "snap/brave/current/.config/BraveSoftware/Brave-Browser"},
        {"Brave's Flatpak", ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"},
        {"Brave", ".config/BraveSoftware/Brave-Browser"},
        {"Chromium on Windows", "AppData/Local/Chromium/User Data"},
        {"Chromium's Snap", "snap/chromium/common/chromium"},
        {"Chromium's Flatpak", ".var/app/org.chromium.Chromium/config/chromium"},
        {"Chromium", ".config/chromium"},
        {"Chrome on Windows", "AppData/Local/Google/Chrome/User Data"},
        {"Chrome's Flatpak", ".var/app/com.google.Chrome/config/google-chrome"},
        {"Chrome", ".config/google-chrome"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.label);
        EXPECT_EQ(find(), bookmarksAt(place.userData, "Default"));
    }
}

TEST_F(ChromiumProfiles, TheConfigurationFolderIsTheOneGiven) {
    const std::u16string elsewhere = bookmarksAt("xdg/chromium", "Default");
    bookmarksAt(".config/google-chrome", "Default");
    EXPECT_EQ(findChromiumBookmarks(home.programPath(), home.programPath("xdg")), elsewhere);
}

}  // namespace
}  // namespace wendrel
