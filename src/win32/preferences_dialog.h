#pragma once

#include <windows.h>

namespace wendrel::win32 {

// The dialog's window class, and its controls' IDs: the source rows' text boxes and check
// boxes, and the option buttons of each frame, from the first ID on by index; cmdOK has the ID
// IDOK, cmdCancel IDCANCEL.
inline constexpr wchar_t kPreferencesClass[] = L"WendrelPreferences";
inline constexpr int kAlternateTextId = 200;
inline constexpr int kAlternateCheckId = 210;
inline constexpr int kSearchOptionId = 220;
inline constexpr int kSortOptionId = 230;
inline constexpr int kLaunchOptionId = 240;
inline constexpr int kMinimizeId = 250;

// Shows a fresh native Preferences dialog modally, owned by the main window and with its icon,
// and returns when it has closed; the main window takes no input meanwhile. The dialog is
// filled from the settings once when it opens; OK writes it back, Cancel, Escape and the
// close box change nothing. Enter presses OK, or the button that has the focus.
void showModalPreferences(HWND mainWindow, HICON icon);

}  // namespace wendrel::win32
