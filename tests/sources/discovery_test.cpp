#include "sources/discovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/folder_listing.h"
#include "platform/registry.h"
#include "settings/settings_variables.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"

namespace wendrel {
namespace {

using namespace platform;
using test::TempFolder;
using test::u16;
using test::u8;

constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kUsers = "Software\\Netscape\\Netscape Navigator\\Users";

TEST(Unescape, DropsEachSeparatorThatFollowsAnAppendedCharacter) {
    const struct {
        std::u16string text;
        char16_t separator;
        std::u16string result;
    } cases[] = {
        {u"", u'\\', u""},
        {u"no separator", u'\\', u"no separator"},
        {u"C:\\\\Program Files\\\\x.htm", u'\\', u"C:\\Program Files\\x.htm"},
        {u"\\\\\\\\server\\\\share", u'\\', u"\\\\server\\share"},  // four give two
        {u"a\\b", u'\\', u"ab"},
        {u"\\a", u'\\', u"\\a"},  // the very first character always stays
        {u"ab\\", u'\\', u"ab"},
        {u"a//b", u'/', u"a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.text));
        EXPECT_EQ(fnUnescape(c.text, c.separator), c.result);
    }
}

class Discovery : public ::testing::Test {
  protected:
    // The browsers are looked for in a home of the test's own, not the machine's. On Windows
    // the home is the shell's own folder, so the cases of today's browsers run on Linux only.
    void SetUp() override {
        modMain = SettingsVariables{};
#ifndef _WIN32
        if (const char* earlier = std::getenv("HOME")) {
            earlierHome = earlier;
        }
        ::setenv("HOME", home.path().c_str(), 1);
#endif
    }
    void TearDown() override {
        modMain = SettingsVariables{};
#ifndef _WIN32
        if (earlierHome) {
            ::setenv("HOME", earlierHome->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
#endif
    }

    // A REG_SZ value as another program would leave it: the text with its NUL.
    static void plant(HKEY root, const std::string& keyPath, const char* name,
                      const std::string& text) {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Netscape's current user "default" with its profile in the given folder.
    void plantProfile(const std::string& folder) const {
        plant(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", "default");
        plant(HKEY_LOCAL_MACHINE, std::string(kUsers) + "\\default", "DirRoot", folder);
    }

    std::string profileFolder() const {
        return u8(profile.programPath());
    }

    test::TemporaryStore config;
    TempFolder profile;
    TempFolder home;
    std::optional<std::string> earlierHome;

  private:
};

TEST_F(Discovery, TheFavoritesFolderGetsOneBackslashAppended) {
    const struct {
        std::optional<std::string> value;  // empty: not stored
        std::string msieMain;
    } cases[] = {
        {"C:\\WINDOWS\\Favorites", "C:\\WINDOWS\\Favorites\\"},
        {"\\home\\u\\Favorites\\", "\\home\\u\\Favorites\\\\"},
        {std::string(127, 'f'), std::string(127, 'f') + "\\"},  // fills the buffer with its NUL
        {std::string(128, 'f'), "<not found>"},                 // one byte too long
        {"", "<not found>"},  // a lone backslash would name the root folder
        {std::nullopt, "<not found>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(not stored)"));
        RegDeleteKeyA(HKEY_CURRENT_USER, kShellFolders);
        if (c.value) {
            plant(HKEY_CURRENT_USER, kShellFolders, "Favorites", *c.value);
        }
        discoverBrowserLocations();
        EXPECT_EQ(u8(modMain.MSIEMain), c.msieMain);
    }
    // What an unreadable value leaves is no folder the walk could list.
    EXPECT_EQ(FolderListing(modMain.MSIEMain).next(), u"");
}

TEST_F(Discovery, TheNetscapeFileComesFromThePrefInPrefsJs) {
    const std::string prefix =
        "// Netscape User Preferences\r\nuser_pref(\"browser.cache\", 1);\r\n";
    const std::string filler(200'000, 'x');
    const std::string folder = profileFolder() + "\\";
    const struct {
        const char* title;
        std::optional<std::string> prefs;  // empty: no prefs.js
        std::string netscapeMain;
    } cases[] = {
        {"the pref with doubled backslashes",
         prefix + "user_pref(\"browser.bookmark_location\", "
                  "\"C:\\\\Program Files\\\\Netscape\\\\Users\\\\default\\\\bookmark.htm\");\r\n",
         "C:\\Program Files\\Netscape\\Users\\default\\bookmark.htm"},
        {"an empty path", "user_pref(\"browser.bookmark_location\", \"\");\n", ""},
        {"far from the start",
         prefix + filler + "\nuser_pref(\"browser.bookmark_location\", \"\\\\a\\\\b.htm\");",
         "\\a\\b.htm"},
        {"no pref", prefix, folder + "bookmark.htm"},
        {"an empty prefs.js", "", folder + "bookmark.htm"},
        {"no prefs.js", std::nullopt, "<not found>"},
        {"no end to the path", "user_pref(\"browser.bookmark_location\", \"\\\\a.htm\"\n",
         "<not found>"},
        {"the pref's name at the end", prefix + "browser.bookmark_location", "<not found>"},
        {"\");\" right at the path's start", "user_pref(\"browser.bookmark_location\", \");",
         "<not found>"},
    };
    for (const std::string& dirRoot : {profileFolder(), profileFolder() + "\\"}) {
        plantProfile(dirRoot);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.title) + " in " + dirRoot);
            std::filesystem::remove(profile.path() / "prefs.js");
            if (c.prefs) {
                profile.write("prefs.js", *c.prefs);
            }
            discoverBrowserLocations();
            EXPECT_EQ(u8(modMain.NetscapeMain), c.netscapeMain);
        }
    }
}

TEST_F(Discovery, NetscapeIsNotFoundWithoutItsUserOrProfileFolder) {
    profile.write("prefs.js", "");
    const struct {
        const char* title;
        std::optional<std::string> currentUser;
        std::optional<std::string> dirRoot;
    } cases[] = {
        {"no Netscape at all", std::nullopt, std::nullopt},
        {"no profile folder", "default", std::nullopt},
        {"a user name longer than the buffer", std::string(200, 'u'), profileFolder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUsers) + "\\default").c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUsers);
        if (c.currentUser) {
            plant(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", *c.currentUser);
        }
        if (c.dirRoot) {
            plant(HKEY_LOCAL_MACHINE, std::string(kUsers) + "\\" + c.currentUser.value_or(""),
                  "DirRoot", *c.dirRoot);
        }
        modMain.NetscapeMain = u"stale";
        discoverBrowserLocations();
        EXPECT_EQ(u8(modMain.NetscapeMain), "<not found>");
    }
    // With everything in place the same profile is found.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUsers) + "\\" + std::string(200, 'u')).c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUsers);
    plantProfile(profileFolder());
    discoverBrowserLocations();
    EXPECT_EQ(modMain.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
}

#ifndef _WIN32
TEST_F(Discovery, WithoutANetscapeUserTheChromiumFamilyIsLookedFor) {
    discoverBrowserLocations();
    EXPECT_EQ(u8(modMain.NetscapeMain), "<not found>") << "no browser at all";
    // The configuration folder is the one the desktop names, here the test's store folder.
    config.write("chromium/Default/Bookmarks", "{}");
    home.write(".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Default/Bookmarks",
               "{}");
    discoverBrowserLocations();
    EXPECT_EQ(modMain.NetscapeMain, config.programPath("chromium\\Default\\Bookmarks"));
    // A Netscape user in the registry still wins, even when its profile cannot be read.
    plant(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", "default");
    discoverBrowserLocations();
    EXPECT_EQ(u8(modMain.NetscapeMain), "<not found>");
    profile.write("prefs.js", "");
    plantProfile(profileFolder());
    discoverBrowserLocations();
    EXPECT_EQ(modMain.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
}

TEST_F(Discovery, WithoutANetscapeUserFirefoxComesBeforeTheChromiumFamily) {
    config.write("chromium/Default/Bookmarks", "{}");
    home.write(".mozilla/firefox/profiles.ini",
               "[Install4F96D1932A9F858E]\nDefault=abc.default-release\n"
               "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
    home.write(".mozilla/firefox/abc.default-release/places.sqlite", "SQLite format 3");
    discoverBrowserLocations();
    EXPECT_EQ(modMain.NetscapeMain,
              home.programPath(".mozilla\\firefox\\abc.default-release\\places.sqlite"));
    // A Netscape user in the registry still wins.
    profile.write("prefs.js", "");
    plantProfile(profileFolder());
    discoverBrowserLocations();
    EXPECT_EQ(modMain.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
}
#endif

}  // namespace
}  // namespace wendrel
