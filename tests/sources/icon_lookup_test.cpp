// The icons of the browsers' icon stores: Firefox's hash of an address against the values
// firefox-esr wrote, the kinds of icon bytes, and lookups in stores of each browser's schema.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sources/firefox_url_hash.h"
#include "sources/icon_kind.h"
#include "sources/icon_lookup.h"
#include "support/icon_stores.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

TEST(FirefoxUrlHash, GivesTheHashesFirefoxWroteBesideItsAddresses) {
    // From the places.sqlite and favicons.sqlite of a profile firefox-esr 128 created.
    const struct {
        const char* address;
        int64_t hash;
    } cases[] = {
        {"https://support.mozilla.org/products/firefox", 47358327123126},
        {"https://www.mozilla.org/contribute/", 47357364218428},
        {"https://www.mozilla.org/about/", 47357608426557},
        {"https://support.mozilla.org/kb/"
         "customize-firefox-controls-buttons-and-toolbars?utm_source="
         "firefox-browser&utm_medium=default-bookmarks&utm_campaign=customize",
         47359956450016},
        {"fake-favicon-uri:https://support.mozilla.org/products/firefox", 136573370287311},
        {"fake-favicon-uri:https://www.mozilla.org/about/", 136571782002801},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(firefoxUrlHash(c.address), c.hash);
    }
}

