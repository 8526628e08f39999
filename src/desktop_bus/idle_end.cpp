#include "desktop_bus/idle_end.h"

namespace wendrel {

IdleEnd::IdleEnd(std::function<bool()> mayEnd, std::function<void()> end,
                 std::chrono::milliseconds idleTime) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(idleTime);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this, mayEnd = std::move(mayEnd), end = std::move(end)] {
                         if (mayEnd()) {
                             end();
                         } else {
                             m_timer.start();
                         }
                     });
}

}  // namespace wendrel
