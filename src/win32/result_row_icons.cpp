#include "win32/result_row_icons.h"

#include <shellapi.h>

#include "window/icon_fetcher.h"

namespace wendrel::win32 {

namespace {

// An icon of the pixels with their alpha, as a 32-bit top-down bitmap and an unused mask.
HICON iconOf(const platform::IconPixels& pixels, int side) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = side;
    header.bV5Height = -side;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) {
        return nullptr;
    }
    // Nearest-pixel scaling to the side; the store gave the size nearest it.
    auto* out = static_cast<uint32_t*>(bits);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const size_t from = (static_cast<size_t>(y * pixels.height / side) * pixels.width +
                                 static_cast<size_t>(x * pixels.width / side)) *
                                4;
            const uint8_t* p = pixels.rgba.data() + from;
            out[y * side + x] = static_cast<uint32_t>(p[3]) << 24 |
                                static_cast<uint32_t>(p[0]) << 16 |
                                static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
    }
    HBITMAP mask = CreateBitmap(side, side, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

HICON documentIcon() {
    SHSTOCKICONINFO stock{};
    stock.cbSize = sizeof stock;
    if (SUCCEEDED(SHGetStockIconInfo(SIID_DOCNOASSOC, SHGSI_ICON | SHGSI_SMALLICON, &stock))) {
        return stock.hIcon;
    }
    return nullptr;
}

}  // namespace

ResultRowIcons::ResultRowIcons(HWND window) : m_window(window) {}

ResultRowIcons::~ResultRowIcons() {
    m_fetcher.reset();
    dropIcons();
    if (m_standIn != nullptr) {
        DestroyIcon(m_standIn);
    }
}

void ResultRowIcons::dropIcons() {
    for (const auto& [row, icon] : m_icons) {
        if (icon != m_standIn) {
            DestroyIcon(icon);
        }
    }
    m_icons.clear();
    m_asked.clear();
    m_waiting.clear();
}

void ResultRowIcons::replace(const ResultEntryList& entries, bool show, IconFiles files, int side) {
    dropIcons();
    m_entries = entries;
    m_show = show;
    m_side = side;
    if (!show) {
        if (m_fetcher) {
            m_list = m_fetcher->newList({}, 0);
        }
        return;
    }
    if (!m_fetcher) {
        m_fetcher = std::make_unique<IconFetcher>(
            [window = m_window](uint64_t list, int64_t wanted,
                                std::vector<IconFetcher::RowIcon> found) {
                auto fetched = std::make_unique<Fetched>();
                for (const IconFetcher::RowIcon& icon : found) {
                    fetched->emplace_back(
                        icon.row, icon.icon ? platform::decodeIconImage(icon.icon->bytes,
                                                                        static_cast<int>(wanted))
                                            : std::nullopt);
                }
                if (PostMessageW(window, kFetchedMessage, static_cast<WPARAM>(list),
                                 reinterpret_cast<LPARAM>(fetched.get()))) {
                    fetched.release();
                }
            });
    }
    m_list = m_fetcher->newList(std::move(files), side);
}

HICON ResultRowIcons::iconFor(int row) {
    if (const auto found = m_icons.find(row); found != m_icons.end()) {
        return found->second;
    }
    if (m_show && m_asked.insert(row).second) {
        if (m_waiting.empty()) {
            PostMessageW(m_window, kAskMessage, 0, 0);
        }
        m_waiting.push_back(row);
    }
    return nullptr;
}

void ResultRowIcons::onAskMessage() {
    const BookmarkList* results = m_entries.results();
    std::vector<std::pair<int, IconWanted>> rows;
    for (const int row : std::exchange(m_waiting, {})) {
        if (results != nullptr && static_cast<size_t>(row) < results->size()) {
            const Bookmark bookmark = (*results)[static_cast<size_t>(row)];
            rows.emplace_back(row, IconWanted{bookmark.Name, bookmark.URL, bookmark.Source});
        }
    }
    if (m_fetcher) {
        m_fetcher->fetch(m_list, std::move(rows));
    }
}

bool ResultRowIcons::onFetchedMessage(WPARAM list, LPARAM icons) {
    const std::unique_ptr<Fetched> fetched(reinterpret_cast<Fetched*>(icons));
    if (static_cast<uint64_t>(list) != m_list || !m_show) {
        return false;
    }
    for (const auto& [row, pixels] : *fetched) {
        HICON icon = pixels ? iconOf(*pixels, m_side) : nullptr;
        if (icon == nullptr) {
            if (m_standIn == nullptr) {
                m_standIn = documentIcon();
            }
            icon = m_standIn;
        }
        if (icon != nullptr) {
            m_icons[row] = icon;
        }
    }
    return true;
}

}  // namespace wendrel::win32
