#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "bookmarks/candidate_collector.h"

namespace wendrel {

// Every internet shortcut of one Favorites pass as its walk met them, in the walk's order, each
// with its folder: the names of plain ASCII run together in one text, the addresses (once read)
// in another, the rest in UTF-16, so that a search looks for the query's bytes across the whole
// tree at once and offers what the walk would have offered.
class KeptTree {
  public:
    // From the list a walk of the start folder filled with every shortcut it met, their addresses
    // kept when asked (the walk read them), else left out; an empty optional when the list is not
    // one such walk's or too large to keep.
    static std::optional<KeptTree> of(std::u16string_view startFolder, const BookmarkList& every,
                                      bool withAddresses = false);

    size_t size() const { return m_records.size(); }
    // The full path of the shortcut file at position i, as the walk named it.
    std::u16string pathOf(size_t i) const;
    // True once every shortcut's address is held.
    bool holdsAddresses() const { return m_holdsAddresses; }
    // The same tree with the address of every shortcut read from its file now.
    KeptTree withAddresses() const;
    // The position of the shortcut file whose full path a Bookmark's name is; none for a path
    // not in the tree.
    std::optional<uint32_t> recordOf(const FieldText& path) const;
    // The address held for the shortcut at position i; none before the addresses are read.
    std::optional<std::u16string> addressOf(size_t i) const;

    // The memory the tree takes, and the size of its fields' text as it is held.
    size_t bytesHeld() const;
    size_t textBytes() const;

    // Offers the collector, in the walk's order, every shortcut that passes its match test, as
    // the walk does: the name less ".url", the address where SearchMode reads it (the tree must
    // hold the addresses then), the folder below the start, left-out folders passed over.
    void offerMatches(CandidateCollector& collector) const;

  private:
    // Where a field stands: in the ASCII text of its kind, or, its top bit set, in the UTF-16.
    struct Field {
        uint32_t at = 0;
        uint32_t size = 0;
    };
    struct Record {
        uint32_t folder = 0;  // in m_folders
        Field name;           // the entry's name, ".url" included
    };
    struct Folder {
        std::u16string below;  // "/" between folders, as the bookmarks show it; empty at the top
        std::u16string path;   // the full path the walk listed, with its final separator
    };
    static constexpr uint32_t kWide = uint32_t{1} << 31;

    Field store(std::u16string_view field, std::string& ascii);
    std::u16string_view wide(Field field) const;
    std::u16string text(const std::string& ascii, Field field) const;
    std::vector<uint32_t> candidates(const CandidateCollector& collector) const;
    template <typename FieldAt>
    void addHits(const std::string& text, const std::vector<uint32_t>& order, FieldAt fieldAt,
                 const QueryBytes& query, std::vector<uint32_t>& into) const;
    void addFolderHits(const CandidateCollector& collector, std::vector<uint32_t>& into) const;
    void index();
    void indexPaths(const std::vector<uint64_t>& hashes);
    bool keepAddress(const FieldText& address);
    bool isPathOf(uint32_t record, const FieldText& path) const;

    std::vector<Record> m_records;
    std::vector<Folder> m_folders;
    std::string m_names;
    std::string m_addresses;
    std::u16string m_wide;
    std::vector<Field> m_addressFields;  // by record, once the addresses are read
    // The records whose field of each kind is in its ASCII text, in its order; no names listed
    // while every name is.
    std::vector<uint32_t> m_byName;
    std::vector<uint32_t> m_byAddress;
    std::vector<uint32_t> m_wideRecords;
    // Each record's position plus one, in an open table by the hash of its full path; 0 is free.
    std::vector<uint32_t> m_byPath;
    bool m_everyNameAscii = true;
    bool m_holdsAddresses = false;
};

}  // namespace wendrel
