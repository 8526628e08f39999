#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark.h"

namespace wendrel {

// A name or an address as a list holds it: plain ASCII one byte a unit, any other text in
// UTF-16. Most fields are ASCII, and a million of them in UTF-16 strings would cost a search of
// everything twice the memory and an allocation each.
class FieldText {
  public:
    FieldText() = default;
    explicit FieldText(std::string_view ascii) : m_data(ascii.data()), m_size(ascii.size()) {}
    explicit FieldText(std::u16string_view wide)
        : m_data(wide.data()), m_size(wide.size() | kWide) {}

    size_t size() const { return static_cast<size_t>(m_size & ~kWide); }
    bool empty() const { return size() == 0; }
    bool isAscii() const { return (m_size & kWide) == 0; }
    std::string_view ascii() const { return {static_cast<const char*>(m_data), size()}; }
    std::u16string_view wide() const { return {static_cast<const char16_t*>(m_data), size()}; }

    // The units whichever way they are held: f(std::string_view) or f(std::u16string_view).
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return isAscii() ? visitor(ascii()) : visitor(wide());
    }

    std::u16string text() const;
    // Asks for the first units ahead of their use, for a walk over fields that lie apart.
    void prefetch() const { __builtin_prefetch(m_data); }
    // Equal units, whichever way each side holds them.
    friend bool operator==(const FieldText& a, const FieldText& b);

  private:
    static constexpr uint64_t kWide = uint64_t{1} << 63;

    const void* m_data = nullptr;
    uint64_t m_size = 0;  // the top bit tells UTF-16 units
};

// Where the bookmarks of one folder of one source sit: made once by the list that reads them,
// named by each of their records, and shared, never copied, by the lists that take them.
struct BookmarkPlace {
    FieldText folder;
    const BookmarkSource* source = nullptr;
};

// A list of Bookmarks, each one's fields held as FieldText in room shared by the whole list, so
// that a Bookmark costs its units and a small record. Reading a position gives a Bookmark of
// its own; the fields can be read in place as FieldText.
//
// A list may also take Bookmarks from another without copying their units (appendShared): it
// then keeps the other's room alive, and the other, once cleared, writes into fresh room. The
// room of a list that no one needs any more waits for the next list that needs room, so a
// repeat search writes into memory already in use.
class BookmarkList {
  public:
    class const_iterator;

    BookmarkList() = default;
    BookmarkList(std::initializer_list<Bookmark> bookmarks);
    BookmarkList(const BookmarkList& other);
    BookmarkList& operator=(const BookmarkList& other);
    BookmarkList(BookmarkList&&) noexcept = default;
    BookmarkList& operator=(BookmarkList&&) noexcept = default;
    ~BookmarkList();

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    FieldText name(size_t i) const { return m_records[i].name; }
    FieldText url(size_t i) const { return m_records[i].url; }
    // Null for a bookmark with neither a folder nor a source.
    const BookmarkPlace* place(size_t i) const { return m_records[i].place; }
    Bookmark operator[](size_t i) const;
    Bookmark back() const { return (*this)[size() - 1]; }
    // Asks for Bookmark i's record ahead of its use, for a walk in an order of its own.
    void prefetch(size_t i) const { __builtin_prefetch(&m_records[i]); }

    void push_back(const Bookmark& bookmark);
    void append(std::u16string_view name, std::u16string_view url,
                const BookmarkPlace* place = nullptr);
    // The same, for fields known to be plain ASCII.
    void appendAscii(std::string_view name, std::string_view url,
                     const BookmarkPlace* place = nullptr);
    // A place for bookmarks appended to this list, kept in its room; the folder's units are
    // copied, so the text may go once this returns.
    const BookmarkPlace* makePlace(std::u16string_view folder, const BookmarkSource* source);
    // Appends a Bookmark whose fields stay where they are: in memory that a holder given to
    // keepUnitsOf keeps alive.
    void appendHeld(const FieldText& name, const FieldText& url, const BookmarkPlace* place) {
        m_records.push_back({name, url, place});
    }
    // Keeps the holder, and so the units it holds, for as long as this list is not cleared.
    void keepUnitsOf(std::shared_ptr<const void> holder);
    // Appends a copy of Bookmark i of the other list.
    void appendCopy(const BookmarkList& other, size_t i);
    // Appends Bookmark i of the other list without copying its units; the other list's room
    // is kept alive for as long as this list is not cleared.
    void appendShared(const BookmarkList& other, size_t i);
    // The same for the Bookmarks at the places given, in that order, written in ranges on
    // several threads when there are many.
    void appendShared(const BookmarkList& other, std::span<const size_t> places);
    // The same for Bookmarks begin to end of the other list, in their order.
    void appendShared(const BookmarkList& other, size_t begin, size_t end);
    void setUrl(size_t i, std::u16string_view url);
    void swapPlaces(size_t a, size_t b) { std::swap(m_records[a], m_records[b]); }
    void pop_back() { m_records.pop_back(); }
    // Keeps the first count Bookmarks.
    void truncate(size_t count);
    void reserve(size_t count) { m_records.reserve(count); }
    // Empties the list and lets go of the room of every list it took Bookmarks from.
    void clear();

    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const BookmarkList& a, const BookmarkList& b);

    class UnitRoom;

  private:
    struct Record {
        FieldText name;
        FieldText url;
        const BookmarkPlace* place = nullptr;
    };

    FieldText stored(std::u16string_view field);
    FieldText storedAscii(std::string_view field);
    FieldText stored(const FieldText& field);
    void keepRoomsOf(const BookmarkList& other);
    UnitRoom& ownRoom();

    std::vector<Record> m_records;
    std::shared_ptr<UnitRoom> m_room;                    // where this list writes units
    std::vector<std::shared_ptr<UnitRoom>> m_keptRooms;  // other lists' rooms it refers to
    std::vector<std::shared_ptr<const void>> m_holders;  // what holds units it refers to
};

class BookmarkList::const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Bookmark;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Bookmark;

    const_iterator() = default;
    const_iterator(const BookmarkList* list, size_t at) : m_list(list), m_at(at) {}

    Bookmark operator*() const { return (*m_list)[m_at]; }
    Bookmark operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return ++m_at, *this; }
    const_iterator operator++(int) { return {m_list, m_at++}; }
    const_iterator& operator--() { return --m_at, *this; }
    const_iterator operator--(int) { return {m_list, m_at--}; }
    const_iterator& operator+=(difference_type n) { return m_at += n, *this; }
    const_iterator& operator-=(difference_type n) { return m_at -= n, *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
        return static_cast<difference_type>(a.m_at) - static_cast<difference_type>(b.m_at);
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
        return a.m_at <=> b.m_at;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.m_at == b.m_at;
    }

  private:
    const BookmarkList* m_list = nullptr;
    size_t m_at = 0;
};

inline BookmarkList::const_iterator BookmarkList::begin() const {
    return {this, 0};
}
inline BookmarkList::const_iterator BookmarkList::end() const {
    return {this, size()};
}

class AddressesAtHand;

// The two lists the main window owns: a search refills them and they keep their contents until
// the next one. Candidates stay in the order found (the sort orders their places) and each
// Bookmark kept for Results is shared with it, not copied.
// Results position i is entry i of the result list.
struct SearchLists {
    BookmarkList Candidates;
    BookmarkList Results;
    // The shortcut addresses the last search's kept Favorites trees hold; none without.
    std::shared_ptr<const AddressesAtHand> AtHand;
};

}  // namespace wendrel
