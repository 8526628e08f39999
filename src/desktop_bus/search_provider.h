#pragma once

#include <QString>

#include "desktop_bus/answer_ids.h"
#include "desktop_bus/bus_object.h"
#include "desktop_bus/desktop_actions.h"
#include "desktop_bus/latest_search.h"

namespace wendrel {

// GNOME Shell's search provider (org.gnome.Shell.SearchProvider2): the overview's search
// field runs the program's search, shows the results' names and addresses, and opens one or
// hands the terms to the window.
class SearchProvider : public BusObject {
  public:
    static inline const QString kPath = QStringLiteral("/io/github/wendrel/wendrel/SearchProvider");

    explicit SearchProvider(DesktopActions& actions);

  private:
    void answerResultSet(const QDBusMessage& call, const QDBusConnection& connection,
                         const QStringList& terms);
    void answerResultMetas(const QDBusMessage& call, const QDBusConnection& connection);
    void activateResult(const QDBusMessage& call, const QDBusConnection& connection);
    void launchSearch(const QDBusMessage& call, const QDBusConnection& connection);

    DesktopActions& m_actions;
    LatestSearch m_latest{this, m_actions};
    AnswerIds m_ids;
};

}  // namespace wendrel
