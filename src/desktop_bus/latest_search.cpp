#include "desktop_bus/latest_search.h"

#include <memory>

#include <QMetaObject>

#include "bookmarks/step_guard.h"
#include "search/desktop_answers.h"

namespace wendrel {

void LatestSearch::ask(std::u16string text, Answer answer, Moot moot) {
    if (m_newest) {
        m_threads.dropRunning();
        guardStep(m_newest->moot);
    }
    m_newest = Question{std::move(text), std::move(answer), std::move(moot)};
    m_newestStarted = false;
    if (!m_turnAsked) {
        m_turnAsked = true;
        QMetaObject::invokeMethod(
            m_context, [this] { startNewest(); }, Qt::QueuedConnection);
    }
}

void LatestSearch::startNewest() {
    m_turnAsked = false;
    if (!m_newest || m_newestStarted) {
        return;
    }
    m_newestStarted = true;
    auto found = std::make_shared<std::vector<Bookmark>>();
    m_threads.start(
        [found, text = m_newest->text, settings = m_actions.settingsNow(),
         logOn = m_actions.logOnNow()] {
            // Held, so that a search running beside another keeps its lines together.
            DebugLog log(logOn, DebugLog::Delivery::Held);
            SearchLists lists;
            *found = searchForDesktop(text, settings, log, lists);
            log.writeHeldLines();
        },
        [this, found] {
            Question question = std::move(*m_newest);
            m_newest.reset();
            guardStep([&] { question.answer(*found); });
        });
}

}  // namespace wendrel
