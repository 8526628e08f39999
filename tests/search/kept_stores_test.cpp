#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "diag/log_messages.h"
#include "search/search_run.h"
#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "sources/browser_profile.h"
#include "support/places_store.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;

// How long a test waits for the whole reads that keep its few small stores.
constexpr std::chrono::seconds kWholeReadsBound{20};

// The words the generated bookmarks and queries are made of: ASCII, some beyond it, a
// character reference, "i" and "k" (which characters beyond ASCII fold onto).
const std::vector<std::string> kWords = {"news",  "alpha", "Beta",  "kite", "Café", "straße",
                                         "NEWS",  "daily", "&amp;", "zeta", "ink",  "Ünïcode",
                                         "world", "mail",  "docs",  "new"};
const std::vector<std::u16string> kQueries = {u"news", u"a",     u"café", u"kite", u"new s",
                                              u"ink",  u"beta",  u"ß",    u"zz",   u"daily news",
                                              u"é",    u"world", u"&",    u"i"};

struct Link {
    std::string folder;
    std::string title;
    std::string url;
};

class Generator {
  public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    std::string words(size_t most) {
        std::string text;
        for (size_t n = below(most) + 1; n > 0; --n) {
            text += (text.empty() ? "" : " ") + kWords[below(kWords.size())];
        }
        return text;
    }
    Link link() {
        const std::vector<std::string> folders = {"", "Daily", "Left", "Mail news"};
        return {folders[below(folders.size())], below(9) == 0 ? "" : words(3),
                "http://" + words(2).substr(0, 12) + ".example/" + std::to_string(below(1000))};
    }
    std::vector<Link> links() {
        std::vector<Link> made;
        for (size_t n = below(40); n > 0; --n) {
            made.push_back(link());
        }
        return made;
    }

  private:
    std::mt19937 m_random;
};

std::string jsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    return quoted + "\"";
}

// The text formats, each link in its folder where the format has folders.
std::string netscapeText(const std::vector<Link>& links) {
    std::string text =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n";
    for (const Link& link : links) {
        const bool folder = !link.folder.empty();
        if (folder) {
            text += "<DT><H3>" + link.folder + "</H3>\n<DL><p>\n";
        }
        text += "<DT><A HREF=\"" + link.url + "\">" + link.title + "</A>\n";
        if (folder) {
            text += "</DL><p>\n";
        }
    }
    return text + "</DL><p>\n";
}

std::string operaText(const std::vector<Link>& links) {
    std::string text = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";
    for (const Link& link : links) {
        const bool folder = !link.folder.empty();
        if (folder) {
            text += "#FOLDER\n\tNAME=" + link.folder + "\n\n";
        }
        text += "#URL\n\tNAME=" + link.title + "\n\tURL=" + link.url + "\n\n";
        if (folder) {
            text += "-\n\n";
        }
    }
    return text;
}

std::string chromiumText(const std::vector<Link>& links) {
    std::string children;
    for (const Link& link : links) {
        std::string item = R"({"type":"url","name":)" + jsonText(link.title) + R"(,"url":)" +
                           jsonText(link.url) + "}";
        if (!link.folder.empty()) {
            item = R"({"type":"folder","name":)" + jsonText(link.folder) + R"(,"children":[)" +
                   item + "]}";
        }
        children += (children.empty() ? "" : ",") + item;
    }
    return R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bar","children":[)" + children +
           R"(]},"other":{"type":"folder","name":"Other","children":[]}},"version":1})";
}

enum class Kind { Netscape, Opera, Chromium };

