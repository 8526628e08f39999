#include "sources/places_reader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"
#include "sources/places_links.h"
#include "sources/store_format.h"
#include "support/candidates_offered.h"
#include "support/debug_log_capture.h"
#include "support/places_store.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using test::Links;
using test::PlacesReader;
using test::PlacesStore;
using test::readPlaces;
using test::u16;
using test::u8;

// One WAL frame: a header of 24 bytes and one database page of 32768. The byte offsets in the WAL
// tests are worked out from this, and the checkpoint test uses the same page size as a bare
// number, so a store with other pages would need both changed.
constexpr size_t kFrameSize = 24 + 32768;

// Binary mode keeps line-end translation on Windows from altering the pages. A file that is
// missing or empty gives an empty string without an error, so callers that depend on the content
// check sizes first.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The header is 16 bytes long, its closing NUL included. The rows that contain that NUL give an
// explicit length, 18 for the header and two bytes more, because a string built from the literal
// alone would stop at the NUL and turn the first row into the second.
TEST(StoreFormat, IsToldByTheFirstBytesAlone) {
    const struct {
        const char* label;
        std::string bytes;
        StoreFormat format;
    } cases[] = {
        {"SQLite header", std::string("SQLite format 3\0\x80\x00", 18), StoreFormat::Places},
        {"SQLite header without its NUL", "SQLite format 3 and more", StoreFormat::BookmarkText},
        {"SQLite header cut short", "SQLite format", StoreFormat::BookmarkText},
        {"SQLite header of an older format", std::string("SQLite format 2\0", 16),
         StoreFormat::BookmarkText},
        {"the header further in", std::string(" SQLite format 3\0", 17), StoreFormat::BookmarkText},
        {"empty", "", StoreFormat::BookmarkText},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(detectStoreFormat(c.bytes), c.format);
        // The same bytes are judged a second time from a file, so that the two functions cannot
        // drift apart.
        folder.write("store", c.bytes);
        EXPECT_EQ(storeFormatOf(folder.programPath("store")), c.format);
    }
    // Named like a Netscape file, the database is still a database.
    PlacesStore store(folder.path() / "bookmarks.html");
    EXPECT_EQ(storeFormatOf(folder.programPath("bookmarks.html")), StoreFormat::Places);
    // A file that is not there counts as bookmark text and raises no error.
    EXPECT_EQ(storeFormatOf(folder.programPath("missing")), StoreFormat::BookmarkText);
}

// The expected order is a walk in depth: menu, toolbar, unfiled, then mobile, and within a folder
// by position, with a subfolder's content standing where the subfolder stands. So Menu folder at
// position 2 puts Deep inside and After the inner folder between Menu second at 1 and Menu last at
// 4.
TEST_F(PlacesReader, ListsTheBookmarksInTheOrderOfAnHtmlExport) {
    // Added out of order: the positions decide, root by root and folder by folder.
    store.addBookmark(PlacesStore::kMobile, 0, "On the phone", "https://mobile.example/");
    const int64_t toolbarFolder = store.addFolder(PlacesStore::kToolbar, 1, "Toolbar folder");
    store.addBookmark(toolbarFolder, 1, "Toolbar folder second", "https://tf2.example/");
    store.addBookmark(toolbarFolder, 0, "Toolbar folder first", "https://tf1.example/");
    store.addBookmark(PlacesStore::kToolbar, 0, "Toolbar first", "https://t1.example/");
    store.addBookmark(PlacesStore::kMenu, 1, "Menu second", "https://m2.example/");
    const int64_t menuFolder = store.addFolder(PlacesStore::kMenu, 2, "Menu folder");
    store.addBookmark(PlacesStore::kMenu, 0, "Menu first", "https://m1.example/");
    // Takes up position 3 without giving an entry, so the positions of the listed bookmarks have a
    // gap.
    store.addSeparator(PlacesStore::kMenu, 3);
    store.addBookmark(PlacesStore::kMenu, 4, "Menu last", "https://m-last.example/");
    store.addBookmark(menuFolder, 1, "After the inner folder", "https://after.example/");
    const int64_t innerFolder = store.addFolder(menuFolder, 0, "Inner folder");
    store.addBookmark(innerFolder, 0, "Deep inside", "https://deep.example/");
    // A title that is NULL and one that is empty, on the next line, both come out as an empty
    // string.
    store.addBookmark(PlacesStore::kUnfiled, 0, std::nullopt, "https://no-title.example/");
    store.addBookmark(PlacesStore::kUnfiled, 1, "", "javascript:alert(%22hi%22)");
    store.addBookmark(PlacesStore::kUnfiled, 2, "Café 中国 😀", "https://例え.jp/パス");
    store.addBookmark(PlacesStore::kUnfiled, 3, "Most visited", "place:sort=8&maxResults=10");
    // A tag is a folder under the tags root holding a bookmark of the tagged place.
    const int64_t tag = store.addFolder(PlacesStore::kTags, 0, "news");
    // This address is also that of Menu first and must be listed once, under the menu; the
    // bookmark after it exists under the tag alone and must not be listed.
    store.addBookmark(tag, 0, std::nullopt, "https://m1.example/");
    store.addBookmark(tag, 1, "Tagged only", "https://tagged.example/");

    const Links exported = {{"Menu first", "https://m1.example/"},
                            {"Menu second", "https://m2.example/"},
                            {"Deep inside", "https://deep.example/"},
                            {"After the inner folder", "https://after.example/"},
                            {"Menu last", "https://m-last.example/"},
                            {"Toolbar first", "https://t1.example/"},
                            {"Toolbar folder first", "https://tf1.example/"},
                            {"Toolbar folder second", "https://tf2.example/"},
                            {"", "https://no-title.example/"},
                            {"", "javascript:alert(%22hi%22)"},
                            {"Café 中国 😀", "https://例え.jp/パス"},
                            {"Most visited", "place:sort=8&maxResults=10"},
                            {"On the phone", "https://mobile.example/"}};
    EXPECT_EQ(readPlaces(store.file()), exported);
    // The same among many rows, their ids spread far apart, read in ranges of ids at once.
    test::addManyRows(store, PlacesStore::kMenu);
    // Just the rows of type 1 move, for instance from id 10 to 250000. Folders keep their ids,
    // because their children name them in the parent column and would otherwise be lost from the
    // tree.
    store.exec("UPDATE moz_bookmarks SET id = id * 25000 WHERE type = 1");
    EXPECT_EQ(readPlaces(store.file()), exported);
}

