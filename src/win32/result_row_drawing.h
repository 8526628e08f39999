#pragma once

#include <windows.h>

#include "win32/result_row_icons.h"

namespace wendrel::win32 {

// Gives the owner-drawn result list the heights a plain list of its font would have, its rows
// at least as high as an icon: an owner-drawn list does not take them from its font.
void setResultRowHeights(HWND list, HWND parent, DWORD style, int iconSide);

// Draws one row of the owner-drawn result list, or its selection field: the row's icon while
// icons are shown, then its text, as a plain list draws it.
void drawResultRow(const DRAWITEMSTRUCT& item, ResultRowIcons& icons);

}  // namespace wendrel::win32
