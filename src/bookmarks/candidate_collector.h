#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bookmarks/bookmark_list.h"
#include "bookmarks/folded_needle.h"
#include "bookmarks/left_out_folders.h"
#include "bookmarks/query_bytes.h"
#include "settings/option_codes.h"

namespace wendrel {

// How a search takes its query beyond SearchMode: as one fragment, or as words each of which a
// bookmark must hold (in its name or its folder by name, its address by address); and the
// folders whose bookmarks it leaves out, as the settings list them.
struct MatchScope {
    bool everyWord = false;
    std::vector<std::u16string> leftOut{};
};

// What every source of one search shares: the query, the candidate list with its spare slot,
// the match test and the add step.
class CandidateCollector {
  public:
    // Takes the query already folded to lower case and the search's SearchMode, and resets the
    // list to its spare slot.
    CandidateCollector(std::u16string query, int16_t searchMode, BookmarkList& candidates,
                       MatchScope scope = {});
    // A collector into another list that matches as this one does, for a scan of its own.
    CandidateCollector(const CandidateCollector& like, BookmarkList& candidates)
        : CandidateCollector(like.m_query, like.m_searchMode, candidates, like.m_scope) {
        m_keepsEvery = like.m_keepsEvery;
    }

    // Asks for a collector that keeps every bookmark offered, whatever its fields or folder; by
    // name alone, a Favorites walk through it opens no file.
    struct EveryBookmark {
        int16_t searchMode = OPT_BY_BOTH;
    };
    // A collector whose match test passes every bookmark, by the mode asked (name and address
    // unless told otherwise), with no query bytes to look for: a store read through it hands
    // over all it holds, each in its place.
    CandidateCollector(EveryBookmark, BookmarkList& candidates);

    const std::u16string& query() const { return m_query; }
    int16_t searchMode() const { return m_searchMode; }
    // The bytes every field that holds the query holds, for a scan that looks for them first.
    // Taking words, those of one word, which a bookmark's folder may hold instead: see
    // searchesFolders.
    const QueryBytes& queryBytes() const { return m_queryBytes; }
    // True when a field of plain ASCII holds the query exactly where queryBytes finds its bytes
    // within the field: one fragment whose bytes are all of it.
    bool queryBytesDecide() const {
        return !m_scope.everyWord && !m_keepsEvery && m_queryBytes.coversQuery();
    }
    // True when a bookmark may match by a word its folder holds (every word, by name or both).
    bool searchesFolders() const { return m_searchesFolders; }
    // True when the folder holds the word whose bytes queryBytes looks for, so that a scan must
    // test every bookmark in it, whatever its fields hold.
    bool folderHoldsSoughtWord(std::u16string_view folder) const;
    // True when the folder path is one the search leaves out, with all below it.
    bool leavesOut(std::u16string_view folder) const { return m_leftOut.leaveOut(folder); }
    bool leavesOutAny() const { return !m_leftOut.empty(); }

    // True when the field, folded to lower case, holds the query; an empty field never does.
    bool containsQuery(std::u16string_view field) const;
    // The same test on a field still in the system code page.
    bool containsQueryEncoded(std::string_view field) const;

    // The match test by SearchMode: the name text, the address, or either. Under OPT_BY_NAME the
    // address is not looked at; any other SearchMode matches nothing.
    // Taking words, every word must be held; by name or both, the place's folder counts as
    // name text, and a bookmark in a left-out folder never matches.
    bool matches(std::u16string_view nameText, std::u16string_view address,
                 const BookmarkPlace* place = nullptr) const;

    // The same test on fields still in the system code page: the answer is the one matches()
    // gives for the decoded fields, but a field of plain ASCII is searched without decoding.
    bool matchesEncoded(std::string_view nameText, std::string_view address,
                        const BookmarkPlace* place = nullptr) const;
    // True when matchesEncoded() on fields in valid UTF-8 gives the answer matches() gives for
    // them decoded: the query is plain ASCII without "i" or "k", the only letters that
    // characters beyond ASCII fold onto.
    bool matchesUtf8AsBytes() const { return m_bytesDecideUtf8; }

    // The words of the query the folder path holds, one bit a word as the ...InFolder tests take
    // them (none where the folder does not count); empty when the query has more words than
    // bits.
    std::optional<uint64_t> wordsHeldBy(std::u16string_view folder) const;
    // matches() and matchesEncoded() for a bookmark in a folder that is not left out and holds
    // the words wordsHeldBy gave: for a scan that knows the folders before their places are
    // made, on any thread.
    bool matchesInFolder(std::u16string_view nameText, std::u16string_view address,
                         uint64_t folderWords) const;
    bool matchesEncodedInFolder(std::string_view nameText, std::string_view address,
                                uint64_t folderWords) const;

    // The add step: records the find and writes the bookmark into the spare slot, which grows a
    // new one. Without an address the slot's URL stays empty.
    void add(std::u16string_view name, std::optional<std::u16string_view> url,
             const BookmarkPlace* place = nullptr);
    // The same for fields of plain ASCII, kept as they stand.
    void addAscii(std::string_view name, std::string_view url,
                  const BookmarkPlace* place = nullptr);
    // The same for fields that stay where they are, in memory the holder keeps alive for as
    // long as the candidates need them (see keepUnitsOf).
    void addHeld(const FieldText& name, const FieldText& url, const BookmarkPlace* place);
    // Keeps the holder of the units of the bookmarks added next with addHeld.
    void keepUnitsOf(std::shared_ptr<const void> holder) {
        m_candidates.keepUnitsOf(std::move(holder));
    }
    // The same for fields still in the system code page, decoded unless they are plain ASCII.
    void addEncoded(std::string_view name, std::string_view url,
                    const BookmarkPlace* place = nullptr);
    // Where the bookmarks added next with it sit: their folder and source, kept with the list.
    // The add step drops a bookmark whose place lies in a left-out folder.
    const BookmarkPlace* place(std::u16string_view folder, const BookmarkSource* source);
    // Where the bookmarks added from now on without a place of their own sit, and the source
    // that places made from now on without one take; null, nowhere.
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
    template <typename Field, typename Holds>
    bool wordsMatch(Field nameText, Field address, uint64_t inFolder, const FieldText* folder,
                    Holds holds) const;
    uint64_t wordsInFolder(const BookmarkPlace* place) const;
    uint64_t keptFolderWords(const BookmarkPlace* place) const;
    const FieldText* folderBeyondBits(const BookmarkPlace* place) const;
    bool leftOut(const BookmarkPlace* place) const;

    std::u16string m_query;
    int16_t m_searchMode;
    bool m_keepsEvery = false;
    MatchScope m_scope;
    // One needle for the whole query, or one a word, the longest first.
    std::vector<FoldedNeedle> m_needles;
    bool m_searchesFolders;
    bool m_bytesDecideUtf8;
    size_t m_soughtWord;  // the needle whose bytes m_queryBytes looks for
    QueryBytes m_queryBytes;
    LeftOutFolders m_leftOut;
    std::unordered_set<const BookmarkPlace*> m_leftOutPlaces;
    // The words the folder of the last place asked about holds, one bit a word.
    mutable const BookmarkPlace* m_askedPlace = nullptr;
    mutable uint64_t m_askedPlaceWords = 0;
    BookmarkList& m_candidates;
    const BookmarkPlace* m_place = nullptr;
    bool m_found = false;
};

}  // namespace wendrel
