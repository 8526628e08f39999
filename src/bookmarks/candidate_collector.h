#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bookmarks/bookmark_list.h"
#include "bookmarks/query_bytes.h"

namespace wendrel {

// What every source of one search shares: the query, the candidate list with its spare slot,
// the match test and the add step.
class CandidateCollector {
  public:
    // Takes the query already folded to lower case and the search's SearchMode, and resets the
    // list to its spare slot.
    CandidateCollector(std::u16string query, int16_t searchMode, BookmarkList& candidates);

    const std::u16string& query() const { return m_query; }
    int16_t searchMode() const { return m_searchMode; }
    // The bytes every field that holds the query holds, for a scan that looks for them first.
    const QueryBytes& queryBytes() const { return m_queryBytes; }

    // True when the field, folded to lower case, holds the query; an empty field never does.
    bool containsQuery(std::u16string_view field) const;
    // The same test on a field still in the system code page.
    bool containsQueryEncoded(std::string_view field) const;

    // The match test by SearchMode: the name text, the address, or either. Under OPT_BY_NAME the
    // address is not looked at; any other SearchMode matches nothing.
    bool matches(std::u16string_view nameText, std::u16string_view address) const;

    // The same test on fields still in the system code page: the answer is the one matches()
    // gives for the decoded fields, but a field of plain ASCII is searched without decoding.
    bool matchesEncoded(std::string_view nameText, std::string_view address) const;
    // True when matchesEncoded() on fields in valid UTF-8 gives the answer matches() gives for
    // them decoded: the query is plain ASCII without "i" or "k", the only letters that
    // characters beyond ASCII fold onto.
    bool matchesUtf8AsBytes() const { return m_queryIsAscii && !m_queryHasWideFoldedLetter; }

    // The add step: records the find and writes the bookmark into the spare slot, which grows a
    // new one. Without an address the slot's URL stays empty.
    void add(std::u16string_view name, std::optional<std::u16string_view> url,
             const BookmarkPlace* place = nullptr);
    // The same for fields of plain ASCII, kept as they stand.
    void addAscii(std::string_view name, std::string_view url,
                  const BookmarkPlace* place = nullptr);
    // The same for fields still in the system code page, decoded unless they are plain ASCII.
    void addEncoded(std::string_view name, std::string_view url,
                    const BookmarkPlace* place = nullptr);
    // Where the bookmarks added next with it sit: their folder and source, kept with the list.
    const BookmarkPlace* place(std::u16string_view folder, const BookmarkSource* source) {
        return m_candidates.makePlace(folder, source);
    }
    // Where the bookmarks added from now on without a place of their own sit; null, nowhere.
    void placeAdds(const BookmarkPlace* place) { m_place = place; }

    // The add step for Bookmarks begin to end of another collector's list, in their order, as
    // if each had been added here; their units are shared, not copied.
    void addFrom(const BookmarkList& found, size_t begin, size_t end);

    bool found() const { return m_found; }

    // Where the list stands, so that a file found unreadable halfway leaves nothing behind.
    struct Mark {
        size_t listSize;  // not "slots", which Qt keeps as a word of its own
        bool found;
    };
    Mark mark() const { return {m_candidates.size(), m_found}; }
    // Drops every Bookmark added since the mark, leaving an empty spare slot.
    void rollBack(const Mark& mark);

    // Cuts the spare slot off, leaving exactly the matches.
    void finish();

  private:
    bool bytesContainAsciiQuery(std::string_view field) const;

    std::u16string m_query;
    int16_t m_searchMode;
    bool m_queryIsAscii;
    bool m_queryHasWideFoldedLetter;
    std::array<uint32_t, 256> m_skips;  // for an ASCII query
    QueryBytes m_queryBytes;
    BookmarkList& m_candidates;
    const BookmarkPlace* m_place = nullptr;
    bool m_found = false;
};

}  // namespace wendrel