TEST_F(PlacesReader, StoreWithoutBookmarksIsReadAndGivesNone) {
    EXPECT_EQ(readPlaces(store.file()), Links{});
}

// A database whose parents run in a circle through a root still ends.
TEST_F(PlacesReader, TreeWhoseParentsRunInACircleEnds) {
    const int64_t folderId = store.addFolder(PlacesStore::kMenu, 0, "Loop");
    store.addBookmark(folderId, 0, "Inside the loop", "https://loop.example/");
    // The menu root now lies in Loop and Loop in the menu root. The walk has to come to an end and
    // still give the bookmark inside once, neither dropping it nor repeating it for each round.
    store.exec("UPDATE moz_bookmarks SET parent = " + std::to_string(folderId) +
               " WHERE id = " + std::to_string(PlacesStore::kMenu));
    EXPECT_EQ(readPlaces(store.file()), (Links{{"Inside the loop", "https://loop.example/"}}));
}

TEST_F(PlacesReader, SecondSearchSeesWhatChangedSinceTheFirst) {
    const int64_t id = store.addBookmark(PlacesStore::kMenu, 0, "Before", "https://a.example/");
    EXPECT_EQ(readPlaces(store.file()), (Links{{"Before", "https://a.example/"}}));
    // The title changes but not the parent or position, so the bookmark keeps its place ahead of
    // the new one in the toolbar.
    store.exec("UPDATE moz_bookmarks SET title = 'After' WHERE id = " + std::to_string(id));
    store.addBookmark(PlacesStore::kToolbar, 0, "New", "https://new.example/");
    EXPECT_EQ(readPlaces(store.file()),
              (Links{{"After", "https://a.example/"}, {"New", "https://new.example/"}}));
    // Once checkpointed into the database file, the same bookmarks come from there.
    store.checkpoint();
    EXPECT_EQ(readPlaces(store.file()),
              (Links{{"After", "https://a.example/"}, {"New", "https://new.example/"}}));
}

