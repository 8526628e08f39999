#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "window/design_place.h"

namespace wendrel::win32 {

// A child control at its design place, in twips relative to its container, whose origin in the
// parent's client area is given in twips too; it clips its siblings, so the stacking order
// decides what shows where controls overlap, and it has the dialog font. Returns nullptr when it
// cannot be created.
HWND createControl(HWND parent, const wchar_t* className, std::u16string_view caption, DWORD style,
                   DWORD extendedStyle, const DesignPlace& place, float originLeft, float originTop,
                   int id);

// Puts the control just below another in the stacking order (HWND_TOP for the topmost), which
// is also the order Tab follows.
void stackBelow(HWND control, HWND above);

// A window's text, and setting it; texts on Windows are UTF-16, as the program's own.
std::u16string windowText(HWND window);
void setWindowText(HWND window, std::u16string_view text);

// Adds a WS_TABSTOP to the control's style, or takes it away.
void setInTabOrder(HWND control, bool inTabOrder);

const wchar_t* wide(const std::u16string& text);

// The answer to a control's request for its colours: the face of a dialog, as the controls
// have in a dialog box.
LRESULT controlBackground(HDC deviceContext);

}  // namespace wendrel::win32
