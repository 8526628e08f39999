// Icon stores that a damaged disk, another program or a planted file could leave in a profile,
// each looked up in a process of its own under limits of memory and processor time: the lookup
// ends within them and gives the icons that are sound, or none.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "sources/firefox_url_hash.h"
#include "sources/icon_lookup.h"
#include "support/icon_stores.h"
#include "support/process_limits.h"
#include "support/sqlite_writer.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

// What a lookup may add to the memory the process holds: far less than the stores' blobs.
constexpr rlim_t kLookupMemory = rlim_t{48} << 20;

constexpr const char* kProbeFolder = "WENDREL_ICON_PROBE_FOLDER";
constexpr const char* kProbeFamily = "WENDREL_ICON_PROBE_FAMILY";

const std::vector<std::string> kAsked = {"https://a.example/", "https://b.example/",
                                         "https://c.example/"};

// Not a test of its own: the body of the fresh process lookUpUnderLimits starts. It limits
// itself, looks up kAsked and writes the outcome: the read, then each icon's kind and size.
TEST(HostileIconProbe, LooksUpTheStoreItIsGiven) {
    const char* folder = std::getenv(kProbeFolder);
    const char* family = std::getenv(kProbeFamily);
    if (folder == nullptr || family == nullptr) {
        GTEST_SKIP() << "run by the tests of hostile icon stores only";
    }
    ASSERT_TRUE(test::limitThisProcess(kLookupMemory));
    const IconLookup found = lookUpIcons(
        test::toProgramPath(folder),
        std::string(family) == "firefox" ? IconStoreFamily::Firefox : IconStoreFamily::Chromium,
        kAsked, 16);
    std::ofstream out(fs::path(folder) / "outcome");
    out << static_cast<int>(found.read);
    for (const auto& icon : found.icons) {
        out << ' ' << (icon ? static_cast<int>(icon->kind) : -1) << ':'
            << (icon ? icon->bytes.size() : 0);
    }
}

struct Outcome {
    IconRead read = IconRead::CannotOpen;
    std::string icons;  // each asked page's "kind:size", -1 for none
};

std::optional<Outcome> lookUpUnderLimits(const fs::path& folder, const char* family) {
    const int status =
        test::runTestInFreshProcess("HostileIconProbe.LooksUpTheStoreItIsGiven",
                                    {std::string(kProbeFolder) + "=" + folder.string(),
                                     std::string(kProbeFamily) + "=" + family});
    std::ifstream in(folder / "outcome");
    int read = -1;
    Outcome outcome;
    if (status != 0 || !(in >> read)) {
        return std::nullopt;
    }
    outcome.read = static_cast<IconRead>(read);
    std::getline(in, outcome.icons);
    return outcome;
}

const std::string kSmallPng = test::pngBytes("small");
const std::string kSvgOf100Megabytes = "<svg>" + std::string(100 << 20, ' ') + "</svg>";

// The sound pages b and c beside whatever the case gives a.
void addSoundFirefoxPages(sqlite3* db) {
    test::addFirefoxIcon(db, "https://b.example/", "https://b.example/i", 16, kSmallPng);
    test::addFirefoxIcon(db, "", "https://c.example/favicon.ico", 16, kSmallPng, true);
}

constexpr const char* kNone = "-1:0";
const std::string kSmall = "0:" + std::to_string(kSmallPng.size());

