#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "diag/debug_log.h"
#include "diag/log_messages.h"
#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "sources/netscape_reader.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 20s;

// Holds every read made off the test's thread (the cache's whole reads) until opened.
class Gate {
  public:
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait_for(lock, kBound, [&] { return m_open; });
    }
    void open() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool arrivedWithin(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kBound, [&] { return m_arrived >= count; });
    }
    int arrived() {
        const std::lock_guard lock(m_mutex);
        return m_arrived;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_arrived = 0;
};

// What one read of the file offered and the lines it wrote, their stamps left out.
struct Offered {
    std::vector<std::u16string> names;
    std::vector<std::u16string> lines;
    bool operator==(const Offered&) const = default;
};

std::vector<std::u16string> withoutStamps(std::vector<std::u16string> lines) {
    for (std::u16string& line : lines) {
        const size_t close = line.find(u"] ");
        line = line.substr(0, 2) + (close == std::u16string::npos ? line : line.substr(close + 2));
        for (const std::u16string_view literal :
             {msg::kParsingNetscapeFile, msg::kNetscapeFileParsed}) {
            if (line.substr(2).starts_with(literal)) {
                line = line.substr(0, 2 + literal.size());
            }
        }
    }
    return lines;
}

class StoreCacheReads : public ::testing::Test {
  protected:
    void write(const std::string& title) {
        folder.write(
            "ns.html",
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"http://a.example/\">" +
                title + "</A>\n<DT><A HREF=\"http://b.example/\">other news</A>\n</DL>\n");
    }

    // Through the cache, or afresh without it, on the test's thread with a log of its own.
    Offered search(StoreCache* cache) {
        BookmarkList list;
        CandidateCollector collector(u"news", OPT_BY_NAME, list);
        DebugLog log(true, DebugLog::Delivery::Held);
        const CurrentLog current(log);
        if (cache) {
            cache->offer(path, netscapeLines(), nullptr, collector, read);
        } else {
            read(collector);
        }
        collector.finish();
        Offered offered{{}, withoutStamps(log.takeLines())};
        for (const Bookmark& bookmark : list) {
            offered.names.push_back(bookmark.Name);
        }
        return offered;
    }

    test::TempFolder folder;
    const std::u16string path = folder.programPath("ns.html");
    const std::thread::id testThread = std::this_thread::get_id();
    Gate gate;
    std::atomic<int> readsHere{0};
    std::atomic<bool> wholeReadWritesMore{false};
    const StoreCache::Read read = [this](CandidateCollector& into) {
        if (std::this_thread::get_id() == testThread) {
            ++readsHere;
        } else {
            gate.pass();
            if (wholeReadWritesMore) {
                subDebug(LOG_INFO, u"a line of the whole read's own");
            }
        }
        readNetscapeFile(path, into);
    };
};

// A search right after a change, while the whole read of the store is still running, reads the
// store as afresh; the whole read that began before the change is dropped, and the next one
// keeps the store for the search after it.
TEST_F(StoreCacheReads, ASearchDuringAWholeReadReadsAfreshAndAStoreChangedMeanwhileIsNotKept) {
    StoreCache cache;
    write("news one");
    EXPECT_EQ(search(&cache), search(nullptr));
    ASSERT_TRUE(gate.arrivedWithin(1));

    write("news two, longer");
    const Offered afterChange = search(nullptr);
    EXPECT_EQ(search(&cache), afterChange);
    EXPECT_EQ(afterChange.names.front(), u"news two, longer");
    EXPECT_EQ(cache.held().stores, 0u);

    gate.open();
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
    EXPECT_EQ(gate.arrived(), 1) << "one whole read at a time for one store";
    EXPECT_EQ(cache.held().stores, 0u) << "read whole before the change";

    EXPECT_EQ(search(&cache), afterChange);
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
    EXPECT_EQ(gate.arrived(), 2);
    EXPECT_EQ(cache.held().stores, 1u);

    const int before = readsHere;
    EXPECT_EQ(search(&cache), afterChange);
    EXPECT_EQ(readsHere, before) << "searched where it was kept";
}

// A whole read that writes a line a whole read does not keeps nothing, none of its lines reaches
// the search, and the store is not read whole again until it changes.
TEST_F(StoreCacheReads, AStoreAWholeReadCouldNotKeepIsReadWholeAgainOnlyOnceChanged) {
    StoreCache cache;
    gate.open();
    wholeReadWritesMore = true;
    write("news one");
    const Offered afresh = search(nullptr);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(search(&cache), afresh);
        ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
    }
    EXPECT_EQ(gate.arrived(), 1);
    EXPECT_EQ(cache.held().stores, 0u);

    write("news two, longer");
    wholeReadWritesMore = false;
    EXPECT_EQ(search(&cache), search(nullptr));
    ASSERT_TRUE(cache.wholeReadsDoneWithin(kBound));
    EXPECT_EQ(gate.arrived(), 2);
    EXPECT_EQ(cache.held().stores, 1u);
}

// The cache ends its whole reads with it: one held at the gate is waited for, none outlives it.
TEST_F(StoreCacheReads, EndsWithItsWholeReads) {
    write("news one");
    std::thread opener;
    {
        StoreCache cache;
        search(&cache);
        ASSERT_TRUE(gate.arrivedWithin(1));
        opener = std::thread([this] { gate.open(); });
    }
    opener.join();
    EXPECT_EQ(gate.arrived(), 1);
}

}  // namespace
}  // namespace wendrel