// The WAL as SQLite recovers it from the file alone: only committed frames whose salts and
// running checksums hold count, up to the last commit frame.
TEST_F(PlacesReader, TakesOnlyTheCommittedFramesOfTheWal) {
    // The schema and the roots are in the database file now, and the WAL begins empty.
    store.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    store.addBookmark(PlacesStore::kMenu, 0, "First", "https://1.example/");
    // Marks where the second transaction's first frame begins; the damage below is aimed from this
    // offset and leaves the first transaction's frames intact.
    const size_t firstCommitEnd = fileBytes(store.walFile()).size();
    store.addBookmark(PlacesStore::kMenu, 1, "Second", "https://2.example/");
    // Taken without a checkpoint, so the database file holds neither bookmark. That is why the
    // cases without a usable WAL expect an empty list: the store itself can still be read.
    const std::string database = fileBytes(store.file());
    const std::string wal = fileBytes(store.walFile());
    ASSERT_GT(wal.size(), firstCommitEnd);
    // Whole frames must have been appended. Had the WAL begun anew or the page size differed,
    // firstCommitEnd would not be a frame boundary and the offsets below would hit other fields.
    ASSERT_EQ((wal.size() - firstCommitEnd) % kFrameSize, 0u);

    const Links both = {{"First", "https://1.example/"}, {"Second", "https://2.example/"}};
    const Links first = {{"First", "https://1.example/"}};
    // Works on its own copy of the bytes. XOR with a value other than zero changes whatever byte
    // stands there, so the damage cannot happen to leave the file as it was.
    const auto flipped = [](std::string bytes, size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        return bytes;
    };
    // Damage behind firstCommitEnd costs the second transaction and leaves the first. Adding 24 +
    // 100 skips the frame header and lands 100 bytes into the page, which breaks the checksum;
    // adding 8 lands in the salt. Offsets 2 and 25 lie in the header of the WAL itself, without
    // which none of its frames count, so both bookmarks go. The extra kFrameSize / 3, 10930 bytes,
    // is too short to be a frame and is passed over.
    const struct {
        const char* label;
        std::optional<std::string> wal;
        Links links;
    } cases[] = {
        {"every frame committed", wal, both},
        {"no WAL file", std::nullopt, {}},
        {"an empty WAL file", "", {}},
        {"last transaction without its commit frame", wal.substr(0, wal.size() - kFrameSize),
         first},
        {"last frame torn halfway", wal.substr(0, wal.size() - kFrameSize / 2), first},
        {"a page of the last transaction damaged", flipped(wal, firstCommitEnd + 24 + 100), first},
        {"the last transaction's frames left from an older WAL (other salts)",
         flipped(wal, firstCommitEnd + 8), first},
        {"a frame for page 0", flipped(wal, firstCommitEnd + 3), first},
        {"bytes after the last frame", wal + std::string(kFrameSize / 3, 'x'), both},
        {"damaged WAL header", flipped(wal, 2), {}},
        {"WAL header checksum broken", flipped(wal, 25), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so the WAL of one case cannot lie beside the database of the
        // next; the row without a WAL depends on that.
        test::TempFolder copy;
        copy.write("places.sqlite", database);
        if (c.wal) {
            copy.write("places.sqlite-wal", *c.wal);
        }
        EXPECT_EQ(readPlaces(copy.path() / "places.sqlite"), c.links);
    }
}

// The menu's bookmarks as SQLite itself lists them from the store, recovering its WAL.
Links menuAsSqliteReadsIt(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    Links links;
    sqlite3_stmt* statement = nullptr;
    // SQLite takes the name in UTF-8 on every system.
    const std::u8string name = file.u8string();
    if (sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p"
                           " ON p.id = b.fk WHERE b.type = 1 AND b.parent = 2 ORDER BY b.position",
                           -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            links.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return links;
}

// A WAL of hundreds of frames is looked at in pieces, some side by side: wherever a frame is
// damaged, at the first or last of a piece or between, the reader takes what SQLite recovers.
TEST_F(PlacesReader, TakesWhatSqliteRecoversWhereverALongWalIsDamaged) {
    store.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (int i = 0; fileBytes(store.walFile()).size() < 400 * kFrameSize; ++i) {
        const std::string n = std::to_string(i);
        store.addBookmark(PlacesStore::kMenu, i, "Bookmark " + n, "https://" + n + ".example/");
    }
    const std::string database = fileBytes(store.file());
    const std::string wal = fileBytes(store.walFile());
    const size_t frames = (wal.size() - 32) / kFrameSize;
    const Links whole = readPlaces(store.file()).value_or(Links{});
    ASSERT_GT(whole.size(), 20u);

    std::vector<size_t> damaged = {0, 1, 2, 61, 62, 63, 64, 65, frames - 2, frames - 1};
    for (size_t frame = 13; frame < frames; frame += 13) {
        damaged.push_back(frame);
    }
    size_t fewerFound = 0;
    for (const size_t frame : damaged) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " of " + std::to_string(frames));
        std::string bytes = wal;
        bytes[32 + frame * kFrameSize + 24 + 100] ^= 0x5A;
        test::TempFolder ours;
        test::TempFolder sqlites;
        for (const test::TempFolder* copy : {&ours, &sqlites}) {
            copy->write("places.sqlite", database);
            copy->write("places.sqlite-wal", bytes);
        }
        const Links recovered = menuAsSqliteReadsIt(sqlites.path() / "places.sqlite");
        EXPECT_EQ(readPlaces(ours.path() / "places.sqlite"), recovered);
        fewerFound += recovered.size() < whole.size() ? 1 : 0;
    }
    EXPECT_EQ(fewerFound, damaged.size());
    test::TempFolder undamaged;
    undamaged.write("places.sqlite", database);
    undamaged.write("places.sqlite-wal", wal);
    EXPECT_EQ(menuAsSqliteReadsIt(undamaged.path() / "places.sqlite"), whole);
}

