#include "platform/window_frame.h"

#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QGuiApplication>
#include <QWidget>

namespace wendrel::platform {

namespace {

// The top and bottom of the window's _NET_FRAME_EXTENTS, as the window manager tells them;
// none off X11 or before it has set them.
std::optional<int> frameExtentsHeight(const QWidget& window) {
    auto* application =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = application != nullptr ? application->connection() : nullptr;
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (atom == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t extents = atom->atom;
    std::free(atom);
    if (extents == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extents,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<int> height;
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // left, right, top, bottom
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        if (values[2] < 0x10000 && values[3] < 0x10000) {
            height = static_cast<int>(values[2] + values[3]);
        }
    }
    std::free(reply);
    return height;
}

}  // namespace

int frameHeightInDevicePixels(const QWidget& window) {
    if (const std::optional<int> height = frameExtentsHeight(window)) {
        return *height;
    }
    // Elsewhere only Qt's own frame is known, in its scaled pixels.
    const int logical = window.frameGeometry().height() - window.height();
    return static_cast<int>(std::lround(logical * window.devicePixelRatioF()));
}

}  // namespace wendrel::platform
