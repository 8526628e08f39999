#include "platform/tray_icon.h"

#include <windows.h>

#include <shellapi.h>

#include <cmath>
#include <cstring>

#include "platform/twips.h"

namespace wendrel::platform {

namespace {

constexpr char kTip[] = "Wendrel";
constexpr size_t kTipBytes = 64;

// The record's first version is the one whose size says which fields the shell reads; the tip
// of that version is 64 bytes, filled after its NUL with blanks.
NOTIFYICONDATAA iconRecord(HWND window, HICON icon) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window;
    record.uID = 1;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_MOUSEMOVE;
    record.hIcon = icon;
    std::memset(record.szTip, ' ', kTipBytes);
    std::memcpy(record.szTip, kTip, sizeof kTip);
    return record;
}

static_assert(NOTIFYICONDATAA_V1_SIZE == (sizeof(void*) == 4 ? 88 : 104));

class ShellNotifyIcon : public NotifyIcon {
  public:
    ShellNotifyIcon(HWND window, HICON icon, std::function<void()> onDoubleClick)
        : m_record(iconRecord(window, icon)), m_onDoubleClick(std::move(onDoubleClick)) {}
    ShellNotifyIcon(const ShellNotifyIcon&) = delete;
    ShellNotifyIcon& operator=(const ShellNotifyIcon&) = delete;
    // An icon left behind would stay in the notification area until the mouse passes over it.
    ~ShellNotifyIcon() override {
        if (m_added) {
            remove();
        }
    }

    bool add() override {
        m_added = Shell_NotifyIconA(NIM_ADD, &m_record) != FALSE;
        return m_added;
    }

    void remove() override {
        Shell_NotifyIconA(NIM_DELETE, &m_record);
        m_added = false;
    }

    bool isAdded() const override { return m_added; }

    void windowMouseMove(float xTwips) override {
        if (m_added && m_onDoubleClick &&
            trayMouseEvent(xTwips, twipsPerPixel()) == WM_LBUTTONDBLCLK) {
            m_onDoubleClick();
        }
    }

  private:
    NOTIFYICONDATAA m_record;
    std::function<void()> m_onDoubleClick;
    bool m_added = false;
};

}  // namespace

int trayMouseEvent(float xTwips, float twipsPerPixel) {
    // nearbyint rounds as the floating-point environment does, a half to the even neighbour.
    return static_cast<int>(std::nearbyint(xTwips / twipsPerPixel));
}

std::unique_ptr<NotifyIcon> makeNotifyIcon(void* window, void* icon,
                                           std::function<void()> onDoubleClick) {
    return std::make_unique<ShellNotifyIcon>(static_cast<HWND>(window), static_cast<HICON>(icon),
                                             std::move(onDoubleClick));
}

}  // namespace wendrel::platform
