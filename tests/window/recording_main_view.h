#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_view.h"
#include "window/main_view.h"
#include "window/main_window_logic.h"

namespace wendrel::test {

// The window's place as plain values; the save's reads of it are recorded among the view's
// calls, so a test sees when the shut-down save ran.
class RecordingPlacement : public WindowPlacement {
  public:
    explicit RecordingPlacement(std::vector<std::string>& calls) : m_calls(calls) {}

    float top() const override {
        m_calls.push_back("read place");
        return 450.0F;
    }
    float left() const override { return 600.0F; }
    float width() const override { return widthTwips; }
    void setTop(float) override {}
    void setLeft(float) override {}
    void setWidth(float twips) override { widthTwips = twips; }
    bool isMinimized() const override { return minimized; }
    void whenPlaced(std::function<void()> action) override { action(); }
    void whenStarted(std::function<void()> action) override {
        if (started) {
            action();
        } else {
            m_waitingForStart.push_back(std::move(action));
        }
    }
    // The end of a start that was not over: what waited for it runs.
    void endStart() {
        started = true;
        for (const std::function<void()>& action : std::exchange(m_waitingForStart, {})) {
            action();
        }
    }

    float widthTwips = 4455.0F;
    bool minimized = false;
    bool started = true;

  private:
    std::vector<std::string>& m_calls;
    std::vector<std::function<void()>> m_waitingForStart;
};

// A main window as plain values that records every call of the logic in order. Like a real
// window, it reports a program selection to the logic's selection handler and runs the
// Unload handler when it is closed.
class RecordingMainView : public RecordingView, public MainView {
  public:
    MainWindowLogic* logic = nullptr;
    RecordingPlacement place{calls};
    WindowState state = WindowState::Normal;
    bool trayAvailable = true;
    bool trayIconShown = false;
    bool focusShown = true;
    bool active = false;
    bool typedListVisible = false;
    std::u16string caption;
    std::u16string toolTip;
    WindowFrameHeight frame{0.0F, 0.0F};
    NormalHeight height{};
    MainLayout layout{};

    void setCaption(const std::u16string& title) override {
        caption = title;
        calls.push_back("caption");
    }
    WindowState currentWindowState() const override { return state; }
    WindowFrameHeight frameHeight() const override { return frame; }
    void applyLayout(const NormalHeight& heights, const MainLayout& widths) override {
        height = heights;
        layout = widths;
        calls.push_back("layout");
        // Like a real window, giving it its height reports a resize.
        logic->formResize();
    }

    void selectResultEntry(int index) override {
        RecordingView::selectResultEntry(index);
        logic->cboResultClick();
    }
    bool isResultListShown() const override { return listVisible; }
    void setTypedListVisible(bool visible) override {
        typedListVisible = visible;
        calls.push_back(visible ? "showTypedList" : "hideTypedList");
    }
    void dropDownResultList() override { calls.push_back("dropDown"); }
    int selectedResultEntry() const override { return selected; }
    void setResultToolTip(const std::u16string& tip) override { toolTip = tip; }
    void showPreferencesDialog() override { calls.push_back("preferences dialog"); }
    void minimizeWindow() override {
        place.minimized = true;
        state = WindowState::Minimized;
        calls.push_back("minimize");
    }
    void hideWindow() override { calls.push_back("hide"); }
    void showRestoredWindow() override {
        state = WindowState::Normal;
        place.minimized = false;
        calls.push_back("show restored");
        // The platform reports the restore while the window still counts as in the tray.
        logic->formResize();
    }
    void restoreMinimizedWindow() override {
        state = WindowState::Normal;
        place.minimized = false;
        calls.push_back("restore minimized");
    }
    void showMinimizedWindow() override {
        state = WindowState::Minimized;
        place.minimized = true;
        calls.push_back("show minimized");
        // The platform reports the minimized state once the window is shown.
        logic->formResize();
    }
    void activateWindowByCaption() override { calls.push_back("activate"); }
    bool isWindowActive() const override { return active; }
    bool isFocusShown() const override { return focusShown; }
    void closeWindow() override {
        calls.push_back("close");
        logic->unload();
    }
    void letEventsRun() override { calls.push_back("events run"); }
    WindowPlacement& placement() override { return place; }
    void prepareTrayIcon() override { calls.push_back("prepare tray icon"); }
    bool addTrayIcon() override {
        calls.push_back("add tray icon");
        trayIconShown = trayAvailable;
        return trayIconShown;
    }
    bool isTrayIconShown() const override { return trayIconShown; }
    void removeTrayIcon() override {
        trayIconShown = false;
        calls.push_back("remove tray icon");
    }
};

}  // namespace wendrel::test
