#include "sources/discovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/registry.h"
#include "platform/user_folders.h"
#include "settings/settings_variables.h"
#include "sources/browser_discovery.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using namespace platform;
using test::TempFolder;
using test::u16;
using test::u8;
using DesktopSystem = platform::DesktopSystem;

// Read below HKEY_CURRENT_USER. It has to be the very key the discovery opens, or the rows with a
// folder would find nothing.
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Read below HKEY_LOCAL_MACHINE. Its value CurrentUser names a subkey, and the DirRoot of that
// subkey is the profile folder.
constexpr const char* kUsers = "Software\\Netscape\\Netscape Navigator\\Users";

// A separator is dropped when the character before it was kept, and kept when that one was
// dropped. In C:\\x the colon is kept, the first backslash dropped and the second kept, giving
// C:\x. The input must therefore be doubled throughout: a single separator between two characters
// is lost, as in the fifth row.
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
        test::testSettings = SettingsVariables{};
#ifndef _WIN32
        if (const char* earlier = std::getenv("HOME")) {
            earlierHome = earlier;
        }
        ::setenv("HOME", home.path().c_str(), 1);
#endif
    }
    void TearDown() override {
        test::testSettings = SettingsVariables{};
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
        // Creating a key that already exists opens it, and setting a value replaces the earlier
        // one, so a test can plant the same name again to change it.
        HKEY key = 0;
        // A failing ASSERT leaves this helper but not the test that called it, so the test goes on
        // and reports its own mismatches as well.
        ASSERT_EQ(RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // The length counts the closing NUL: a text of 127 characters is stored as 128 bytes,
        // which the buffer rows of the Favorites test depend on.
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Netscape's current user "default" with its profile in the given folder.
    void plantProfile(const std::string& folder) const {
        // The name planted here and the subkey of the next line must agree, as the profile is
        // reached through the one to the other.
        plant(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", "default");
        plant(HKEY_LOCAL_MACHINE, std::string(kUsers) + "\\default", "DirRoot", folder);
    }

    // In the program's own form, with backslashes, and without one at the end. Tests that need the
    // closing backslash add it themselves.
    std::string profileFolder() const {
        return u8(profile.programPath());
    }

    // Also serves as the desktop's configuration folder, so what a test writes here stands where
    // .config would be, outside the temporary home.
    test::TemporaryStore config;
    TempFolder profile;
    TempFolder home;
    // Empty when HOME was not set before the test, which TearDown must tell apart from an empty
    // text.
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
        discoverBrowserLocations(test::testSettings, test::testFirstRun);
        EXPECT_EQ(u8(test::testSettings.MSIEMain), c.msieMain);
    }
    // What an unreadable value leaves is no folder the walk could list.
    EXPECT_EQ(FolderListing(test::testSettings.MSIEMain).next(), u"");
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
            discoverBrowserLocations(test::testSettings, test::testFirstRun);
            EXPECT_EQ(u8(test::testSettings.NetscapeMain), c.netscapeMain);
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
        test::testSettings.NetscapeMain = u"stale";
        discoverBrowserLocations(test::testSettings, test::testFirstRun);
        EXPECT_EQ(u8(test::testSettings.NetscapeMain), "<not found>");
    }
    // With everything in place the same profile is found.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUsers) + "\\" + std::string(200, 'u')).c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUsers);
    plantProfile(profileFolder());
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
}

#ifndef _WIN32
TEST_F(Discovery, WithoutANetscapeUserTheChromiumFamilyIsLookedFor) {
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(u8(test::testSettings.NetscapeMain), "<not found>") << "no browser at all";
    // The configuration folder is the one the desktop names, here the test's store folder.
    config.write("chromium/Default/Bookmarks", "{}");
    home.write(".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Default/Bookmarks",
               "{}");
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, config.programPath("chromium\\Default\\Bookmarks"));
    // A Netscape user in the registry still wins, even when its profile cannot be read.
    plant(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", "default");
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(u8(test::testSettings.NetscapeMain), "<not found>");
    profile.write("prefs.js", "");
    plantProfile(profileFolder());
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
}

