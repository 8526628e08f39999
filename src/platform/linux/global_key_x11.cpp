/*
 * Grabs a key chord on the X11 root window and runs a callback when it is pressed; the functions
 * at the end choose between this route, the portal and none by Qt's platform name. hold() turns
 * the chord into a keycode and a modifier mask, grabs it once per state of the lock keys and
 * records it in m_grab, which release() and the event filter read. While m_grab is empty,
 * release() does nothing and the filter looks at no event. The application object must exist
 * before an X11GlobalKey is built, as the constructor installs the filter on it.
 */
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QDBusConnection>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include "platform/global_key.h"

namespace wendrel::platform {

namespace {

constexpr uint32_t kNumLockKeysym = 0xff7f;

// A key press that matches the grab, whatever the lock keys' state.
struct Grab {
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    uint16_t numLock = 0;
};

class X11GlobalKey : public GlobalKey, public QAbstractNativeEventFilter {
  public:
    X11GlobalKey(xcb_connection_t* connection, std::function<void()> onPressed)
        : m_connection(connection), m_onPressed(std::move(onPressed)) {
        // The root window of the first screen; grabs are made there alone.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11GlobalKey() override {
        release();
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->removeNativeEventFilter(this);
        }
    }

    Result hold(const KeyChord& chord) override {
        // The old grab goes first, so after a failed hold() no key is held, not even the earlier
        // one.
        release();
        const std::vector<xcb_keycode_t> keycodes = keycodesOf(x11Keysym(chord));
        if (keycodes.empty()) {
            return Result::NoSuchKey;
        }
        // If several keycodes carry the keysym, only the first, which is the lowest, is grabbed.
        Grab grab{keycodes.front(), modifierMask(chord.modifiers), numLockMask()};
        std::vector<xcb_void_cookie_t> cookies;
        // Not reported to the program's own windows: every press reaches the root window here.
        for (const uint16_t locks : lockVariants(grab)) {
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, grab.modifiers | locks,
                                                   grab.keycode, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
        }
        bool taken = false;
        // The grabs are all sent before the first answer is awaited, which saves a round trip for
        // each of them.
        for (const xcb_void_cookie_t cookie : cookies) {
            // The server refuses a grab when another client already has the same key and
            // modifiers. The error is allocated by xcb and must be freed here.
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                taken = true;
                std::free(error);
            }
        }
        // Set before the outcome is looked at, because release() ungrabs only what m_grab names.
        m_grab = grab;
        if (taken) {
            // Whatever variants were granted go too: a key half held is none.
            release();
            return Result::TakenByAnother;
        }
        return Result::Held;
    }

    void release() override {
        if (!m_grab) {
            return;
        }
        for (const uint16_t locks : lockVariants(*m_grab)) {
            xcb_ungrab_key(m_connection, m_grab->keycode, m_root, m_grab->modifiers | locks);
        }
        // xcb only queues the requests; without the flush the key could stay grabbed until
        // something else is sent.
        xcb_flush(m_connection);
        m_grab.reset();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (!m_grab || eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client and is no part of the type.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
            return false;
        }
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Lock bits are masked out before comparing. With ctrl+alt held and Num Lock on Mod2 the
        // state is 0x1c; masked with 0x4d it gives 0x0c, the grab's own modifiers. A further Shift
        // would give 0x0d and not match.
        const uint16_t relevant =
            XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        if (press->event == m_root && press->detail == m_grab->keycode &&
            (press->state & relevant) == m_grab->modifiers) {
            // From the event loop, once the toolkit has taken the press's time, which a window
            // brought forward now needs to be given the focus.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [action = m_onPressed] { action(); },
                Qt::QueuedConnection);
        }
        // The event is never swallowed, so Qt goes on to handle it too.
        return false;
    }

  private:
    // X matches a grab's modifiers exactly, so each state of Caps Lock and Num Lock needs a grab
    // of its own: with Num Lock at 0x10 the variants are 0, 0x02, 0x10 and 0x12. release() must
    // walk the same list.
    static std::vector<uint16_t> lockVariants(const Grab& grab) {
        std::vector<uint16_t> variants{0, XCB_MOD_MASK_LOCK};
        if (grab.numLock != 0) {
            variants.push_back(grab.numLock);
            variants.push_back(grab.numLock | XCB_MOD_MASK_LOCK);
        }
        return variants;
    }

    static uint16_t modifierMask(unsigned modifiers) {
        uint16_t mask = 0;
        if (modifiers & KeyChord::Ctrl)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & KeyChord::Alt)
            mask |= XCB_MOD_MASK_1;
        if (modifiers & KeyChord::Shift)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & KeyChord::Super)
            mask |= XCB_MOD_MASK_4;
        return mask;
    }

    // Every keycode that the keyboard map gives the keysym, in any of its levels.
    std::vector<xcb_keycode_t> keycodesOf(uint32_t keysym) const {
        std::vector<xcb_keycode_t> found;
        if (keysym == 0) {
            return found;
        }
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const uint8_t first = setup->min_keycode;
        // Keycodes lie between 8 and 255, so the count is at most 248 and fits in a byte.
        const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
        if (reply == nullptr) {
            return found;
        }
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perKeycode = reply->keysyms_per_keycode;
        for (int code = 0; code < count && perKeycode > 0; ++code) {
            for (int level = 0; level < perKeycode; ++level) {
                // The map is one flat array with perKeycode entries for each keycode; the break
                // lists a keycode once even if several levels carry the keysym.
                if (keysyms[code * perKeycode + level] == keysym) {
                    found.push_back(static_cast<xcb_keycode_t>(first + code));
                    break;
                }
            }
        }
        std::free(reply);
        return found;
    }

    // The modifier bit that Num Lock sets, which the keyboard map decides (Mod2 as a rule).
    uint16_t numLockMask() const {
        const std::vector<xcb_keycode_t> numLock = keycodesOf(kNumLockKeysym);
        xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(
            m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
        if (reply == nullptr) {
            return 0;
        }
        uint16_t mask = 0;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // The rows stand for Shift, Lock, Control and Mod1 to Mod5 in that order, so Num Lock
        // found in row 4 gives 1 << 4 = 0x10, which is Mod2. A code of 0 is an unused slot. If
        // nothing is found the mask stays 0 and only Caps Lock is allowed for.
        for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) {
                    mask = static_cast<uint16_t>(1U << modifier);
                    break;
                }
            }
        }
        std::free(reply);
        return mask;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    std::function<void()> m_onPressed;
    std::optional<Grab> m_grab;
};

}  // namespace

std::unique_ptr<GlobalKey> makeX11GlobalKey(std::function<void()> onPressed) {
    auto* application =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 connection the caller still gets an object to call, not a null pointer.
    if (application == nullptr || application->connection() == nullptr) {
        return std::make_unique<NoGlobalKey>();
    }
    return std::make_unique<X11GlobalKey>(application->connection(), std::move(onPressed));
}

std::unique_ptr<GlobalKey> makeDesktopGlobalKey(std::function<void()> onPressed) {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        return makeX11GlobalKey(std::move(onPressed));
    }
    // Matched by its beginning, so that names such as "wayland-egl" take the portal as well.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        return makePortalGlobalKey(QDBusConnection::sessionBus(), std::move(onPressed));
    }
    return std::make_unique<NoGlobalKey>();
}

}  // namespace wendrel::platform