TEST(HostileIconStores, FirefoxStoresGiveTheSoundIconsWithinTheLimits) {
    const struct {
        const char* label;
        void (*fill)(sqlite3* db);
        std::string pageA;
    } cases[] = {
        {"a PNG of 64 MB",
         [](sqlite3* db) {
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i", 16,
                                  test::pngBytes(std::string(64 << 20, 'x')));
         },
         kNone},
        {"a PNG of 64 MB beside a sound one",
         [](sqlite3* db) {
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i", 16,
                                  test::pngBytes(std::string(64 << 20, 'x')));
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/j", 32, kSmallPng);
         },
         kSmall},
        {"an SVG text of 100 MB",
         [](sqlite3* db) {
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i", 65535,
                                  kSvgOf100Megabytes);
         },
         kNone},
        {"an SVG text of 100 MB kept as text",
         [](sqlite3* db) {
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i", 16, "");
             test::SqliteInsert(db,
                                "UPDATE moz_icons SET data = ?1 WHERE icon_url = "
                                "'https://a.example/i'")
                 .bind(1, kSvgOf100Megabytes)
                 .step();
         },
         kNone},
        {"bytes of no image beside a bad PNG",
         [](sqlite3* db) {
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i16", 16,
                                  std::string(4000, '\xff'));
             test::addFirefoxIcon(db, "https://a.example/", "https://a.example/i32", 32,
                                  test::pngBytes(std::string(100, '\0')));
         },
         "0:108"},
        {"a page mapped to 100,000 icons",
         [](sqlite3* db) {
             for (int i = 0; i < 100000; ++i) {
                 test::addFirefoxIcon(db, "https://a.example/",
                                      "https://a.example/" + std::to_string(i), 16 + i, kSmallPng);
             }
         },
         kSmall},
        {"100,000 pages of the same hash, none the address asked",
         [](sqlite3* db) {
             test::SqliteInsert page(db,
                                     "INSERT INTO moz_pages_w_icons (page_url, page_url_hash) "
                                     "VALUES (?1, ?2)");
             for (int i = 0; i < 100000; ++i) {
                 page.bind(1, "https://a.example/" + std::to_string(i))
                     .bind(2, firefoxUrlHash("https://a.example/"))
                     .step();
             }
         },
         kNone},
        {"links to pages and icons that are not there, and a page that is its own root icon",
         [](sqlite3* db) {
             const int64_t icon = test::addFirefoxIcon(db, "https://a.example/",
                                                       "https://a.example/", 16, kSmallPng, true);
             test::SqliteInsert link(db,
                                     "INSERT INTO moz_icons_to_pages (page_id, icon_id) "
                                     "VALUES (?1, ?1), (?2, ?2)");
             link.bind(1, icon).bind(2, icon + 1000).step();
         },
         kSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        {
            test::SqliteWriter store(folder.path() / "favicons.sqlite", test::kFirefoxIconSchema);
            store.exec("BEGIN");
            addSoundFirefoxPages(store.db());
            c.fill(store.db());
            store.exec("COMMIT");
        }
        const std::optional<Outcome> outcome = lookUpUnderLimits(folder.path(), "firefox");
        ASSERT_TRUE(outcome) << "the lookup went past its limits";
        EXPECT_EQ(outcome->read, IconRead::Whole);
        EXPECT_EQ(outcome->icons, " " + c.pageA + " " + kSmall + " " + kSmall);
    }
}

TEST(HostileIconStores, ChromiumStoresGiveTheSoundIconsWithinTheLimits) {
    const struct {
        const char* label;
        void (*fill)(sqlite3* db);
        std::string pageA;
    } cases[] = {
        {"a bitmap of 64 MB",
         [](sqlite3* db) {
             test::addChromiumIcon(db, "https://a.example/", "https://a.example/big", 16,
                                   test::pngBytes(std::string(64 << 20, 'x')));
         },
         kNone},
        {"an SVG text of 100 MB",
         [](sqlite3* db) {
             test::addChromiumIcon(db, "https://a.example/", "https://a.example/i", 16,
                                   kSvgOf100Megabytes);
         },
         kNone},
        {"a page mapped 100,000 times to one icon, and 100,000 bitmaps of it",
         [](sqlite3* db) {
             test::addChromiumIcon(db, "https://a.example/", "https://a.example/i", 16, kSmallPng);
             sqlite3_exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 100000) INSERT INTO icon_mapping (page_url, icon_id) "
                          "SELECT 'https://a.example/', id FROM n, favicons WHERE url = "
                          "'https://a.example/i';"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 100000) INSERT INTO favicon_bitmaps (icon_id, image_data, "
                          "width) SELECT id, randomblob(20), 1000 + i FROM n, favicons WHERE url "
                          "= 'https://a.example/i'",
                          nullptr, nullptr, nullptr);
         },
         kSmall},
        {"a mapping whose icon is the mapping's own page, in a ring of three",
         [](sqlite3* db) {
             sqlite3_exec(db,
                          "INSERT INTO favicons (id, url) VALUES (1, 'https://a.example/'), "
                          "(2, 'https://x.example/'), (3, 'https://y.example/');"
                          "INSERT INTO icon_mapping (page_url, icon_id) VALUES "
                          "('https://a.example/', 2), ('https://x.example/', 3), "
                          "('https://y.example/', 1);",
                          nullptr, nullptr, nullptr);
         },
         kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        {
            test::SqliteWriter store(folder.path() / "Favicons", test::kChromiumIconSchema);
            store.exec("BEGIN");
            test::addChromiumIcon(store.db(), "https://b.example/", "https://b.example/i", 16,
                                  kSmallPng);
            test::addChromiumIcon(store.db(), "", "https://c.example/favicon.ico", 16, kSmallPng);
            c.fill(store.db());
            store.exec("COMMIT");
        }
        const std::optional<Outcome> outcome = lookUpUnderLimits(folder.path(), "chromium");
        ASSERT_TRUE(outcome) << "the lookup went past its limits";
        EXPECT_EQ(outcome->read, IconRead::Whole);
        EXPECT_EQ(outcome->icons, " " + c.pageA + " " + kSmall + " " + kSmall);
    }
}

