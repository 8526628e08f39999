#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "bookmarks/bookmark.h"
#include "bookmarks/bookmark_list.h"
#include "desktop_bus/desktop_actions.h"
#include "search/search_threads.h"

namespace wendrel {

// The desktop asks on every keystroke. Each question waits for the next turn of the event
// loop, and only the newest one that waits is searched, on a thread of its own: a question
// that a newer one overtook, waiting or searched, is answered at once with nothing. So a turn
// starts at most one search, and the window never waits for one.
class LatestSearch {
  public:
    using Answer = std::function<void(const std::vector<Bookmark>& found)>;
    // Answers a question that a newer one made moot.
    using Moot = std::function<void()>;

    // The answers come on the thread of this object, between the window's events; each search
    // takes the settings the actions give when it starts.
    LatestSearch(QObject* context, const DesktopActions& actions)
        : m_context(context), m_actions(actions) {}
    LatestSearch(const LatestSearch&) = delete;
    LatestSearch& operator=(const LatestSearch&) = delete;

    // Asks for the desktop search of this text; the answer comes on a later turn, or, when a
    // newer question comes first, the moot answer.
    void ask(std::u16string text, Answer answer, Moot moot);

  private:
    struct Question {
        std::u16string text;
        Answer answer;
        Moot moot;
    };

    void startNewest();

    QObject* m_context;
    const DesktopActions& m_actions;
    // The newest question, until it is answered; whether its search has started.
    std::optional<Question> m_newest;
    bool m_newestStarted = false;
    bool m_turnAsked = false;
    // Last, so that its threads end before anything they hand back to.
    SearchThreads m_threads{[this] {
        QMetaObject::invokeMethod(
            m_context, [this] { m_threads.handBackFinished(); }, Qt::QueuedConnection);
    }};
};

}  // namespace wendrel
