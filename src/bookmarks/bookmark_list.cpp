#include "bookmarks/bookmark_list.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "bookmarks/joined_threads.h"
#include "platform/ascii.h"

namespace wendrel {

std::u16string FieldText::text() const {
    return visit([](auto units) { return std::u16string(units.begin(), units.end()); });
}

bool operator==(const FieldText& a, const FieldText& b) {
    if (a.size() != b.size()) {
        return false;
    }
    return a.visit([&](auto unitsA) {
        return b.visit([&](auto unitsB) {
            return std::equal(unitsA.begin(), unitsA.end(), unitsB.begin(),
                              [](auto x, auto y) { return static_cast<char16_t>(x) == y; });
        });
    });
}

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;

struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size;
};

// Blocks no room uses, kept for the next room that fills one: the rooms of a search's threads
// fill by different amounts from one search to the next, and blocks kept by each room would
// add up.
struct BlockPool {
    std::mutex lock;
    std::vector<std::unique_ptr<char[]>> blocks;
};

BlockPool& blockPool() {
    // Never destroyed: a room emptied at exit still gives its blocks back.
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

Block takeBlock(size_t bytes) {
    if (bytes > kBlockBytes) {
        return {std::unique_ptr<char[]>(new char[bytes]), bytes};
    }
    {
        BlockPool& pool = blockPool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (!pool.blocks.empty()) {
            Block block{std::move(pool.blocks.back()), kBlockBytes};
            pool.blocks.pop_back();
            return block;
        }
    }
    return {std::unique_ptr<char[]>(new char[kBlockBytes]), kBlockBytes};
}

// A block of a field larger than the usual block is let go.
void giveBackBlocks(std::vector<Block>& blocks) {
    BlockPool& pool = blockPool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    for (Block& block : blocks) {
        if (block.size == kBlockBytes) {
            pool.blocks.push_back(std::move(block.bytes));
        }
    }
    blocks.clear();
}

}  // namespace

// Units are written into blocks that never move, so a FieldText stays valid while its room
// lives. Emptying the room gives its blocks back for the next room that fills one.
class BookmarkList::UnitRoom {
  public:
    UnitRoom() = default;
    UnitRoom(const UnitRoom&) = delete;
    UnitRoom& operator=(const UnitRoom&) = delete;
    ~UnitRoom() { reset(); }

    char* allocate(size_t bytes, size_t alignment) {
        m_used = (m_used + alignment - 1) / alignment * alignment;
        if (m_blocks.empty() || m_used + bytes > m_blocks.back().size) {
            m_blocks.push_back(takeBlock(bytes));
            m_used = 0;
        }
        char* at = m_blocks.back().bytes.get() + m_used;
        m_used += bytes;
        return at;
    }

    void reset() {
        giveBackBlocks(m_blocks);
        m_used = 0;
    }

  private:
    std::vector<Block> m_blocks;  // the last one being filled
    size_t m_used = 0;            // bytes of the last one
};

namespace {

using UnitRoom = BookmarkList::UnitRoom;

// Rooms no list refers to any more, emptied, kept for the next list that needs room.
struct RoomPool {
    static constexpr size_t kRoomsKept = 20;
    std::mutex lock;
    std::vector<std::unique_ptr<UnitRoom>> rooms;
};

RoomPool& roomPool() {
    // Never destroyed: a list that outlives the others at exit still gives its room back.
    static RoomPool* const pool = new RoomPool;
    return *pool;
}

void giveBack(UnitRoom* given) {
    std::unique_ptr<UnitRoom> room(given);
    room->reset();
    RoomPool& pool = roomPool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.rooms.size() < RoomPool::kRoomsKept) {
        pool.rooms.push_back(std::move(room));
    }
}

std::shared_ptr<UnitRoom> takeRoom() {
    std::unique_ptr<UnitRoom> room;
    {
        RoomPool& pool = roomPool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (!pool.rooms.empty()) {
            room = std::move(pool.rooms.back());
            pool.rooms.pop_back();
        }
    }
    if (!room) {
        room = std::make_unique<UnitRoom>();
    }
    room->reset();
    return std::shared_ptr<UnitRoom>(room.release(), giveBack);
}

}  // namespace

BookmarkList::BookmarkList(std::initializer_list<Bookmark> bookmarks) {
    reserve(bookmarks.size());
    for (const Bookmark& bookmark : bookmarks) {
        push_back(bookmark);
    }
}

BookmarkList::BookmarkList(const BookmarkList& other) {
    *this = other;
}

BookmarkList& BookmarkList::operator=(const BookmarkList& other) {
    if (this != &other) {
        clear();
        reserve(other.size());
        for (size_t i = 0; i < other.size(); ++i) {
            appendCopy(other, i);
        }
    }
    return *this;
}

BookmarkList::~BookmarkList() = default;

Bookmark BookmarkList::operator[](size_t i) const {
    const BookmarkPlace* at = place(i);
    return {name(i).text(), url(i).text(), at ? at->folder.text() : std::u16string(),
            at ? at->source : nullptr};
}

void BookmarkList::push_back(const Bookmark& bookmark) {
    const bool placed = !bookmark.Folder.empty() || bookmark.Source;
    append(bookmark.Name, bookmark.URL,
           placed ? makePlace(bookmark.Folder, bookmark.Source) : nullptr);
}

void BookmarkList::append(std::u16string_view name, std::u16string_view url,
                          const BookmarkPlace* place) {
    const FieldText storedName = stored(name);
    m_records.push_back({storedName, stored(url), place});
}

