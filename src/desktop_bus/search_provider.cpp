#include "desktop_bus/search_provider.h"

#include <functional>

#include <QDBusArgument>
#include <QVariantMap>

#include "actions/bookmark_launch.h"
#include "bookmarks/display_name.h"
#include "desktop_bus/answer_icons.h"

namespace wendrel {

namespace {

const QString kInterface = QStringLiteral("org.gnome.Shell.SearchProvider2");

// The program's own icon, by its name in the icon theme.
const QString kIconName = QStringLiteral("wendrel");

// A result's details as the overview shows them: below a browser store's bookmark its browser,
// profile and folder, below any other its address. The shell takes the texts as they are, and
// the result's own icon before the program's.
QVariantMap resultMeta(const QString& id, const Bookmark& bookmark,
                       const std::optional<platform::IconPixels>& icon) {
    QVariantMap meta = {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), qtText(displayNameView(bookmark.Name))},
        {QStringLiteral("description"), qtText(subtextOf(bookmark))},
        {QStringLiteral("gicon"), kIconName},
    };
    if (const QVariant bytes = icon ? serializedBytesIcon(*icon) : QVariant(); bytes.isValid()) {
        meta.insert(QStringLiteral("icon"), bytes);
    }
    return meta;
}

}  // namespace

SearchProvider::SearchProvider(DesktopActions& actions)
    : BusObject(kInterface, actions.called), m_actions(actions) {
    const BusArgument terms{QStringLiteral("as"), QStringLiteral("terms")};
    const BusArgument timestamp{QStringLiteral("u"), QStringLiteral("timestamp")};
    const BusArgument results{QStringLiteral("as"), QStringLiteral("results")};
    answerWith({
        {QStringLiteral("GetInitialResultSet"),
         {terms},
         {results},
         [this](const QDBusMessage& call, const QDBusConnection& connection) {
             answerResultSet(call, connection, call.arguments()[0].toStringList());
         }},
        // The previous results are not narrowed down: the search runs again, as Enter would.
        {QStringLiteral("GetSubsearchResultSet"),
         {{QStringLiteral("as"), QStringLiteral("previous_results")}, terms},
         {results},
         [this](const QDBusMessage& call, const QDBusConnection& connection) {
             answerResultSet(call, connection, call.arguments()[1].toStringList());
         }},
        {QStringLiteral("GetResultMetas"),
         {{QStringLiteral("as"), QStringLiteral("identifiers")}},
         {{QStringLiteral("aa{sv}"), QStringLiteral("metas")}},
         std::bind_front(&SearchProvider::answerResultMetas, this)},
        {QStringLiteral("ActivateResult"),
         {{QStringLiteral("s"), QStringLiteral("identifier")}, terms, timestamp},
         {},
         std::bind_front(&SearchProvider::activateResult, this)},
        {QStringLiteral("LaunchSearch"),
         {terms, timestamp},
         {},
         std::bind_front(&SearchProvider::launchSearch, this)},
    });
}

void SearchProvider::answerResultSet(const QDBusMessage& call, const QDBusConnection& connection,
                                     const QStringList& terms) {
    // Answered once the search's own thread has finished, never holding the window.
    call.setDelayedReply(true);
    m_latest.ask(
        searchTextOf(terms),
        [this, call, connection](const std::vector<Bookmark>& found) {
            connection.send(call.createReply(m_ids.remember(found)));
        },
        [call, connection] { connection.send(call.createReply(QStringList())); });
}

void SearchProvider::answerResultMetas(const QDBusMessage& call,
                                       const QDBusConnection& connection) {
    // An id no longer kept has no details: the shell leaves that result out.
    QStringList ids;
    std::vector<Bookmark> found;
    for (const QString& id : call.arguments()[0].toStringList()) {
        if (std::optional<Bookmark> bookmark = m_ids.find(id)) {
            ids.push_back(id);
            found.push_back(std::move(*bookmark));
        }
    }
    const std::vector<std::optional<platform::IconPixels>> icons = answerIcons(found, m_actions);
    QDBusArgument metas;
    metas.beginArray(QMetaType::fromType<QVariantMap>());
    for (size_t i = 0; i < found.size(); ++i) {
        metas << resultMeta(ids[static_cast<qsizetype>(i)], found[i], icons[i]);
    }
    metas.endArray();
    connection.send(call.createReply(QVariant::fromValue(metas)));
}

void SearchProvider::activateResult(const QDBusMessage& call, const QDBusConnection& connection) {
    connection.send(call.createReply());
    // Opened as Enter opens it, but the window stays as it is.
    if (const std::optional<Bookmark> bookmark = m_ids.find(call.arguments()[0].toString())) {
        DebugLog log(m_actions.logOnNow());
        launchBookmark(m_actions.openersNow(), *bookmark, log);
    }
}

void SearchProvider::launchSearch(const QDBusMessage& call, const QDBusConnection& connection) {
    connection.send(call.createReply());
    // Terms beyond the bounds bring the window forward with nothing typed.
    const QStringList terms = call.arguments()[0].toStringList();
    if (m_actions.launchSearch) {
        m_actions.launchSearch(withinBounds(terms) ? joinedTerms(terms) : std::u16string());
    }
}

}  // namespace wendrel