std::string textOf(Kind kind, const std::vector<Link>& links) {
    switch (kind) {
        case Kind::Netscape:
            return netscapeText(links);
        case Kind::Opera:
            return operaText(links);
        case Kind::Chromium:
            return chromiumText(links);
    }
    return {};
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites bytes in the middle at the same size and sets the modification time back, so that
// only the status-change time tells.
void rewriteMiddleKeepingTime(const fs::path& file, Generator& random) {
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string bytes = readFile(file);
    if (bytes.size() < 4) {
        return;
    }
    for (size_t at = bytes.size() / 2; at < bytes.size(); ++at) {
        if (bytes[at] >= 'a' && bytes[at] <= 'z') {
            bytes[at] = static_cast<char>('a' + random.below(26));
            break;
        }
    }
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// One text store and the ways it may change.
struct TextStore {
    Kind kind;
    fs::path file;
};

void changeTextStore(const TextStore& store, Generator& random) {
    switch (random.below(5)) {
        case 0:  // edited in place
            writeFile(store.file, textOf(store.kind, random.links()));
            break;
        case 1: {  // replaced by a rename
            const fs::path made = store.file.string() + ".new";
            writeFile(made, textOf(store.kind, random.links()));
            fs::rename(made, store.file);
            break;
        }
        case 2: {  // cut short
            const uintmax_t size = fs::file_size(store.file);
            fs::resize_file(store.file, size == 0 ? 0 : random.below(size));
            break;
        }
        case 3:
            rewriteMiddleKeepingTime(store.file, random);
            break;
        default:  // left as it is
            break;
    }
}

// Firefox's store, held open by its writer, its changes in the WAL until a checkpoint.
void changePlaces(test::PlacesStore& places, Generator& random, int& position) {
    switch (random.below(5)) {
        case 0:
        case 1: {
            const Link link = random.link();
            places.addBookmark(test::PlacesStore::kMenu, position++, link.title, link.url);
            break;
        }
        case 2:
            places.exec("UPDATE moz_bookmarks SET title = 'news of " +
                        std::to_string(random.below(100)) +
                        "' WHERE id = (SELECT max(id) FROM "
                        "moz_bookmarks WHERE type = 1)");
            break;
        case 3:
            places.checkpoint();
            break;
        default:
            places.exec(
                "DELETE FROM moz_bookmarks WHERE id = (SELECT min(id) FROM "
                "moz_bookmarks WHERE type = 1 AND id > 10)");
            break;
    }
}

// A Favorites tree and the ways it may change: shortcut files added, removed, renamed and
// edited in place with their time set back, folders added, removed, renamed and moved, the
// whole tree replaced, and the watch's events taken as lost.
class FavoritesTree {
  public:
    FavoritesTree(fs::path top, Generator& random) : m_top(std::move(top)), m_random(random) {
        fs::create_directories(m_top / "Sub");
        for (int i = 0; i < 30; ++i) {
            addShortcut();
        }
        for (int i = 0; i < 3; ++i) {
            addFolder();
        }
    }

    const fs::path& top() const { return m_top; }

    void change(StoreCache& cache) {
        switch (m_random.below(10)) {
            case 0:
            case 1:
                addShortcut();
                break;
            case 2:
                removeOne(false);
                break;
            case 3:
                renameShortcut();
                break;
            case 4:
                if (const std::optional<fs::path> file = pick(false)) {
                    rewriteMiddleKeepingTime(*file, m_random);
                }
                break;
            case 5:
                addFolder();
                break;
            case 6:
                removeOne(true);
                break;
            case 7:
                moveFolder();
                break;
            case 8:
                replaceWhole();
                break;
            default:
                cache.loseTreeEvents();
                break;
        }
    }

  private:
    std::vector<fs::path> entries(bool folders) const {
        std::vector<fs::path> found;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(m_top, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory() == folders) {
                found.push_back(it->path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::optional<fs::path> pick(bool folder) {
        const std::vector<fs::path> found = entries(folder);
        if (found.empty()) {
            return std::nullopt;
        }
        return found[m_random.below(found.size())];
    }
    fs::path someFolder() { return pick(true).value_or(m_top); }
    std::string fileName() {
        const char* kinds[] = {".url", ".URL", ".url", ".txt"};
        return m_random.words(2) + std::to_string(m_random.below(1000)) + kinds[m_random.below(4)];
    }
    void addShortcut() {
        writeFile(someFolder() / fileName(), "[InternetShortcut]\r\nURL=http://" +
                                                 m_random.words(2).substr(0, 12) + ".example/" +
                                                 std::to_string(m_random.below(1000)) + "\r\n");
    }
    void addFolder() {
        const std::vector<std::string> names = {"Daily", "Left", "Mail news", "Café"};
        std::error_code error;
        fs::create_directories(someFolder() / (names[m_random.below(names.size())] +
                                               std::to_string(m_random.below(9))),
                               error);
    }
    void removeOne(bool folder) {
        if (const std::optional<fs::path> found = pick(folder); found && *found != m_top / "Sub") {
            std::error_code error;
            fs::remove_all(*found, error);
        }
    }
    void renameShortcut() {
        if (const std::optional<fs::path> file = pick(false)) {
            std::error_code error;
            fs::rename(*file, someFolder() / fileName(), error);
        }
    }
    void moveFolder() {
        const std::optional<fs::path> folder = pick(true);
        const fs::path into = someFolder();
        if (folder && *folder != m_top / "Sub" && !into.string().starts_with(folder->string())) {
            std::error_code error;
            fs::rename(*folder, into / ("moved" + std::to_string(m_random.below(100))), error);
        }
    }
    // Another tree renamed into the old one's place.
    void replaceWhole() {
        const fs::path made = m_top.string() + ".new";
        fs::create_directories(made / "Sub");
        fs::rename(m_top, m_top.string() + ".old");
        fs::rename(made, m_top);
        fs::remove_all(m_top.string() + ".old");
        for (int i = 0; i < 10; ++i) {
            addShortcut();
        }
    }

    fs::path m_top;
    Generator& m_random;
};

// The log lines, their dates and timed stamps left out.
std::vector<std::u16string> withoutStamps(const std::vector<std::u16string>& lines) {
    static const std::u16string_view timed[] = {
        msg::kParsingNetscapeFile,   msg::kNetscapeFileParsed,
        msg::kParsingOperaFile,      msg::kOperaFileParsed,
        msg::kStartMatrixSorting,    msg::kMatrixSortingDone,
        msg::kStartDirectoryReading, msg::kDirectoryReadingDone,
        msg::kStartUndupping,        msg::kUndupped};
    std::vector<std::u16string> result;
    for (const std::u16string& line : lines) {
        const size_t close = line.find(u"] ");
        std::u16string text =
            line.substr(0, 2) + (close == std::u16string::npos ? line : line.substr(close + 2));
        for (const std::u16string_view literal : timed) {
            if (text.substr(2).starts_with(literal)) {
                text = text.substr(0, 2 + literal.size());
            }
        }
        result.push_back(text);
    }
    return result;
}

struct Searched {
    SearchOutcome outcome;
    SearchLists lists;
};

Searched search(std::u16string_view text, const SearchSettings& settings) {
    Searched searched;
    DebugLog log(true, DebugLog::Delivery::Held);
    searched.outcome = subSearch(text, settings, log, searched.lists);
    return searched;
}

// Each Bookmark as one readable line: name, address, folder and the store it came from.
std::vector<std::string> bookmarksOf(const BookmarkList& list) {
    std::vector<std::string> lines;
    for (const Bookmark& bookmark : list) {
        lines.push_back(test::u8(bookmark.Name) + " | " + test::u8(bookmark.URL) + " | " +
                        test::u8(bookmark.Folder) + " | " +
                        (bookmark.Source ? test::u8(bookmark.Source->store) : ""));
    }
    return lines;
}

class KeptStores : public ::testing::Test {
  protected:
    void SetUp() override {
        netscape = {Kind::Netscape, folder.path() / "ns.html"};
        opera = {Kind::Opera, folder.path() / "op.adr"};
        chromium = {Kind::Chromium, folder.path() / "Bookmarks"};
        browserChromium = {Kind::Chromium, folder.path() / "profile" / "Bookmarks"};
        fs::create_directories(folder.path() / "profile");
        fs::create_directories(folder.path() / "ff");
        for (const TextStore* store : {&netscape, &opera, &chromium, &browserChromium}) {
            writeFile(store->file, textOf(store->kind, random.links()));
        }
        slotPlaces = std::make_unique<test::PlacesStore>(folder.path() / "places.sqlite");
        browserPlaces = std::make_unique<test::PlacesStore>(folder.path() / "ff" / "places.sqlite");
        for (int i = 0; i < 12; ++i) {
            changePlaces(*slotPlaces, random, slotPosition);
            changePlaces(*browserPlaces, random, browserPosition);
        }
        auto profiles = std::make_shared<FoundProfiles>();
        profiles->profiles.push_back(
            {nullptr, u"Work", test::toProgramPath(folder.path()), u"w", false, {}});
        profiles->stores.push_back(
            {0, ProfileStoreKind::Places, test::toProgramPath(browserPlaces->file()), {}});
        profiles->stores.push_back(
            {0, ProfileStoreKind::Bookmarks, test::toProgramPath(browserChromium.file), {}});
        settings.DoNetscape = settings.DoNetscapeEx = settings.DoOpera = settings.DoOperaEx =
            OPT_YES;
        settings.NetscapeMain = test::toProgramPath(netscape.file);
        settings.NetscapeAlt = test::toProgramPath(slotPlaces->file());
        settings.OperaMain = test::toProgramPath(opera.file);
        settings.OperaAlt = test::toProgramPath(chromium.file);
        settings.DoBrowsers = OPT_YES;
        settings.Profiles = profiles;
        favorites = std::make_unique<FavoritesTree>(folder.path() / "fav", random);
        settings.DoMSIE = settings.DoMSIEEx = OPT_YES;
        settings.MSIEMain = test::toProgramPath(favorites->top()) + u"\\";
        settings.MSIEAlt = test::toProgramPath(favorites->top() / "Sub") + u"\\";
    }

    void changeSomething(StoreCache& cache) {
        const size_t which = random.below(8);
        if (which >= 6) {
            favorites->change(cache);
        } else if (which < 4) {
            changeTextStore(
                *std::vector<TextStore*>{&netscape, &opera, &chromium, &browserChromium}[which],
                random);
        } else if (which == 4) {
            changePlaces(*slotPlaces, random, slotPosition);
        } else {
            changePlaces(*browserPlaces, random, browserPosition);
        }
    }

    // A search with random words, field and left-out folders, kept and afresh, must agree: at
    // times once the whole reads that keep the stores have ended, at times while they run.
    void searchBothWays(StoreCache& cache) {
        if (random.below(2) == 0) {
            ASSERT_TRUE(cache.wholeReadsDoneWithin(kWholeReadsBound));
        }
        SearchSettings asked = settings;
        const int16_t modes[] = {OPT_BY_NAME, OPT_BY_URL, OPT_BY_BOTH};
        asked.SearchMode = modes[random.below(3)];
        const int16_t sorts[] = {OPT_AS_SEARCHED, OPT_BY_NAME, OPT_BY_URL};
        asked.SortMode = sorts[random.below(3)];
        asked.EveryWord = random.below(2) == 0 ? OPT_YES : OPT_NO;
        if (random.below(3) == 0) {
            asked.LeftOut = {u"Left"};
        }
        const std::u16string query = kQueries[random.below(kQueries.size())];
        SearchSettings through = asked;
        through.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
        const Searched kept = search(query, through);
        const Searched afresh = search(query, asked);
        SCOPED_TRACE(test::u8(query));
        ASSERT_EQ(kept.outcome.found, afresh.outcome.found);
        EXPECT_EQ(bookmarksOf(kept.lists.Candidates), bookmarksOf(afresh.lists.Candidates));
        if (afresh.outcome.found) {
            EXPECT_EQ(bookmarksOf(kept.lists.Results), bookmarksOf(afresh.lists.Results));
        }
        EXPECT_EQ(withoutStamps(kept.outcome.logLines), withoutStamps(afresh.outcome.logLines));
    }

    void agreeOverRandomRounds(StoreCache& cache) {
        for (int round = 0; round < 150 && !HasFailure(); ++round) {
            SCOPED_TRACE(round);
            searchBothWays(cache);
            searchBothWays(cache);
            changeSomething(cache);
        }
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kWholeReadsBound));
        EXPECT_GT(cache.held().stores, 0u);
    }

    test::TempFolder folder;
    Generator random{20240531};
    TextStore netscape, opera, chromium, browserChromium;
    std::unique_ptr<test::PlacesStore> slotPlaces, browserPlaces;
    std::unique_ptr<FavoritesTree> favorites;
    int slotPosition = 0;
    int browserPosition = 0;
    SearchSettings settings;
};

TEST_F(KeptStores, AgreeWithReadingAfreshOverEditsRenamesTruncationsAndReplacements) {
    StoreCache cache;
    agreeOverRandomRounds(cache);
}

// Favorites trees told unchanged by their folders' and files' stamps, as where no watch can be set.
TEST_F(KeptStores, AgreeWithReadingAfreshWithoutWatchesOnTheirFolders) {
    StoreCache cache(StoreCache::kKeptFor, TreeCache::Watching::StampsAlone);
    agreeOverRandomRounds(cache);
}

TEST_F(KeptStores, SeeAFileRewrittenInItsMiddleWithItsTimeSetBack) {
    StoreCache cache;
    settings.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
    writeFile(netscape.file, netscapeText({{"", "aaaa news bbbb", "http://x.example/"}}));
    EXPECT_TRUE(search(u"news", settings).outcome.found);
    std::string bytes = readFile(netscape.file);
    bytes.replace(bytes.find("news"), 4, "nope");
    struct stat before {};
    ASSERT_EQ(::stat(netscape.file.c_str(), &before), 0);
    {
        std::fstream out(netscape.file, std::ios::binary | std::ios::in | std::ios::out);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, netscape.file.c_str(), times, 0), 0);
    settings.DoNetscapeEx = settings.DoOpera = settings.DoOperaEx = OPT_NO;
    settings.DoBrowsers = OPT_NO;
    const Searched after = search(u"nope", settings);
    ASSERT_TRUE(after.outcome.found);
    EXPECT_EQ(after.lists.Results[0].Name, u"aaaa nope bbbb");
}

// The lists of a search refer to the kept stores' text: they stay whole after every store
// they came from was read again and the cache, and the search's own cache, let go.
TEST_F(KeptStores, ListsOutliveTheStoresTheirBookmarksCameFrom) {
    auto cache = std::make_shared<StoreCache>();
    settings.Stores = cache;
    writeFile(netscape.file, netscapeText({{"Daily", "old news", "http://old.example/"}}));
    const Searched first = search(u"news", settings);
    ASSERT_TRUE(cache->wholeReadsDoneWithin(kWholeReadsBound));
    const Searched again = search(u"news", settings);
    ASSERT_TRUE(again.outcome.found);
    const std::vector<std::string> before = bookmarksOf(again.lists.Results);
    ASSERT_FALSE(before.empty());
    writeFile(netscape.file, netscapeText({{"Daily", "new news", "http://new.example/"}}));
    for (int i = 0; i < 6; ++i) {
        changeSomething(*cache);
    }
    search(u"news", settings);
    settings.Stores.reset();
    cache.reset();
    EXPECT_EQ(bookmarksOf(again.lists.Results), before);
    EXPECT_EQ(bookmarksOf(first.lists.Candidates), bookmarksOf(again.lists.Candidates));
}

TEST_F(KeptStores, AreLetGoOnceNotSearchedForTheirTime) {
    StoreCache cache(std::chrono::milliseconds(50));
    settings.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
    search(u"news", settings);
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kWholeReadsBound));
    EXPECT_GT(cache.held().stores, 0u);
    for (int tries = 0; tries < 400 && cache.held().stores > 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(cache.held().stores, 0u);
}

TEST_F(KeptStores, TakeAtMostTwiceTheirFieldsText) {
    StoreCache cache;
    settings.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
    std::vector<Link> many;
    for (int i = 0; i < 5000; ++i) {
        many.push_back(random.link());
    }
    writeFile(netscape.file, netscapeText(many));
    writeFile(chromium.file, chromiumText(many));
    search(u"news", settings);
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kWholeReadsBound));
    const StoreCache::Held held = cache.held();
    EXPECT_GE(held.stores, 4u);
    EXPECT_LE(held.bytes, 2 * held.textBytes);
}

