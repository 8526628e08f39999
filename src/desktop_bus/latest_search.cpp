#include "desktop_bus/latest_search.h"

#include <QMetaObject>

#include "bookmarks/step_guard.h"
#include "search/desktop_answers.h"

namespace wendrel {

void LatestSearch::ask(std::u16string text, Answer answer, Moot moot) {
    if (m_waiting) {
        guardStep(m_waiting->moot);
    }
    m_waiting = Question{std::move(text), std::move(answer), std::move(moot)};
    if (!m_turnAsked) {
        m_turnAsked = true;
        QMetaObject::invokeMethod(
            m_context, [this] { searchNewest(); }, Qt::QueuedConnection);
    }
}

void LatestSearch::searchNewest() {
    m_turnAsked = false;
    if (!m_waiting) {
        return;
    }
    Question question = std::move(*m_waiting);
    m_waiting.reset();
    std::vector<Bookmark> found;
    guardStep([&] {
        DebugLog log(m_actions.logOnNow());
        found = searchForDesktop(question.text, m_actions.settingsNow(), log, m_lists);
    });
    guardStep([&] { question.answer(found); });
}

}  // namespace wendrel
