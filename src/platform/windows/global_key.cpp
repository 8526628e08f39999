/*
 * Registers one system-wide key combination with Windows for a window and an id, and gives it up
 * again. hold drops the earlier combination, then turns the chord into a virtual key and MOD_
 * flags. m_heldBy keeps the window a registration was made with, and release, which the destructor
 * also runs, goes by it.
 */
#include "platform/global_key.h"

#include <windows.h>

namespace wendrel::platform {

namespace {

UINT hotKeyModifiers(unsigned modifiers) {
    // Keeps a combination that is held down from sending repeated hot-key messages.
    UINT flags = MOD_NOREPEAT;
    if (modifiers & KeyChord::Ctrl) {
        flags |= MOD_CONTROL;
    }
    if (modifiers & KeyChord::Alt) {
        flags |= MOD_ALT;
    }
    if (modifiers & KeyChord::Shift) {
        flags |= MOD_SHIFT;
    }
    if (modifiers & KeyChord::Super) {
        flags |= MOD_WIN;
    }
    return flags;
}

class HotKey : public GlobalKey {
  public:
    HotKey(std::function<void*()> window, int id) : m_window(std::move(window)), m_id(id) {}
    ~HotKey() override { release(); }

    Result hold(const KeyChord& chord) override {
        // The earlier combination goes before the new chord is tried, so it stays gone when the
        // new one is refused.
        release();
        const unsigned virtualKey = windowsVirtualKey(chord);
        if (virtualKey == 0) {
            return Result::NoSuchKey;
        }
        HWND window = static_cast<HWND>(m_window());
        if (!RegisterHotKey(window, m_id, hotKeyModifiers(chord.modifiers), virtualKey)) {
            return Result::TakenByAnother;
        }
        // UnregisterHotKey needs the window that registered, and m_window is asked anew at each
        // hold.
        m_heldBy = window;
        return Result::Held;
    }

    void release() override {
        if (m_heldBy != nullptr) {
            UnregisterHotKey(m_heldBy, m_id);
            m_heldBy = nullptr;
        }
    }

  private:
    std::function<void*()> m_window;
    int m_id;
    HWND m_heldBy = nullptr;
};

}  // namespace

std::unique_ptr<GlobalKey> makeHotKey(std::function<void*()> window, int id) {
    return std::make_unique<HotKey>(std::move(window), id);
}

}  // namespace wendrel::platform
