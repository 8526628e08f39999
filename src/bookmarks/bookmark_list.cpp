#include "bookmarks/bookmark_list.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "bookmarks/stretches.h"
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

// Units are written into blocks that never move, so a FieldText stays valid while its room
// lives. Emptying the room keeps the blocks its last filling used and gives back the rest.
class BookmarkList::UnitRoom {
  public:
    char* allocate(size_t bytes, size_t alignment) {
        m_used = (m_used + alignment - 1) / alignment * alignment;
        if (m_inUse == 0 || m_used + bytes > m_blocks[m_inUse - 1].size) {
            startBlock(bytes);
        }
        char* at = m_blocks[m_inUse - 1].bytes.get() + m_used;
        m_used += bytes;
        return at;
    }

    void reset() {
        m_blocks.resize(m_inUse);
        m_inUse = 0;
        m_used = 0;
    }

  private:
    static constexpr size_t kBlockBytes = size_t{1} << 20;

    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };

    // The next kept block where the field fits, else a new one; a field larger than a block
    // gets one of its own.
    void startBlock(size_t bytes) {
        if (m_inUse == m_blocks.size() || m_blocks[m_inUse].size < bytes) {
            const size_t size = std::max(kBlockBytes, bytes);
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_inUse),
                            Block{std::unique_ptr<char[]>(new char[size]), size});
        }
        ++m_inUse;
        m_used = 0;
    }

    std::vector<Block> m_blocks;
    size_t m_inUse = 0;  // blocks written since the last reset, the last one being filled
    size_t m_used = 0;   // bytes of the last one
};

namespace {

using UnitRoom = BookmarkList::UnitRoom;

// Rooms no list refers to any more, kept for the next list that needs room: the two lists of
// a search take turns with two rooms.
struct RoomPool {
    static constexpr size_t kRoomsKept = 2;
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

void BookmarkList::append(std::u16string_view name, std::u16string_view url) {
    const FieldText storedName = stored(name);
    m_records.push_back({storedName, stored(url)});
}

void BookmarkList::appendAscii(std::string_view name, std::string_view url) {
    const FieldText storedName = storedAscii(name);
    m_records.push_back({storedName, storedAscii(url)});
}

void BookmarkList::appendCopy(const BookmarkList& other, size_t i) {
    const Record record = other.m_records[i];
    const FieldText storedName = stored(record.name);
    m_records.push_back({storedName, stored(record.url)});
}

void BookmarkList::appendShared(const BookmarkList& other, size_t i) {
    keepRoomsOf(other);
    const Record record = other.m_records[i];
    m_records.push_back(record);
}

void BookmarkList::appendShared(const BookmarkList& other, std::span<const size_t> places) {
    // Fewer records than this are written faster by one thread than by starting others.
    constexpr size_t kRecordsPerStretch = 50000;
    constexpr size_t kMostStretches = 8;
    // In another list's order the records lie scattered: asking for one a few places ahead
    // lets the wait for it overlap the copy of the present one.
    constexpr size_t kLookAhead = 16;
    keepRoomsOf(other);
    const size_t start = m_records.size();
    m_records.resize(start + places.size());
    inStretches(places.size(), stretchCount(places.size(), kRecordsPerStretch, kMostStretches),
                [&](size_t, size_t from, size_t to) {
                    for (size_t k = from; k < to; ++k) {
                        if (k + kLookAhead < to) {
                            other.prefetch(places[k + kLookAhead]);
                        }
                        m_records[start + k] = other.m_records[places[k]];
                    }
                });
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
    if (m_room && m_room.use_count() == 1) {
        m_room->reset();
    } else {
        // Another list still refers to these units: they stay, and the next write takes room
        // of its own.
        m_room.reset();
    }
}

bool operator==(const BookmarkList& a, const BookmarkList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a.name(i) == b.name(i)) || !(a.url(i) == b.url(i))) {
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
}

}  // namespace wendrel
