#pragma once

#include <QDBusConnection>

#include "desktop_bus/desktop_actions.h"
#include "desktop_bus/krunner_runner.h"
#include "desktop_bus/search_provider.h"

namespace wendrel {

// The program's answers to the desktop's own search field: GNOME Shell's search provider and
// KDE Plasma's runner, on one connection to the session bus.
class DesktopSearchService {
  public:
    explicit DesktopSearchService(DesktopActions actions);
    ~DesktopSearchService();
    DesktopSearchService(const DesktopSearchService&) = delete;
    DesktopSearchService& operator=(const DesktopSearchService&) = delete;

    // Puts both objects on the connection; false when the connection is not up or one of
    // their paths is taken.
    bool registerOn(QDBusConnection bus);

  private:
    DesktopActions m_actions;
    SearchProvider m_provider{m_actions};
    KRunnerRunner m_runner{m_actions};
    QDBusConnection m_bus{QString()};
};

}  // namespace wendrel
