#pragma once

#include <algorithm>
#include <string_view>

#include "bookmarks/candidate_collector.h"

namespace wendrel {

// The places a scan for the query's bytes must stop at when a bookmark's folder may hold the
// sought word instead of its fields: every entry while the folders it stands in hold the word,
// and each change of folder, where that is asked again. Otherwise the query's own hits.
// Trail notes a file's folders: advanceTo(text, to), nextChange(text), folders().
template <typename Trail, typename Hits>
class FolderHits {
  public:
    FolderHits(const Hits& hits, Trail& trail, const CandidateCollector& collector)
        : m_hits(hits), m_trail(trail), m_collector(collector) {}

    bool usable() const { return m_hits.usable(); }

    size_t find(std::string_view bytes, size_t from) const {
        if (!m_collector.searchesFolders()) {
            return m_hits.find(bytes, from);
        }
        m_trail.advanceTo(bytes, from);
        if (m_trail.folders().holdsSoughtWord(m_collector)) {
            return from;
        }
        return std::min(m_hits.find(bytes, from), m_trail.nextChange(bytes));
    }

  private:
    const Hits& m_hits;
    Trail& m_trail;
    const CandidateCollector& m_collector;
};

}  // namespace wendrel
