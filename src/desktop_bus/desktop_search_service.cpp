#include "desktop_bus/desktop_search_service.h"

namespace wendrel {

DesktopSearchService::DesktopSearchService(DesktopActions actions) : m_actions(std::move(actions)) {
    KRunnerRunner::registerTypes();
}

DesktopSearchService::~DesktopSearchService() {
    if (m_bus.isConnected()) {
        m_bus.unregisterObject(SearchProvider::kPath);
        m_bus.unregisterObject(KRunnerRunner::kPath);
    }
}

bool DesktopSearchService::registerOn(QDBusConnection bus) {
    if (!bus.isConnected()) {
        return false;
    }
    m_bus = bus;
    const bool provider = bus.registerVirtualObject(SearchProvider::kPath, &m_provider);
    const bool runner = bus.registerVirtualObject(KRunnerRunner::kPath, &m_runner);
    return provider && runner;
}

}  // namespace wendrel
