#include "win32/preferences_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

#include "platform/twips.h"
#include "settings/settings_variables.h"
#include "win32/controls.h"
#include "window/preferences_design.h"
#include "window/preferences_form.h"

namespace wendrel::win32 {

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExtendedStyle = WS_EX_DLGMODALFRAME;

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
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    bool fit = true;
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr && fit;
         control = GetWindow(control, GW_HWNDNEXT)) {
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
        fit = extent.cx + (isBox ? box : 0) <= inside.right;
    }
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
    const int floor = MulDiv(kSmallestPointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(dialog, screen);
    int height = smaller.lfHeight < 0 ? -smaller.lfHeight : smaller.lfHeight;
    HFONT font = systemFont;
    while (!captionsFit(dialog, font) && height - 1 >= floor) {
        smaller.lfHeight = -(--height);
        smaller.lfWidth = 0;
        HFONT made = CreateFontIndirectW(&smaller);
        if (made == nullptr) {
            break;
        }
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
        add(createControl(m_dialog, WC_BUTTONW, u"Alternates", BS_GROUPBOX | WS_VISIBLE, 0,
                          kAlternatesFrameDesign, 0.0F, 0.0F, -1));
        for (const OptionFrameDesign* frame :
             {&kSearchFrameDesign, &kSortFrameDesign, &kLaunchFrameDesign}) {
            add(createControl(m_dialog, WC_BUTTONW, latin1(frame->frameCaption),
                              BS_GROUPBOX | WS_VISIBLE, 0, frame->frame, 0.0F, 0.0F, -1));
        }
    }

    template <typename Add>
    void createOptions(const OptionFrameDesign& frame, int firstId, OptionButtons& buttons,
                       Add& add) {
        for (int i = 0; i < kPreferencesOptionCount; ++i) {
            // The first button starts the group; Tab reaches the group once.
            const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
            buttons[i] =
                add(createControl(m_dialog, WC_BUTTONW, latin1(frame.captions[i]),
                                  BS_AUTORADIOBUTTON | WS_VISIBLE | first, 0, frame.buttons[i],
                                  frame.frame.left, frame.frame.top, firstId + i));
        }
    }

    void formActivate() {
        SendMessageW(m_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
        SendMessageW(m_dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
        const PreferencesForm form = fillPreferences(modMain);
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
        SetFocus(m_cmdOK);
    }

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
    HWND m_focusBeforeDeactivate = nullptr;
};

}  // namespace

void showModalPreferences(HWND mainWindow, HICON icon) {
    EnableWindow(mainWindow, FALSE);
    PreferencesDialog dialog(mainWindow, icon);
    dialog.run();
    EnableWindow(mainWindow, TRUE);
    SetForegroundWindow(mainWindow);
}

}  // namespace wendrel::win32
