#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "bookmarks/candidate_collector.h"

namespace wendrel {

// Every bookmark of one store as a read handed them over, in the store's order, each with its
// folder and source, held compactly: the plain ASCII names run together in one text, the
// addresses in another, the other fields in UTF-16 in a third, so that a search looks for the
// query's bytes across a whole store at once.
class KeptStore {
  public:
    // The bookmarks of the list; an empty optional when the store is too large to keep.
    static std::optional<KeptStore> of(const BookmarkList& all);

    size_t size() const { return m_records.size(); }
    // The memory the store takes, and the size of its fields' text as it is held.
    size_t bytesHeld() const;
    size_t textBytes() const;

    // Offers the collector, in the store's order, every bookmark that passes its match test,
    // through its add step, each in a place of the collector's own like the one it was read
    // in: what the read would have offered. The candidates refer to the store's text, not a
    // copy of it, and keep it for as long as they do.
    void offerMatches(CandidateCollector& collector) const;

  private:
    // Where a field stands: in the ASCII text of its kind, or, its top bit set, in the UTF-16.
    struct Field {
        uint32_t at = 0;
        uint32_t size = 0;
    };
    struct Record {
        Field name;
        Field address;
        uint32_t place = 0;  // 0: none; else one past its index in m_places
    };
    struct Place {
        std::u16string folder;
        const BookmarkSource* source = nullptr;
    };
    // The fields' units, shared with the candidate lists that refer to them.
    struct Units {
        std::string names;
        std::string addresses;
        std::u16string wide;
    };
    static constexpr uint32_t kWide = uint32_t{1} << 31;
    // A candidate is a record's index, doubled, plus one when the match test must still decide.
    static constexpr uint32_t kUntested = 1;

    std::vector<uint32_t> candidates(const CandidateCollector& collector) const;
    void addHits(const std::string& text, const std::vector<uint32_t>& order, Field Record::*field,
                 const QueryBytes& query, uint32_t tested, std::vector<uint32_t>& into) const;
    void addFolderHits(const CandidateCollector& collector, std::vector<uint32_t>& into) const;
    FieldText text(Field field, const std::string& ascii) const;
    void offer(uint32_t candidate, CandidateCollector& collector,
               std::vector<const BookmarkPlace*>& places) const;

    std::vector<Record> m_records;
    std::vector<Place> m_places;
    std::shared_ptr<const Units> m_units;
    // The records whose name, or address, is not empty and in the ASCII text, in its order.
    std::vector<uint32_t> m_byName;
    std::vector<uint32_t> m_byAddress;
    // The records with a field beyond ASCII, which the query's bytes cannot tell.
    std::vector<uint32_t> m_wideRecords;
};

}  // namespace wendrel