// The desktop's variables for a test, given back as they were at the end.
class Variables {
  public:
    // The earlier value is noted at the first call for a name. Noting it again at a second call
    // would save the test's own value and restore that at the end.
    void set(const char* name, const std::string& value) {
        if (!m_earlier.contains(name)) {
            const char* earlier = std::getenv(name);
            // Copied before setenv, which may invalidate the pointer. An empty optional records
            // that the variable was not set.
            m_earlier[name] = earlier ? std::optional<std::string>(earlier) : std::nullopt;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Runs when the test body is left, also after a failed ASSERT, and so before the fixture's
    // TearDown puts HOME back.
    ~Variables() {
        for (const auto& [name, earlier] : m_earlier) {
            if (earlier) {
                ::setenv(name.c_str(), earlier->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    // Name to earlier value; no value means the variable has to be removed again.
    std::map<std::string, std::optional<std::string>> m_earlier;
};

TEST_F(Discovery, TheDefaultBrowserOfTheMimeAppsListsComesFirst) {
    Variables variables;
    variables.set("XDG_CONFIG_DIRS", (home.path() / "etc/xdg").string());
    variables.set("XDG_DATA_HOME", (home.path() / ".local/share").string());
    variables.set("XDG_DATA_DIRS", (home.path() / "usr/share").string());
    variables.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    home.write(".mozilla/firefox/profiles.ini",
               "[Profile0]\nIsRelative=1\nPath=a.default\nDefault=1\n");
    home.write(".mozilla/firefox/a.default/places.sqlite", "SQLite format 3");
    config.write("google-chrome/Default/Bookmarks", "{}");
    config.write("opera/Bookmarks", "{}");
    const std::u16string firefox = home.programPath(".mozilla\\firefox\\a.default\\places.sqlite");
    const std::u16string chrome = config.programPath("google-chrome\\Default\\Bookmarks");
    const auto handler = [](const char* desktopFile) {
        return std::string("[Default Applications]\nx-scheme-handler/https=") + desktopFile + "\n";
    };
    // Planted from the last file the desktop consults to the first: each names the other
    // browser, so the newest plant decides.
    const struct {
        const char* list;  // below the home
        const TempFolder* folder;
        const char* desktopFile;
        const std::u16string* main;
        const std::u16string* alternate;
    } lists[] = {
        {"usr/share/applications/mimeapps.list", &home, "google-chrome.desktop", &chrome, &firefox},
        {"usr/share/applications/gnome-mimeapps.list", &home, "firefox-esr.desktop", &firefox,
         &chrome},
        {".local/share/applications/mimeapps.list", &home, "google-chrome.desktop", &chrome,
         &firefox},
        {"etc/xdg/mimeapps.list", &home, "firefox.desktop", &firefox, &chrome},
        {"etc/xdg/ubuntu-mimeapps.list", &home, "google-chrome.desktop", &chrome, &firefox},
        {"mimeapps.list", &config, "org.mozilla.firefox.desktop", &firefox, &chrome},
        {"gnome-mimeapps.list", &config, "google-chrome.desktop", &chrome, &firefox},
    };
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, firefox) << "no default: the table's order";
    for (const auto& c : lists) {
        SCOPED_TRACE(c.list);
        c.folder->write(c.list, handler(c.desktopFile));
        discoverBrowserLocations(test::testSettings, test::testFirstRun);
        EXPECT_EQ(test::testSettings.NetscapeMain, *c.main);
        EXPECT_EQ(test::testFirstRun.NetscapeAlt, *c.alternate);
        EXPECT_EQ(test::testFirstRun.OperaMain, config.programPath("opera\\Bookmarks"));
    }
    // A Netscape user in the registry leaves nothing for a first run.
    profile.write("prefs.js", "");
    plantProfile(profileFolder());
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
    EXPECT_EQ(test::testFirstRun.NetscapeAlt + test::testFirstRun.OperaMain, u"");
}

TEST_F(Discovery, WithoutANetscapeUserFirefoxComesBeforeTheChromiumFamily) {
    config.write("chromium/Default/Bookmarks", "{}");
    home.write(".mozilla/firefox/profiles.ini",
               "[Install4F96D1932A9F858E]\nDefault=abc.default-release\n"
               "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
    home.write(".mozilla/firefox/abc.default-release/places.sqlite", "SQLite format 3");
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain,
              home.programPath(".mozilla\\firefox\\abc.default-release\\places.sqlite"));
    // A Netscape user in the registry still wins.
    profile.write("prefs.js", "");
    plantProfile(profileFolder());
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, profile.programPath() + u"\\bookmark.htm");
}
#endif

#ifdef _WIN32
// The user's own application data folders, as a first start finds them, with the stores the
// test plants there removed again at the end.
class PlantedAppData {
  public:
    std::u16string write(const std::u16string& base, const std::u16string& relative,
                         const std::string& bytes) {
        const std::filesystem::path file = std::filesystem::path(base + u"\\" + relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        m_top.push_back(
            std::filesystem::path(base + u"\\" + relative.substr(0, relative.find(u'\\'))));
        return base + u"\\" + relative;
    }
    ~PlantedAppData() {
        for (const auto& folder : m_top) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

  private:
    std::vector<std::filesystem::path> m_top;
};

TEST_F(Discovery, TheUserChoiceOfHttpsComesFirst) {
    PlantedAppData appData;
    const std::u16string roaming = platform::configFolder();
    const std::u16string local = platform::localDataFolder();
    appData.write(roaming, u"Mozilla\\Firefox\\profiles.ini",
                  "[Profile0]\r\nIsRelative=1\r\nPath=Profiles/a.default\r\nDefault=1\r\n");
    const std::u16string firefox = appData.write(
        roaming, u"Mozilla\\Firefox\\Profiles\\a.default\\places.sqlite", "SQLite format 3");
    const std::u16string edge =
        appData.write(local, u"Microsoft\\Edge\\User Data\\Default\\Bookmarks", "{}");
    const std::u16string opera =
        appData.write(roaming, u"Opera Software\\Opera Stable\\Bookmarks", "{}");
    const char* choice =
        "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice";
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, firefox) << "no choice: the table's order";
    EXPECT_EQ(test::testFirstRun.NetscapeAlt, edge);
    EXPECT_EQ(test::testFirstRun.OperaMain, opera);
    plant(HKEY_CURRENT_USER, choice, "ProgId", "MSEdgeHTM");
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, edge);
    EXPECT_EQ(test::testFirstRun.NetscapeAlt, firefox);
    EXPECT_EQ(test::testFirstRun.OperaMain, opera);
    plant(HKEY_CURRENT_USER, choice, "ProgId", "FirefoxURL-308046B0AF4A39CB");
    discoverBrowserLocations(test::testSettings, test::testFirstRun);
    EXPECT_EQ(test::testSettings.NetscapeMain, firefox);
    EXPECT_EQ(test::testFirstRun.NetscapeAlt, edge);
}
#endif

// A temporary home with the three folders of both systems below it.
struct PlantedHome {
    // Both systems' folders lie below one home, so a test can plant for one system and ask for the
    // other. Linux has no separate local data folder, so that member stays empty.
    BrowserFolders folders(DesktopSystem system) const {
        return system == DesktopSystem::Linux
                   ? BrowserFolders{system,
                                    root.programPath("home"),
                                    root.programPath("home/.config"),
                                    {}}
                   : BrowserFolders{system, root.programPath("home"),
                                    root.programPath("home/AppData/Roaming"),
                                    root.programPath("home/AppData/Local")};
    }
    // A Firefox-family folder with the profiles named, the first one the default, each with
    // its places.sqlite; gives the stores' paths.
    std::vector<std::u16string> firefox(const std::string& folder,
                                        std::vector<std::string> profiles = {"p.default"}) const {
        // The list must not be empty, since its first entry is taken here. For a.default and
        // b.work the Install section names a.default, followed by Profile0 for a.default and
        // Profile1 for b.work.
        std::string ini = "[Install4F96D1932A9F858E]\nDefault=" + profiles.front() + "\n";
        std::vector<std::u16string> stores;
        for (size_t i = 0; i < profiles.size(); ++i) {
            ini += "[Profile" + std::to_string(i) + "]\nIsRelative=1\nPath=" + profiles[i] + "\n";
            root.write("home/" + folder + "/" + profiles[i] + "/places.sqlite", "SQLite format 3");
            // Kept in the order of the names given, so the first path is that of the default
            // profile.
            stores.push_back(
                root.programPath("home/" + folder + "/" + profiles[i] + "/places.sqlite"));
        }
        root.write("home/" + folder + "/profiles.ini", ini);
        return stores;
    }
    // Local State names Default as the profile last used, and the Bookmarks file is planted in the
    // folder of that name.
    std::u16string chromium(const std::string& userData) const {
        root.write("home/" + userData + "/Local State", R"({"profile":{"last_used":"Default"}})");
        root.write("home/" + userData + "/Default/Bookmarks", R"({"roots":{}})");
        return root.programPath("home/" + userData + "/Default/Bookmarks");
    }
    // Has no Local State and no profile folder: the Bookmarks file lies directly in the folder
    // given. A row that wants it in Default has to say so in its path.
    std::u16string opera(const std::string& folder) const {
        root.write("home/" + folder + "/Bookmarks", R"({"roots":{}})");
        return root.programPath("home/" + folder + "/Bookmarks");
    }
    TempFolder root;
};

// Decides both how a store is planted and where it is expected: Opera in operaMain, the other two
// in netscapeMain.
enum class Layout { Firefox, Chromium, Opera };

// Tries the table's folders one at a time. A row fails when its folder is missing from the table,
// when the store lands in the wrong slot, or when the other system's table leads to it as well.
TEST(BrowserTable, EveryBrowserIsFoundWhereItKeepsItsStore) {
    using enum Layout;
    const struct {
        DesktopSystem system;
        const char* folder;  // below the home
        Layout layout;
    } cases[] = {
        {DesktopSystem::Linux, ".mozilla/firefox", Firefox},
        {DesktopSystem::Linux, ".config/mozilla/firefox", Firefox},
        {DesktopSystem::Linux, ".var/app/org.mozilla.firefox/.mozilla/firefox", Firefox},
        {DesktopSystem::Linux, "snap/firefox/common/.mozilla/firefox", Firefox},
        {DesktopSystem::Linux, ".librewolf", Firefox},
        {DesktopSystem::Linux, ".config/librewolf/librewolf", Firefox},
        {DesktopSystem::Linux, ".var/app/io.gitlab.librewolf-community/.librewolf", Firefox},
        {DesktopSystem::Linux, ".floorp", Firefox},
        {DesktopSystem::Linux, ".var/app/one.ablaze.floorp/.floorp", Firefox},
        {DesktopSystem::Linux, ".waterfox", Firefox},
        {DesktopSystem::Linux, ".var/app/net.waterfox.waterfox/.waterfox", Firefox},
        {DesktopSystem::Linux, ".zen", Firefox},
        {DesktopSystem::Linux, ".var/app/app.zen_browser.zen/.zen", Firefox},
        {DesktopSystem::Linux, ".config/google-chrome", Chromium},
        {DesktopSystem::Linux, ".config/google-chrome-beta", Chromium},
        {DesktopSystem::Linux, ".config/google-chrome-unstable", Chromium},
        {DesktopSystem::Linux, ".config/chromium", Chromium},
        {DesktopSystem::Linux, "snap/chromium/common/chromium", Chromium},
        {DesktopSystem::Linux, ".config/BraveSoftware/Brave-Browser", Chromium},
        {DesktopSystem::Linux, ".config/microsoft-edge", Chromium},
        {DesktopSystem::Linux, ".config/microsoft-edge-beta", Chromium},
        {DesktopSystem::Linux, ".config/microsoft-edge-dev", Chromium},
        {DesktopSystem::Linux, ".config/vivaldi", Chromium},
        {DesktopSystem::Linux, ".config/opera", Opera},
        {DesktopSystem::Linux, ".var/app/com.opera.Opera/config/opera", Opera},
        {DesktopSystem::Linux, "snap/opera/current/.config/opera", Opera},
        {DesktopSystem::Windows, "AppData/Roaming/Mozilla/Firefox", Firefox},
        {DesktopSystem::Windows, "AppData/Roaming/librewolf", Firefox},
        {DesktopSystem::Windows, "AppData/Roaming/Floorp", Firefox},
        {DesktopSystem::Windows, "AppData/Roaming/Waterfox", Firefox},
        {DesktopSystem::Windows, "AppData/Roaming/zen", Firefox},
        {DesktopSystem::Windows, "AppData/Local/Google/Chrome/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/Google/Chrome Beta/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/Google/Chrome Dev/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/Chromium/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/BraveSoftware/Brave-Browser/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/Microsoft/Edge/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/Microsoft/Edge Dev/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Local/Vivaldi/User Data", Chromium},
        {DesktopSystem::Windows, "AppData/Roaming/Opera Software/Opera Stable/Default", Opera},
        {DesktopSystem::Windows, "AppData/Roaming/Opera Software/Opera Stable", Opera},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // A new home for each row, so that the single store in it is the only one there is to
        // find.
        PlantedHome home;
        const std::u16string store = c.layout == Firefox    ? home.firefox(c.folder).front()
                                     : c.layout == Chromium ? home.chromium(c.folder)
                                                            : home.opera(c.folder);
        const FoundStores found = findBrowserStores(home.folders(c.system), nullptr);
        EXPECT_EQ(c.layout == Opera ? found.operaMain : found.netscapeMain, store);
        // The slot of the other kind must stay empty, or one store would be offered under two
        // settings.
        EXPECT_EQ(c.layout == Opera ? found.netscapeMain : found.operaMain, u"");
        // The other system's folders are never looked at.
        const DesktopSystem other =
            c.system == DesktopSystem::Linux ? DesktopSystem::Windows : DesktopSystem::Linux;
        const FoundStores elsewhere = findBrowserStores(home.folders(other), nullptr);
        EXPECT_EQ(elsewhere.netscapeMain + elsewhere.operaMain, u"");
    }
}

// Builds up one home step by step and asks again after each step, with different defaults. A
// default puts its browser ahead, but the rest of the table still supplies the alternate, and a
// default without a store is passed over.
TEST(BrowserTable, TheDefaultBrowserComesFirstThenTheNextStoreFound) {
    for (const DesktopSystem system : {DesktopSystem::Linux, DesktopSystem::Windows}) {
        const bool linux = system == DesktopSystem::Linux;
        SCOPED_TRACE(linux ? "Linux" : "Windows");
        PlantedHome home;
        const std::vector<std::u16string> firefox =
            home.firefox(linux ? ".mozilla/firefox" : "AppData/Roaming/Mozilla/Firefox",
                         {"a.default", "b.work"});
        // The same browser is named in the way of each system, by a desktop file on Linux and by a
        // ProgId on Windows, so the checks below can be shared.
        const auto chromeDefault = [&] {
            return linux ? browserOfDesktopFile(u"google-chrome.desktop")
                         : browserOfProgId(u"ChromeHTML");
        };
        const auto firefoxDefault = [&] {
            return linux ? browserOfDesktopFile(u"firefox-esr.desktop")
                         : browserOfProgId(u"FirefoxURL-308046B0AF4A39CB");
        };
        // Firefox alone: its default profile, then its other one.
        FoundStores found = findBrowserStores(home.folders(system), chromeDefault());
        // Chrome is the default here but has no store yet, so the search goes on to Firefox.
        EXPECT_EQ(found.netscapeMain, firefox[0]);
        // The second profile fills the alternate place because no other browser is there to take
        // it. Once Chrome is planted it has to give way.
        EXPECT_EQ(found.netscapeAlt, firefox[1]);

        // Planted after the first search and not before, as that one needs a home with Firefox
        // alone.
        const std::u16string chrome = home.chromium(
            linux ? ".config/google-chrome" : "AppData/Local/Google/Chrome/User Data");
        const std::u16string opera =
            home.opera(linux ? ".config/opera" : "AppData/Roaming/Opera Software/Opera Stable");
        found = findBrowserStores(home.folders(system), chromeDefault());
        EXPECT_EQ(found.netscapeMain, chrome);
        EXPECT_EQ(found.netscapeAlt, firefox[0]) << "another browser before another profile";
        EXPECT_EQ(found.operaMain, opera);
        found = findBrowserStores(home.folders(system), firefoxDefault());
        EXPECT_EQ(found.netscapeMain, firefox[0]);
        EXPECT_EQ(found.netscapeAlt, chrome);
        // No default known: the table's order, the Firefox family first.
        found = findBrowserStores(home.folders(system), nullptr);
        EXPECT_EQ(found.netscapeMain, firefox[0]);
        EXPECT_EQ(found.netscapeAlt, chrome);
        // Opera as the default keeps to its own location.
        found =
            findBrowserStores(home.folders(system), linux ? browserOfDesktopFile(u"opera.desktop")
                                                          : browserOfProgId(u"OperaStable"));
        // An Opera default does not empty or reorder the Netscape places: the table's order holds
        // for them.
        EXPECT_EQ(found.netscapeMain, firefox[0]);
        EXPECT_EQ(found.operaMain, opera);
    }
}

// Names are matched without regard to letter case, as chromehtml shows, and a suffix set off by a
// hyphen or a dot may follow a ProgId. Channels stay apart where the table has them: MSEdgeDHTML
// is Edge Dev and not Edge. The Firefox editions share one entry.
TEST(BrowserTable, TheDesktopFileOrProgIdNamesTheBrowser) {
    const struct {
        std::u16string name;
        bool desktopFile;
        std::u16string_view browser;  // empty: none
    } cases[] = {
        {u"firefox.desktop", true, u"Firefox"},
        {u"firefox-developer-edition.desktop", true, u"Firefox"},
        {u"firefox-nightly.desktop", true, u"Firefox"},
        {u"librewolf.desktop", true, u"LibreWolf"},
        {u"google-chrome-beta.desktop", true, u"Chrome Beta"},
        {u"google-chrome-unstable.desktop", true, u"Chrome Unstable"},
        {u"microsoft-edge-dev.desktop", true, u"Edge Dev"},
        {u"com.brave.Browser.desktop", true, u"Brave"},
        {u"opera.desktop", true, u"Opera"},
        {u"epiphany.desktop", true, u""},
        {u"", true, u""},
        {u"FirefoxURL-308046B0AF4A39CB", false, u"Firefox"},
        {u"ChromeHTML", false, u"Chrome"},
        {u"chromehtml", false, u"Chrome"},
        {u"ChromeBHTML", false, u"Chrome Beta"},
        {u"MSEdgeHTM", false, u"Edge"},
        {u"MSEdgeDHTML", false, u"Edge Dev"},
        {u"VivaldiHTM.ABCDEF", false, u"Vivaldi"},
        {u"OperaStable", false, u"Opera"},
        {u"IE.HTTPS", false, u""},
        {u"", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.name));
        const Browser* browser =
            c.desktopFile ? browserOfDesktopFile(c.name) : browserOfProgId(c.name);
        // An unknown or empty name gives a null pointer, which is compared here as an empty text.
        EXPECT_EQ(browser ? browser->name : u"", c.browser);
    }
}

// Of several handlers the first before a semicolon is taken. The line counts inside the Default
// Applications section alone, so the same key under Added Associations or ahead of any section is
// passed over. Blanks around key and value and a CR at the line's end are dropped.
TEST(BrowserTable, TheHttpsHandlerIsTheFirstOfTheDefaultApplications) {
    const struct {
        const char* text;
        const char* handler;
    } cases[] = {
        {"[Default Applications]\nx-scheme-handler/https=google-chrome.desktop;firefox.desktop;\n",
         "google-chrome.desktop"},
        {"[Added Associations]\nx-scheme-handler/https=firefox.desktop;\n"
         "[Default Applications]\r\ntext/html=vivaldi-stable.desktop\r\n"
         " x-scheme-handler/https = brave-browser.desktop \r\n",
         "brave-browser.desktop"},
        {"[Default Applications]\nx-scheme-handler/http=firefox.desktop\n", ""},
        {"x-scheme-handler/https=firefox.desktop\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(u8(httpsHandlerIn(u16(c.text))), c.handler);
    }
}

}  // namespace
}  // namespace wendrel