TEST(FirefoxUrlHash, FixesAnIconAddressAsFirefoxDoes) {
    const struct {
        const char* address;
        const char* fixed;
    } cases[] = {
        {"https://www.example.org/favicon.ico", "example.org/favicon.ico"},
        {"http://example.org/favicon.ico", "example.org/favicon.ico"},
        {"ftp://www.example.org/a", "example.org/a"},
        {"www.example.org/a", "example.org/a"},
        {"HTTPS://example.org/", "HTTPS://example.org/"},
        {"fake-favicon-uri:https://www.example.org/", "fake-favicon-uri:https://www.example.org/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firefoxFixedUrl(c.address), c.fixed) << c.address;
    }
}

TEST(IconKind, TellsThePngIcoAndSvgBytesTheBrowsersKeep) {
    const struct {
        const char* label;
        std::string bytes;
        std::optional<IconKind> kind;
    } cases[] = {
        {"PNG", test::pngBytes("IHDR"), IconKind::Png},
        {"ICO with one image", std::string("\0\0\1\0\1\0", 6) + std::string(16, '\x10'),
         IconKind::Ico},
        {"ICO counting no image", std::string("\0\0\1\0\0\0", 6) + std::string(16, '\x10'),
         std::nullopt},
        {"cursor", std::string("\0\0\2\0\1\0", 6) + std::string(16, '\x10'), std::nullopt},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", IconKind::Svg},
        {"SVG after a prologue, comment and doctype",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg>\n<svg>",
         IconKind::Svg},
        {"an HTML page", "<!DOCTYPE html><html><svg></svg></html>", std::nullopt},
        {"an element named svgx", "<svgx>", std::nullopt},
        {"an unended comment", "<!-- <svg>", std::nullopt},
        {"a GIF", "GIF89a", std::nullopt},
        {"a PNG cut short", "\x89PNG", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iconKindOf(c.bytes), c.kind) << c.label;
    }
}

struct Store {
    sqlite3* db = nullptr;
    ~Store() { sqlite3_close(db); }
};

// A store of the family's schema in the profile folder, in WAL mode as the browsers keep it
// open, its connection held so that what it writes stays in the WAL.
void openStore(const fs::path& file, const char* schema, Store& store) {
    const std::u8string name = file.u8string();
    ASSERT_EQ(sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &store.db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(store.db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(store.db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
}

std::vector<std::string> markersOf(const IconLookup& found) {
    std::vector<std::string> markers;
    for (const auto& icon : found.icons) {
        markers.push_back(icon ? icon->bytes.substr(8) : "-");
    }
    return markers;
}

std::set<fs::path> filesIn(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.insert(entry.path().filename());
    }
    return files;
}

class FirefoxIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        openStore(profile / "favicons.sqlite", test::kFirefoxIconSchema, store);
        test::addFirefoxIcon(store.db, "https://a.example/", "https://a.example/i.png", 16,
                             test::pngBytes("a16"));
        test::addFirefoxIcon(store.db, "https://a.example/", "https://a.example/i32.png", 32,
                             test::pngBytes("a32"));
        test::addFirefoxIcon(store.db, "https://a.example/", "https://a.example/i.svg", 65535,
                             "<svg/>");
        test::addFirefoxIcon(store.db, "https://a.example/", "https://a.example/i64.png", 64,
                             test::pngBytes("a64"));
        test::addFirefoxIcon(store.db, "", "https://www.b.example/favicon.ico", 16,
                             test::pngBytes("b-root"), true);
        test::addFirefoxIcon(store.db, "https://www.b.example/gif", "https://www.b.example/i.gif",
                             16, "GIF89a");
        // An icon whose bytes are of no kind the views decode, beside one that is.
        test::addFirefoxIcon(store.db, "https://c.example/x", "https://c.example/bad", 16,
                             "GIF89a");
        test::addFirefoxIcon(store.db, "https://c.example/x", "https://c.example/good", 64,
                             test::pngBytes("c64"));
    }

    IconLookup lookUp(const std::vector<std::string>& addresses, int64_t wanted) {
        return lookUpIcons(test::toProgramPath(profile), IconStoreFamily::Firefox, addresses,
                           wanted);
    }

    test::TempFolder folder;
    const fs::path profile = folder.makeFolder("profile");
    Store store;
};

TEST_F(FirefoxIcons, GivesEachPageTheSizeNearestTheWantedOneFromTheWal) {
    const struct {
        int64_t wanted;
        const char* marker;
    } cases[] = {{16, "a16"}, {20, "a32"}, {32, "a32"}, {48, "a64"}, {128, "<svg/>"}};
    for (const auto& c : cases) {
        const IconLookup found = lookUp({"https://a.example/"}, c.wanted);
        ASSERT_EQ(found.read, IconRead::Whole);
        ASSERT_TRUE(found.icons[0]) << c.wanted;
        EXPECT_EQ(found.icons[0]->kind,
                  c.marker == std::string("<svg/>") ? IconKind::Svg : IconKind::Png);
        EXPECT_EQ(found.icons[0]->bytes.find(c.marker) != std::string::npos, true) << c.wanted;
    }
}

TEST_F(FirefoxIcons, APageWithoutAnIconOfItsOwnTakesItsSitesRootIcon) {
    const IconLookup found =
        lookUp({"https://www.b.example/news?q=1", "https://www.b.example", "http://www.b.example/",
                "https://other.example/", "mailto:x@b.example", "https://a.example/",
                "https://www.b.example/gif"},
               16);
    ASSERT_EQ(found.read, IconRead::Whole);
    EXPECT_EQ(markersOf(found),
              (std::vector<std::string>{"b-root", "b-root", "-", "-", "-", "a16", "b-root"}));
}

TEST_F(FirefoxIcons, PassesOverBytesOfAnUnknownKindAndRepeatsAnAddressAskedTwice) {
    const IconLookup found = lookUp({"https://c.example/x", "", "https://c.example/x"}, 16);
    ASSERT_EQ(found.read, IconRead::Whole);
    EXPECT_EQ(markersOf(found), (std::vector<std::string>{"c64", "-", "c64"}));
}

TEST_F(FirefoxIcons, KeepsToTheBoundOfAllTheIconsTogether) {
    IconLimits limits;
    limits.maxTotalBytes = test::pngBytes("a16").size() + 1;
    const IconLookup found = lookUpIcons(test::toProgramPath(profile), IconStoreFamily::Firefox,
                                         {"https://a.example/", "https://c.example/x"}, 16, limits);
    ASSERT_EQ(found.read, IconRead::Whole);
    EXPECT_EQ(markersOf(found), (std::vector<std::string>{"a16", "-"}));
}

TEST_F(FirefoxIcons, LeavesTheProfileAsItWas) {
    const std::set<fs::path> before = filesIn(profile);
    ASSERT_EQ(lookUp({"https://a.example/"}, 16).read, IconRead::Whole);
    EXPECT_EQ(filesIn(profile), before);
}

TEST(IconStores, AProfileWithoutAStoreOrWithAnotherBrowsersGivesNoIcons) {
    test::TempFolder folder;
    Store chromium;
    openStore(folder.path() / "favicons.sqlite", test::kChromiumIconSchema, chromium);
    test::addChromiumIcon(chromium.db, "https://a.example/", "https://a.example/i", 16,
                          test::pngBytes("x"));
    for (const IconStoreFamily family : {IconStoreFamily::Firefox, IconStoreFamily::Chromium}) {
        const IconLookup found =
            lookUpIcons(folder.programPath(), family, {"https://a.example/", "https://b/"}, 16);
        EXPECT_EQ(found.read,
                  family == IconStoreFamily::Firefox ? IconRead::Foreign : IconRead::CannotOpen);
        EXPECT_EQ(found.icons.size(), 2u);
        EXPECT_FALSE(found.icons[0]);
    }
}

TEST(ChromiumIcons, GivesEachPageTheSizeNearestTheWantedOneAndElseItsSitesRootIcon) {
    test::TempFolder folder;
    Store store;
    openStore(folder.path() / "Favicons", test::kChromiumIconSchema, store);
    test::addChromiumIcon(store.db, "https://a.example/", "https://a.example/f.ico", 16,
                          test::pngBytes("a16"));
    test::addChromiumIcon(store.db, "https://a.example/", "https://a.example/f.ico", 32,
                          test::pngBytes("a32"));
    test::addChromiumIcon(store.db, "https://a.example/", "https://a.example/touch.png", 180,
                          test::pngBytes("a180"));
    test::addChromiumIcon(store.db, "", "https://b.example/favicon.ico", 16,
                          test::pngBytes("b-root"));
    const struct {
        int64_t wanted;
        std::vector<std::string> markers;
    } cases[] = {
        {16, {"a16", "b-root", "-"}},
        {32, {"a32", "b-root", "-"}},
        {64, {"a180", "b-root", "-"}},
        {256, {"a180", "b-root", "-"}},
    };
    for (const auto& c : cases) {
        const IconLookup found = lookUpIcons(
            folder.programPath(), IconStoreFamily::Chromium,
            {"https://a.example/", "https://b.example/page", "https://c.example/"}, c.wanted);
        ASSERT_EQ(found.read, IconRead::Whole);
        EXPECT_EQ(markersOf(found), c.markers) << c.wanted;
    }
}

}  // namespace
}  // namespace wendrel
