#pragma once

#include <functional>
#include <memory>

#include "platform/key_chord.h"

#ifndef _WIN32
class QDBusConnection;
#endif

namespace wendrel::platform {

// The key that reaches the program from anywhere on the desktop, whichever program has the
// focus. One key at a time.
class GlobalKey {
  public:
    enum class Result {
        Held,            // the key now reaches the program
        TakenByAnother,  // another program holds the key
        NoSuchKey,       // the keyboard has no key of that name
        NoRoute,         // the desktop offers no way to hold a key
    };

    virtual ~GlobalKey() = default;

    // Holds the chord in place of any key held before; when it cannot be held, none is.
    virtual Result hold(const KeyChord& chord) = 0;
    // Lets the key held go; letting none go changes nothing.
    virtual void release() = 0;
};

// A desktop without any way to hold a key.
class NoGlobalKey : public GlobalKey {
  public:
    Result hold(const KeyChord&) override { return Result::NoRoute; }
    void release() override {}
};

#ifdef _WIN32
// RegisterHotKey for the window (an HWND) that window() gives when the key is held: a press of
// the key reaches that window as WM_HOTKEY with the id given. A key that Windows refuses counts
// as held by another program.
std::unique_ptr<GlobalKey> makeHotKey(std::function<void*()> window, int id);
#else
// The desktop's way to hold a key: an X11 grab, else on Wayland the portal's GlobalShortcuts,
// else none. onPressed runs from the event loop for each press.
std::unique_ptr<GlobalKey> makeDesktopGlobalKey(std::function<void()> onPressed);

// The X11 grab alone: none when the toolkit does not run on X11.
std::unique_ptr<GlobalKey> makeX11GlobalKey(std::function<void()> onPressed);
// The portal's GlobalShortcuts on the bus given; hold() is NoRoute without a portal, and the
// binding, which the desktop may change or refuse, is answered later.
std::unique_ptr<GlobalKey> makePortalGlobalKey(const QDBusConnection& bus,
                                               std::function<void()> onPressed);
#endif

}  // namespace wendrel::platform
