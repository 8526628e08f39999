// The icon lookup of the rows a list shows, on a favicons.sqlite grown from one that firefox-esr
// wrote:
//   wendrel-icon-bench grow FILE PAGES     grows the store in its own schema and page size to
//                                          PAGES pages over a thousand sites, each page with a
//                                          16 and a 32 pixel PNG, one page in four without one
//                                          of its own but its site's root icon
//   wendrel-icon-bench time FOLDER RUNS    looks up the icons of 20 pages spread over the store,
//                                          other pages each run, at 16 and at 32 pixels, and
//                                          prints the median and the slowest run in ms

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sources/firefox_url_hash.h"
#include "sources/icon_lookup.h"

namespace {

constexpr size_t kSites = 1000;
constexpr size_t kRows = 20;

std::string siteOf(size_t page) {
    return "https://site" + std::to_string(page % kSites) + ".example";
}

std::string pageAddress(size_t page) {
    return siteOf(page) + "/articles/" + std::to_string(page) + "?from=bookmarks";
}

// Bytes as large as Firefox's stored PNGs of these sizes, the signature first.
std::string pngOf(size_t size, std::mt19937& random) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    while (bytes.size() < size) {
        bytes.push_back(static_cast<char>(random()));
    }
    return bytes;
}

bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const bool done = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!done) {
        std::fprintf(stderr, "%s\n", error != nullptr ? error : "");
    }
    sqlite3_free(error);
    return done;
}

struct Prepared {
    sqlite3_stmt* statement = nullptr;
    Prepared(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Prepared() { sqlite3_finalize(statement); }
    bool step() {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    }
};

int64_t addIcon(Prepared& icon, sqlite3* db, const std::string& url, int width, bool root,
                const std::string& bytes) {
    sqlite3_bind_text(icon.statement, 1, url.data(), static_cast<int>(url.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(icon.statement, 2, wendrel::firefoxUrlHash(wendrel::firefoxFixedUrl(url)));
    sqlite3_bind_int(icon.statement, 3, width);
    sqlite3_bind_int(icon.statement, 4, root ? 1 : 0);
    sqlite3_bind_blob(icon.statement, 5, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
    return icon.step() ? sqlite3_last_insert_rowid(db) : -1;
}

int grow(const char* file, size_t pages) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK || !exec(db, "BEGIN")) {
        return 1;
    }
    bool written = true;
    {
        std::mt19937 random(7);
        Prepared icon(db,
                      "INSERT INTO moz_icons (icon_url, fixed_icon_url_hash, width, root, data) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)");
        Prepared page(db,
                      "INSERT INTO moz_pages_w_icons (page_url, page_url_hash) VALUES (?1, ?2)");
        Prepared link(db, "INSERT INTO moz_icons_to_pages (page_id, icon_id) VALUES (?1, ?2)");
        for (size_t site = 0; site < kSites; ++site) {
            written &=
                addIcon(icon, db, siteOf(site) + "/favicon.ico", 16, true, pngOf(900, random)) > 0;
        }
        for (size_t i = 0; i < pages && written; ++i) {
            const std::string address = pageAddress(i);
            sqlite3_bind_text(page.statement, 1, address.data(), static_cast<int>(address.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(page.statement, 2, wendrel::firefoxUrlHash(address));
            written &= page.step();
            const int64_t pageId = sqlite3_last_insert_rowid(db);
            if (i % 4 == 3) {
                continue;  // its site's root icon only
            }
            for (const int width : {16, 32}) {
                const int64_t iconId =
                    addIcon(icon, db, address + "#icon" + std::to_string(width), width, false,
                            pngOf(width == 16 ? 700 : 1800, random));
                sqlite3_bind_int64(link.statement, 1, pageId);
                sqlite3_bind_int64(link.statement, 2, iconId);
                written &= iconId > 0 && link.step();
            }
        }
    }
    written = written && exec(db, "COMMIT");
    sqlite3_close(db);
    return written ? 0 : 1;
}

std::u16string programPath(const std::string& path) {
    std::u16string text(path.begin(), path.end());
    std::replace(text.begin(), text.end(), u'/', u'\\');
    return text;
}

int time(const char* folder, int runs) {
    sqlite3* db = nullptr;
    const std::string store = std::string(folder) + "/favicons.sqlite";
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return 1;
    }
    size_t pages = 0;
    {
        Prepared count(db, "SELECT count(*) FROM moz_pages_w_icons");
        if (sqlite3_step(count.statement) == SQLITE_ROW) {
            pages = static_cast<size_t>(sqlite3_column_int64(count.statement, 0));
        }
    }
    sqlite3_close(db);
    if (pages < kRows) {
        return 1;
    }
    std::mt19937 random(11);
    for (const int wanted : {16, 32}) {
        std::vector<double> times;
        size_t found = 0;
        for (int run = 0; run < runs; ++run) {
            std::vector<std::string> rows;
            for (size_t i = 0; i < kRows; ++i) {
                rows.push_back(pageAddress(random() % pages));
            }
            const auto start = std::chrono::steady_clock::now();
            const wendrel::IconLookup lookup = wendrel::lookUpIcons(
                programPath(folder), wendrel::IconStoreFamily::Firefox, rows, wanted);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            found += static_cast<size_t>(std::count_if(lookup.icons.begin(), lookup.icons.end(),
                                                       [](const auto& icon) { return icon; }));
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "%d px: %zu pages, %zu rows a run, median_ms %.2f slowest_ms %.2f, icons %zu of %zu\n",
            wanted, pages, kRows, times[times.size() / 2], times.back(), found,
            kRows * static_cast<size_t>(runs));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc == 4 && command == "grow") {
        return grow(argv[2], std::strtoull(argv[3], nullptr, 10));
    }
    if (argc == 4 && command == "time") {
        return time(argv[2], std::max(1, std::atoi(argv[3])));
    }
    std::fprintf(stderr, "usage: wendrel-icon-bench grow FILE PAGES | time FOLDER RUNS\n");
    return 2;
}
