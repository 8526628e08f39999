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

// Qt's frame, in its scaled pixels, says whether the window has one; the window manager's
// extents give its exact pixels where they agree with it. While the window is shown again the
// extents may still read none, or another frame's, though Qt's frame stays.
int frameHeightInDevicePixels(const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    const int logical = window.frameGeometry().height() - window.height();
    const std::optional<int> extents = frameExtentsHeight(window);
    if (extents && std::abs(*extents / ratio - logical) <= 1.0) {
        return *extents;
    }
    return static_cast<int>(std::lround(logical * ratio));
}

}  // namespace wendrel::platform
