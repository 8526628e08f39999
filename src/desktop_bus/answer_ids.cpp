#include "desktop_bus/answer_ids.h"

namespace wendrel {

QStringList AnswerIds::remember(std::vector<Bookmark> found) {
    const uint64_t number = m_next++;
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(found.size()));
    for (size_t i = 0; i < found.size(); ++i) {
        ids.push_back(QString::number(number) + u':' + QString::number(i));
    }
    m_answers.push_back(Kept{number, std::move(found)});
    if (m_answers.size() > kAnswersKept) {
        m_answers.pop_front();
    }
    return ids;
}

std::optional<Bookmark> AnswerIds::find(const QString& id) const {
    const qsizetype colon = id.indexOf(u':');
    bool numberRead = false;
    bool positionRead = false;
    const uint64_t number = id.left(colon).toULongLong(&numberRead);
    const uint64_t position = id.mid(colon + 1).toULongLong(&positionRead);
    if (colon < 0 || !numberRead || !positionRead) {
        return std::nullopt;
    }
    for (const Kept& kept : m_answers) {
        if (kept.number == number && position < kept.found.size()) {
            return kept.found[position];
        }
    }
    return std::nullopt;
}

}  // namespace wendrel
