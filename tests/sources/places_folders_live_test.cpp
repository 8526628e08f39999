// A profile that Debian's firefox-esr makes and starts headless, into whose places.sqlite nested
// folders are written once it has ended, as Firefox writes them: each bookmark's folders from
// its root, every word by folder and left-out folders.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/option_codes.h"
#include "settings/settings_variables.h"
#include "sources/firefox_url_hash.h"
#include "sources/netscape_reader.h"
#include "sources/places_reader.h"
#include "support/browser_process.h"
#include "support/candidates_offered.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Writes rows into the store Firefox left, as its own code would, each item after the last of
// its folder; the connection is closed with the object.
class ClosedStore {
  public:
    explicit ClosedStore(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    ~ClosedStore() { sqlite3_close(m_db); }

    int64_t rootId(const std::string& guid) {
        return integer("SELECT id FROM moz_bookmarks WHERE guid = '" + guid + "'");
    }
    int64_t addFolder(int64_t parent, const std::string& title) {
        return addItem(2, "NULL", parent, title);
    }
    void addBookmark(int64_t parent, const std::string& title, const std::string& url) {
        exec("INSERT INTO moz_places (url, url_hash, guid, rev_host, frecency) VALUES ('" + url +
             "', " + std::to_string(firefoxUrlHash(url)) + ", 'pl" + nextGuid() + "', '', 100)");
        addItem(1, std::to_string(sqlite3_last_insert_rowid(m_db)), parent, title);
    }

  private:
    int64_t addItem(int type, const std::string& fk, int64_t parent, const std::string& title) {
        const std::string position =
            "(SELECT count(*) FROM moz_bookmarks WHERE parent = " + std::to_string(parent) + ")";
        exec(
            "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid, dateAdded, "
            "lastModified) VALUES (" +
            std::to_string(type) + ", " + fk + ", " + std::to_string(parent) + ", " + position +
            ", '" + title + "', 'bm" + nextGuid() + "', 1700000000000000, 1700000000000000)");
        return sqlite3_last_insert_rowid(m_db);
    }
    std::string nextGuid() {
        const std::string number = std::to_string(++m_guids);
        return std::string(10 - number.size(), '0') + number;
    }
    void exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << "\n"
            << sql;
        sqlite3_free(error);
    }
    int64_t integer(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
        const int64_t value =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

    sqlite3* m_db = nullptr;
    int m_guids = 0;
};

TEST(PlacesFoldersLive, NestedFoldersFirefoxKeepsAreEachBookmarksPath) {
    const std::string firefox = test::programOnPath("firefox-esr");
    if (firefox.empty()) {
        GTEST_SKIP() << "firefox-esr is not installed (scripts/deps.sh installs it)";
    }
    test::TempFolder folder;
    const fs::path home = folder.makeFolder("home");
    const fs::path profile = folder.path() / "profile";
    const fs::path log = folder.path() / "firefox.log";
    const fs::path places = profile / "places.sqlite";
    {
        test::BrowserProcess create(
            {firefox, "--headless", "-CreateProfile", "folders " + profile.string()},
            test::headlessBrowserEnvironment(home), log);
        ASSERT_TRUE(test::waitFor(create, seconds(60), [&] { return !create.running(); }))
            << test::lastLinesOf(log, 5);
    }
    {
        test::BrowserProcess browser(
            {firefox, "--headless", "--no-remote", "--profile", profile.string(), "about:blank"},
            test::headlessBrowserEnvironment(home), log);
        // Its roots and default bookmarks are there once a read finds a bookmark.
        const bool written = test::waitFor(browser, seconds(90), [&] {
            size_t count = 0;
            return readPlacesFile(test::toProgramPath(places),
                                  [&](std::string_view, std::string_view) { ++count; }) ==
                       PlacesRead::Whole &&
                   count > 0;
        });
        if (!written && !browser.running()) {
            GTEST_SKIP() << "firefox-esr ended before it wrote its store:\n"
                         << test::lastLinesOf(log, 5);
        }
        ASSERT_TRUE(written) << "no bookmarks in 90 seconds:\n" << test::lastLinesOf(log, 5);
        browser.stop();
    }
    {
        ClosedStore store(places);
        const int64_t toolbar = store.rootId("toolbar_____");
        const int64_t dev = store.addFolder(toolbar, "dev");
        store.addBookmark(store.addFolder(dev, "ui"), "UI kit", "https://kit.example/");
        store.addBookmark(dev, "Compiler news", "https://cc.example/");
        const int64_t priv = store.addFolder(store.rootId("unfiled_____"), "private");
        store.addBookmark(store.addFolder(priv, "bank"), "Bank news", "https://bank.example/");
        store.addBookmark(store.rootId("mobile______"), "Phone news", "https://phone.example/");
    }
    test::testSettings = SettingsVariables{};
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.NetscapeMain = test::toProgramPath(places);
    const Bookmark kit{u"UI kit", u"https://kit.example/", u"Bookmarks Toolbar/dev/ui"};
    const Bookmark compiler{u"Compiler news", u"https://cc.example/", u"Bookmarks Toolbar/dev"};
    const Bookmark bank{u"Bank news", u"https://bank.example/", u"Other Bookmarks/private/bank"};
    const Bookmark phone{u"Phone news", u"https://phone.example/", u"Mobile Bookmarks"};
    const struct {
        const char* label;
        std::u16string query;
        int16_t searchMode;
        MatchScope scope;
        BookmarkList found;
    } cases[] = {
        {"each in its folders from the root", u"news", OPT_BY_NAME, {}, {compiler, bank, phone}},
        {"a folder is no fragment of the name", u"dev ui", OPT_BY_NAME, {}, {}},
        {"every word, one in the folder", u"dev ui", OPT_BY_NAME, {true}, {kit}},
        {"every word, by both", u"kit toolbar", OPT_BY_BOTH, {true}, {kit}},
        {"every word, the root's name", u"mobile news", OPT_BY_NAME, {true}, {phone}},
        {"a folder left out with all below it",
         u"news",
         OPT_BY_NAME,
         {false, {u"private"}},
         {compiler, phone}},
        {"a path left out", u"e", OPT_BY_URL, {true, {u"Bookmarks Toolbar/dev"}}, {bank, phone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::testSettings.SearchMode = c.searchMode;
        BookmarkList found = test::candidatesOffered(c.query, c.scope, visitNetscape);
        // Firefox's own default bookmarks, in its menu and toolbar, are left for the others.
        BookmarkList ours;
        for (size_t i = 0; i < found.size(); ++i) {
            if (found[i].URL.find(u".example/") != std::u16string::npos) {
                ours.push_back(found[i]);
            }
        }
        EXPECT_EQ(ours, c.found);
    }
    test::testSettings = SettingsVariables{};
}

}  // namespace
}  // namespace wendrel
