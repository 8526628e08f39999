#include "bookmarks/candidate_collector.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/lower_case.h"
#include "settings/option_codes.h"

namespace wendrel {

using platform::asciiLower;
using platform::isAscii;

namespace {

// An ASCII field folds one unit at a time, so it is searched in place without a folded copy.
template <typename Char>
bool asciiFieldContains(std::basic_string_view<Char> field, std::u16string_view query) {
    if (query.size() > field.size()) {
        return false;
    }
    const size_t lastStart = field.size() - query.size();
    for (size_t start = 0; start <= lastStart; ++start) {
        size_t k = 0;
        while (k < query.size() && asciiLower(field[start + k]) == query[k]) {
            ++k;
        }
        if (k == query.size()) {
            return true;
        }
    }
    return false;
}

// How far the search may move on when the byte under the query's last place is this one.
std::array<uint32_t, 256> horspoolSkips(std::u16string_view query) {
    std::array<uint32_t, 256> skips;
    skips.fill(static_cast<uint32_t>(query.size()));
    for (size_t i = 0; i + 1 < query.size(); ++i) {
        skips[query[i] & 0xFF] = static_cast<uint32_t>(query.size() - 1 - i);
    }
    return skips;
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

}  // namespace

CandidateCollector::CandidateCollector(std::u16string query, int16_t searchMode,
                                       BookmarkList& candidates)
    : m_query(std::move(query)),
      m_searchMode(searchMode),
      m_queryIsAscii(isAscii(std::u16string_view(m_query))),
      m_queryHasWideFoldedLetter(m_query.find_first_of(u"ik") != std::u16string::npos),
      m_skips(horspoolSkips(m_query)),
      m_queryBytes(m_query),
      m_candidates(candidates) {
    m_candidates.clear();
    m_candidates.append({}, {});
}

bool CandidateCollector::containsQuery(std::u16string_view field) const {
    if (field.empty()) {
        return false;
    }
    if (isAscii(field)) {
        return asciiFieldContains(field, m_query);
    }
    return platform::toLower(field).find(m_query) != std::u16string::npos;
}

bool CandidateCollector::containsQueryEncoded(std::string_view field) const {
    if (field.empty()) {
        return false;
    }
    // Of all characters beyond ASCII only U+0130 and U+212A fold onto ASCII letters, "i" and
    // "k": for a plain ASCII query without them, no other byte can take part in a match, so
    // even a field with such bytes is searched as it stands.
    if (m_queryIsAscii && (!m_queryHasWideFoldedLetter || isAscii(field))) {
        return bytesContainAsciiQuery(field);
    }
    if (isAscii(field)) {
        return asciiFieldContains(field, m_query);
    }
    return containsQuery(platform::fromCodePage(field));
}

// Every bookmark of a large file passes through here, so the query's bytes are looked for with
// skips (Horspool), comparing case-folded bytes.
bool CandidateCollector::bytesContainAsciiQuery(std::string_view field) const {
    const size_t length = m_query.size();
    if (length == 0 || length > field.size()) {
        return length == 0;
    }
    const char16_t lastUnit = m_query[length - 1];
    for (size_t start = 0; start + length <= field.size();) {
        const char16_t last = asciiLower(field[start + length - 1]);
        if (last == lastUnit) {
            size_t k = 0;
            while (k + 1 < length && asciiLower(field[start + k]) == m_query[k]) {
                ++k;
            }
            if (k + 1 == length) {
                return true;
            }
        }
        start += m_skips[last];
    }
    return false;
}

bool CandidateCollector::matches(std::u16string_view nameText, std::u16string_view address) const {
    return matchesBy(
        m_searchMode, [this](std::u16string_view field) { return containsQuery(field); }, nameText,
        address);
}

bool CandidateCollector::matchesEncoded(std::string_view nameText, std::string_view address) const {
    return matchesBy(
        m_searchMode, [this](std::string_view field) { return containsQueryEncoded(field); },
        nameText, address);
}

void CandidateCollector::add(std::u16string_view name, std::optional<std::u16string_view> url,
                             const BookmarkPlace* place) {
    m_found = true;
    m_candidates.pop_back();
    m_candidates.append(name, url.value_or(std::u16string_view{}), place ? place : m_place);
    m_candidates.append({}, {});
}

void CandidateCollector::addAscii(std::string_view name, std::string_view url,
                                  const BookmarkPlace* place) {
    m_found = true;
    m_candidates.pop_back();
    m_candidates.appendAscii(name, url, place ? place : m_place);
    m_candidates.append({}, {});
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