// A checkpoint copies the WAL's pages into the database file one after the other; a read that
// catches the file partly copied has every page it may be missing in the WAL, still whole.
TEST_F(PlacesReader, DatabaseCaughtMidCheckpointIsReadWholeWithItsWal) {
    store.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The long titles make the rows fill more pages than the database file has, which the size
    // check further down relies on. Odd numbers go to the menu and even ones to the toolbar.
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        store.addBookmark(i % 2 ? PlacesStore::kMenu : PlacesStore::kToolbar, i,
                          "Bookmark " + n + std::string(100, 'b'), "https://" + n + ".example/");
    }
    const std::string before = fileBytes(store.file());
    const std::string wal = fileBytes(store.walFile());
    store.checkpoint();
    const std::string after = fileBytes(store.file());
    ASSERT_GT(after.size(), before.size());  // the store grew in the WAL
    // The reference is read from the finished store and its size checked, so that the comparisons
    // below cannot pass by two failed reads being equal.
    const std::optional<Links> whole = readPlaces(store.file());
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 300u);

    // One page copied, about half of them, and all but the last: the beginning, middle and end of
    // a checkpoint.
    for (const size_t pages : {size_t{1}, after.size() / 32768 / 2, after.size() / 32768 - 1}) {
        SCOPED_TRACE(std::to_string(pages) + " pages copied");
        const size_t copied = pages * 32768;
        test::TempFolder copy;
        // The first pages are new and the rest old. Once the copied part reaches beyond the old
        // file there is no old rest, and the file simply ends there, shorter than the finished
        // one.
        copy.write("places.sqlite",
                   after.substr(0, copied) + (copied < before.size() ? before.substr(copied) : ""));
        copy.write("places.sqlite-wal", wal);
        EXPECT_EQ(readPlaces(copy.path() / "places.sqlite"), whole);
    }
}

// A large transaction spills pages into the WAL before it commits; a reader must not see them.
TEST_F(PlacesReader, FramesOfATransactionStillOpenAreNotSeen) {
    store.addBookmark(PlacesStore::kMenu, 0, "Committed", "https://c.example/");
    const size_t committedSize = fileBytes(store.walFile()).size();
    // With room for two pages in its cache, SQLite has to write changed pages to the WAL while the
    // transaction is still open.
    store.exec("PRAGMA cache_size = 2; BEGIN");
    for (int i = 0; i < 2000; ++i) {
        store.addBookmark(PlacesStore::kToolbar, i, "Open " + std::to_string(i),
                          "https://open.example/" + std::string(200, 'p') + std::to_string(i));
    }
    // Without this growth the next check would pass trivially, there being no uncommitted frames
    // for the reader to leave out.
    ASSERT_GT(fileBytes(store.walFile()).size(), committedSize);  // spilled, not committed
    EXPECT_EQ(readPlaces(store.file()), (Links{{"Committed", "https://c.example/"}}));
    store.exec("COMMIT");
    const std::optional<Links> afterCommit = readPlaces(store.file());
    ASSERT_TRUE(afterCommit);
    // The 2000 bookmarks of the transaction and the one committed before it.
    EXPECT_EQ(afterCommit->size(), 2001u);
}

TEST_F(PlacesReader, StoreThatCannotBeReadGivesNothing) {
    store.addBookmark(PlacesStore::kMenu, 0, "Kept", "https://kept.example/");
    // Brings the bookmark into the database file, since the copies below are written without a WAL
    // and have to fail for their damage, not for a missing row.
    store.checkpoint();
    const std::string database = fileBytes(store.file());
    std::string damaged = database;
    // The first 100 bytes are SQLite's file header and stay intact, so the file still passes for a
    // database. Overwriting each seventh byte after them reaches every page.
    for (size_t at = 100; at < damaged.size(); at += 7) {
        damaged[at] = static_cast<char>(0xA5);
    }
    // A sound SQLite database with none of the tables the reader needs. Its one row holds the text
    // menu________, the guid of Firefox's menu root, which in a foreign table must not count as a
    // root.
    std::string foreign;
    {
        test::TempFolder other;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((other.path() / "foreign.db").string().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                     "INSERT INTO notes (text) VALUES ('menu________')",
                     nullptr, nullptr, nullptr);
        // Closed before its bytes are taken, so that the file is complete and no longer in use
        // when its folder is removed.
        sqlite3_close(db);
        foreign = fileBytes(other.path() / "foreign.db");
    }
    // Each row has to give an empty optional, not an empty list, or a broken store would look like
    // one without bookmarks. The cut at 32768 + 100 leaves the first page whole and 100 bytes of
    // the second.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"header of a database, then damage", damaged},
        {"cut after its first page", database.substr(0, 32768 + 100)},
        {"only the header", database.substr(0, 100)},
        {"another program's database", foreign},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder copy;
        copy.write("places.sqlite", c.bytes);
        EXPECT_EQ(readPlaces(copy.path() / "places.sqlite"), std::nullopt);
    }
    test::TempFolder empty;
    // A folder bearing the store's name cannot be read as a file, and the missing file below must
    // fail in the same way.
    empty.makeFolder("places.sqlite");
    EXPECT_EQ(readPlaces(empty.path() / "places.sqlite"), std::nullopt);
    EXPECT_EQ(readPlaces(empty.path() / "missing.sqlite"), std::nullopt);
}

