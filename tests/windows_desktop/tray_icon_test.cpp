#include "platform/tray_icon.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace wendrel {
namespace {

// A mouse movement's coordinate in twips at 15 twips per pixel, from a count of pixels.
constexpr float at15(float pixels) {
    return pixels * 15.0F;
}

TEST(TrayMouseEvent, IsTheCoordinateInPixelsRoundedHalfToEven) {
    const struct {
        float xTwips;
        float twipsPerPixel;
        int event;
    } cases[] = {
        {at15(515), 15.0F, WM_LBUTTONDBLCLK},
        {at15(513), 15.0F, WM_LBUTTONDOWN},
        {at15(514), 15.0F, WM_LBUTTONUP},
        {at15(516), 15.0F, WM_RBUTTONDOWN},
        {at15(512), 15.0F, WM_MOUSEMOVE},
        {at15(514.5F), 15.0F, 514},
        {at15(515.5F), 15.0F, 516},
        {at15(515.4F), 15.0F, 515},
        {515.0F * 12.0F, 12.0F, WM_LBUTTONDBLCLK},
        {515.0F * 10.0F, 10.0F, WM_LBUTTONDBLCLK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xTwips);
        EXPECT_EQ(platform::trayMouseEvent(c.xTwips, c.twipsPerPixel), c.event);
    }
}

// A message-only window of the test's own, as the main window whose handle the record carries.
class OwnerWindow {
  public:
    OwnerWindow()
        : m_window(CreateWindowExW(0, L"STATIC", L"Wendrel v4.2", 0, 0, 0, 100, 20, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    ~OwnerWindow() { DestroyWindow(m_window); }

    HWND handle() const { return m_window; }

  private:
    HWND m_window;
};

// scripts/test-windows.sh runs the tests on a display of their own with a notification area
// (trayer) and says so; without one, the icon has nowhere to go.
bool hasNotificationArea() {
    return std::getenv("WENDREL_NOTIFICATION_AREA") != nullptr;
}

TEST(NotifyIcon, OnlyTheLeftDoubleClickOnTheShownIconActs) {
    const OwnerWindow window;
    ASSERT_NE(window.handle(), nullptr);
    int doubleClicks = 0;
    const std::unique_ptr<platform::NotifyIcon> icon = platform::makeNotifyIcon(
        window.handle(), LoadIconA(nullptr, IDI_APPLICATION), [&] { ++doubleClicks; });
    // Before the icon is shown, the window's own mouse movements are no notifications.
    icon->windowMouseMove(at15(515));
    EXPECT_EQ(doubleClicks, 0);
    if (!hasNotificationArea()) {
        EXPECT_FALSE(icon->add());
        EXPECT_FALSE(icon->isAdded());
        icon->windowMouseMove(at15(515));
        EXPECT_EQ(doubleClicks, 0);
        return;
    }
    ASSERT_TRUE(icon->add());
    EXPECT_TRUE(icon->isAdded());
    for (const float pixels : {512.0F, 513.0F, 514.0F, 516.0F, 517.0F, 518.0F, 519.0F, 514.5F}) {
        icon->windowMouseMove(at15(pixels));
    }
    EXPECT_EQ(doubleClicks, 0);
    icon->windowMouseMove(at15(515));
    EXPECT_EQ(doubleClicks, 1);
    icon->remove();
    EXPECT_FALSE(icon->isAdded());
    icon->remove();
    icon->windowMouseMove(at15(515));
    EXPECT_EQ(doubleClicks, 1);
    // Shown again with the same record.
    EXPECT_TRUE(icon->add());
    icon->windowMouseMove(at15(515));
    EXPECT_EQ(doubleClicks, 2);
}

}  // namespace
}  // namespace wendrel
