/*
 * Shows the program's icon in the desktop's notification area through Qt and runs one action on a
 * double-click. makeSystemTrayIcon builds the icon without showing it; add() shows it and remove()
 * hides it, on the same Qt object. Activations pass through restoresWindow, so a single or middle
 * click does nothing.
 */
#include "platform/tray_icon.h"

#include <QIcon>

namespace wendrel::platform {

namespace {

class SystemTrayIcon : public TrayIcon {
  public:
    SystemTrayIcon(const QIcon& icon, std::function<void()> onDoubleClick)
        : m_onDoubleClick(std::move(onDoubleClick)) {
        m_icon.setIcon(icon);
        m_icon.setToolTip(QStringLiteral("Wendrel"));
        // The lambda uses this, but the connection ends with its sender m_icon. An empty action is
        // skipped because calling an empty std::function throws.
        QObject::connect(&m_icon, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (restoresWindow(reason) && m_onDoubleClick) {
                                 m_onDoubleClick();
                             }
                         });
    }

    bool add() override {
        // Without a notification area the icon could never bring the window back.
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            return false;
        }
        m_icon.show();
        return m_icon.isVisible();
    }

    void remove() override { m_icon.hide(); }

    bool isAdded() const override { return m_icon.isVisible(); }

  private:
    QSystemTrayIcon m_icon;
    std::function<void()> m_onDoubleClick;
};

}  // namespace

bool restoresWindow(QSystemTrayIcon::ActivationReason reason) {
    return reason == QSystemTrayIcon::DoubleClick;
}

std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon,
                                             std::function<void()> onDoubleClick) {
    return std::make_unique<SystemTrayIcon>(icon, std::move(onDoubleClick));
}

}  // namespace wendrel::platform
