#include "desktop_bus/krunner_runner.h"

#include <functional>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QVariantMap>

#include "actions/bookmark_launch.h"
#include "bookmarks/display_name.h"
#include "desktop_bus/answer_icons.h"
#include "search/desktop_answers.h"

namespace wendrel {

namespace {

const QString kInterface = QStringLiteral("org.kde.krunner1");

const QString kIconName = QStringLiteral("wendrel");

// KRunner's kind of match for a result among others, neither the one exact answer nor a
// completion.
constexpr int kPossibleMatch = 30;

// One match as KRunner takes it: (id, text, icon, type, relevance, properties).
struct RunnerMatch {
    QString id;
    QString text;
    QString icon;
    int type = kPossibleMatch;
    double relevance = 0;
    QVariantMap properties;
};

// One action a match offers: (id, text, icon).
struct RunnerAction {
    QString id;
    QString text;
    QString icon;
};

// The first match is the most relevant, and each later one a little less, so KRunner keeps
// the list's order.
double relevanceAt(size_t position) {
    return 1.0 - static_cast<double>(position) / static_cast<double>(2 * kDesktopResultLimit);
}

}  // namespace

}  // namespace wendrel

Q_DECLARE_METATYPE(wendrel::RunnerMatch)
Q_DECLARE_METATYPE(wendrel::RunnerAction)

namespace wendrel {

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const RunnerMatch& match) {
    argument.beginStructure();
    argument << match.id << match.text << match.icon << match.type << match.relevance
             << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RunnerMatch& match) {
    argument.beginStructure();
    argument >> match.id >> match.text >> match.icon >> match.type >> match.relevance >>
        match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const RunnerAction& action) {
    argument.beginStructure();
    argument << action.id << action.text << action.icon;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RunnerAction& action) {
    argument.beginStructure();
    argument >> action.id >> action.text >> action.icon;
    argument.endStructure();
    return argument;
}

template <typename T>
QVariant listOf(const QList<T>& items) {
    QDBusArgument list;
    list.beginArray(QMetaType::fromType<T>());
    for (const T& item : items) {
        list << item;
    }
    list.endArray();
    return QVariant::fromValue(list);
}

}  // namespace

KRunnerRunner::KRunnerRunner(DesktopActions& actions)
    : BusObject(kInterface, actions.called), m_actions(actions) {
    answerWith({
        {QStringLiteral("Actions"),
         {},
         {{QStringLiteral("a(sss)"), QStringLiteral("matches")}},
         [](const QDBusMessage& call, const QDBusConnection& connection) {
             connection.send(call.createReply(listOf(QList<RunnerAction>{
                 {kCopyAction, QStringLiteral("Copy address"), QStringLiteral("edit-copy")}})));
         }},
        {QStringLiteral("Match"),
         {{QStringLiteral("s"), QStringLiteral("query")}},
         {{QStringLiteral("a(sssida{sv})"), QStringLiteral("matches")}},
         std::bind_front(&KRunnerRunner::answerMatch, this)},
        {QStringLiteral("Run"),
         {{QStringLiteral("s"), QStringLiteral("matchId")},
          {QStringLiteral("s"), QStringLiteral("actionId")}},
         {},
         std::bind_front(&KRunnerRunner::run, this)},
    });
}

void KRunnerRunner::registerTypes() {
    qDBusRegisterMetaType<RunnerMatch>();
    qDBusRegisterMetaType<RunnerAction>();
}

void KRunnerRunner::answerMatch(const QDBusMessage& call, const QDBusConnection& connection) {
    // Answered once the search's own thread has finished, never holding the window.
    call.setDelayedReply(true);
    m_latest.ask(
        searchTextOf({call.arguments()[0].toString()}),
        [this, call, connection](const std::vector<Bookmark>& found) {
            const QStringList ids = m_ids.remember(found);
            const std::vector<std::optional<platform::IconPixels>> icons =
                answerIcons(found, m_actions);
            QList<RunnerMatch> matches;
            for (size_t i = 0; i < found.size(); ++i) {
                RunnerMatch match{
                    .id = ids[static_cast<qsizetype>(i)],
                    .text = qtText(displayNameView(found[i].Name)),
                    .icon = kIconName,
                    .relevance = relevanceAt(i),
                    .properties = {{QStringLiteral("subtext"), qtText(subtextOf(found[i]))}},
                };
                if (icons[i]) {
                    match.properties.insert(QStringLiteral("icon-data"), runnerIconData(*icons[i]));
                }
                matches.push_back(std::move(match));
            }
            connection.send(call.createReply(listOf(matches)));
        },
        [call, connection] { connection.send(call.createReply(listOf(QList<RunnerMatch>()))); });
}

void KRunnerRunner::run(const QDBusMessage& call, const QDBusConnection& connection) {
    connection.send(call.createReply());
    const std::optional<Bookmark> bookmark = m_ids.find(call.arguments()[0].toString());
    if (!bookmark) {
        return;
    }
    const QString action = call.arguments()[1].toString();
    if (action.isEmpty()) {
        DebugLog log(m_actions.logOnNow());
        launchBookmark(m_actions.openersNow(), *bookmark, log);
    } else if (action == kCopyAction && m_actions.copyToClipboard) {
        m_actions.copyToClipboard(bookmark->URL);
    }
}

}  // namespace wendrel
