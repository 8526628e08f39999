#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "bookmarks/bookmark.h"

namespace wendrel {

// The ids a desktop is given for its results and hands back to ask for their details or to
// open one. An id names one result of one answer ("answer:position"), so that it keeps naming
// the same bookmark while newer answers come. The last few answers are kept.
class AnswerIds {
  public:
    // Keeps the answer and gives its results' ids, in its order.
    QStringList remember(std::vector<Bookmark> found);
    // The result an id names; none for an id of an answer no longer kept, or no id of ours.
    std::optional<Bookmark> find(const QString& id) const;

  private:
    static constexpr size_t kAnswersKept = 8;

    struct Kept {
        uint64_t number;
        std::vector<Bookmark> found;
    };

    std::deque<Kept> m_answers;
    uint64_t m_next = 1;
};

}  // namespace wendrel
