#include "sources/places_reader.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/native_path.h"
#include "platform/processors.h"
#include "settings/option_codes.h"
#include "settings/settings_variables.h"
#include "sources/snapshot_vfs.h"
#include "sources/sqlite_headers.h"
#include "sources/sqlite_wal.h"
#include "sources/store_bytes.h"
#include "sources/store_copy.h"

namespace wendrel {

namespace {

using Clock = std::chrono::steady_clock;

// How long the read of one store may take, every try under a busy writer included.
constexpr auto kReadBudget = std::chrono::seconds(2);
// A pause between tries, so that a writer in the middle of its transaction can end it.
constexpr auto kPauseBetweenTries = std::chrono::milliseconds(1);
// When the tries stop reading the store in place and copy it whole instead: after this many
// were thrown away, or this long after the read began.
constexpr int kTriesInPlaceBeforeCopy = 3;
constexpr auto kTimeInPlaceBeforeCopy = std::chrono::milliseconds(200);
// The longest text or blob a field may hold; Firefox keeps addresses and titles far shorter.
constexpr int kMaxFieldBytes = 1 << 20;
// What the bookmarks of one read, and the folder walk's lists, may take in memory.
constexpr size_t kMaxHeldBytes = size_t{64} << 20;
// How many steps of SQLite's machine run between two looks at the clock.
constexpr int kStepsBetweenLooks = 1000;

// The roots an HTML export lists, in its order; tags are left out.
constexpr std::array<const char*, 4> kRootGuids = {"menu________", "toolbar_____", "unfiled_____",
                                                   "mobile______"};
constexpr int kBookmarkType = 1;
constexpr int kFolderType = 2;

constexpr const char* kRootsByGuid = "SELECT id FROM moz_bookmarks WHERE guid = ?1 ORDER BY id";
// Every item under a parent, in the table's own order, with its position and, for a bookmark,
// its place, found by the place's id, with the place's address. The item test, on the row
// alone, leaves out before its place is looked up every row that can add nothing: one whose
// parent is not an integer, which names no folder, and one that is neither a folder nor a
// bookmark whose title may match; the link test then leaves out a bookmark that cannot match
// with its address. A place whose id is not an integer is no place: the walk tells it by the
// type of fk. In the table's order the places of neighbouring bookmarks mostly share their
// pages, which the walk's order would read again and again. Where every position is an integer
// the walk sorts the items itself; otherwise SQLite orders them (kInFolderOrder), grouped by
// parent, each group in its folder's order.
constexpr const char* kItems =
    "SELECT b.parent, b.id, b.type, b.guid, b.title, b.fk, p.id, p.url, b.position"
    "  FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk"
    "  WHERE wendrel_item_kept(b.parent, b.type, b.title)"
    "    AND wendrel_link_kept(b.type, b.title, p.url)";
constexpr const char* kInFolderOrder = " ORDER BY b.parent, b.position, b.id";
// A large table is read in stretches of ids, each on a thread and connection of its own, and the
// stretches are put together in the table's order.
constexpr const char* kInStretch = " AND b.id BETWEEN ?1 AND ?2";
// Apart, the ends of the table are looked up each at once and the rows are counted page by page;
// together, min(), max() and count() would scan an index row by row.
constexpr const char* kIdSpan =
    "SELECT (SELECT min(id) FROM moz_bookmarks), (SELECT max(id) FROM moz_bookmarks)";
constexpr const char* kRowCount = "SELECT count(*) FROM moz_bookmarks";
// Each connection reads the schema anew: a stretch smaller than this would cost more than it
// saves.
constexpr uint64_t kLeastRowsPerStretch = 20000;
constexpr unsigned kMostStretches = 4;
constexpr const char* kItemTest = "wendrel_item_kept";
constexpr const char* kLinkTest = "wendrel_link_kept";

// Sorting stays in memory: nothing is written anywhere, not even a temporary file. SQLite's own
// small page cache is kept: a page read again comes from the system's cache into memory already
// in use, which costs less than filling a large cache of fresh memory with each read.
constexpr const char* kConnectionSetup = "PRAGMA temp_store = MEMORY";

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What an SQLite failure means for the store.
PlacesRead faultOf(int code) {
    switch (code & 0xff) {
        case SQLITE_NOMEM:
            return PlacesRead::OutOfMemory;
        case SQLITE_INTERRUPT:
        case SQLITE_TOOBIG:
            return PlacesRead::BeyondBounds;
        default:
            return PlacesRead::Damaged;
    }
}

// A database from an outside program is not trusted: no views, no triggers, no functions
// with side effects from its schema, no way to change it, no field longer than the bound, and
// no statement that runs past the deadline.
void distrustSchema(sqlite3* connection, const Clock::time_point* deadline) {
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, kMaxFieldBytes);
    sqlite3_progress_handler(
        connection, kStepsBetweenLooks,
        [](void* until) {
            return Clock::now() >= *static_cast<const Clock::time_point*>(until) ? 1 : 0;
        },
        const_cast<Clock::time_point*>(deadline));
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

// The affinity SQLite gives a column by its declared type.
enum class Affinity { Integer, Text, Other };

Affinity affinityOf(std::string_view declared) {
    const std::string type = lowerAscii(declared);
    if (type.find("int") != std::string::npos) {
        return Affinity::Integer;
    }
    if (type.find("char") != std::string::npos || type.find("clob") != std::string::npos ||
        type.find("text") != std::string::npos) {
        return Affinity::Text;
    }
    return Affinity::Other;
}

struct ExpectedColumn {
    const char* name;
    Affinity affinity;
};

// Whether the table is one whose reads run no code of the file's: a plain table with a rowid
// that its id column names, every column stored as written (none generated or hidden), and the
// columns read of the affinity Firefox gives them. Damage found on the way is reported as such.
PlacesRead checkTable(sqlite3* connection, const char* table,
                      std::initializer_list<ExpectedColumn> expected) {
    sqlite3_stmt* raw = nullptr;
    const std::string kind =
        std::string(
            "SELECT sql LIKE 'CREATE TABLE%' FROM sqlite_schema WHERE type = 'table' "
            "AND name = '") +
        table + "'";
    if (const int rc = sqlite3_prepare_v2(connection, kind.c_str(), -1, &raw, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return faultOf(rc);
    }
    Statement statement(raw);
    int stepped = sqlite3_step(raw);
    if (stepped != SQLITE_ROW) {
        return stepped == SQLITE_DONE ? PlacesRead::Foreign : faultOf(stepped);
    }
    if (sqlite3_column_int(raw, 0) != 1) {
        return PlacesRead::Foreign;  // a virtual table runs a module's code
    }
    // A primary key of its own (WITHOUT ROWID, or an id that is no alias of the rowid) shows as
    // an index of origin "pk".
    const std::string keys =
        std::string("SELECT count(*) FROM pragma_index_list('") + table + "') WHERE origin = 'pk'";
    raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(connection, keys.c_str(), -1, &raw, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return faultOf(rc);
    }
    statement.reset(raw);
    stepped = sqlite3_step(raw);
    if (stepped != SQLITE_ROW) {
        return faultOf(stepped);
    }
    if (sqlite3_column_int(raw, 0) != 0) {
        return PlacesRead::Foreign;
    }
    const std::string columns =
        std::string("SELECT name, type, pk, hidden FROM pragma_table_xinfo('") + table + "')";
    raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(connection, columns.c_str(), -1, &raw, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return faultOf(rc);
    }
    statement.reset(raw);
    size_t found = 0;
    int keyColumns = 0;
    while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
        const std::string name = lowerAscii(columnText(raw, 0));
        const std::string_view type = columnText(raw, 1);
        const bool key = sqlite3_column_int(raw, 2) != 0;
        if (sqlite3_column_int(raw, 3) != 0) {
            return PlacesRead::Foreign;  // generated or hidden: computed when it is read
        }
        keyColumns += key ? 1 : 0;
        if (name == "id" && !(key && lowerAscii(type) == "integer")) {
            return PlacesRead::Foreign;
        }
        for (const ExpectedColumn& column : expected) {
            if (name == column.name) {
                if (affinityOf(type) != column.affinity) {
                    return PlacesRead::Foreign;
                }
                ++found;
            }
        }
    }
    if (stepped != SQLITE_DONE) {
        return faultOf(stepped);
    }
    return found == expected.size() && keyColumns == 1 ? PlacesRead::Whole : PlacesRead::Foreign;
}

PlacesRead checkSchema(sqlite3* connection) {
    const PlacesRead bookmarks = checkTable(connection, "moz_bookmarks",
                                            {{"id", Affinity::Integer},
                                             {"type", Affinity::Integer},
                                             {"fk", Affinity::Integer},
                                             {"parent", Affinity::Integer},
                                             {"position", Affinity::Integer},
                                             {"title", Affinity::Text},
                                             {"guid", Affinity::Text}});
    if (bookmarks != PlacesRead::Whole) {
        return bookmarks;
    }
    return checkTable(connection, "moz_places",
                      {{"id", Affinity::Integer}, {"url", Affinity::Text}});
}

// The bookmarks of one read, kept until the read is known to be whole: their texts one after the
// other in one buffer, so keeping them costs no allocation per bookmark.
class HeldLinks {
  public:
    // False when the bookmark would take the held texts past their bound; throws
    // std::bad_alloc when memory runs out.
    bool add(std::string_view title, std::string_view address) {
        if (heldBytes() + title.size() + address.size() > kMaxHeldBytes) {
            return false;
        }
        m_texts.append(title).append(address);
        m_ends.push_back(m_texts.size() - address.size());
        m_ends.push_back(m_texts.size());
        return true;
    }

