#pragma once

#include <optional>
#include <vector>

#include <QVariant>

#include "bookmarks/bookmark.h"
#include "desktop_bus/desktop_actions.h"
#include "platform/icon_image.h"

namespace wendrel {

// The side, in pixels, of the icons sent with the desktop's results.
inline constexpr int kAnswerIconSide = 32;

// Each answer's own icon, as the result list would show it, decoded; none where it has none or
// the icons are switched off.
std::vector<std::optional<platform::IconPixels>> answerIcons(const std::vector<Bookmark>& found,
                                                             const DesktopActions& actions);

// The icon as GNOME Shell takes a result's "icon": a serialized GIcon holding the PNG bytes,
// ("bytes", <ay>) as g_icon_serialize gives a GBytesIcon. Invalid when it cannot be written.
QVariant serializedBytesIcon(const platform::IconPixels& pixels);

// The icon as KRunner takes a match's "icon-data": (iiibiiay), the width, the height, the
// bytes a row, alpha, 8 bits a sample, 4 samples a pixel, then the RGBA bytes.
QVariant runnerIconData(const platform::IconPixels& pixels);

}  // namespace wendrel