void BookmarkList::appendAscii(std::string_view name, std::string_view url,
                               const BookmarkPlace* place) {
    const FieldText storedName = storedAscii(name);
    m_records.push_back({storedName, storedAscii(url), place});
}

const BookmarkPlace* BookmarkList::makePlace(std::u16string_view folder,
                                             const BookmarkSource* source) {
    const FieldText storedFolder = stored(folder);
    void* at = ownRoom().allocate(sizeof(BookmarkPlace), alignof(BookmarkPlace));
    return new (at) BookmarkPlace{storedFolder, source};
}

// The places stay shared with the other list, whose room is kept for them.
void BookmarkList::appendCopy(const BookmarkList& other, size_t i) {
    const Record record = other.m_records[i];
    if (record.place) {
        keepRoomsOf(other);
    }
    const FieldText storedName = stored(record.name);
    m_records.push_back({storedName, stored(record.url), record.place});
}

void BookmarkList::appendShared(const BookmarkList& other, size_t i) {
    keepRoomsOf(other);
    const Record record = other.m_records[i];
    m_records.push_back(record);
}

void BookmarkList::appendShared(const BookmarkList& other, std::span<const size_t> places) {
    // Fewer records than this are written faster by one thread than by starting others.
    constexpr size_t kRecordsPerPart = 50000;
    constexpr size_t kMostParts = 8;
    // In another list's order the records lie scattered: asking for one a few places ahead
    // lets the wait for it overlap the copy of the present one.
    constexpr size_t kLookAhead = 16;
    keepRoomsOf(other);
    const size_t start = m_records.size();
    m_records.resize(start + places.size());
    runOverRanges(places.size(), partsWorth(places.size(), kRecordsPerPart, kMostParts),
                  [&](size_t, size_t from, size_t to) {
                      for (size_t k = from; k < to; ++k) {
                          if (k + kLookAhead < to) {
                              other.prefetch(places[k + kLookAhead]);
                          }
                          m_records[start + k] = other.m_records[places[k]];
                      }
                  });
}

void BookmarkList::appendShared(const BookmarkList& other, size_t begin, size_t end) {
    keepRoomsOf(other);
    m_records.insert(m_records.end(), other.m_records.begin() + static_cast<std::ptrdiff_t>(begin),
                     other.m_records.begin() + static_cast<std::ptrdiff_t>(end));
}

void BookmarkList::setUrl(size_t i, std::u16string_view url) {
    m_records[i].url = stored(url);
}

void BookmarkList::truncate(size_t count) {
    m_records.resize(std::min(count, m_records.size()));
}

void BookmarkList::clear() {
    m_records.clear();
    m_keptRooms.clear();
    m_holders.clear();
    if (m_room && m_room.use_count() == 1) {
        m_room->reset();
    } else {
        // Another list still refers to these units: they stay, and the next write takes room
        // of its own.
        m_room.reset();
    }
}

namespace {

bool samePlace(const BookmarkList& a, const BookmarkList& b, size_t i) {
    const BookmarkPlace* placeA = a.place(i);
    const BookmarkPlace* placeB = b.place(i);
    if (!placeA || !placeB) {
        const BookmarkPlace* only = placeA ? placeA : placeB;
        return !only || (only->folder.empty() && !only->source);
    }
    return placeA->folder == placeB->folder && placeA->source == placeB->source;
}

}  // namespace

bool operator==(const BookmarkList& a, const BookmarkList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a.name(i) == b.name(i)) || !(a.url(i) == b.url(i)) || !samePlace(a, b, i)) {
            return false;
        }
    }
    return true;
}

BookmarkList::UnitRoom& BookmarkList::ownRoom() {
    if (!m_room) {
        m_room = takeRoom();
    }
    return *m_room;
}

// A field of plain ASCII is kept one byte a unit whichever way it arrives.
FieldText BookmarkList::stored(std::u16string_view field) {
    if (field.empty()) {
        return FieldText{};
    }
    if (platform::isAscii(field)) {
        char* units = ownRoom().allocate(field.size(), 1);
        std::copy(field.begin(), field.end(), units);
        return FieldText(std::string_view(units, field.size()));
    }
    auto* units = reinterpret_cast<char16_t*>(
        ownRoom().allocate(field.size() * sizeof(char16_t), alignof(char16_t)));
    std::copy(field.begin(), field.end(), units);
    return FieldText(std::u16string_view(units, field.size()));
}

FieldText BookmarkList::storedAscii(std::string_view field) {
    if (field.empty()) {
        return FieldText{};
    }
    char* units = ownRoom().allocate(field.size(), 1);
    std::memcpy(units, field.data(), field.size());
    return FieldText(std::string_view(units, field.size()));
}

FieldText BookmarkList::stored(const FieldText& field) {
    return field.isAscii() ? storedAscii(field.ascii()) : stored(field.wide());
}

void BookmarkList::keepUnitsOf(std::shared_ptr<const void> holder) {
    if (holder && std::find(m_holders.begin(), m_holders.end(), holder) == m_holders.end()) {
        m_holders.push_back(std::move(holder));
    }
}

void BookmarkList::keepRoomsOf(const BookmarkList& other) {
    const auto keep = [this](const std::shared_ptr<UnitRoom>& room) {
        if (room && room != m_room &&
            std::find(m_keptRooms.begin(), m_keptRooms.end(), room) == m_keptRooms.end()) {
            m_keptRooms.push_back(room);
        }
    };
    keep(other.m_room);
    for (const std::shared_ptr<UnitRoom>& room : other.m_keptRooms) {
        keep(room);
    }
    for (const std::shared_ptr<const void>& holder : other.m_holders) {
        keepUnitsOf(holder);
    }
}

}  // namespace wendrel
