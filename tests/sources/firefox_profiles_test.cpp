#include "sources/firefox_profiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sources/browser_discovery.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::TempFolder;
using test::u16;
using test::u8;

TEST(DefaultProfileFolder, IsTheInstallsProfileElseTheDefaultElseTheOnlyOne) {
    const struct {
        const char* label;
        std::string ini;
        std::optional<std::u16string> folder;
    } cases[] = {
        {"the profile an install names, relative",
         "[Install4F96D1932A9F858E]\nDefault=abc.default-release\nLocked=1\n\n"
         "[Profile1]\nName=default\nIsRelative=1\nPath=old.default\nDefault=1\n\n"
         "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n\n"
         "[General]\nStartWithLastProfile=1\nVersion=2\n",
         u"\\ini\\abc.default-release"},
        {"the first of two installs",
         "[InstallAAAA]\nDefault=first\n[InstallBBBB]\nDefault=second\n"
         "[Profile0]\nPath=first\n[Profile1]\nPath=second\n",
         u"\\ini\\first"},
        {"an install whose profile lies elsewhere",
         "[Install1]\nDefault=/home/u/profiles/own\n[Profile0]\nIsRelative=0\n"
         "Path=/home/u/profiles/own\n",
         u"\\home\\u\\profiles\\own"},
        {"an install without a default, then the profile marked default",
         "[Install1]\nDefault=\n[Profile0]\nPath=a\n[Profile1]\nPath=b\nDefault=1\n", u"\\ini\\b"},
        {"no install: the profile marked default",
         "[General]\nStartWithLastProfile=1\n[Profile0]\nName=x\nIsRelative=1\nPath=x.one\n"
         "[Profile1]\nName=y\nIsRelative=1\nPath=Profiles/y.two\nDefault=1\n",
         u"\\ini\\Profiles\\y.two"},
        {"no install and no default: the only profile",
         "[Profile0]\nName=default\nIsRelative=1\nPath=5qfrx9wn.default\n\n[General]\n"
         "StartWithLastProfile=1\nVersion=2\n",
         u"\\ini\\5qfrx9wn.default"},
        {"an absolute path", "[Profile0]\nIsRelative=0\nPath=/data/firefox/main\nDefault=1\n",
         u"\\data\\firefox\\main"},
        {"CR LF line ends and blanks around the keys",
         "[Profile0]\r\n Name = a \r\n IsRelative = 1\r\n Path = a.default \r\n Default = 1\r\n"
         "[Profile1]\r\nPath=b\r\n",
         u"\\ini\\a.default"},
        {"two profiles, none marked", "[Profile0]\nPath=a\n[Profile1]\nPath=b\n", std::nullopt},
        {"a profile section without a path", "[Profile0]\nName=a\nDefault=1\n", std::nullopt},
        {"values before any section", "Path=a\nDefault=1\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(defaultProfileFolder(u16(c.ini), u"\\ini"), c.folder);
    }
}

class FirefoxPlaces : public ::testing::Test {
  protected:
    // A profile "p" with its places.sqlite, named by the profiles.ini in the folder.
    void plantProfile(const std::string& folder) const {
        root.write(folder + "/profiles.ini", "[Profile0]\nIsRelative=1\nPath=p\nDefault=1\n");
        root.write(folder + "/p/places.sqlite", "SQLite format 3");
    }
    std::optional<std::string> found(std::u16string home, std::u16string config) const {
        const std::vector<std::u16string> places =
            storesOf(kBrowsers[0], {platform::DesktopSystem::Linux, home, config, {}});
        if (places.empty()) {
            return std::nullopt;
        }
        return u8(places.front());
    }
    std::optional<std::string> found() const {
        return found(root.programPath("home"), root.programPath("config"));
    }
    std::string expected(const std::string& folder) const {
        return u8(root.programPath(folder + "/p/places.sqlite"));
    }

    TempFolder root;
};

TEST_F(FirefoxPlaces, TheFirstPlaceWithAProfileWins) {
    EXPECT_EQ(found(), std::nullopt);
    const std::string places[] = {"home/snap/firefox/common/.mozilla/firefox",
                                  "home/.var/app/org.mozilla.firefox/.mozilla/firefox",
                                  "config/mozilla/firefox", "home/.mozilla/firefox"};
    // Each place found comes before all those planted earlier.
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        plantProfile(place);
        EXPECT_EQ(found(), expected(place));
    }
}

TEST_F(FirefoxPlaces, AProfileWithoutItsStoreIsPassedOver) {
    plantProfile("config/mozilla/firefox");
    // A profiles.ini whose default profile has no places.sqlite yet, and one that names none.
    root.write("home/.mozilla/firefox/profiles.ini", "[Profile0]\nPath=fresh\nDefault=1\n");
    root.makeFolder("home/.mozilla/firefox/fresh");
    EXPECT_EQ(found(), expected("config/mozilla/firefox"));
    root.write("home/.mozilla/firefox/profiles.ini", "[General]\nVersion=2\n");
    EXPECT_EQ(found(), expected("config/mozilla/firefox"));
    // A folder in place of the store counts as none.
    root.write("home/.mozilla/firefox/profiles.ini", "[Profile0]\nPath=fresh\nDefault=1\n");
    root.makeFolder("home/.mozilla/firefox/fresh/places.sqlite");
    EXPECT_EQ(found(), expected("config/mozilla/firefox"));
}

TEST_F(FirefoxPlaces, UnknownFoldersFindNothing) {
    plantProfile("home/.mozilla/firefox");
    EXPECT_EQ(found(u"", u""), std::nullopt);
    EXPECT_EQ(found(u"", root.programPath("config")), std::nullopt);
}

}  // namespace
}  // namespace wendrel