    size_t heldBytes() const { return m_texts.size() + m_ends.size() * sizeof(size_t); }

    // Hands the bookmarks over in their order. A bookmark the visitor cannot take costs only
    // itself, unless memory ran out: then the read cannot be whole, and std::bad_alloc goes on.
    void handTo(const StoreLinkVisitor& visitor) const {
        const std::string_view texts = m_texts;
        size_t start = 0;
        for (size_t i = 0; i + 1 < m_ends.size(); i += 2) {
            const std::string_view title = texts.substr(start, m_ends[i] - start);
            const std::string_view address = texts.substr(m_ends[i], m_ends[i + 1] - m_ends[i]);
            try {
                visitor(title, address);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
            }
            start = m_ends[i + 1];
        }
    }

  private:
    std::string m_texts;
    std::vector<size_t> m_ends;  // where each title and each address ends
};

Statement prepared(sqlite3* connection, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

// The tests a search puts to the bookmarks before they are held; either may be empty.
struct BookmarkTests {
    TitleTest title;
    LinkTest link;
};

// The bookmarks in the order of an HTML export: the roots in their order, each folder depth
// first by position (then id). The rows of moz_bookmarks are read once, in one statement with
// the addresses of their places, grouped by parent in that order, and held (within the bound)
// while the walk goes down the folders; a bookmark the title test turns down never leaves
// SQLite, and its place is not looked up. The walk enters no folder twice, so a damaged tree
// whose parents run in a circle costs no more than its rows. A root met as a child is left for
// its own turn.
class ExportWalk {
  public:
    ExportWalk(sqlite3* connection, const DatabaseSnapshot& snapshot,
               const Clock::time_point& deadline, HeldLinks& links, const BookmarkTests& tests)
        : m_connection(connection),
          m_snapshot(snapshot),
          m_deadline(deadline),
          m_links(links),
          m_tests(tests) {}

    PlacesRead run() {
        int rc = registerTests(m_connection, m_tests);
        if (rc != SQLITE_OK) {
            return faultOf(rc);
        }
        Statement roots = prepared(m_connection, kRootsByGuid, rc);
        if (!roots) {
            return faultOf(rc);
        }
        if (const PlacesRead read = holdItems(); read != PlacesRead::Whole) {
            return read;
        }
        for (const char* guid : kRootGuids) {
            sqlite3_reset(roots.get());
            sqlite3_bind_text(roots.get(), 1, guid, -1, SQLITE_STATIC);
            std::vector<int64_t> ids;
            int stepped = SQLITE_OK;
            while ((stepped = sqlite3_step(roots.get())) == SQLITE_ROW) {
                ids.push_back(sqlite3_column_int64(roots.get(), 0));
            }
            if (stepped != SQLITE_DONE) {
                return faultOf(stepped);
            }
            for (const int64_t id : ids) {
                if (const PlacesRead read = walkFolder(id); read != PlacesRead::Whole) {
                    return read;
                }
            }
        }
        return PlacesRead::Whole;
    }

  private:
    struct Item {
        int64_t parent = 0;
        int64_t position = 0;
        int64_t id = 0;
        int type = 0;
        bool hasPlace = false;
        bool root = false;
        std::string title;    // kept for bookmarks only
        std::string address;  // the same
    };
    // The children of one folder: a range of m_items, and the next one to visit.
    struct Folder {
        size_t next = 0;
        size_t end = 0;
    };

    // The item test: under a parent that is an integer, a folder is kept, and so is a bookmark
    // whose title the title test, when there is one, lets through; any other item adds nothing.
    // The type is taken as the walk takes it, so that the tests and the walk agree on every row.
    static void itemKept(sqlite3_context* context, int, sqlite3_value** values) {
        const int type = sqlite3_value_int(values[1]);
        const TitleTest& titleMayMatch = testsOf(context).title;
        if (sqlite3_value_type(values[0]) != SQLITE_INTEGER) {
            sqlite3_result_int(context, 0);
            return;
        }
        if (type != kBookmarkType || !titleMayMatch) {
            sqlite3_result_int(context, type == kBookmarkType || type == kFolderType ? 1 : 0);
            return;
        }
        resultOfTest(context, [&] {
            const std::optional<std::string_view> title = valueText(values[2]);
            return title ? std::optional<bool>(titleMayMatch(*title)) : std::nullopt;
        });
    }

    // The link test: a bookmark is kept when the link test, when there is one, lets its title
    // and address through (an address that is not there is empty); every other item is.
    static void linkKept(sqlite3_context* context, int, sqlite3_value** values) {
        const LinkTest& linkMayMatch = testsOf(context).link;
        if (sqlite3_value_int(values[0]) != kBookmarkType || !linkMayMatch) {
            sqlite3_result_int(context, 1);
            return;
        }
        resultOfTest(context, [&] {
            const std::optional<std::string_view> title = valueText(values[1]);
            const std::optional<std::string_view> address = valueText(values[2]);
            return title && address ? std::optional<bool>(linkMayMatch(*title, *address))
                                    : std::nullopt;
        });
    }

    static const BookmarkTests& testsOf(sqlite3_context* context) {
        return *static_cast<const BookmarkTests*>(sqlite3_user_data(context));
    }

    // A field's text, empty for NULL; an empty optional when memory ran out.
    static std::optional<std::string_view> valueText(sqlite3_value* value) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (text == nullptr) {
            return sqlite3_value_type(value) == SQLITE_NULL ? std::optional<std::string_view>("")
                                                            : std::nullopt;
        }
        return std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)));
    }

    // A test's answer as the function's result; memory running out, in SQLite or in the test,
    // fails the statement as SQLite's own would.
    template <typename Test>
    static void resultOfTest(sqlite3_context* context, const Test& test) {
        try {
            if (const std::optional<bool> kept = test()) {
                sqlite3_result_int(context, *kept ? 1 : 0);
            } else {
                sqlite3_result_error_nomem(context);
            }
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(context);
        } catch (...) {
            sqlite3_result_error(context, "a bookmark test failed", -1);
        }
    }

    // The item and the link test, on the connection, for its statements.
    static int registerTests(sqlite3* connection, const BookmarkTests& tests) {
        const struct {
            const char* name;
            int arguments;
            void (*function)(sqlite3_context*, int, sqlite3_value**);
        } functions[] = {{kItemTest, 3, itemKept}, {kLinkTest, 3, linkKept}};
        for (const auto& function : functions) {
            // Direct only: no view or trigger of the file's can call it.
            if (const int rc = sqlite3_create_function_v2(
                    connection, function.name, function.arguments,
                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                    const_cast<BookmarkTests*>(&tests), function.function, nullptr, nullptr,
                    nullptr);
                rc != SQLITE_OK) {
                return rc;
            }
        }
        return SQLITE_OK;
    }

    // The items of one stretch of ids, as a thread read them.
    struct Stretch {
        int64_t first = 0;
        int64_t last = 0;
        std::vector<Item> items;
        bool integerPositions = true;
        PlacesRead read = PlacesRead::Whole;
        PagesRead pages;  // those it read from the database file, on a connection of its own
    };

    // Holds every item, grouped by parent in the order of its folder.
    PlacesRead holdItems() {
        int rc = SQLITE_OK;
        bool integerPositions = true;
        std::vector<Stretch> stretches;
        if (const PlacesRead planned = planStretches(stretches); planned != PlacesRead::Whole) {
            return planned;
        }
        if (stretches.size() > 1) {
            if (const PlacesRead read = readStretches(stretches, integerPositions);
                read != PlacesRead::Whole) {
                return read;
            }
        } else {
            Statement inTableOrder = prepared(m_connection, kItems, rc);
            if (!inTableOrder) {
                return faultOf(rc);
            }
            if (const PlacesRead read =
                    readItems(m_connection, inTableOrder.get(), m_items, integerPositions, m_held);
                read != PlacesRead::Whole) {
                return read;
            }
        }
        if (integerPositions) {
            std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
                return std::tie(a.parent, a.position, a.id) < std::tie(b.parent, b.position, b.id);
            });
        } else {
            m_items.clear();
            m_held = 0;
            Statement byParent =
                prepared(m_connection, (std::string(kItems) + kInFolderOrder).c_str(), rc);
            if (!byParent) {
                return faultOf(rc);
            }
            if (const PlacesRead read =
                    readItems(m_connection, byParent.get(), m_items, integerPositions, m_held);
                read != PlacesRead::Whole) {
                return read;
            }
        }
        m_heldItemBytes = m_held;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i == 0 || m_items[i].parent != m_items[i - 1].parent) {
                m_children[m_items[i].parent] = {i, i};
            }
            m_children[m_items[i].parent].end = i + 1;
        }
        return PlacesRead::Whole;
    }

    // One stretch for a small table; for a large one a stretch of ids for each processor, up
    // to a few, each of them of about as many rows as the bound or more where the ids are dense.
    PlacesRead planStretches(std::vector<Stretch>& stretches) {
        int rc = SQLITE_OK;
        Statement span = prepared(m_connection, kIdSpan, rc);
        if (!span) {
            return faultOf(rc);
        }
        const int stepped = sqlite3_step(span.get());
        if (stepped != SQLITE_ROW) {
            return faultOf(stepped);
        }
        stretches.resize(1);
        if (sqlite3_column_type(span.get(), 0) != SQLITE_INTEGER) {
            return PlacesRead::Whole;  // no rows
        }
        const int64_t first = sqlite3_column_int64(span.get(), 0);
        const int64_t last = sqlite3_column_int64(span.get(), 1);
        const uint64_t ids = static_cast<uint64_t>(last) - static_cast<uint64_t>(first) + 1;
        Statement rowCount = prepared(m_connection, kRowCount, rc);
        if (!rowCount) {
            return faultOf(rc);
        }
        if (const int counted = sqlite3_step(rowCount.get()); counted != SQLITE_ROW) {
            return faultOf(counted);
        }
        const auto rows = static_cast<uint64_t>(sqlite3_column_int64(rowCount.get(), 0));
        const uint64_t count =
            std::min<uint64_t>({std::max(1u, platform::usableProcessors()), kMostStretches,
                                std::max<uint64_t>(1, rows / kLeastRowsPerStretch), ids});
        stretches.resize(count);
        for (uint64_t i = 0; i < count; ++i) {
            stretches[i].first =
                static_cast<int64_t>(static_cast<uint64_t>(first) + ids / count * i);
            stretches[i].last = i + 1 == count ? last
                                               : static_cast<int64_t>(static_cast<uint64_t>(first) +
                                                                      ids / count * (i + 1) - 1);
        }
        return PlacesRead::Whole;
    }

    // Reads the first stretch here and the others on threads of their own, and puts their
    // items together in the table's order; the pages each read join the snapshot's, so that a
    // page two of them read with other bytes counts as changed.
    PlacesRead readStretches(std::vector<Stretch>& stretches, bool& integerPositions) {
        std::vector<std::thread> helpers;
        helpers.reserve(stretches.size() - 1);
        for (size_t i = 1; i < stretches.size(); ++i) {
            try {
                helpers.emplace_back([this, &stretch = stretches[i]] { readOwnStretch(stretch); });
            } catch (...) {
                readOwnStretch(stretches[i]);  // no thread to be had: read it here
            }
        }
        // Nothing may leave before the helpers are joined.
        try {
            readStretch(m_connection, stretches[0]);
        } catch (const std::bad_alloc&) {
            stretches[0].read = PlacesRead::OutOfMemory;
        } catch (...) {
            stretches[0].read = PlacesRead::Damaged;
        }
        for (std::thread& helper : helpers) {
            helper.join();
        }
        for (Stretch& stretch : stretches) {
            if (stretch.read != PlacesRead::Whole) {
                return stretch.read;
            }
            integerPositions = integerPositions && stretch.integerPositions;
            if (m_snapshot.pagesReadFromDatabase != nullptr) {
                notePagesOf(stretch.pages, *m_snapshot.pagesReadFromDatabase);
            }
        }
        m_items = std::move(stretches[0].items);
        for (size_t i = 1; i < stretches.size(); ++i) {
            std::move(stretches[i].items.begin(), stretches[i].items.end(),
                      std::back_inserter(m_items));
        }
        return PlacesRead::Whole;
    }

    static void notePagesOf(const PagesRead& stretch, PagesRead& all) {
        all.changed = all.changed || stretch.changed;
        for (const auto& [number, hash] : stretch.hashes) {
            const auto [noted, added] = all.hashes.try_emplace(number, hash);
            if (!added && hash != 0) {
                if (noted->second == 0) {
                    noted->second = hash;
                } else if (noted->second != hash) {
                    all.changed = true;
                }
            }
        }
    }

    // A stretch read on a connection of its own to the same snapshot, with its own record of
    // the pages it read; it never throws.
    void readOwnStretch(Stretch& stretch) noexcept {
        try {
            DatabaseSnapshot own = m_snapshot;
            own.pagesReadFromDatabase =
                m_snapshot.pagesReadFromDatabase != nullptr ? &stretch.pages : nullptr;
            const Connection connection = openSnapshot(own);
            if (!connection) {
                stretch.read = PlacesRead::Damaged;
                return;
            }
            distrustSchema(connection.get(), &m_deadline);
            if (const int rc =
                    sqlite3_exec(connection.get(), kConnectionSetup, nullptr, nullptr, nullptr);
                rc != SQLITE_OK) {
                stretch.read = faultOf(rc);
                return;
            }
            if (const int rc = registerTests(connection.get(), m_tests); rc != SQLITE_OK) {
                stretch.read = faultOf(rc);
                return;
            }
            readStretch(connection.get(), stretch);
        } catch (const std::bad_alloc&) {
            stretch.read = PlacesRead::OutOfMemory;
        } catch (...) {
            stretch.read = PlacesRead::Damaged;
        }
    }

    void readStretch(sqlite3* connection, Stretch& stretch) {
        int rc = SQLITE_OK;
        Statement items = prepared(connection, (std::string(kItems) + kInStretch).c_str(), rc);
        if (!items) {
            stretch.read = faultOf(rc);
            return;
        }
        sqlite3_bind_int64(items.get(), 1, stretch.first);
        sqlite3_bind_int64(items.get(), 2, stretch.last);
        stretch.read =
            readItems(connection, items.get(), stretch.items, stretch.integerPositions, m_held);
    }

    // Reads the statement's items, every thread's within the one bound of what they all hold.
    static PlacesRead readItems(sqlite3* connection, sqlite3_stmt* statement,
                                std::vector<Item>& items, bool& integerPositions,
                                std::atomic<size_t>& held) {
        int stepped = SQLITE_OK;
        while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
            Item item;
            item.parent = sqlite3_column_int64(statement, 0);
            item.id = sqlite3_column_int64(statement, 1);
            item.type = sqlite3_column_int(statement, 2);
            if (item.type == kFolderType) {
                item.root = isRoot(columnText(statement, 3));
            } else if (item.type == kBookmarkType) {
                item.title = columnText(statement, 4);
                item.hasPlace = sqlite3_column_type(statement, 5) == SQLITE_INTEGER &&
                                sqlite3_column_type(statement, 6) != SQLITE_NULL;
                item.address = columnText(statement, 7);
            }
            integerPositions =
                integerPositions && sqlite3_column_type(statement, 8) == SQLITE_INTEGER;
            item.position = sqlite3_column_int64(statement, 8);
            if (sqlite3_errcode(connection) == SQLITE_NOMEM) {
                return PlacesRead::OutOfMemory;
            }
            const size_t bytes =
                sizeof(Item) + item.title.size() + item.address.size() + sizeof(Folder);
            if (held.fetch_add(bytes) + bytes > kMaxHeldBytes) {
                return PlacesRead::BeyondBounds;
            }
            items.push_back(std::move(item));
        }
        return stepped == SQLITE_DONE ? PlacesRead::Whole : faultOf(stepped);
    }

    // Enters the folder unless it was entered before; its children come in their order.
    void enter(int64_t folder, std::vector<Folder>& path) {
        if (!m_entered.insert(folder).second) {
            return;
        }
        if (const auto children = m_children.find(folder); children != m_children.end()) {
            path.push_back(children->second);
        }
    }

    PlacesRead walkFolder(int64_t root) {
        std::vector<Folder> path;
        enter(root, path);
        while (!path.empty()) {
            Folder& folder = path.back();
            if (folder.next == folder.end) {
                path.pop_back();
                continue;
            }
            const Item& child = m_items[folder.next++];
            if (++m_visited % kStepsBetweenLooks == 0 && Clock::now() >= m_deadline) {
                return PlacesRead::BeyondBounds;
            }
            if (const PlacesRead read = visitItem(child, path); read != PlacesRead::Whole) {
                return read;
            }
        }
        return PlacesRead::Whole;
    }

    PlacesRead visitItem(const Item& item, std::vector<Folder>& path) {
        if (item.type == kFolderType && !item.root) {
            enter(item.id, path);
            return PlacesRead::Whole;
        }
        if (item.type != kBookmarkType || !item.hasPlace) {
            return PlacesRead::Whole;
        }
        if (m_links.heldBytes() + m_heldItemBytes + item.title.size() + item.address.size() >
            kMaxHeldBytes) {
            return PlacesRead::BeyondBounds;
        }
        return m_links.add(item.title, item.address) ? PlacesRead::Whole : PlacesRead::BeyondBounds;
    }

    static bool isRoot(std::string_view guid) {
        return std::find(kRootGuids.begin(), kRootGuids.end(), guid) != kRootGuids.end();
    }

    sqlite3* m_connection;
    const DatabaseSnapshot& m_snapshot;
    const Clock::time_point& m_deadline;
    HeldLinks& m_links;
    const BookmarkTests& m_tests;
    std::vector<Item> m_items;  // grouped by parent, each group in its order
    std::unordered_map<int64_t, Folder> m_children;
    std::atomic<size_t> m_held = 0;  // what the threads reading the items hold
    size_t m_heldItemBytes = 0;
    size_t m_visited = 0;  // the items visited, for a look at the clock now and then
    std::unordered_set<int64_t> m_entered;
};

