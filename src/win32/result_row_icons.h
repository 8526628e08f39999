#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/icon_image.h"
#include "search/result_entries.h"
#include "search/result_icons.h"

namespace wendrel {
class IconFetcher;
}

namespace wendrel::win32 {

// The icons of the owner-drawn result list's rows: a row's icon is asked for when the list
// draws the row, fetched and decoded off the window's thread, and posted back to the window
// as a message; a newer list drops the older one's. Rows without an icon of their own show
// the system's icon for a document.
class ResultRowIcons {
  public:
    // The messages the window hands on: the rows asked in one drawing, and icons fetched.
    static constexpr UINT kAskMessage = WM_APP + 20;
    static constexpr UINT kFetchedMessage = WM_APP + 21;

    explicit ResultRowIcons(HWND window);
    ~ResultRowIcons();
    ResultRowIcons(const ResultRowIcons&) = delete;
    ResultRowIcons& operator=(const ResultRowIcons&) = delete;

    // A new list: its entries, whether it shows icons, where they are looked for, their side.
    void replace(const ResultEntryList& entries, bool show, IconFiles files, int side);
    // True while the rows show icons, so that their text stands after the icon's room.
    bool shown() const { return m_show; }
    int side() const { return m_side; }
    // The row's icon to draw now: its own, the one that stands in, or none while it is fetched,
    // which is then asked for.
    HICON iconFor(int row);
    // Handles one of the two messages.
    void onAskMessage();
    // Gives true when the list should be drawn again.
    bool onFetchedMessage(WPARAM list, LPARAM icons);

  private:
    using Fetched = std::vector<std::pair<int, std::optional<platform::IconPixels>>>;

    void dropIcons();

    HWND m_window;
    ResultEntryList m_entries;
    bool m_show = false;
    int m_side = 16;
    uint64_t m_list = 0;
    std::unordered_map<int, HICON> m_icons;  // owned, but for the stand-in
    std::unordered_set<int> m_asked;
    std::vector<int> m_waiting;
    HICON m_standIn = nullptr;
    std::unique_ptr<IconFetcher> m_fetcher;  // last, so its thread ends first
};

}  // namespace wendrel::win32