size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Only the Favorites tree in use, so that what the cache holds is the tree's.
SearchSettings favoritesAlone(SearchSettings settings) {
    settings.DoMSIEEx = settings.DoNetscape = settings.DoNetscapeEx = settings.DoOpera =
        settings.DoOperaEx = settings.DoBrowsers = OPT_NO;
    return settings;
}

TEST_F(KeptStores, AFavoritesTreeLetGoClosesItsWatch) {
    const size_t before = openDescriptors();
    {
        StoreCache cache(std::chrono::milliseconds(50));
        SearchSettings asked = favoritesAlone(settings);
        asked.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
        search(u"a", asked);
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kWholeReadsBound));
        EXPECT_EQ(cache.held().stores, 1u);
        EXPECT_GT(openDescriptors(), before);
        for (int tries = 0; tries < 400 && cache.held().stores > 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(cache.held().stores, 0u);
        EXPECT_EQ(openDescriptors(), before);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(KeptStores, AFavoritesTreeTakesAtMostTwiceItsFieldsText) {
    for (int i = 0; i < 3000; ++i) {
        const fs::path in = favorites->top() / ("Folder " + std::to_string(i % 40));
        fs::create_directories(in);
        writeFile(in / (random.words(3) + std::to_string(i) + ".url"),
                  "[InternetShortcut]\r\nURL=http://" + random.words(2) + ".example/" +
                      std::to_string(i) + "\r\n");
    }
    StoreCache cache;
    SearchSettings asked = favoritesAlone(settings);
    asked.Stores = std::shared_ptr<StoreCache>(&cache, [](StoreCache*) {});
    for (const int16_t mode : {OPT_BY_NAME, OPT_BY_URL}) {
        asked.SearchMode = mode;
        search(u"news", asked);
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kWholeReadsBound));
        const StoreCache::Held held = cache.held();
        SCOPED_TRACE(mode);
        EXPECT_EQ(held.stores, 1u);
        EXPECT_LE(held.bytes, 2 * held.textBytes);
    }
}

}  // namespace
}  // namespace wendrel
