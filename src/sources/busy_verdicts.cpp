#include "sources/busy_verdicts.h"

namespace wendrel {

BusyVerdicts::Files BusyVerdicts::filesOf(std::u16string_view path) {
    const std::u16string database(path);
    return {platform::fileIdentity(database), platform::fileIdentity(database + u"-journal"),
            platform::fileIdentity(database + u"-wal")};
}

bool BusyVerdicts::stillBusy(std::u16string_view path, const Files& now) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto busy = m_busy.find(path);
    return busy != m_busy.end() && busy->second == now;
}

void BusyVerdicts::note(std::u16string_view path, const Files& before, bool busy) {
    const bool stoodStill = busy && before.database && filesOf(path) == before;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!stoodStill) {
        if (const auto known = m_busy.find(path); known != m_busy.end()) {
            m_busy.erase(known);
        }
        return;
    }
    if (m_busy.size() >= kMostRemembered) {
        m_busy.clear();
    }
    m_busy.insert_or_assign(std::u16string(path), before);
}

BusyVerdicts& BusyVerdicts::shared() {
    static BusyVerdicts verdicts;
    return verdicts;
}

}  // namespace wendrel
