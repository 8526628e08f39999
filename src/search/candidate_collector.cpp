#include "search/candidate_collector.h"

#include "platform/lower_case.h"
#include "settings/settings_variables.h"

namespace wendrel {

CandidateCollector::CandidateCollector(std::u16string query, BookmarkList& candidates)
    : m_query(std::move(query)), m_candidates(candidates) {
    m_candidates.assign(1, Bookmark{});
}

bool CandidateCollector::containsQuery(std::u16string_view field) const {
    if (field.empty()) {
        return false;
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

void CandidateCollector::finish() {
    if (!m_candidates.empty()) {
        m_candidates.pop_back();
    }
}

}  // namespace wendrel