// A bookmark that cannot be taken for lack of memory makes the read fail whole, so that its
// taker drops what it took before.
TEST_F(PlacesReader, MemoryRunningOutWhileBookmarksAreTakenFailsTheRead) {
    for (int i = 0; i < 3; ++i) {
        store.addBookmark(PlacesStore::kMenu, i, "Bookmark", "https://b.example/");
    }
    int taken = 0;
    const PlacesRead read =
        readPlacesFile(test::toProgramPath(store.file()), [&](std::string_view, std::string_view) {
            // The first bookmark has been handed over by the time the second throws. The exception
            // must not pass out of readPlacesFile but come back as its result, which tells the
            // caller that the first one is void too.
            if (++taken == 2) {
                throw std::bad_alloc();
            }
        });
    EXPECT_EQ(read, PlacesRead::OutOfMemory);
}

using FolderedLink = std::tuple<std::string, std::string, std::string>;  // and the folder

std::vector<FolderedLink> readInFolders(const std::filesystem::path& file) {
    std::vector<FolderedLink> links;
    EXPECT_EQ(readPlacesFileInFolders(
                  test::toProgramPath(file),
                  [&](std::string_view title, std::string_view address, size_t,
                      std::string_view folder) { links.emplace_back(title, address, folder); }),
              PlacesRead::Whole);
    return links;
}

class PlacesSlot : public PlacesReader {
  protected:
    void SetUp() override {
        test::testSettings = SettingsVariables{};
        test::testSettings.DoNetscape = OPT_YES;
    }
    void TearDown() override { test::testSettings = SettingsVariables{}; }

    BookmarkList search(const std::filesystem::path& file, std::u16string query,
                        int16_t searchMode) {
        test::testSettings.NetscapeMain = test::toProgramPath(file);
        test::testSettings.SearchMode = searchMode;
        return test::candidatesOffered(std::move(query), visitNetscape);
    }
};

TEST_F(PlacesSlot, OffersTheMatchingBookmarksWithTheSlotsLogLines) {
    store.addBookmark(PlacesStore::kMenu, 0, "Daily NEWS", "https://daily.example/");
    store.addBookmark(PlacesStore::kMenu, 1, "Weather", "https://news.example/");
    store.addBookmark(PlacesStore::kMenu, 2, "Café Nouvelles", "https://café.example/news");
    store.addBookmark(PlacesStore::kMenu, 3, "İstanbul news", "https://ist.example/");
    const struct {
        const char* label;
        std::u16string query;
        int16_t searchMode;
        BookmarkList found;
    } cases[] = {
        {"by name",
         u"news",
         OPT_BY_NAME,
         {{u"Daily NEWS", u"https://daily.example/", u"Bookmarks Menu"},
          {u"İstanbul news", u"https://ist.example/", u"Bookmarks Menu"}}},
        {"by address",
         u"news",
         OPT_BY_URL,
         {{u"Weather", u"https://news.example/", u"Bookmarks Menu"},
          {u"Café Nouvelles", u"https://café.example/news", u"Bookmarks Menu"}}},
        {"by name, a non-ASCII query",
         u"café",
         OPT_BY_NAME,
         {{u"Café Nouvelles", u"https://café.example/news", u"Bookmarks Menu"}}},
#ifndef _WIN32
        // Where the system's own lower-casing on Windows goes its own way.
        {"a dotted capital I folds onto a plain i",
         u"istanbul",
         OPT_BY_NAME,
         {{u"İstanbul news", u"https://ist.example/", u"Bookmarks Menu"}}},
#endif
        {"no valid search field", u"news", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::DebugLogCapture log;
        EXPECT_EQ(search(store.file(), c.query, c.searchMode), c.found);
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{
                      "$ Reading Netscape File: " + u8(test::testSettings.NetscapeMain),
                      "+ Parsing Netscape File: <stamp>", "- Netscape file parsed: <stamp>"}));
    }
}

