/*
 * Wraps the Win32 calls that make and handle child controls, so that callers work in twips and
 * UTF-16 strings. Each text on its way to Windows passes through wide().
 */
#include "win32/controls.h"

#include "platform/twips.h"

namespace wendrel::win32 {

namespace {

// The dialog font the design's sizes were drawn for.
HFONT dialogFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

HWND createControl(HWND parent, const wchar_t* className, std::u16string_view caption, DWORD style,
                   DWORD extendedStyle, const DesignPlace& place, float originLeft, float originTop,
                   int id) {
    const std::u16string text(caption);
    HWND control = CreateWindowExW(
        extendedStyle, className, wide(text), WS_CHILD | WS_CLIPSIBLINGS | style,
        platform::twipsToPixels(originLeft + place.left),
        platform::twipsToPixels(originTop + place.top), platform::twipsToPixels(place.width),
        platform::twipsToPixels(place.height), parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr) {
        // A stock font belongs to Windows: the control only borrows it, and nobody has to delete
        // it.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont()), FALSE);
    }
    return control;
}

void stackBelow(HWND control, HWND above) {
    SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::u16string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    // One unit more than the text, for the closing null that GetWindowTextW() writes: "abc" has
    // length 3, takes a buffer of 4 and is cut back to 3.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void setWindowText(HWND window, std::u16string_view text) {
    // A view need not end in a null; the copy does, and it lives until the call is over.
    SetWindowTextW(window, wide(std::u16string(text)));
}

void setInTabOrder(HWND control, bool inTabOrder) {
    LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    style = inTabOrder ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(control, GWL_STYLE, style);
}

// The pointer belongs to the string and holds only while that string lives unchanged.
const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

LRESULT controlBackground(HDC deviceContext) {
    SetBkColor(deviceContext, GetSysColor(COLOR_BTNFACE));
    // The brush is the system's own and must not be deleted.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace wendrel::win32
