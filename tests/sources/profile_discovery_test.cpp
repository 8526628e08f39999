#include "sources/profile_discovery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_identity.h"
#include "sources/chromium_profiles.h"
#include "sources/firefox_profiles.h"
#include "sources/known_profiles.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using platform::DesktopSystem;
using test::u16;
using test::u8;

TEST(IniProfiles, EveryProfileInTheFilesOrderEachOnce) {
    const struct {
        const char* label;
        std::string ini;
        std::vector<std::string> profiles;  // name, folder, listed as "name|folder|1"
    } cases[] = {
        {"profiles, then an install's profile that no section names",
         "[Install1]\nDefault=Profiles/own\n[Profile1]\nName=Work\nIsRelative=1\nPath=w.work\n"
         "[Profile0]\nName=default\nIsRelative=1\nPath=d.default\nDefault=1\n",
         {"Work|\\ini\\w.work|1", "default|\\ini\\d.default|1", "own|\\ini\\Profiles\\own|0"}},
        {"an install naming a profile's path: that profile, once",
         "[Profile0]\nName=a\nPath=a.x\n[InstallAB]\nDefault=a.x\n",
         {"a|\\ini\\a.x|1"}},
        {"an absolute path, and the same folder named twice",
         "[Profile0]\nName=Test\nIsRelative=0\nPath=/data/ff/test\n"
         "[Profile1]\nName=again\nIsRelative=0\nPath=/data/ff/test\n"
         "[Install1]\nDefault=/data/ff/test\n",
         {"Test|\\data\\ff\\test|1"}},
        {"a Windows path, relative and absolute",
         "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/x.default-release\n"
         "[Profile1]\nName=Elsewhere\nIsRelative=0\nPath=D:\\Firefox\\else\n",
         {"default-release|\\ini\\Profiles\\x.default-release|1", "Elsewhere|D:\\Firefox\\else|1"}},
        {"no name: the folder's", "[Profile0]\nPath=p.unnamed\n", {"p.unnamed|\\ini\\p.unnamed|1"}},
        {"sections without a path, and an empty install",
         "[Profile0]\nName=x\n[Install1]\nDefault=\n",
         {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> found;
        for (const IniProfile& profile : iniProfiles(u16(c.ini), u"\\ini")) {
            found.push_back(u8(profile.name) + "|" + u8(profile.folder) + "|" +
                            (profile.listed ? "1" : "0"));
        }
        EXPECT_EQ(found, c.profiles);
    }
}

TEST(IniProfiles, AFileNamingThousandsGivesTheFirstOnes) {
    std::string ini;
    for (int i = 0; i < 20000; ++i) {
        ini += "[Profile" + std::to_string(i) + "]\nPath=p" + std::to_string(i) + "\n";
    }
    const std::vector<IniProfile> found = iniProfiles(u16(ini), u"\\ini");
    ASSERT_EQ(found.size(), kMostIniProfiles);
    EXPECT_EQ(found.back().folder, u"\\ini\\p" + u16(std::to_string(kMostIniProfiles - 1)));
}

TEST(LocalStateProfiles, InTheBrowsersOrderWithTheirNames) {
    const struct {
        const char* label;
        std::string localState;
        std::vector<std::string> profiles;  // "folder|name"
    } cases[] = {
        {"the cache's order",
         R"({"profile":{"info_cache":{"Default":{"name":"Personal"},"Profile 3":{"name":"Work"}}}})",
         {"Default|Personal", "Profile 3|Work"}},
        {"profiles_order first, the rest after it in the cache's order",
         R"({"profile":{"profiles_order":["Profile 3","Gone","Profile 3",7],)"
         R"("info_cache":{"Default":{"name":"Personal"},"Profile 1":{},"Profile 3":{"name":"Work"}}}})",
         {"Profile 3|Work", "Default|Personal", "Profile 1|Profile 1"}},
        {"names that lead out, and a name that is not text",
         R"({"profile":{"info_cache":{"..":{},"a/b":{},"":{},"P":{"name":5}}}})",
         {"P|P"}},
        {"letters beyond ASCII",
         R"({"profile":{"info_cache":{"Profile 2":{"name":"Zoë’s"}}}})",
         {"Profile 2|Zoë’s"}},
        {"no cache", R"({"profile":{"last_used":"Default"}})", {}},
        {"damaged", R"({"profile":{"info_cache":{"Default":)", {}},
        {"not JSON", "Local State", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> found;
        for (const LocalStateProfile& profile : localStateProfiles(c.localState)) {
            found.push_back(u8(profile.folderName) + "|" + u8(profile.name));
        }
        EXPECT_EQ(found, c.profiles);
    }
}

// A home of the test's own with browsers planted in it; what discovery finds, one line each
// store: browser, profile name, folder name, listed, Flatpak app id, the store's path below the
// home, and why it cannot be read.
class ProfileDiscovery : public ::testing::Test {
  protected:
    BrowserFolders folders(DesktopSystem system = DesktopSystem::Linux) const {
        return {system, home.programPath(),
                home.programPath(system == DesktopSystem::Linux ? ".config" : "AppData/Roaming"),
                system == DesktopSystem::Linux ? u"" : home.programPath("AppData/Local")};
    }

    std::vector<std::string> found(DesktopSystem system = DesktopSystem::Linux) const {
        DiscoveryInputs inputs;
        return lines(findProfiles(folders(system), inputs));
    }

    std::vector<std::string> lines(const FoundProfiles& found) const {
        const std::u16string below = home.programPath() + u'\\';
        std::vector<std::string> shown;
        for (const ProfileStore& store : found.stores) {
            const BrowserProfile& profile = found.profiles.at(store.profile);
            std::u16string path = store.path;
            if (path.starts_with(below)) {
                path.erase(0, below.size());
            }
            EXPECT_EQ(store.path.substr(0, profile.folder.size()), profile.folder);
            shown.push_back(u8(profile.browser->name) + "|" + u8(profile.name) + "|" +
                            u8(profile.folderName) + "|" + (profile.listed ? "listed" : "-") + "|" +
                            u8(profile.flatpakAppId) + "|" + u8(path) + u8(store.whyNotRead));
        }
        return shown;
    }

    // profiles.ini written anew as the browsers write their files: a new file put in its place.
    void replaced(const std::string& ini) const {
        home.write("profiles.ini.new", ini);
        std::filesystem::rename(home.path() / "profiles.ini.new",
                                home.path() / ".mozilla/firefox/profiles.ini");
    }

    void places(const std::string& profile) const {
        home.write(profile + "/places.sqlite", "SQLite format 3");
    }

    test::TempFolder home;
};

TEST_F(ProfileDiscovery, EveryFirefoxProfileOfEveryFolder) {
    EXPECT_TRUE(found().empty());
    home.write(".mozilla/firefox/profiles.ini",
               "[Install4F96D1932A9F858E]\nDefault=b.default-release\n"
               "[Profile1]\nName=Work\nIsRelative=1\nPath=w.work\n"
               "[Profile0]\nName=default-release\nIsRelative=1\nPath=b.default-release\n"
               "[Profile2]\nName=Elsewhere\nIsRelative=0\nPath=" +
                   home.path().generic_string() +
                   "/elsewhere/e.test\n"
                   "[Profile3]\nName=Gone\nPath=g.gone\n"
                   "[Profile4]\nName=Fresh\nPath=f.fresh\n"
                   "[Profile5]\nName=Twice\nIsRelative=0\nPath=" +
                   home.path().generic_string() + "/.mozilla/firefox/w.work\n");
    places(".mozilla/firefox/w.work");
    places(".mozilla/firefox/b.default-release");
    places("elsewhere/e.test");
    home.makeFolder(".mozilla/firefox/f.fresh");  // never started: no store yet
    home.write(".var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini",
               "[Profile0]\nName=Boxed\nPath=x.boxed\n");
    places(".var/app/org.mozilla.firefox/.mozilla/firefox/x.boxed");
    home.write("snap/firefox/common/.mozilla/firefox/profiles.ini",
               "[Profile0]\nName=Snapped\nPath=s.snap\n");
    places("snap/firefox/common/.mozilla/firefox/s.snap");
    // A fork's own folder, which the table lists after Firefox's.
    home.write(".librewolf/profiles.ini", "[Profile0]\nName=Wolf\nPath=l.wolf\n");
    places(".librewolf/l.wolf");

    EXPECT_EQ(found(),
              (std::vector<std::string>{
                  "Firefox|Work|w.work|listed||.mozilla\\firefox\\w.work\\places.sqlite",
                  "Firefox|default-release|b.default-release|listed||.mozilla\\firefox\\b."
                  "default-release\\places.sqlite",
                  "Firefox|Elsewhere|e.test|listed||elsewhere\\e.test\\places.sqlite",
                  "Firefox|Boxed|x.boxed|listed|org.mozilla.firefox|.var\\app\\org.mozilla."
                  "firefox\\.mozilla\\firefox\\x.boxed\\places.sqlite",
                  "Firefox|Snapped|s.snap|listed||snap\\firefox\\common\\.mozilla\\firefox\\s."
                  "snap\\places.sqlite",
                  "LibreWolf|Wolf|l.wolf|listed||.librewolf\\l.wolf\\places.sqlite",
              }));
}

TEST_F(ProfileDiscovery, EveryChromiumProfileWithBothStores) {
    const std::string userData = ".config/google-chrome/";
    home.write(userData + "Local State",
               R"({"profile":{"profiles_order":["Profile 2","Default"],"info_cache":{)"
               R"("Default":{"name":"Personal"},"Profile 1":{"name":"Synced"},)"
               R"("Profile 2":{"name":"Work"},"Profile 4":{"name":"Encrypted"},)"
               R"("Profile 5":{"name":"Gone"},"Profile 6":{"name":"Empty"}}}})");
    home.write(userData + "Default/Bookmarks", "{}");
    home.write(userData + "Profile 1/AccountBookmarks", "{}");
    home.write(userData + "Profile 1/EncryptedAccountBookmarks", "x");
    home.write(userData + "Profile 2/Bookmarks", "{}");
    home.write(userData + "Profile 2/AccountBookmarks", "{}");
    home.write(userData + "Profile 4/EncryptedAccountBookmarks", "x");
    home.makeFolder(userData + "Profile 6");
    home.makeFolder(userData + "Profile 6/Bookmarks");  // a folder is no store
    // Without a Local State, the Default profile; and Opera, whose folder is its profile.
    home.write(".config/chromium/Default/Bookmarks", "{}");
    home.write(".config/opera/Bookmarks", "{}");

    const std::string c = ".config\\google-chrome\\";
    EXPECT_EQ(found(), (std::vector<std::string>{
                           "Chrome|Work|Profile 2|listed||" + c + "Profile 2\\Bookmarks",
                           "Chrome|Work|Profile 2|listed||" + c + "Profile 2\\AccountBookmarks",
                           "Chrome|Personal|Default|listed||" + c + "Default\\Bookmarks",
                           "Chrome|Synced|Profile 1|listed||" + c + "Profile 1\\AccountBookmarks",
                           "Chrome|Encrypted|Profile 4|listed||" + c +
                               "Profile 4\\EncryptedAccountBookmarks (encrypted by the browser)",
                           "Chromium|Default|Default|-||.config\\chromium\\Default\\Bookmarks",
                           "Opera|opera|opera|-||.config\\opera\\Bookmarks",
                       }));
}

TEST_F(ProfileDiscovery, TheWindowsFoldersOnWindowsAlone) {
    home.write("AppData/Roaming/Mozilla/Firefox/profiles.ini",
               "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/a.default-release\n");
    places("AppData/Roaming/Mozilla/Firefox/Profiles/a.default-release");
    home.write("AppData/Local/Microsoft/Edge/User Data/Local State",
               R"({"profile":{"info_cache":{"Default":{"name":"Profile 1"}}}})");
    home.write("AppData/Local/Microsoft/Edge/User Data/Default/Bookmarks", "{}");
    home.write("AppData/Roaming/Opera Software/Opera Stable/Bookmarks", "{}");

    EXPECT_TRUE(found(DesktopSystem::Linux).empty());
    EXPECT_EQ(found(DesktopSystem::Windows),
              (std::vector<std::string>{
                  "Firefox|default-release|a.default-release|listed||AppData\\Roaming\\Mozilla\\"
                  "Firefox\\Profiles\\a.default-release\\places.sqlite",
                  "Edge|Profile 1|Default|listed||AppData\\Local\\Microsoft\\Edge\\User "
                  "Data\\Default\\Bookmarks",
                  "Opera|Opera Stable|Opera Stable|-||AppData\\Roaming\\Opera Software\\Opera "
                  "Stable\\Bookmarks",
              }));
}

TEST(SameFile, TwoSpellingsOfOneFile) {
    test::TempFolder folder;
    folder.write("a/store", "x");
    folder.write("a/other", "x");
    const std::u16string store = folder.programPath("a/store");
    EXPECT_TRUE(platform::sameFile(store, store));
    EXPECT_TRUE(platform::sameFile(store, folder.programPath("a") + u"\\..\\a\\.\\store"));
    std::filesystem::create_hard_link(folder.path() / "a/store", folder.path() / "linked");
    EXPECT_TRUE(platform::sameFile(store, folder.programPath("linked")));
#ifndef _WIN32
    std::filesystem::create_symlink(folder.path() / "a", folder.path() / "through");
    EXPECT_TRUE(platform::sameFile(store, folder.programPath("through/store")));
#endif
    EXPECT_FALSE(platform::sameFile(store, folder.programPath("a/other")));
    EXPECT_FALSE(platform::sameFile(store, folder.programPath("a/missing")));
    EXPECT_FALSE(
        platform::sameFile(folder.programPath("a/missing"), folder.programPath("a/missing")));
    EXPECT_FALSE(platform::sameFile(store, u"<not found>"));
}

// The last discovery is kept while nothing it relied on changed, and found anew when something
// did; a store that its browser writes changes nothing.
TEST_F(ProfileDiscovery, FoundAgainOnlyWhenWhatItReliedOnChanged) {
    home.write(".mozilla/firefox/profiles.ini", "[Profile0]\nName=a\nPath=a\n");
    places(".mozilla/firefox/a");
    KnownProfiles known(folders());
    const std::shared_ptr<const FoundProfiles> first = known.current();
    ASSERT_EQ(first->stores.size(), 1u);
    EXPECT_EQ(known.current(), first);
    home.write(".mozilla/firefox/a/places.sqlite", "SQLite format 3, written again and longer");
    EXPECT_EQ(known.current(), first) << "a store written";

    const struct {
        const char* label;
        std::function<void()> change;
        size_t stores;
    } changes[] = {
        {"profiles.ini written again, as long as before",
         [&] { replaced("[Profile0]\nName=b\nPath=a\n"); }, 1},
        {"a store that appears in a listed profile",
         [&] {
             home.write(".mozilla/firefox/profiles.ini",
                        "[Profile0]\nName=b\nPath=a\n[Profile1]\nPath=c\n");
             known.current();
             places(".mozilla/firefox/c");
         },
         2},
        {"a browser's folder that appears", [&] { home.makeFolder(".config/chromium/Default"); },
         2},
        {"a Local State that appears",
         [&] {
             home.write(".config/chromium/Default/Bookmarks", "{}");
             known.current();
             home.write(".config/chromium/Local State", R"({"profile":{"info_cache":{"P":{}}}})");
             home.write(".config/chromium/P/AccountBookmarks", "{}");
         },
         3},
        {"a profile folder that goes",
         [&] { std::filesystem::remove_all(home.path() / ".mozilla/firefox/c"); }, 2},
    };
    std::shared_ptr<const FoundProfiles> last = known.current();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        c.change();
        const std::shared_ptr<const FoundProfiles> now = known.current();
        EXPECT_NE(now, last);
        EXPECT_EQ(now->stores.size(), c.stores) << testing::PrintToString(lines(*now));
        EXPECT_EQ(known.current(), now);
        last = now;
    }
    // What an earlier question gave stays as it was.
    EXPECT_EQ(first->stores.size(), 1u);
    EXPECT_EQ(first->profiles.at(0).name, u"a");
}

// Asked from several threads at once while the files change, each gets whole profiles.
TEST_F(ProfileDiscovery, AskedFromThreadsAtOnce) {
    home.write(".mozilla/firefox/profiles.ini", "[Profile0]\nName=a\nPath=a\n");
    places(".mozilla/firefox/a");
    KnownProfiles known(folders());
    std::vector<std::thread> askers;
    std::atomic<int> whole = 0;
    for (int t = 0; t < 4; ++t) {
        askers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const std::shared_ptr<const FoundProfiles> found = known.current();
                if (found->stores.size() == found->profiles.size()) {
                    ++whole;
                }
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        home.write(".mozilla/firefox/profiles.ini",
                   "[Profile0]\nName=a\nPath=a\n" + std::string(static_cast<size_t>(i), '\n'));
    }
    for (std::thread& asker : askers) {
        asker.join();
    }
    EXPECT_EQ(whole, 200);
}

}  // namespace
}  // namespace wendrel
