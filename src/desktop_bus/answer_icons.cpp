#include "desktop_bus/answer_icons.h"

#include <QBuffer>
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QImage>
#include <QString>

#include "search/result_icons.h"

namespace wendrel {

std::vector<std::optional<platform::IconPixels>> answerIcons(const std::vector<Bookmark>& found,
                                                             const DesktopActions& actions) {
    std::vector<std::optional<platform::IconPixels>> pixels(found.size());
    if (!actions.showIconsNow() || found.empty()) {
        return pixels;
    }
    std::vector<IconWanted> wanted;
    for (const Bookmark& bookmark : found) {
        wanted.push_back({bookmark.Name, bookmark.URL, bookmark.Source});
    }
    const std::vector<std::optional<PageIcon>> icons =
        findIcons(wanted, iconFilesOf(actions.settingsNow()), kAnswerIconSide);
    for (size_t i = 0; i < icons.size() && i < pixels.size(); ++i) {
        if (icons[i]) {
            pixels[i] = platform::decodeIconImage(icons[i]->bytes, kAnswerIconSide);
        }
    }
    return pixels;
}

QVariant serializedBytesIcon(const platform::IconPixels& pixels) {
    const QImage image(pixels.rgba.data(), pixels.width, pixels.height, pixels.width * 4,
                       QImage::Format_RGBA8888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        return {};
    }
    QDBusArgument icon;
    icon.beginStructure();
    icon << QStringLiteral("bytes") << QDBusVariant(png);
    icon.endStructure();
    return QVariant::fromValue(icon);
}

QVariant runnerIconData(const platform::IconPixels& pixels) {
    QDBusArgument data;
    data.beginStructure();
    data << pixels.width << pixels.height << pixels.width * 4 << true << 8 << 4
         << QByteArray(reinterpret_cast<const char*>(pixels.rgba.data()),
                       static_cast<qsizetype>(pixels.rgba.size()));
    data.endStructure();
    return QVariant::fromValue(data);
}

}  // namespace wendrel
