/*
 * Tests bookmark fields against a search query and gathers candidates in the caller's list.
 * modMain.SearchMode picks the name, the address or both, and case is ignored by folding the field
 * alone. While collecting, the list ends in one blank record: the constructor puts it there, add
 * fills it and appends another, and finish takes the last one off.
 */
#include "search/candidate_collector.h"

#include <algorithm>

#include "platform/lower_case.h"
#include "settings/settings_variables.h"

namespace wendrel {

CandidateCollector::CandidateCollector(std::u16string query, BookmarkList& candidates)
    : m_query(std::move(query)), m_candidates(candidates) {
    m_candidates.assign(1, Bookmark{});
}

namespace {

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

bool isAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// An ASCII field folds one unit at a time, so it is searched in place without a folded copy.
bool asciiFieldContains(std::u16string_view field, std::u16string_view query) {
    // Checked first because the unsigned subtraction below would wrap. For "hub" in "GitHub",
    // lastStart is 3, which is where the match is found.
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

}  // namespace

// The query is compared as it stands, so it must already be in lower case. An empty query matches
// any field that is not empty.
bool CandidateCollector::containsQuery(std::u16string_view field) const {
    if (field.empty()) {
        return false;
    }
    if (isAscii(field)) {
        return asciiFieldContains(field, m_query);
    }
    return platform::toLower(field).find(m_query) != std::u16string::npos;
}

bool CandidateCollector::matches(std::u16string_view nameText, std::u16string_view address) const {
    switch (modMain.SearchMode) {
        case OPT_BY_NAME:
            return containsQuery(nameText);
        case OPT_BY_URL:
            return containsQuery(address);
        case OPT_BY_BOTH:
            return containsQuery(nameText) || containsQuery(address);
        default:
            return false;
    }
}

void CandidateCollector::add(std::u16string_view name, std::optional<std::u16string_view> url) {
    m_found = true;
    Bookmark& spare = m_candidates.back();
    spare.Name = name;
    if (url) {
        spare.URL = *url;
    }
    m_candidates.emplace_back();
}

// Meant to run once, after the last add: a second call would drop a real candidate.
void CandidateCollector::finish() {
    if (!m_candidates.empty()) {
        m_candidates.pop_back();
    }
}

}  // namespace wendrel
