#pragma once

#include <QString>

#include "desktop_bus/answer_ids.h"
#include "desktop_bus/bus_object.h"
#include "desktop_bus/desktop_actions.h"
#include "desktop_bus/latest_search.h"

namespace wendrel {

// KDE Plasma's runner (org.kde.krunner1): KRunner's search field runs the program's search,
// and a match is opened, or its address copied.
class KRunnerRunner : public BusObject {
  public:
    static inline const QString kPath = QStringLiteral("/runner");
    // The one action a match offers besides opening it.
    static inline const QString kCopyAction = QStringLiteral("copy");

    explicit KRunnerRunner(DesktopActions& actions);

    // Makes the runner's reply types known to the bus; once, before the first call.
    static void registerTypes();

  private:
    void answerMatch(const QDBusMessage& call, const QDBusConnection& connection);
    void run(const QDBusMessage& call, const QDBusConnection& connection);

    DesktopActions& m_actions;
    LatestSearch m_latest{this, m_actions};
    AnswerIds m_ids;
};

}  // namespace wendrel
