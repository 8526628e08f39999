#include "bookmarks/candidate_collector.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "settings/option_codes.h"

namespace wendrel {

using platform::isAscii;

namespace {

// The query's words, split on blanks, the longest first: it is the one whose bytes a scan
// looks for, and the one most likely missing.
std::vector<FoldedNeedle> needlesOf(const std::u16string& query, bool everyWord) {
    std::vector<FoldedNeedle> needles;
    if (!everyWord) {
        needles.emplace_back(query);
        return needles;
    }
    std::u16string_view rest = query;
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(u" \t");
        if (start == std::u16string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const size_t end = std::min(rest.find_first_of(u" \t"), rest.size());
        needles.emplace_back(std::u16string(rest.substr(0, end)));
        rest.remove_prefix(end);
    }
    std::stable_sort(needles.begin(), needles.end(), [](const auto& a, const auto& b) {
        return a.text().size() > b.text().size();
    });
    return needles;
}

// The word whose bytes tell most: the one with the longest stretch without "i" or "k", the
// longer word where two tie.
size_t soughtWordOf(const std::vector<FoldedNeedle>& needles) {
    size_t sought = 0;
    size_t mostBytes = 0;
    for (size_t i = 0; i < needles.size(); ++i) {
        const size_t bytes = QueryBytes(needles[i].text()).size();
        if (bytes > mostBytes) {
            sought = i;
            mostBytes = bytes;
        }
    }
    return sought;
}

bool bytesDecideUtf8(const std::vector<FoldedNeedle>& needles) {
    return std::all_of(needles.begin(), needles.end(),
                       [](const auto& n) { return n.isAscii() && !n.hasWideFoldedLetter(); });
}

// The match test by SearchMode, for either form of the fields.
template <typename Contains, typename Field>
bool matchesBy(int16_t searchMode, Contains contains, Field nameText, Field address) {
    switch (searchMode) {
        case OPT_BY_NAME:
            return contains(nameText);
        case OPT_BY_URL:
            return contains(address);
        case OPT_BY_BOTH:
            return contains(nameText) || contains(address);
        default:
            return false;
    }
}

// The most words whose folder hits are kept as bits; a longer text is asked word by word.
constexpr size_t kMostKeptWords = 64;

}  // namespace

CandidateCollector::CandidateCollector(std::u16string query, int16_t searchMode,
                                       BookmarkList& candidates, MatchScope scope)
    : m_query(std::move(query)),
      m_searchMode(searchMode),
      m_scope(std::move(scope)),
      m_needles(needlesOf(m_query, m_scope.everyWord)),
      m_searchesFolders(m_scope.everyWord && searchesNames(searchMode)),
      m_bytesDecideUtf8(bytesDecideUtf8(m_needles)),
      m_soughtWord(soughtWordOf(m_needles)),
      m_queryBytes(m_needles.empty() ? std::u16string_view{} : m_needles[m_soughtWord].text()),
      m_leftOut(m_scope.leftOut),
      m_candidates(candidates) {
    m_candidates.clear();
    m_candidates.append({}, {});
}

CandidateCollector::CandidateCollector(EveryBookmark every, BookmarkList& candidates)
    : CandidateCollector(std::u16string(), every.searchMode, candidates) {
    m_keepsEvery = true;
}

bool CandidateCollector::containsQuery(std::u16string_view field) const {
    return m_scope.everyWord ? FoldedNeedle(m_query).foundIn(field)
                             : m_needles.front().foundIn(field);
}

bool CandidateCollector::containsQueryEncoded(std::string_view field) const {
    return m_scope.everyWord ? FoldedNeedle(m_query).foundInEncoded(field)
                             : m_needles.front().foundInEncoded(field);
}

bool CandidateCollector::folderHoldsSoughtWord(std::u16string_view folder) const {
    return m_searchesFolders && !m_needles.empty() && m_needles[m_soughtWord].foundIn(folder);
}

const BookmarkPlace* CandidateCollector::place(std::u16string_view folder,
                                               const BookmarkSource* source) {
    // A reader names the folder; the store it reads for the step is the collector's to add.
    if (!source && m_place) {
        source = m_place->source;
    }
    const BookmarkPlace* made = m_candidates.makePlace(folder, source);
    if (m_leftOut.leaveOut(folder)) {
        m_leftOutPlaces.insert(made);
    }
    return made;
}

const FieldText* CandidateCollector::folderBeyondBits(const BookmarkPlace* place) const {
    return m_searchesFolders && place != nullptr && !place->folder.empty() ? &place->folder
                                                                           : nullptr;
}

bool CandidateCollector::leftOut(const BookmarkPlace* place) const {
    return place != nullptr && !m_leftOutPlaces.empty() && m_leftOutPlaces.contains(place);
}

uint64_t CandidateCollector::wordsInFolder(const BookmarkPlace* place) const {
    if (place != m_askedPlace) {
        m_askedPlace = place;
        m_askedPlaceWords = 0;
        for (size_t i = 0; i < m_needles.size() && i < kMostKeptWords; ++i) {
            if (m_needles[i].foundIn(place->folder)) {
                m_askedPlaceWords |= uint64_t{1} << i;
            }
        }
    }
    return m_askedPlaceWords;
}

std::optional<uint64_t> CandidateCollector::wordsHeldBy(std::u16string_view folder) const {
    if (m_needles.size() > kMostKeptWords) {
        return std::nullopt;
    }
    uint64_t words = 0;
    for (size_t i = 0; m_searchesFolders && !folder.empty() && i < m_needles.size(); ++i) {
        if (m_needles[i].foundIn(folder)) {
            words |= uint64_t{1} << i;
        }
    }
    return words;
}

uint64_t CandidateCollector::keptFolderWords(const BookmarkPlace* place) const {
    return m_searchesFolders && place != nullptr && !place->folder.empty() ? wordsInFolder(place)
                                                                           : 0;
}

// Every word in the name text, the folder or the address, as SearchMode allows; inFolder holds
// the folder's words up to kMostKeptWords, and the folder, when there is one, is asked for the
// rest.
template <typename Field, typename Holds>
bool CandidateCollector::wordsMatch(Field nameText, Field address, uint64_t inFolder,
                                    const FieldText* folder, Holds holds) const {
    const bool byName = searchesNames(m_searchMode);
    const bool byUrl = searchesAddresses(m_searchMode);
    if (m_needles.empty() || (!byName && !byUrl)) {
        return false;
    }
    for (size_t i = 0; i < m_needles.size(); ++i) {
        const FoldedNeedle& word = m_needles[i];
        const bool held =
            (byName &&
             ((i < kMostKeptWords ? (inFolder >> i) & 1 : folder && word.foundIn(*folder)) ||
              holds(word, nameText))) ||
            (byUrl && holds(word, address));
        if (!held) {
            return false;
        }
    }
    return true;
}

bool CandidateCollector::matches(std::u16string_view nameText, std::u16string_view address,
                                 const BookmarkPlace* place) const {
    if (m_keepsEvery) {
        return true;
    }
    if (leftOut(place)) {
        return false;
    }
    if (m_scope.everyWord) {
        return wordsMatch(
            nameText, address, keptFolderWords(place), folderBeyondBits(place),
            [](const FoldedNeedle& w, std::u16string_view f) { return w.foundIn(f); });
    }
    const FoldedNeedle& query = m_needles.front();
    return matchesBy(
        m_searchMode, [&](std::u16string_view field) { return query.foundIn(field); }, nameText,
        address);
}

bool CandidateCollector::matchesInFolder(std::u16string_view nameText, std::u16string_view address,
                                         uint64_t folderWords) const {
    if (m_keepsEvery) {
        return true;
    }
    if (m_scope.everyWord) {
        return wordsMatch(
            nameText, address, folderWords, nullptr,
            [](const FoldedNeedle& w, std::u16string_view f) { return w.foundIn(f); });
    }
    return matches(nameText, address);
}

bool CandidateCollector::matchesEncoded(std::string_view nameText, std::string_view address,
                                        const BookmarkPlace* place) const {
    if (m_keepsEvery) {
        return true;
    }
    if (leftOut(place)) {
        return false;
    }
    if (m_scope.everyWord) {
        return wordsMatch(
            nameText, address, keptFolderWords(place), folderBeyondBits(place),
            [](const FoldedNeedle& w, std::string_view f) { return w.foundInEncoded(f); });
    }
    const FoldedNeedle& query = m_needles.front();
    return matchesBy(
        m_searchMode, [&](std::string_view field) { return query.foundInEncoded(field); }, nameText,
        address);
}

bool CandidateCollector::matchesEncodedInFolder(std::string_view nameText, std::string_view address,
                                                uint64_t folderWords) const {
    if (m_keepsEvery) {
        return true;
    }
    if (m_scope.everyWord) {
        return wordsMatch(
            nameText, address, folderWords, nullptr,
            [](const FoldedNeedle& w, std::string_view f) { return w.foundInEncoded(f); });
    }
    return matchesEncoded(nameText, address);
}

void CandidateCollector::add(std::u16string_view name, std::optional<std::u16string_view> url,
                             const BookmarkPlace* place) {
    if (leftOut(place)) {
        return;
    }
    m_found = true;
    m_candidates.pop_back();
    m_candidates.append(name, url.value_or(std::u16string_view{}), place ? place : m_place);
    m_candidates.append({}, {});
}

void CandidateCollector::addAscii(std::string_view name, std::string_view url,
                                  const BookmarkPlace* place) {
    if (leftOut(place)) {
        return;
    }
    m_found = true;
    m_candidates.pop_back();
    m_candidates.appendAscii(name, url, place ? place : m_place);
    m_candidates.append({}, {});
}

void CandidateCollector::addHeld(const FieldText& name, const FieldText& url,
                                 const BookmarkPlace* place) {
    if (leftOut(place)) {
        return;
    }
    m_found = true;
    m_candidates.pop_back();
    m_candidates.appendHeld(name, url, place ? place : m_place);
    m_candidates.appendHeld({}, {}, nullptr);
}

void CandidateCollector::addEncoded(std::string_view name, std::string_view url,
                                    const BookmarkPlace* place) {
    if (isAscii(name) && isAscii(url)) {
        addAscii(name, url, place);
    } else {
        add(platform::fromCodePage(name), platform::fromCodePage(url), place);
    }
}

void CandidateCollector::addFrom(const BookmarkList& found, size_t begin, size_t end) {
    if (begin >= end) {
        return;
    }
    m_found = true;
    m_candidates.pop_back();
    m_candidates.appendShared(found, begin, end);
    m_candidates.append({}, {});
}

void CandidateCollector::rollBack(const Mark& mark) {
    m_candidates.truncate(mark.listSize);
    if (!m_candidates.empty()) {
        m_candidates.pop_back();
        m_candidates.append({}, {});
    }
    m_found = mark.found;
}

void CandidateCollector::finish() {
    if (!m_candidates.empty()) {
        m_candidates.pop_back();
    }
}

}  // namespace wendrel
