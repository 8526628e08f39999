#pragma once

#include <windows.h>

namespace wendrel::win32 {

// The dialog's window class, and its controls' IDs: the source rows' text boxes and check
// boxes, the option buttons of each frame and the newer options' boxes (in the order of their
// design), from the first ID on by index; cmdOK has the ID IDOK, cmdCancel IDCANCEL. The
// browsers' stores are the rows of a list view with check boxes; a store that cannot be read
// shows the state image kUnreadableStateImage, which cannot be switched.
inline constexpr wchar_t kPreferencesClass[] = L"WendrelPreferences";
inline constexpr int kAlternateTextId = 200;
inline constexpr int kAlternateCheckId = 210;
inline constexpr int kSearchOptionId = 220;
inline constexpr int kSortOptionId = 230;
inline constexpr int kLaunchOptionId = 240;
inline constexpr int kMinimizeId = 250;
inline constexpr int kBrowsersListId = 260;
inline constexpr int kNoBrowsersId = 261;
inline constexpr int kOptionBoxId = 270;
inline constexpr int kLeftOutId = 280;
inline constexpr int kUnreadableStateImage = 3;

// Shows a fresh native Preferences dialog modally, owned by the main window and with its icon,
// and returns when it has closed; the main window takes no input meanwhile. The dialog is
// filled from the settings once when it opens; OK writes it back, Cancel, Escape and the
// close box change nothing. Enter presses OK, or the button that has the focus; in the
// left-out folders' box Enter adds a line, and Ctrl+Enter presses OK anywhere.
void showModalPreferences(HWND mainWindow, HICON icon);

}  // namespace wendrel::win32