// The snapshot's bookmarks, read through a connection of its own that is closed before this
// returns.
PlacesRead readSnapshot(const DatabaseSnapshot& snapshot, const Clock::time_point& deadline,
                        HeldLinks& links, const BookmarkTests& tests = {}) {
    const Connection connection = openSnapshot(snapshot);
    if (!connection) {
        return PlacesRead::Damaged;
    }
    distrustSchema(connection.get(), &deadline);
    if (const int rc = sqlite3_exec(connection.get(), kConnectionSetup, nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        return faultOf(rc);
    }
    if (const PlacesRead schema = checkSchema(connection.get()); schema != PlacesRead::Whole) {
        return schema;
    }
    // One read transaction for the whole walk: the page cache is kept from one lookup to the
    // next without SQLite looking at the file's header again for each.
    if (const int rc = sqlite3_exec(connection.get(), "BEGIN", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        return faultOf(rc);
    }
    try {
        return ExportWalk(connection.get(), snapshot, deadline, links, tests).run();
    } catch (const std::bad_alloc&) {
        return PlacesRead::OutOfMemory;
    }
}

// One try at reading the store: Whole or a fault, or nullopt when the store changed during it
// in a way that may have mixed two of its states, so that the try is to be thrown away. Once
// tries in place have been thrown away, or have taken long, a store that fits the bound is
// copied whole for each try instead: a writer then has only the moment of the copy to spoil it.
class StoreTry {
  public:
    StoreTry(std::u16string_view path, const Clock::time_point& deadline,
             const TitleTest& titleMayMatch, const LinkTest& linkMayMatch)
        : m_path(path),
          m_deadline(deadline),
          m_titleMayMatch(titleMayMatch),
          m_linkMayMatch(linkMayMatch),
          m_copyFrom(Clock::now() + kTimeInPlaceBeforeCopy) {}

    std::optional<PlacesRead> read(HeldLinks& links) {
        if (m_copyFits && (m_thrownAway >= kTriesInPlaceBeforeCopy || Clock::now() >= m_copyFrom)) {
            switch (m_copy.take(m_path)) {
                case CopyTaken::Whole:
                    return readSnapshot(m_copy.snapshot(), m_deadline, links,
                                        {m_titleMayMatch, m_linkMayMatch});
                case CopyTaken::Changed:
                    return std::nullopt;
                case CopyTaken::TooLarge:
                    m_copyFits = false;
                    m_copy = StoreCopy();
                    break;
                case CopyTaken::CannotOpen:
                    return PlacesRead::CannotOpen;
                case CopyTaken::Damaged:
                    return PlacesRead::Damaged;
            }
        }
        const std::optional<PlacesRead> read = readInPlace(links);
        m_thrownAway += read ? 0 : 1;
        return read;
    }

  private:
    std::optional<PlacesRead> readInPlace(HeldLinks& links) {
        platform::InputFile database;
        if (!database.open(m_path)) {
            return PlacesRead::CannotOpen;
        }
        const StoreBytes databaseBytes(database);
        DatabaseHeader header{};
        if (!databaseBytes.readExactly(0, header.data(), header.size())) {
            return PlacesRead::Damaged;
        }
        platform::InputFile walFile;
        const bool walOpen = walFile.open(m_path + u"-wal");
        const StoreBytes walBytes = walOpen ? StoreBytes(walFile) : StoreBytes();
        WalIndex index;
        if (walOpen) {
            switch (indexWal(walBytes, index)) {
                case WalScan::Indexed:
                    break;
                case WalScan::TooLarge:
                    return PlacesRead::BeyondBounds;
                case WalScan::ReadFailed:
                    return PlacesRead::CannotOpen;
            }
        }
        const bool walMode = opensWithWal(header) || index.hasCommit();
        // A writer with a rollback journal is told by its journal and by the change counter it
        // raises with each transaction: read first, so that a transaction that has ended
        // before the journal is looked at has also moved the counter.
        if (!walMode && hotJournal(m_path + u"-journal")) {
            return std::nullopt;
        }
        PagesRead pagesRead;
        const uint32_t pageSize = pageSizeOf(header);
        const DatabaseSnapshot snapshot{databaseBytes, walOpen ? &index : nullptr, walBytes,
                                        walMode ? &pagesRead : nullptr, pageSize};
        const PlacesRead read =
            readSnapshot(snapshot, m_deadline, links, {m_titleMayMatch, m_linkMayMatch});
        const bool same = walMode
                              ? walKeptTheView(walOpen ? &walBytes : nullptr, index, pagesRead) &&
                                    (index.hasCommit() ||
                                     databaseKeptThePages(databaseBytes, pageSize, pagesRead))
                              : journalKeptTheView(databaseBytes, changeCounterOf(header));
        if (!same) {
            return std::nullopt;
        }
        return read;
    }

    // The WAL only grows between checkpoints, and the read kept to the frames committed when it
    // began. A checkpoint since may have copied newer frames into the database file: only pages
    // that those frames write, or that a smaller database since cut off, could then have been
    // read newer than the view. The WAL beginning anew (another header) leaves those frames
    // unknown.
    bool walKeptTheView(const StoreBytes* walBytes, const WalIndex& index,
                        const PagesRead& pagesRead) {
        if (pagesRead.changed) {
            return false;
        }
        platform::InputFile laterWal;
        if (walBytes == nullptr) {
            // There was no WAL: one since is a writer that began during the read.
            if (!laterWal.open(m_path + u"-wal")) {
                return true;
            }
        }
        const StoreBytes later = walBytes != nullptr ? *walBytes : StoreBytes(laterWal);
        const std::optional<WalGrowth> growth = walGrowthSince(later, index);
        if (!growth) {
            return false;
        }
        return std::none_of(pagesRead.hashes.begin(), pagesRead.hashes.end(),
                            [&](const auto& page) {
                                return growth->pages.count(page.first) != 0 ||
                                       page.first > growth->smallestDatabasePages;
                            });
    }

    // Without a commit in the WAL when the read began, a writer may have committed into a new
    // WAL, checkpointed it and emptied it again, all during the read, leaving no frame to tell
    // it by: the pages read are then read again, after the WAL was looked at, and must not have
    // changed. Any checkpoint that has not ended by then still has its frames in the WAL.
    static bool databaseKeptThePages(const StoreBytes& databaseBytes, uint32_t pageSize,
                                     const PagesRead& pagesRead) {
        std::string page(pageSize, '\0');
        for (const auto& [number, hash] : pagesRead.hashes) {
            if (hash == 0) {
                continue;
            }
            if (!databaseBytes.readExactly(uint64_t{number - 1} * pageSize, page.data(),
                                           page.size()) ||
                pageHash(page) != hash) {
                return false;
            }
        }
        return true;
    }

    bool journalKeptTheView(const StoreBytes& databaseBytes, std::string_view counterBefore) {
        DatabaseHeader header{};
        return databaseBytes.readExactly(0, header.data(), header.size()) &&
               changeCounterOf(header) == counterBefore && !hotJournal(m_path + u"-journal");
    }

    std::u16string m_path;
    const Clock::time_point& m_deadline;
    const TitleTest& m_titleMayMatch;
    const LinkTest& m_linkMayMatch;
    Clock::time_point m_copyFrom;
    StoreCopy m_copy;  // kept from one try to the next, so that its memory is used again
    int m_thrownAway = 0;
    bool m_copyFits = true;
};

}  // namespace

PlacesRead readPlacesFile(std::u16string_view path, const StoreLinkVisitor& visitor,
                          const std::function<void()>& scanBegins, const TitleTest& titleMayMatch,
                          const LinkTest& linkMayMatch) {
    if (!platform::nativePath(path)) {
        return PlacesRead::CannotOpen;
    }
    if (scanBegins) {
        scanBegins();
    }
    const Clock::time_point deadline = Clock::now() + kReadBudget;
    StoreTry store(path, deadline, titleMayMatch, linkMayMatch);
    bool changed = false;
    try {
        for (;;) {
            HeldLinks links;
            const std::optional<PlacesRead> read = store.read(links);
            if (read) {
                if (*read == PlacesRead::Whole) {
                    links.handTo(visitor);
                }
                // A try cut short by the deadline after others were thrown away was kept from
                // its view by the writer, not by the store.
                return *read == PlacesRead::BeyondBounds && changed ? PlacesRead::Busy : *read;
            }
            changed = true;
            if (Clock::now() + kPauseBetweenTries >= deadline) {
                return PlacesRead::Busy;
            }
            std::this_thread::sleep_for(kPauseBetweenTries);
        }
    } catch (const std::bad_alloc&) {
        return PlacesRead::OutOfMemory;
    }
}

std::u16string_view whyNotRead(PlacesRead read) {
    switch (read) {
        case PlacesRead::Whole:
            return {};
        case PlacesRead::CannotOpen:
            return msg::kStoreCannotBeOpened;
        case PlacesRead::Damaged:
            return msg::kStoreDamaged;
        case PlacesRead::Foreign:
            return msg::kStoreForeign;
        case PlacesRead::Busy:
            return msg::kStoreBusy;
        case PlacesRead::BeyondBounds:
            return msg::kStoreBeyondBounds;
        case PlacesRead::OutOfMemory:
            return msg::kStoreOutOfMemory;
    }
    return {};
}

namespace {

// Where the search is by name, a bookmark whose title does not match is left before its address
// is looked up; otherwise every bookmark's address is needed.
TitleTest titleDecides(const CandidateCollector& collector) {
    if (modMain.SearchMode != OPT_BY_NAME) {
        return {};
    }
    return [&collector](std::string_view title) {
        return platform::isAscii(title) ? collector.matchesEncoded(title, {})
                                        : collector.matches(platform::fromUtf8(title), {});
    };
}

// Otherwise the address decides with the title, by the same match test the bookmark meets when
// it is offered: one that cannot match is never held.
LinkTest linkDecides(const CandidateCollector& collector) {
    if (modMain.SearchMode == OPT_BY_NAME) {
        return {};
    }
    return [&collector](std::string_view title, std::string_view address) {
        return platform::isAscii(title) && platform::isAscii(address)
                   ? collector.matchesEncoded(title, address)
                   : collector.matches(platform::fromUtf8(title), platform::fromUtf8(address));
    };
}

}  // namespace

void readPlacesStore(std::u16string_view path, std::u16string_view parsingLine,
                     CandidateCollector& collector) {
    const CandidateCollector::Mark mark = collector.mark();
    PlacesRead read = PlacesRead::CannotOpen;
    // The line waits until the whole store has been read, but its stamp tells when the scan
    // began.
    std::u16string parsingStamp;
    guardStep([&] {
        read = readPlacesFile(
            path,
            [&](std::string_view title, std::string_view address) {
                offerStoreLink(title, address, collector);
            },
            [&] {
                if (debugLogOn()) {
                    parsingStamp = clockStamp();
                }
            },
            titleDecides(collector), linkDecides(collector));
    });
    if (read == PlacesRead::Whole) {
        guardStep([&] { subDebug(LOG_BEGIN, std::u16string(parsingLine) + parsingStamp); });
        return;
    }
    collector.rollBack(mark);
    guardStep([&] {
        subDebug(LOG_INFO, std::u16string(msg::kStoreNotRead) + std::u16string(path) +
                               std::u16string(whyNotRead(read)));
    });
}

bool readPlacesBytes(std::string_view database, std::string_view wal,
                     const StoreLinkVisitor& visitor) {
    const Clock::time_point deadline = Clock::now() + kReadBudget;
    const StoreBytes walBytes(wal);
    WalIndex index;
    try {
        if (indexWal(walBytes, index) != WalScan::Indexed) {
            return false;
        }
        HeldLinks links;
        DatabaseHeader header{};
        const StoreBytes databaseBytes(database);
        const uint32_t pageSize =
            databaseBytes.readExactly(0, header.data(), header.size()) ? pageSizeOf(header) : 0;
        if (readSnapshot({databaseBytes, &index, walBytes, nullptr, pageSize}, deadline, links) !=
            PlacesRead::Whole) {
            return false;
        }
        links.handTo(visitor);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace wendrel
