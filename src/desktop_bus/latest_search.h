#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "bookmarks/bookmark.h"
#include "bookmarks/bookmark_list.h"
#include "desktop_bus/desktop_actions.h"

namespace wendrel {

// The desktop asks on every keystroke. Each question waits for the next turn of the event
// loop, and only the newest one that waits is searched there: a question that a newer one
// overtook is answered at once with nothing. So a turn runs at most one search, and the window
// never waits longer than that for its own events.
class LatestSearch {
  public:
    using Answer = std::function<void(const std::vector<Bookmark>& found)>;
    // Answers a question that a newer one made moot.
    using Moot = std::function<void()>;

    // The searches run on the thread of this object, between the window's events, with the
    // settings the actions give at each search.
    LatestSearch(QObject* context, const DesktopActions& actions)
        : m_context(context), m_actions(actions) {}

    // Asks for the desktop search of this text; the answer comes on a later turn, or, when a
    // newer question comes first, the moot answer.
    void ask(std::u16string text, Answer answer, Moot moot);

  private:
    struct Question {
        std::u16string text;
        Answer answer;
        Moot moot;
    };

    void searchNewest();

    QObject* m_context;
    const DesktopActions& m_actions;
    SearchLists m_lists;
    std::optional<Question> m_waiting;
    bool m_turnAsked = false;
};

}  // namespace wendrel