// Stores whose tables are not the browser's, or that would run code of the file's when read,
// or that are no database: passed over whole, with no icon.
TEST(HostileIconStores, ForeignAndDamagedStoresGiveNoIcon) {
    const std::string pages =
        "CREATE TABLE moz_pages_w_icons (id INTEGER PRIMARY KEY, page_url TEXT, page_url_hash "
        "INTEGER);"
        "CREATE TABLE moz_icons_to_pages (page_id INTEGER, icon_id INTEGER);";
    const struct {
        const char* label;
        std::string sql;  // empty: the file's bytes are garbage
        IconRead read;
    } cases[] = {
        {"no icon tables", "CREATE TABLE other (id INTEGER PRIMARY KEY)", IconRead::Foreign},
        {"icons as a virtual table",
         pages +
             "CREATE VIRTUAL TABLE moz_icons USING fts4(id, icon_url, fixed_icon_url_hash, width, "
             "root, data)",
         IconRead::Foreign},
        {"icons as a view",
         pages +
             "CREATE VIEW moz_icons AS SELECT 1 AS id, '' AS icon_url, 0 AS fixed_icon_url_hash, "
             "0 AS width, 0 AS root, zeroblob(100000000) AS data",
         IconRead::Foreign},
        {"an icon's bytes computed when read",
         pages +
             "CREATE TABLE moz_icons (id INTEGER PRIMARY KEY, icon_url TEXT, fixed_icon_url_hash "
             "INTEGER, width INTEGER, root INTEGER, data BLOB GENERATED ALWAYS AS "
             "(zeroblob(100000000)) VIRTUAL)",
         IconRead::Foreign},
        {"an address of another affinity",
         "CREATE TABLE moz_pages_w_icons (id INTEGER PRIMARY KEY, page_url BLOB, page_url_hash "
         "INTEGER); CREATE TABLE moz_icons_to_pages (page_id INTEGER, icon_id INTEGER);"
         "CREATE TABLE moz_icons (id INTEGER PRIMARY KEY, icon_url TEXT, fixed_icon_url_hash "
         "INTEGER, width INTEGER, root INTEGER, data BLOB)",
         IconRead::Foreign},
        {"Chromium's tables", test::kChromiumIconSchema, IconRead::Foreign},
        {"no database", "", IconRead::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const fs::path file = folder.path() / "favicons.sqlite";
        if (c.sql.empty()) {
            std::ofstream(file, std::ios::binary) << std::string(70000, '\x5a');
        } else {
            test::SqliteWriter store(file, c.sql.c_str());
        }
        const std::optional<Outcome> outcome = lookUpUnderLimits(folder.path(), "firefox");
        ASSERT_TRUE(outcome) << "the lookup went past its limits";
        EXPECT_EQ(outcome->read, c.read);
        EXPECT_EQ(outcome->icons, std::string(" ") + kNone + " " + kNone + " " + kNone);
    }
}

}  // namespace
}  // namespace wendrel
