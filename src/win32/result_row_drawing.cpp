#include "win32/result_row_drawing.h"

#include <algorithm>
#include <string>

#include <commctrl.h>

namespace wendrel::win32 {

namespace {

constexpr int kIconMargin = 2;

std::wstring rowText(HWND list, int row) {
    const auto length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

void setResultRowHeights(HWND list, HWND parent, DWORD style, int iconSide) {
    HWND plain = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | (style & ~CBS_OWNERDRAWFIXED), 0,
                                 0, 100, 100, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (plain == nullptr) {
        return;
    }
    SendMessageW(plain, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
    const LRESULT field = SendMessageW(plain, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const LRESULT row = SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0);
    DestroyWindow(plain);
    SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    SendMessageW(list, CB_SETITEMHEIGHT, 0, std::max<LRESULT>(row, iconSide + kIconMargin));
}

void drawResultRow(const DRAWITEMSTRUCT& item, ResultRowIcons& icons) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == static_cast<UINT>(-1)) {
        return;
    }
    const int row = static_cast<int>(item.itemID);
    RECT text = item.rcItem;
    text.left += kIconMargin;
    if (icons.shown()) {
        const int height = static_cast<int>(item.rcItem.bottom - item.rcItem.top);
        const int side = std::min(icons.side(), height);
        if (HICON icon = icons.iconFor(row)) {
            DrawIconEx(item.hDC, text.left, item.rcItem.top + (height - side) / 2, icon, side, side,
                       0, nullptr, DI_NORMAL);
        }
        text.left += icons.side() + 2 * kIconMargin;
    }
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring entry = rowText(item.hwndItem, row);
    DrawTextW(item.hDC, entry.c_str(), static_cast<int>(entry.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        DrawFocusRect(item.hDC, &item.rcItem);
    }
}

}  // namespace wendrel::win32
