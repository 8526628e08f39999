#include "win32/preferences_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/twips.h"
#include "win32/controls.h"
#include "window/preferences_design.h"
#include "window/preferences_form.h"
#include "window/program_settings.h"

namespace wendrel::win32 {

namespace {

// These styles go both to AdjustWindowRectEx and to CreateWindowExW; if the two calls differed,
// the inner area would no longer have the design's size. WS_VISIBLE is left out so that nothing
// shows until the controls are filled.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExtendedStyle = WS_EX_DLGMODALFRAME;

// Widens each byte to the UTF-16 unit of the same value, which is exactly the Latin-1 mapping. The
// cast to unsigned char matters where char is signed: byte 0xE9 becomes 0x00E9, but without the
// cast it would be extended to 0xFFE9.
std::u16string latin1(const char* text) {
    std::u16string wideText;
    for (const char* c = text; *c != '\0'; ++c) {
        wideText.push_back(static_cast<unsigned char>(*c));
    }
    return wideText;
}

using OptionButtons = std::array<HWND, kPreferencesOptionCount>;
using Options = std::array<bool, kPreferencesOptionCount>;

// The design's sizes were drawn for a smaller system font than many a system's: the dialog's
// font is made smaller, down to a floor, until every caption fits its control.
constexpr int kSmallestPointSize = 6;

// The comparison ignores case, as window class names do. The buffer holds 15 characters and the
// terminator; a longer class name is cut, which still cannot match the short names asked for here.
bool isClass(HWND control, const wchar_t* className) {
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    return lstrcmpiW(name, className) == 0;
}

// True when every label, check box and option button shows its whole caption in the font;
// a button's caption stands beside its box.
bool captionsFit(HWND dialog, HFONT font) {
    HDC screen = GetDC(dialog);
    HGDIOBJ earlier = SelectObject(screen, font);
    // The room taken by the box itself: the system's check mark width plus 4 pixels of gap. With a
    // mark of 15 pixels, a check box whose caption measures 80 needs 80 + 19 = 99 pixels and fails
    // in a control 95 wide.
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    bool fit = true;
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr && fit;
         control = GetWindow(control, GW_HWNDNEXT)) {
        // The low style bits tell the kinds of button apart, so push buttons and group frames are
        // passed over. They mean something else for other classes, hence the class test beside
        // them.
        const LONG_PTR kind = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
        const bool isBox =
            isClass(control, WC_BUTTONW) && (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON);
        if (!isBox && !isClass(control, WC_STATICW)) {
            continue;
        }
        const std::u16string caption = windowText(control);
        SIZE extent{};
        GetTextExtentPoint32W(screen, wide(caption), static_cast<int>(caption.size()), &extent);
        RECT inside{};
        GetClientRect(control, &inside);
        // The first caption that does not fit ends the loop, since one is enough to reject the
        // font.
        fit = extent.cx + (isBox ? box : 0) <= inside.right;
    }
    // The font has to leave the device context before returning, because the caller may delete it
    // next and GDI does not delete a font that is still selected.
    SelectObject(screen, earlier);
    ReleaseDC(dialog, screen);
    return fit;
}

// Gives the dialog's controls a font smaller than the system's dialog font where their
// captions do not fit that; returns the font made, which the dialog deletes when it closes, or
// nullptr when the system's font fits.
HFONT fitCaptions(HWND dialog) {
    const auto systemFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW smaller{};
    GetObjectW(systemFont, sizeof smaller, &smaller);
    HDC screen = GetDC(dialog);
    // Turns points into pixels at 72 points to the inch: 6 points at 96 pixels per inch give 8, at
    // 120 they give 10.
    const int floor = MulDiv(kSmallestPointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(dialog, screen);
    int height = smaller.lfHeight < 0 ? -smaller.lfHeight : smaller.lfHeight;
    HFONT font = systemFont;
    // Goes down one pixel at a time and takes the first height that fits. From height 11 with a
    // floor of 8 it tries 10, 9 and 8, then stops even if a caption is still too wide.
    while (!captionsFit(dialog, font) && height - 1 >= floor) {
        // A negative height asks for the height of the characters rather than of the whole line
        // cell. A width of 0 lets Windows choose the width that suits the new height, so the
        // captions get narrower too.
        smaller.lfHeight = -(--height);
        smaller.lfWidth = 0;
        HFONT made = CreateFontIndirectW(&smaller);
        // When no further font can be made, the last one made stays in use, or the system's if
        // there is none yet.
        if (made == nullptr) {
            break;
        }
        // Each font made on the way is deleted once its successor exists; the system's is a stock
        // object and is left alone.
        if (font != systemFont) {
            DeleteObject(font);
        }
        font = made;
    }
    if (font == systemFont) {
        return nullptr;
    }
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        // Every control gets the font, including the edit boxes and push buttons that were not
        // measured, so the dialog looks uniform. No redraw is asked for, as the dialog is still
        // hidden.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return font;
}

bool isChecked(HWND button) {
    return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void setChecked(HWND button, bool checked) {
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A multi-line box ends its lines by CR LF, the form by LF: the text with each `from` as `to`.
std::u16string withLineEnds(std::u16string_view text, std::u16string_view from,
                            std::u16string_view to) {
    std::u16string ended;
    for (size_t at = 0; at < text.size();) {
        if (text.substr(at, from.size()) == from) {
            ended += to;
            at += from.size();
        } else {
            ended.push_back(text[at++]);
        }
    }
    return ended;
}

constexpr int kCheckedStateImage = 2;

int stateImage(HWND list, int row) {
    const auto state = static_cast<UINT>(
        SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

void setStateImage(HWND list, int row, int image) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(image));
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Adds to the list's check boxes a third state image: a clear box drawn greyed, for the stores
// that cannot be read.
void addUnreadableStateImage(HWND list) {
    const auto images =
        reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    int width = 0;
    int height = 0;
    if (images == nullptr || !ImageList_GetIconSize(images, &width, &height)) {
        return;
    }
    HDC screen = GetDC(list);
    HDC drawing = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ earlier = SelectObject(drawing, bitmap);
    RECT all{0, 0, width, height};
    FillRect(drawing, &all, GetSysColorBrush(COLOR_WINDOW));
    RECT box{1, 1, width - 1, height - 1};
    DrawFrameControl(drawing, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_INACTIVE | DFCS_FLAT);
    SelectObject(drawing, earlier);
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
    DeleteDC(drawing);
    ReleaseDC(list, screen);
}

// The list's columns: the browser with the store's box, the profile, the store.
constexpr std::array<const wchar_t*, 3> kBrowserColumns = {L"Browser", L"Profile", L"Store"};
constexpr std::array<float, 3> kBrowserColumnTwips = {1350.0F, 1500.0F, 3000.0F};

void addColumns(HWND list) {
    for (int i = 0; i < static_cast<int>(kBrowserColumns.size()); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(kBrowserColumns[i]);
        column.cx = platform::twipsToPixels(kBrowserColumnTwips[i]);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&column));
    }
}

void setCell(HWND list, int row, int column, const std::u16string& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(wide(text));
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void addRow(HWND list, int row, const BrowserStoreRow& store) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(wide(store.browser));
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    setCell(list, row, 1, store.profile);
    setCell(list, row, 2, shownStore(store));
}

class PreferencesDialog {
  public:
    // Owned by the main window, which it holds disabled: a window manager that minimizes the
    // dialog, though it asks for no minimize, takes the main window along and brings both back
    // together, so the main window never stands there disabled without it.
    PreferencesDialog(HWND owner, HICON icon) : m_owner(owner), m_icon(icon) {}

    // Runs the dialog to its end; false when Windows refuses to create it.
    bool run() {
        if (!create()) {
            return false;
        }
        formActivate();
        ShowWindow(m_dialog, SW_SHOW);
        SetForegroundWindow(m_dialog);
        MSG message{};
        while (!m_closed) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got <= 0) {
                // The program is ending: the main loop gets its quit message back.
                if (got == 0) {
                    PostQuitMessage(static_cast<int>(message.wParam));
                }
                break;
            }
            if (handledKey(message)) {
                continue;
            }
            if (!IsDialogMessageW(m_dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        DestroyWindow(m_dialog);
        if (m_font != nullptr) {
            DeleteObject(m_font);
        }
        return true;
    }

  private:
    // Ctrl+Enter presses OK wherever the focus is; in the left-out folders' box, where Enter
    // adds a line, it is the key that ends the dialog with the edits, and Tab moves on from it
    // as everywhere in the dialog, typing nothing.
    bool handledKey(const MSG& message) {
        if (message.message != WM_KEYDOWN || !IsChild(m_dialog, message.hwnd)) {
            return false;
        }
        const bool control = GetKeyState(VK_CONTROL) < 0;
        if (message.wParam == VK_RETURN && control) {
            cmdOKClick();
            return true;
        }
        if (message.wParam == VK_TAB && !control && message.hwnd == m_txtLeftOut) {
            const bool back = GetKeyState(VK_SHIFT) < 0;
            SetFocus(GetNextDlgTabItem(m_dialog, m_txtLeftOut, back ? TRUE : FALSE));
            return true;
        }
        return false;
    }

    bool create() {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW dialogClass{};
        dialogClass.cbSize = sizeof dialogClass;
        dialogClass.lpfnWndProc = windowProcedure;
        dialogClass.hInstance = instance;
        dialogClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        dialogClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        dialogClass.lpszClassName = kPreferencesClass;
        RegisterClassExW(&dialogClass);
        RECT outer{0, 0, platform::twipsToPixels(kPreferencesInnerWidth),
                   platform::twipsToPixels(kPreferencesInnerHeight)};
        AdjustWindowRectEx(&outer, kDialogStyle, FALSE, kDialogExtendedStyle);
        const POINT place = placeOverOwner(outer.right - outer.left, outer.bottom - outer.top);
        m_dialog = CreateWindowExW(kDialogExtendedStyle, kPreferencesClass, L"Preferences",
                                   kDialogStyle, place.x, place.y, outer.right - outer.left,
                                   outer.bottom - outer.top, m_owner, nullptr, instance, this);
        if (m_dialog == nullptr) {
            return false;
        }
        createControls();
        m_font = fitCaptions(m_dialog);
        return true;
    }

    // The dialog's top left, centred on the main window and kept inside the work area of the
    // screen that shows it; without a main window the system chooses.
    POINT placeOverOwner(int width, int height) const {
        RECT owner{};
        if (m_owner == nullptr || !GetWindowRect(m_owner, &owner)) {
            return POINT{CW_USEDEFAULT, CW_USEDEFAULT};
        }
        MONITORINFO screen{};
        screen.cbSize = sizeof screen;
        GetMonitorInfoW(MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &screen);
        const RECT& area = screen.rcWork;
        const auto fit = [](LONG wanted, LONG low, LONG high) {
            return std::max(low, std::min(wanted, high));
        };
        return POINT{fit((owner.left + owner.right - width) / 2, area.left, area.right - width),
                     fit((owner.top + owner.bottom - height) / 2, area.top, area.bottom - height)};
    }

    // Created, and stacked, in the Tab order: the source rows, the option groups, the tray box,
    // OK and Cancel; the frames lie below them all.
    void createControls() {
        const float rowsLeft = kAlternatesFrameDesign.left;
        const float rowsTop = kAlternatesFrameDesign.top;
        HWND above = HWND_TOP;
        const auto add = [&](HWND control) {
            stackBelow(control, above);
            above = control;
            return control;
        };
        for (int i = 0; i < kPreferencesRowCount; ++i) {
            const SourceRowDesign& row = kSourceRowDesigns[i];
            m_lblAlternate[i] = add(createControl(m_dialog, WC_STATICW, latin1(row.caption),
                                                  SS_LEFTNOWORDWRAP | WS_VISIBLE | WS_GROUP, 0,
                                                  row.label, rowsLeft, rowsTop, -1));
            // The main Favorites folder is found at every start and cannot be typed in.
            const DWORD enabled = i == 0 ? WS_DISABLED : WS_TABSTOP;
            m_txtAlternate[i] = add(createControl(
                m_dialog, WC_EDITW, u"", ES_AUTOHSCROLL | WS_VISIBLE | WS_GROUP | enabled,
                WS_EX_CLIENTEDGE, row.text, rowsLeft, rowsTop, kAlternateTextId + i));
            // A location comes back from OK exactly as it was shown, whatever its length.
            SendMessageW(m_txtAlternate[i], EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
            const float checkLeft = row.checkOnDialog ? 0.0F : rowsLeft;
            const float checkTop = row.checkOnDialog ? 0.0F : rowsTop;
            m_chkAlternate[i] = add(createControl(
                m_dialog, WC_BUTTONW, u"Use", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE | WS_GROUP,
                0, row.check, checkLeft, checkTop, kAlternateCheckId + i));
        }
        createOptions(kSearchFrameDesign, kSearchOptionId, m_optSearch, add);
        createOptions(kSortFrameDesign, kSortOptionId, m_optSort, add);
        createOptions(kLaunchFrameDesign, kLaunchOptionId, m_optLaunch, add);
        m_chkMinimize = add(createControl(m_dialog, WC_BUTTONW, u"Minimize to tray",
                                          BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0,
                                          kMinimizeBoxDesign, 0.0F, 0.0F, kMinimizeId));
        m_cmdOK = add(createControl(m_dialog, WC_BUTTONW, u"OK",
                                    BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0,
                                    kOkButtonDesign, 0.0F, 0.0F, IDOK));
        m_cmdCancel = add(createControl(m_dialog, WC_BUTTONW, u"Cancel",
                                        BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0,
                                        kCancelButtonDesign, 0.0F, 0.0F, IDCANCEL));
        createNewerControls(add);
        add(createControl(m_dialog, WC_BUTTONW, u"Alternates", BS_GROUPBOX | WS_VISIBLE, 0,
                          kAlternatesFrameDesign, 0.0F, 0.0F, -1));
        add(createControl(m_dialog, WC_BUTTONW, u"Browsers", BS_GROUPBOX | WS_VISIBLE, 0,
                          kBrowsersFrameDesign, 0.0F, 0.0F, -1));
        for (const OptionFrameDesign* frame :
             {&kSearchFrameDesign, &kSortFrameDesign, &kLaunchFrameDesign}) {
            add(createControl(m_dialog, WC_BUTTONW, latin1(frame->frameCaption),
                              BS_GROUPBOX | WS_VISIBLE, 0, frame->frame, 0.0F, 0.0F, -1));
        }
    }

    // Below the first design, in the Tab order: the browsers' list, the newer options' boxes
    // and the left-out folders' box.
    template <typename Add>
    void createNewerControls(Add& add) {
        const float frameLeft = kBrowsersFrameDesign.left;
        const float frameTop = kBrowsersFrameDesign.top;
        m_lstBrowsers = add(createControl(m_dialog, WC_LISTVIEWW, u"",
                                          LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                              LVS_NOSORTHEADER | WS_TABSTOP | WS_VISIBLE | WS_GROUP,
                                          WS_EX_CLIENTEDGE, kBrowsersListDesign, frameLeft,
                                          frameTop, kBrowsersListId));
        SendMessageW(m_lstBrowsers, LVM_SETEXTENDEDLISTVIEWSTYLE,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        addUnreadableStateImage(m_lstBrowsers);
        addColumns(m_lstBrowsers);
        m_lblNoBrowsers = add(createControl(m_dialog, WC_STATICW, latin1(kNoBrowsersCaption),
                                            SS_CENTER | WS_GROUP, 0, kBrowsersListDesign, frameLeft,
                                            frameTop, kNoBrowsersId));
        for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
            const OptionBoxDesign& box = kOptionBoxDesigns[i];
            m_chkOption[i] = add(createControl(m_dialog, WC_BUTTONW, latin1(box.caption),
                                               BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE | WS_GROUP,
                                               0, box.box, 0.0F, 0.0F, kOptionBoxId + i));
        }
        add(createControl(m_dialog, WC_STATICW, latin1(kLeftOutCaption),
                          SS_LEFTNOWORDWRAP | WS_VISIBLE | WS_GROUP, 0, kLeftOutLabelDesign, 0.0F,
                          0.0F, -1));
        m_txtLeftOut =
            add(createControl(m_dialog, WC_EDITW, u"",
                              ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                  WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_VISIBLE | WS_GROUP,
                              WS_EX_CLIENTEDGE, kLeftOutTextDesign, 0.0F, 0.0F, kLeftOutId));
        SendMessageW(m_txtLeftOut, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    }

    void showBrowsers(const PreferencesForm& form) {
        m_browserRows = form.browserRows;
        m_filling = true;
        for (int i = 0; i < static_cast<int>(form.browserRows.size()); ++i) {
            addRow(m_lstBrowsers, i, form.browserRows[i]);
            const bool readable = form.browserRows[i].notReadable.empty();
            setStateImage(m_lstBrowsers, i,
                          !readable            ? kUnreadableStateImage
                          : form.chkBrowser[i] ? kCheckedStateImage
                                               : 1);
        }
        m_filling = false;
        const bool none = form.browserRows.empty();
        ShowWindow(m_lstBrowsers, none ? SW_HIDE : SW_SHOW);
        ShowWindow(m_lblNoBrowsers, none ? SW_SHOW : SW_HIDE);
    }

    // A store that cannot be read keeps its greyed box: neither a click nor Space switches it.
    bool refusesChange(const NMLISTVIEW& change) const {
        return !m_filling && (change.uChanged & LVIF_STATE) != 0 &&
               ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) != 0 &&
               change.iItem >= 0 && static_cast<size_t>(change.iItem) < m_browserRows.size() &&
               !m_browserRows[static_cast<size_t>(change.iItem)].notReadable.empty();
    }

    template <typename Add>
    void createOptions(const OptionFrameDesign& frame, int firstId, OptionButtons& buttons,
                       Add& add) {
        for (int i = 0; i < kPreferencesOptionCount; ++i) {
            // The first button starts the group; Tab reaches the group once.
            const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
            // The buttons after the first carry no WS_GROUP and so belong to its group, where
            // choosing one clears the others by itself. The IDs run on from firstId: the third
            // button has firstId + 2.
            buttons[i] =
                add(createControl(m_dialog, WC_BUTTONW, latin1(frame.captions[i]),
                                  BS_AUTORADIOBUTTON | WS_VISIBLE | first, 0, frame.buttons[i],
                                  frame.frame.left, frame.frame.top, firstId + i));
        }
    }

    void formActivate() {
        SendMessageW(m_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
        SendMessageW(m_dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
        const std::shared_ptr<const FoundProfiles> found = profilesForPreferences();
        const PreferencesForm form = fillPreferences(modMain, found.get());
        showOptions(m_optSearch, form.optSearch);
        showOptions(m_optSort, form.optSort);
        showOptions(m_optLaunch, form.optLaunch);
        setChecked(m_chkMinimize, form.chkMinimize);
        for (int i = 0; i < kPreferencesRowCount; ++i) {
            setWindowText(m_txtAlternate[i], form.txtAlternate[i]);
        }
        for (int i = 0; i < kPreferencesRowCount; ++i) {
            setChecked(m_chkAlternate[i], form.chkAlternate[i]);
        }
        showBrowsers(form);
        for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
            setChecked(m_chkOption[i], form.chkOption[i]);
        }
        setWindowText(m_txtLeftOut, withLineEnds(form.txtLeftOut, u"\n", u"\r\n"));
        SetFocus(m_cmdOK);
    }

    // Sets every button, the unselected ones too, because BM_SETCHECK changes only the button it
    // is sent to; the automatic clearing within a group comes with a click.
    static void showOptions(const OptionButtons& buttons, const Options& selected) {
        for (int i = 0; i < kPreferencesOptionCount; ++i) {
            setChecked(buttons[i], selected[i]);
        }
    }

    static Options readOptions(const OptionButtons& buttons) {
        Options selected{};
        for (int i = 0; i < kPreferencesOptionCount; ++i) {
            selected[i] = isChecked(buttons[i]);
        }
        return selected;
    }

    void cmdOKClick() {
        PreferencesForm form;
        form.optSearch = readOptions(m_optSearch);
        form.optSort = readOptions(m_optSort);
        form.optLaunch = readOptions(m_optLaunch);
        form.chkMinimize = isChecked(m_chkMinimize);
        for (int i = 0; i < kPreferencesRowCount; ++i) {
            form.txtAlternate[i] = windowText(m_txtAlternate[i]);
            form.chkAlternate[i] = isChecked(m_chkAlternate[i]);
        }
        form.browserRows = m_browserRows;
        for (int i = 0; i < static_cast<int>(m_browserRows.size()); ++i) {
            form.chkBrowser.push_back(stateImage(m_lstBrowsers, i) == kCheckedStateImage);
        }
        for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
            form.chkOption[i] = isChecked(m_chkOption[i]);
        }
        form.txtLeftOut = withLineEnds(windowText(m_txtLeftOut), u"\r\n", u"\n");
        applyPreferences(form, modMain);
        m_closed = true;
    }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        auto* self = reinterpret_cast<PreferencesDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            switch (message) {
                case WM_COMMAND:
                    if (LOWORD(wParam) == IDOK) {
                        self->cmdOKClick();
                        return 0;
                    }
                    if (LOWORD(wParam) == IDCANCEL) {
                        self->m_closed = true;
                        return 0;
                    }
                    break;
                case DM_GETDEFID:
                    // Enter presses OK, unless a button has the focus: that one takes it.
                    return MAKELRESULT(GetFocus() == self->m_cmdCancel ? IDCANCEL : IDOK,
                                       DC_HASDEFID);
                case WM_CLOSE:
                    self->m_closed = true;
                    return 0;
                case WM_NOTIFY: {
                    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                    if (header->hwndFrom == self->m_lstBrowsers &&
                        header->code == LVN_ITEMCHANGING) {
                        return self->refusesChange(*reinterpret_cast<const NMLISTVIEW*>(lParam))
                                   ? TRUE
                                   : FALSE;
                    }
                    break;
                }
                case WM_ACTIVATE:
                    // Activated again, the dialog gives the focus back to the control that had
                    // it, as Windows' own dialogs do.
                    if (LOWORD(wParam) == WA_INACTIVE) {
                        self->m_focusBeforeDeactivate = GetFocus();
                    } else if (self->m_focusBeforeDeactivate != nullptr &&
                               IsChild(window, self->m_focusBeforeDeactivate)) {
                        SetFocus(self->m_focusBeforeDeactivate);
                        return 0;
                    }
                    break;
                case WM_CTLCOLORSTATIC:
                case WM_CTLCOLORBTN:
                    return controlBackground(reinterpret_cast<HDC>(wParam));
                default:
                    break;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_owner;
    HICON m_icon;
    HWND m_dialog = nullptr;
    HFONT m_font = nullptr;
    bool m_closed = false;
    std::array<HWND, kPreferencesRowCount> m_lblAlternate{};
    std::array<HWND, kPreferencesRowCount> m_txtAlternate{};
    std::array<HWND, kPreferencesRowCount> m_chkAlternate{};
    OptionButtons m_optSearch{};
    OptionButtons m_optSort{};
    OptionButtons m_optLaunch{};
    HWND m_chkMinimize = nullptr;
    HWND m_cmdOK = nullptr;
    HWND m_cmdCancel = nullptr;
    HWND m_lstBrowsers = nullptr;
    HWND m_lblNoBrowsers = nullptr;
    std::array<HWND, kPreferencesOptionBoxCount> m_chkOption{};
    HWND m_txtLeftOut = nullptr;
    // The rows as filled, which OK hands back with their boxes.
    std::vector<BrowserStoreRow> m_browserRows;
    bool m_filling = false;
    HWND m_focusBeforeDeactivate = nullptr;
};

}  // namespace

void showModalPreferences(HWND mainWindow, HICON icon) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    EnableWindow(mainWindow, FALSE);
    PreferencesDialog dialog(mainWindow, icon);
    dialog.run();
    EnableWindow(mainWindow, TRUE);
    SetForegroundWindow(mainWindow);
}

}  // namespace wendrel::win32
