#include "ui/result_list_model.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QPixmap>
#include <QStyle>

#include "platform/icon_image.h"
#include "window/icon_fetcher.h"

namespace wendrel {

namespace {

int iconPixels(qreal scale) {
    return std::max(1, qRound(ResultListModel::kIconSide * scale));
}

// The icon drawn sharp at the scale: its pixmap at the screen's pixels, told their ratio.
QIcon scaledIcon(QImage image, qreal scale) {
    const int side = iconPixels(scale);
    if (image.width() != side || image.height() != side) {
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    return QIcon(pixmap);
}

QImage imageOf(const std::optional<PageIcon>& icon, int side) {
    if (!icon) {
        return {};
    }
    const std::optional<platform::IconPixels> pixels = platform::decodeIconImage(icon->bytes, side);
    if (!pixels) {
        return {};
    }
    QImage image(pixels->width, pixels->height, QImage::Format_RGBA8888);
    for (int y = 0; y < pixels->height; ++y) {
        std::copy_n(pixels->rgba.data() + static_cast<size_t>(y) * pixels->width * 4,
                    pixels->width * 4, image.scanLine(y));
    }
    return image;
}

QIcon pageIcon() {
    return QIcon::fromTheme(QStringLiteral("text-html"),
                            QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

}  // namespace

ResultListModel::ResultListModel(QObject* parent) : QAbstractListModel(parent) {}

ResultListModel::~ResultListModel() = default;

void ResultListModel::replaceEntries(const ResultEntryList& entries, ResultIconChoice icons) {
    beginResetModel();
    m_entries = entries;
    m_rows = static_cast<int>(
        std::min(entries.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
    m_iconChoice = std::move(icons);
    m_icons.clear();
    m_asked.clear();
    if (m_iconChoice.show) {
        if (!m_fetcher) {
            m_fetcher = std::make_unique<IconFetcher>(
                [this](uint64_t list, int64_t side, std::vector<IconFetcher::RowIcon> found) {
                    std::vector<std::pair<int, QImage>> images;
                    for (const IconFetcher::RowIcon& icon : found) {
                        images.emplace_back(icon.row, imageOf(icon.icon, static_cast<int>(side)));
                    }
                    QMetaObject::invokeMethod(
                        this, [this, list, images] { takeIcons(list, images); },
                        Qt::QueuedConnection);
                });
        }
        m_list = m_fetcher->newList(m_iconChoice.files, iconPixels(m_iconChoice.scale));
        QPixmap blank(iconPixels(m_iconChoice.scale), iconPixels(m_iconChoice.scale));
        blank.fill(Qt::transparent);
        blank.setDevicePixelRatio(m_iconChoice.scale);
        m_blank = QIcon(blank);
    } else if (m_fetcher) {
        m_list = m_fetcher->newList({}, 0);
    }
    endResetModel();
}

// A valid parent is itself a row, and rows of a flat list have no children.
int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) {
        return {};
    }
    if (role == Qt::DecorationRole) {
        if (!m_iconChoice.show) {
            return {};
        }
        const auto found = m_icons.find(index.row());
        return found != m_icons.end() ? found->second : m_blank;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    return QString::fromStdU16String(m_entries.entry(static_cast<size_t>(index.row())));
}

void ResultListModel::fetchIcons(int first, int last) {
    const BookmarkList* results = m_entries.results();
    if (!m_iconChoice.show || !m_fetcher || results == nullptr) {
        return;
    }
    std::vector<std::pair<int, IconWanted>> rows;
    for (int row = std::max(first, 0); row <= last && row < m_rows; ++row) {
        if (static_cast<size_t>(row) < results->size() && !m_asked.contains(row)) {
            const Bookmark bookmark = (*results)[static_cast<size_t>(row)];
            m_asked.emplace(row, bookmark.Source);
            rows.emplace_back(row, IconWanted{bookmark.Name, bookmark.URL, bookmark.Source});
        }
    }
    m_fetcher->fetch(m_list, std::move(rows));
}

void ResultListModel::takeIcons(uint64_t list, const std::vector<std::pair<int, QImage>>& images) {
    if (list != m_list || !m_iconChoice.show) {
        return;
    }
    for (const auto& [row, image] : images) {
        if (row >= m_rows) {
            continue;
        }
        m_icons[row] =
            image.isNull() ? fallbackIcon(m_asked[row]) : scaledIcon(image, m_iconChoice.scale);
        emit dataChanged(index(row), index(row), {Qt::DecorationRole});
    }
}

// The source browser's icon from the icon theme, else a plain page.
QIcon ResultListModel::fallbackIcon(const BookmarkSource* source) {
    const auto known = m_browserIcons.find(source);
    if (known != m_browserIcons.end()) {
        return known->second;
    }
    QIcon icon;
    for (const std::u16string& name : browserIconNames(source)) {
        if (QIcon::hasThemeIcon(QString::fromStdU16String(name))) {
            icon = QIcon::fromTheme(QString::fromStdU16String(name));
            break;
        }
    }
    if (icon.isNull()) {
        icon = pageIcon();
    }
    return m_browserIcons[source] = icon;
}

}  // namespace wendrel