// The search leaves a bookmark that cannot match inside SQLite's scan; what it offers must be
// exactly the whole export's matches in the export's order, odd rows included, whichever way the
// rows are ordered.
// The title test inside the scan stands aside where a word may be in the folder instead.
TEST_F(PlacesSlot, EveryWordMayBeInTheFolderAndLeftOutFoldersAreNeverOffered) {
    const int64_t dev = store.addFolder(PlacesStore::kToolbar, 0, "dev");
    const int64_t ui = store.addFolder(dev, 0, "ui");
    store.addBookmark(ui, 0, "UI kit", "https://kit.example/");
    store.addBookmark(dev, 1, "Compiler", "https://cc.example/");
    store.addBookmark(PlacesStore::kMenu, 0, "dev tools ui", "https://tools.example/");
    const Bookmark kit{u"UI kit", u"https://kit.example/", u"Bookmarks Toolbar/dev/ui"};
    const Bookmark compiler{u"Compiler", u"https://cc.example/", u"Bookmarks Toolbar/dev"};
    const Bookmark tools{u"dev tools ui", u"https://tools.example/", u"Bookmarks Menu"};
    const struct {
        const char* label;
        std::u16string query;
        int16_t searchMode;
        MatchScope scope;
        BookmarkList found;
    } cases[] = {
        {"one fragment: the name alone", u"dev", OPT_BY_NAME, {}, {tools}},
        {"every word by name", u"dev ui", OPT_BY_NAME, {true}, {tools, kit}},
        {"every word by both", u"toolbar cc.example", OPT_BY_BOTH, {true}, {compiler}},
        {"every word by address: no folder", u"dev kit", OPT_BY_URL, {true}, {}},
        {"a folder left out at any depth", u"i", OPT_BY_NAME, {false, {u"UI"}}, {tools, compiler}},
        {"a root left out", u"example", OPT_BY_URL, {true, {u"bookmarks menu"}}, {kit, compiler}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.NetscapeMain = test::toProgramPath(store.file());
        test::testSettings.SearchMode = c.searchMode;
        EXPECT_EQ(test::candidatesOffered(c.query, c.scope, visitNetscape), c.found);
    }
}

// Each folder's path tells, before the scan, which words its bookmarks need no more; a bookmark
// in a folder that holds none needs them all in its title. Whatever the rows' order or the
// folders' odd rows, the offers are the whole export's matches.
TEST_F(PlacesSlot, EveryWordIsDecidedFolderByFolder) {
    const int64_t zephyr = store.addFolder(PlacesStore::kMenu, 0, "Zephyr");
    const int64_t deep = store.addFolder(zephyr, 0, "deep");
    store.addBookmark(deep, 0, "Daily news", "https://daily.example/");
    const int64_t cafe = store.addFolder(PlacesStore::kMenu, 1, "Café Crème");
    store.addBookmark(cafe, 0, "news stand", "https://stand.example/");
    store.addBookmark(PlacesStore::kMenu, 2, "zephyr", "https://wind.example/news");
    const int64_t box = store.addFolder(PlacesStore::kToolbar, 0, "zephyr box");
    store.addBookmark(box, 0, "box lid", "https://lid.example/");
    const int64_t plain = store.addFolder(PlacesStore::kToolbar, 1, "plain");
    store.addBookmark(plain, 0, "news today", "https://today.example/");
    const int64_t newsFolder = store.addFolder(PlacesStore::kToolbar, 2, "news");
    store.addBookmark(newsFolder, 0, "zephyr breeze", "https://breeze.example/");
    const int64_t renamed = store.addFolder(PlacesStore::kToolbar, 3, "old name");
    store.addBookmark(renamed, 0, "news desk", "https://desk.example/");
    const int64_t untitled = store.addFolder(PlacesStore::kUnfiled, 0, "");
    store.addBookmark(untitled, 0, "news of zephyr", "https://both.example/");
    // The database file keeps the old name; only the WAL holds the new one.
    store.checkpoint();
    store.exec("UPDATE moz_bookmarks SET title = 'İstanbul' WHERE id = " + std::to_string(renamed));

    const Bookmark daily{u"Daily news", u"https://daily.example/", u"Bookmarks Menu/Zephyr/deep"};
    const Bookmark stand{u"news stand", u"https://stand.example/", u"Bookmarks Menu/Café Crème"};
    const Bookmark wind{u"zephyr", u"https://wind.example/news", u"Bookmarks Menu"};
    const Bookmark lid{u"box lid", u"https://lid.example/", u"Bookmarks Toolbar/zephyr box"};
    const Bookmark today{u"news today", u"https://today.example/", u"Bookmarks Toolbar/plain"};
    const Bookmark breeze{u"zephyr breeze", u"https://breeze.example/", u"Bookmarks Toolbar/news"};
    const Bookmark desk{u"news desk", u"https://desk.example/", u"Bookmarks Toolbar/İstanbul"};
    const Bookmark both{u"news of zephyr", u"https://both.example/", u"Other Bookmarks"};
    std::u16string manyWords = u"news";
    for (int i = 0; i < 64; ++i) {
        manyWords += u" zephyr";
    }
    const struct {
        const char* label;
        std::u16string query;
        int16_t searchMode;
        MatchScope scope;
        BookmarkList found;
    } cases[] = {
        {"a word two folders up, a word split between title and folder, a word in a sibling "
         "folder only",
         u"news zephyr",
         OPT_BY_NAME,
         {true},
         {daily, breeze, both}},
        {"by both: a word in the address",
         u"news zephyr",
         OPT_BY_BOTH,
         {true},
         {daily, wind, breeze, both}},
        {"by address the folders hold nothing", u"news zephyr", OPT_BY_URL, {true}, {}},
        {"a left-out folder that holds a word",
         u"news zephyr",
         OPT_BY_NAME,
         {true, {u"deep"}},
         {breeze, both}},
        {"a left-out folder above the words' folder",
         u"news zephyr",
         OPT_BY_BOTH,
         {true, {u"zephyr"}},
         {wind, breeze, both}},
        {"a word across the folders' separator", u"news menu/zephyr", OPT_BY_NAME, {true}, {daily}},
        {"a root's name", u"toolbar news", OPT_BY_NAME, {true}, {today, breeze, desk}},
        {"a word beyond ASCII in the folder", u"crème news", OPT_BY_NAME, {true}, {stand}},
        {"a folder renamed in the WAL: the old name holds nothing",
         u"old news",
         OPT_BY_NAME,
         {true},
         {}},
#ifndef _WIN32
        {"a folder renamed in the WAL, its dotted capital I folded",
         u"istanbul news",
         OPT_BY_NAME,
         {true},
         {desk}},
#endif
        {"every word in the folders alone", u"toolbar zephyr", OPT_BY_BOTH, {true}, {lid, breeze}},
        {"more words than a folder's words are told by",
         manyWords,
         OPT_BY_NAME,
         {true},
         {daily, breeze, both}},
        {"one fragment: the folders count for nothing",
         u"news",
         OPT_BY_NAME,
         {},
         {daily, stand, today, desk, both}},
    };
    for (const char* layout :
         {"positions of integers", "many rows, read in ranges of ids",
          "one position of text, which SQLite orders", "a folder with a place of its own"}) {
        SCOPED_TRACE(layout);
        if (std::string(layout) == "many rows, read in ranges of ids") {
            test::addManyRows(store, plain);
            store.exec("UPDATE moz_bookmarks SET id = id * 25000 WHERE type = 1");
        } else if (std::string(layout) == "one position of text, which SQLite orders") {
            store.exec("UPDATE moz_bookmarks SET position = 'later' WHERE id = " +
                       std::to_string(untitled));
        } else if (std::string(layout) == "a folder with a place of its own") {
            store.exec(
                "UPDATE moz_bookmarks SET fk = (SELECT min(id) FROM moz_places) WHERE id = " +
                std::to_string(zephyr));
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            test::testSettings.NetscapeMain = test::toProgramPath(store.file());
            test::testSettings.SearchMode = c.searchMode;
            EXPECT_EQ(test::candidatesOffered(c.query, c.scope, visitNetscape), c.found);
        }
    }
}

TEST_F(PlacesSlot, FindsTheWholeExportsMatchesInItsOrderBySearchField) {
    const int64_t newsFolder = store.addFolder(PlacesStore::kMenu, 1, "news folder");
    store.addBookmark(newsFolder, 1, "Second inside", "https://news.example/inside");
    store.addBookmark(newsFolder, 0, "News inside", "https://first.example/");
    store.addBookmark(PlacesStore::kMenu, 0, "Weather", "https://weather.example/news");
    store.addBookmark(PlacesStore::kMenu, 2, "Daily NEWS", "https://daily.example/");
    store.addBookmark(PlacesStore::kToolbar, 0, "Café Nouvelles", "https://café.example/news");
    store.addBookmark(PlacesStore::kToolbar, 1, "İstanbul", "https://ist.example/");
    store.addBookmark(PlacesStore::kUnfiled, 0, std::nullopt, "https://untitled.example/news");
    store.addBookmark(PlacesStore::kUnfiled, 1, "Nothing here", "https://plain.example/");
    // A type of text that reads as the number 1: a bookmark, as the walk reads it.
    const int64_t textType =
        store.addBookmark(PlacesStore::kUnfiled, 2, "news typed as text", "https://typed.example/");
    store.exec("UPDATE moz_bookmarks SET type = '1 of them' WHERE id = " +
               std::to_string(textType));
    // A place without an address: the bookmark has an empty one.
    const int64_t noAddress =
        store.addBookmark(PlacesStore::kUnfiled, 3, "news without address", "https://x.example/");
    store.exec(
        "UPDATE moz_places SET url = NULL WHERE id = (SELECT fk FROM moz_bookmarks WHERE "
        "id = " +
        std::to_string(noAddress) + ")");
    // No place: a place that is gone, one named by text, one by a fraction; and a parent that is
    // no number names no folder. None of them is a bookmark of the export.
    for (const char* fk : {"999999", "'5 news'", "2.5"}) {
        const int64_t id =
            store.addBookmark(PlacesStore::kUnfiled, 4, "news without place", "https://gone/news");
        store.exec("UPDATE moz_bookmarks SET fk = " + std::string(fk) +
                   " WHERE id = " + std::to_string(id));
    }
    const int64_t textParent =
        store.addBookmark(PlacesStore::kUnfiled, 5, "news nowhere", "https://nowhere/news");
    store.exec("UPDATE moz_bookmarks SET parent = '5 news' WHERE id = " +
               std::to_string(textParent));

    const std::u16string queries[] = {u"news", u"café", u"istanbul", u"example/"};
    const int16_t searchModes[] = {OPT_BY_NAME, OPT_BY_URL, OPT_BY_BOTH};
    for (const char* layout : {"positions of integers", "many rows, read in ranges of ids",
                               "one position of text, which SQLite orders"}) {
        SCOPED_TRACE(layout);
        if (std::string(layout) == "many rows, read in ranges of ids") {
            test::addManyRows(store, newsFolder);
            store.exec("UPDATE moz_bookmarks SET id = id * 25000 WHERE type = 1");
        }
        const bool textPosition =
            std::string(layout) == "one position of text, which SQLite orders";
        if (textPosition) {
            store.exec("UPDATE moz_bookmarks SET position = 'later' WHERE id = " +
                       std::to_string(newsFolder));
        }
        const std::optional<Links> exported = readPlaces(store.file());
        ASSERT_TRUE(exported);
        const std::vector<FolderedLink> inFolders = readInFolders(store.file());
        ASSERT_EQ(inFolders.size(), exported->size());
        EXPECT_EQ(std::get<2>(inFolders.at(1)),
                  textPosition ? "Bookmarks Menu" : "Bookmarks Menu/news folder");
        EXPECT_EQ(exported->size(), 10u);
        // A position of text sorts after the numbers: the folder then follows Daily NEWS.
        EXPECT_EQ(exported->at(1).first, textPosition ? "Daily NEWS" : "News inside");
        EXPECT_NE(std::find(exported->begin(), exported->end(),
                            std::pair<std::string, std::string>("news typed as text",
                                                                "https://typed.example/")),
                  exported->end());
        EXPECT_NE(std::find(exported->begin(), exported->end(),
                            std::pair<std::string, std::string>("news without address", "")),
                  exported->end());
        for (const std::u16string& query : queries) {
            for (const int16_t searchMode : searchModes) {
                SCOPED_TRACE(u8(query) + " by search field " + std::to_string(searchMode));
                test::testSettings.SearchMode = searchMode;
                BookmarkList expected;
                BookmarkList unused;
                const CandidateCollector reference(query, test::testSettings.SearchMode, unused);
                for (const auto& [title, address, path] : inFolders) {
                    if (reference.matches(u16(title), u16(address))) {
                        expected.push_back(Bookmark{u16(title), u16(address), u16(path)});
                    }
                }
                EXPECT_EQ(search(store.file(), query, searchMode), expected);
            }
        }
    }
    // Not an empty comparison: by both, "news" finds it in titles and in addresses alike.
    EXPECT_EQ(search(store.file(), u"news", OPT_BY_BOTH).size(), 8u);
}

// A damaged store, or another program's database, is a file that cannot be read: the slot logs
// its first and last line, and between them one that names the store and why.
TEST_F(PlacesSlot, StoreThatCannotBeReadLogsWhyBetweenItsFirstAndLastLine) {
    store.addBookmark(PlacesStore::kMenu, 0, "news", "https://news.example/");
    store.checkpoint();
    std::string damaged = fileBytes(store.file());
    damaged.replace(200, 40000, 40000, '\xFF');
    std::string foreign;
    {
        test::TempFolder other;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((other.path() / "notes.db").string().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, title TEXT);"
                     "INSERT INTO moz_bookmarks (title) VALUES ('news')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        foreign = fileBytes(other.path() / "notes.db");
    }
    const struct {
        const char* label;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"damaged", damaged, " (damaged)"},
        {"another program's database with a table of the same name", foreign,
         " (not a Firefox store)"},
        {"only the header", damaged.substr(0, 100), " (damaged)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder copy;
        copy.write("places.sqlite", c.bytes);
        test::DebugLogCapture log;
        EXPECT_TRUE(search(copy.path() / "places.sqlite", u"news", OPT_BY_BOTH).empty());
        EXPECT_EQ(log.linesWithoutStamps(),
                  (std::vector<std::string>{
                      "$ Reading Netscape File: " + u8(test::testSettings.NetscapeMain),
                      "$ Store not read: " + u8(test::testSettings.NetscapeMain) + c.why,
                      "- Netscape file parsed: <stamp>"}));
    }
}

// Opera's locations read the hotlist and Chromium's format, not Firefox's: a places.sqlite there
// is read as a hotlist, and holds none of its entries.
TEST_F(PlacesSlot, OperaLocationReadsTheStoreAsAHotlist) {
    store.addBookmark(PlacesStore::kMenu, 0, "news", "https://news.example/");
    test::testSettings = SettingsVariables{};
    test::testSettings.DoOpera = OPT_YES;
    test::testSettings.OperaMain = test::toProgramPath(store.file());
    test::testSettings.SearchMode = OPT_BY_BOTH;
    test::DebugLogCapture log;
    BookmarkList candidates;
    CandidateCollector collector(u"news", test::testSettings.SearchMode, candidates);
    visitOpera(test::testSearchSettings(), collector);
    EXPECT_FALSE(collector.found());
    EXPECT_EQ(log.linesWithoutStamps(),
              (std::vector<std::string>{"$ Reading Opera File: " + u8(test::testSettings.OperaMain),
                                        "+ Parsing Opera File: <stamp>",
                                        "- Opera file parsed: <stamp>"}));
}

}  // namespace
}  // namespace wendrel
