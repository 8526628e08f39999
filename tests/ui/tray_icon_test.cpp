#include "platform/tray_icon.h"

#include <gtest/gtest.h>

#include "ui/program_icon.h"

namespace wendrel {
namespace {

TEST(TrayIcon, OnlyADoubleClickBringsTheWindowBack) {
    const struct {
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    } cases[] = {
        {QSystemTrayIcon::DoubleClick, true}, {QSystemTrayIcon::Trigger, false},
        {QSystemTrayIcon::Context, false},    {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Unknown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        EXPECT_EQ(platform::restoresWindow(c.reason), c.restores);
    }
}

TEST(TrayIcon, WithoutANotificationAreaTheIconIsNeverShown) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // the offscreen platform has none
    int doubleClicks = 0;
    const std::unique_ptr<platform::TrayIcon> icon =
        platform::makeSystemTrayIcon(programIcon(), [&] { ++doubleClicks; });
    EXPECT_FALSE(icon->add());
    EXPECT_FALSE(icon->isAdded());
    icon->remove();
    EXPECT_EQ(doubleClicks, 0);
}

}  // namespace
}  // namespace wendrel
