#include "win32/main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/clipboard.h"
#include "platform/twips.h"
#include "search/result_entries.h"
#include "win32/controls.h"
#include "win32/preferences_dialog.h"
#include "win32/result_row_drawing.h"
#include "win32/single_instance.h"
#include "window/main_layout.h"
#include "window/program_settings.h"

namespace wendrel::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"WendrelMain";
// The drop-down part of the list shows at most this many entries; fewer take less room.
constexpr int kDropDownRows = 8;
// The thick frame lets the user drag the width, while WM_GETMINMAXINFO holds the height.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;

HICON programIcon() {
    // The program's icon is the executable's first icon resource.
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) {
        return icon;
    }
    // Without an icon resource 1, Windows' general application icon is used.
    return LoadIconA(nullptr, IDI_APPLICATION);
}

void showControl(HWND control, bool visible) {
    ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
}

bool isEnterKey(const MSG& message) {
    // GetKeyState() is negative while a key is down, so Enter with Ctrl or Alt held does not
    // count.
    return message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
           GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

int widthInPixels(float twips) {
    // A negative width from the layout becomes 0 before it reaches SetWindowPos().
    return std::max(0, platform::twipsToPixels(twips));
}

// WM_HOTKEY brings this number back in wParam, where onMessage() compares it.
constexpr int kGlobalKeyId = 1;

// Posted to give the window its height again after the window manager gave it another.
UINT holdHeightMessage() {
    static const UINT message = RegisterWindowMessageW(L"io.github.wendrel.wendrel.hold-height");
    return message;
}

// The message Explorer sends every top-level window when its taskbar starts anew.
UINT taskbarCreatedMessage() {
    // Windows gives one number per name for the whole session, so asking once is enough.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

void reportOnStandardError(std::u16string_view line) {
    std::string text;
    // The first call has no buffer and only measures, the second converts. The sizes differ from
    // the line's: "é" is one UTF-16 unit but two bytes of UTF-8.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(line.data()),
                            static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    text.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(line.data()),
                        static_cast<int>(line.size()), text.data(), size, nullptr, nullptr);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

// True under Wine, whose ntdll says so; Windows' own has no such function.
bool runsUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

MainWindow::MainWindow(platform::ShellAddressOpener& opener, platform::BrowserOpener& browsers,
                       KnownProfiles& profiles, std::shared_ptr<StoreCache> stores)
    : m_opener(opener),
      m_globalKey(
          platform::makeHotKey([this] { return static_cast<void*>(m_window); }, kGlobalKeyId)),
      m_logic(*this,
              MainWindowLogic::Desktop{
                  .opener = &opener,
                  .browsers = &browsers,
                  .profiles = &profiles,
                  .stores = std::move(stores),
                  .copyToClipboard = platform::putOnClipboard,
                  .endProgram = [] { PostQuitMessage(0); },
                  .globalKey = m_globalKey.get(),
                  .reportProblem = reportOnStandardError,
                  .wakeForSearch = [this] { PostMessageW(m_window, kSearchFinishedMessage, 0, 0); },
              }) {}

// The tray icon and the global key were made for this window, so they go while it still exists.
// DestroyWindow() takes the child controls and the owned tooltip window with it, and the messages
// it sends still reach onMessage().
MainWindow::~MainWindow() {
    m_tray.reset();
    m_globalKey.reset();
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
}

bool MainWindow::create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    m_icon = programIcon();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = m_icon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    RECT outer{0, 0, platform::twipsToPixels(kDesignInnerWidth),
               platform::twipsToPixels(kDesignInnerHeight)};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
    m_window = CreateWindowExW(0, kWindowClass, L"", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                               instance, this);
    if (m_window == nullptr) {
        return false;
    }
    m_opener.setOwnerWindow(m_window);
    m_rowIcons = std::make_unique<ResultRowIcons>(m_window);
    createControls();
    return true;
}

void MainWindow::createControls() {
    const float frameLeft = kFrameDesign.left;
    const float frameTop = kFrameDesign.top;
    m_frmFrame = createControl(m_window, WC_BUTTONW, u"", BS_GROUPBOX | WS_VISIBLE, 0, kFrameDesign,
                               0.0F, 0.0F, kFrameId);
    m_cmdPrefereneces =
        createControl(m_window, WC_BUTTONW, u"&Pref", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0,
                      kPreferencesDesign, frameLeft, frameTop, kPreferencesId);
    // Hidden at first; its selection field keeps the height of the font, not of whole entries.
    // Owner-drawn, so that each row shows its icon before its text.
    constexpr DWORD kResultStyle = CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | CBS_OWNERDRAWFIXED |
                                   CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    m_cboResult = createControl(m_window, WC_COMBOBOXW, u"", kResultStyle, 0, kResultDesign,
                                frameLeft, frameTop, kResultId);
    setResultRowHeights(m_cboResult, m_window, kResultStyle, iconSide());
    m_txtInput = createControl(m_window, WC_EDITW, u"", ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE,
                               WS_EX_CLIENTEDGE, kInputDesign, frameLeft, frameTop, kInputId);
    // Covered by the widened search bar, so Tab must not land on a button nobody can see.
    m_cmdCancel = createControl(m_window, WC_BUTTONW, u"Cancel", BS_PUSHBUTTON | WS_VISIBLE, 0,
                                kCancelDesign, frameLeft, frameTop, IDCANCEL);
    stackBelow(m_cmdPrefereneces, HWND_TOP);
    stackBelow(m_cboResult, m_cmdPrefereneces);
    stackBelow(m_txtInput, m_cboResult);
    stackBelow(m_cmdCancel, m_txtInput);
    stackBelow(m_frmFrame, m_cmdCancel);

    m_toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_toolTips, TTM_SETMAXTIPWIDTH, 0, platform::twipsToPixels(9000.0F));
    addToolTip(m_txtInput, u"Type the name of the favorite to search");
    addToolTip(m_cmdPrefereneces, u"Show Preferences Screen");
    // The list's tip is given its mouse messages by preTranslate: a subclass would be asked
    // about every message the list gets, each of its entries too.
    addToolTip(m_cboResult, u"", false);
    m_typedList =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, WC_LISTBOXW, nullptr,
                        WS_POPUP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0,
                        m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_typedList, WM_SETFONT, SendMessageW(m_txtInput, WM_GETFONT, 0, 0), FALSE);
}

void MainWindow::addToolTip(HWND control, const std::u16string& text, bool subclass) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | (subclass ? TTF_SUBCLASS : 0U);
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(wide(text));
    SendMessageW(m_toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The window is created hidden, so formLoad() does its work before anything shows. At login the
// logic decides how the window waits, and showCommand is not used.
void MainWindow::start(int showCommand, bool atLogin) {
    m_logic.formLoad();
    if (atLogin) {
        m_logic.startAway();
        return;
    }
    ShowWindow(m_window, showCommand);
    SetForegroundWindow(m_window);
    SetFocus(m_txtInput);
}

bool MainWindow::preTranslate(MSG& message) {
    if (m_logic.hasEnded()) {
        return false;
    }
    const bool toInput = message.hwnd == m_txtInput;
    const bool toList = message.hwnd == m_cboResult || IsChild(m_cboResult, message.hwnd);
    if (message.hwnd == m_cboResult && message.message >= WM_MOUSEFIRST &&
        message.message <= WM_MOUSELAST) {
        SendMessageW(m_toolTips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
    }
    if (toInput && message.message == WM_KEYDOWN && message.wParam == VK_DOWN &&
        m_logic.txtInputKeyDown(40)) {
        return true;
    }
    if (isEnterKey(message) && (toInput || toList)) {
        // The window has no default button: Enter goes to the control that has the focus.
        if (toInput) {
            m_logic.txtInputKeyPress(13);
        } else {
            m_logic.cboResultKeyPress(13);
        }
        return true;
    }
    if (message.message == WM_CHAR && message.wParam >= 0x20 && (toInput || toList)) {
        const auto KeyAscii = static_cast<int16_t>(message.wParam);
        if (toInput) {
            m_logic.txtInputKeyPress(KeyAscii);
        } else {
            m_logic.cboResultKeyPress(KeyAscii);
        }
        // The key goes on to the control's own handling, unless the program has just ended.
        return m_logic.hasEnded();
    }
    return IsDialogMessageW(m_window, &message) != FALSE;
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // Keeps the object's address with the window, so that later messages find it. The message
    // still goes on to DefWindowProcW(), as creation fails without its TRUE.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // m_window is set only when CreateWindowExW() returns. Messages sent during creation,
    // WM_CREATE among them, therefore get Windows' default handling, and the logic hears of none
    // before that.
    if (self == nullptr || self->m_window == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->onMessage(message, wParam, lParam);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == bringForwardMessage()) {
        m_logic.bringForward();
        return 0;
    }
    if (message == holdHeightMessage()) {
        holdHeight(static_cast<int>(wParam));
        return 0;
    }
    if (message == taskbarCreatedMessage()) {
        trayRestarted();
        return 0;
    }
    if (message == kSearchFinishedMessage) {
        m_logic.searchFinished();
        return 0;
    }
    if (message == WM_COMMAND && m_typedList != nullptr &&
        reinterpret_cast<HWND>(lParam) == m_typedList && HIWORD(wParam) == LBN_SELCHANGE) {
        // A click chooses the entry; Enter in the bar opens it.
        selectResultEntry(static_cast<int>(SendMessageW(m_typedList, LB_GETCURSEL, 0, 0)));
        return 0;
    }
    switch (message) {
        case WM_HOTKEY:
            if (wParam == kGlobalKeyId) {
                m_logic.globalKeyPressed();
            }
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDCANCEL:
                    m_logic.cmdCancelClick();
                    return 0;
                case kPreferencesId:
                    if (HIWORD(wParam) == BN_CLICKED) {
                        m_logic.cmdPreferenecesClick();
                    }
                    return 0;
                case kResultId:
                    if (HIWORD(wParam) == CBN_SELCHANGE) {
                        m_logic.cboResultClick();
                    }
                    return 0;
                case kInputId:
                    if (HIWORD(wParam) == EN_CHANGE && !m_writingSearchText) {
                        m_logic.txtInputChange();
                    }
                    return 0;
                default:
                    break;
            }
            break;
        case WM_DRAWITEM:
            if (wParam == static_cast<WPARAM>(kResultId)) {
                drawResultRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *m_rowIcons);
                return TRUE;
            }
            break;
        case ResultRowIcons::kAskMessage:
            m_rowIcons->onAskMessage();
            return 0;
        case ResultRowIcons::kFetchedMessage:
            if (m_rowIcons->onFetchedMessage(wParam, lParam)) {
                redrawResultList();
            }
            return 0;
        case WM_SIZE:
            if (m_txtInput != nullptr) {
                m_inSizeReport = true;
                m_logic.formResize();
                m_inSizeReport = false;
                placeTypedList();
            }
            break;
        case WM_MOVE:
        case WM_SHOWWINDOW:
            if (m_typedList != nullptr) {
                placeTypedList();
            }
            break;
        case WM_WINDOWPOSCHANGING:
            return takeSizeGiven(*reinterpret_cast<WINDOWPOS*>(lParam), wParam);
        case WM_SIZING:
            holdHeightWhileDragged(static_cast<int>(wParam), *reinterpret_cast<RECT*>(lParam));
            return TRUE;
        case WM_GETMINMAXINFO: {
            // Only the width can be dragged: the height stays the normal window's.
            auto* sizes = reinterpret_cast<MINMAXINFO*>(lParam);
            sizes->ptMinTrackSize.y = platform::twipsToPixels(kNormalHeight);
            sizes->ptMaxTrackSize.y = sizes->ptMinTrackSize.y;
            return 0;
        }
        case WM_MOUSEMOVE:
            // The tray icon's notifications arrive as mouse movements over the window.
            if (m_tray) {
                m_tray->windowMouseMove(platform::pixelsToTwips(GET_X_LPARAM(lParam)));
            }
            return 0;
        case WM_ACTIVATE:
            // Windows gives an activated window the focus itself: the control that had it
            // before gets it back.
            if (m_typedList != nullptr) {
                ShowWindow(m_typedList, LOWORD(wParam) == WA_INACTIVE || !m_typedListWanted
                                            ? SW_HIDE
                                            : SW_SHOWNOACTIVATE);
            }
            if (LOWORD(wParam) == WA_INACTIVE) {
                m_focusBeforeDeactivate = GetFocus();
            } else if (m_focusBeforeDeactivate != nullptr &&
                       IsChild(m_window, m_focusBeforeDeactivate)) {
                SetFocus(m_focusBeforeDeactivate);
                return 0;
            }
            break;
        case WM_CLOSE:
            m_logic.unload();
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return controlBackground(reinterpret_cast<HDC>(wParam));
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                m_logic.unload();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

std::u16string MainWindow::searchText() const {
    return windowText(m_txtInput);
}

void MainWindow::clearSearchText() {
    m_writingSearchText = true;
    setWindowText(m_txtInput, u"");
    m_writingSearchText = false;
}

void MainWindow::setSearchTextInTabOrder(bool inTabOrder) {
    setInTabOrder(m_txtInput, inTabOrder);
}

void MainWindow::focusSearchText() {
    SetFocus(m_txtInput);
}

// A list that follows the typing shows its first rows alone: the whole list is filled only
// when it is shown, not at every key.
void MainWindow::replaceResultEntries(const ResultEntryList& entries) {
    m_rowIcons->replace(entries, modMain.ShowIcons != OPT_NO,
                        iconFilesOf(searchSettingsOf(modMain)), iconSide());
    m_entries = entries;
    m_entriesInResultList = false;
    m_selectedEntry = -1;
    if (isResultListShown()) {
        fillResultList();
    }
}

// Every message to a subclassed control looks its subclasses up (under Wine a call to its
// server): the list is filled without its drop-down's subclass, set again as it is fitted.
void MainWindow::fillResultList() {
    if (m_dropDownList != nullptr) {
        RemoveWindowSubclass(m_dropDownList, holdDropDownHeight, 0);
        m_dropDownList = nullptr;
    }
    SendMessageW(m_cboResult, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_cboResult, CB_RESETCONTENT, 0, 0);
    SendMessageW(m_cboResult, CB_INITSTORAGE, m_entries.size(), 0);
    HDC context = GetDC(m_cboResult);
    const HGDIOBJ earlier = SelectObject(
        context, reinterpret_cast<HGDIOBJ>(SendMessageW(m_cboResult, WM_GETFONT, 0, 0)));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int widestText = 0;
    // A list of Windows' own keeps its texts: each entry is built once, as it is added.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::u16string entry = m_entries.entry(i);
        SendMessageW(m_cboResult, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entry)));
        if (widestText < screenWidth && !entry.empty()) {
            SIZE extent{};
            GetTextExtentPoint32W(context, wide(entry), static_cast<int>(entry.size()), &extent);
            widestText = std::max(widestText, static_cast<int>(extent.cx));
        }
    }
    SelectObject(context, earlier);
    ReleaseDC(m_cboResult, context);
    m_entriesInResultList = true;
    if (m_selectedEntry >= 0) {
        SendMessageW(m_cboResult, CB_SETCURSEL, static_cast<WPARAM>(m_selectedEntry), 0);
    }
    fitDropDownToEntries(widestText);
    SendMessageW(m_cboResult, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_cboResult, nullptr, TRUE);
}

// The drop-down part is as high as its entries, up to its rows, and as wide as its longest
// entry, from the list's own width up to the screen's.
void MainWindow::fitDropDownToEntries(int widestText) {
    const auto count = static_cast<int>(SendMessageW(m_cboResult, CB_GETCOUNT, 0, 0));
    const int rows = std::clamp(count, 1, kDropDownRows);
    const auto rowHeight = static_cast<int>(SendMessageW(m_cboResult, CB_GETITEMHEIGHT, 0, 0));
    RECT field{};
    GetWindowRect(m_cboResult, &field);
    setDropDownHeight(rows * rowHeight);

    const int margins = 2 * GetSystemMetrics(SM_CXEDGE) + 8 +
                        (count > kDropDownRows ? GetSystemMetrics(SM_CXVSCROLL) : 0) +
                        (m_rowIcons->shown() ? iconSide() + 6 : 0);
    const int widest = std::max(static_cast<int>(field.right - field.left),
                                widestText > 0 ? widestText + margins : 0);
    SendMessageW(m_cboResult, CB_SETDROPPEDWIDTH, std::min(widest, GetSystemMetrics(SM_CXSCREEN)),
                 0);
}

// The icons' side in pixels: 16 at 96 dots per inch, more on a larger scale.
int MainWindow::iconSide() const {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(16, dpi > 0 ? dpi : 96, 96);
}

void MainWindow::redrawResultList() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(m_cboResult, &info) && info.hwndList != nullptr) {
        InvalidateRect(info.hwndList, nullptr, FALSE);
    }
    InvalidateRect(m_cboResult, nullptr, FALSE);
}

// The drop-down part is the list's outer height beyond the selection field. The common
// controls' version 6 draws a list without integral height one pixel shorter than that part;
// the list's own sizing is held to the height its rows need, so every version shows them whole.
void MainWindow::setDropDownHeight(int insideHeight) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(m_cboResult, &info);
    RECT outer{0, 0, 0, insideHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(info.hwndList, GWL_STYLE)),
                       FALSE, static_cast<DWORD>(GetWindowLongPtrW(info.hwndList, GWL_EXSTYLE)));
    m_dropDownHeight = outer.bottom - outer.top;
    if (m_dropDownList != info.hwndList) {
        m_dropDownList = info.hwndList;
        SetWindowSubclass(m_dropDownList, holdDropDownHeight, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    RECT field{};
    GetWindowRect(m_cboResult, &field);
    SetWindowPos(m_cboResult, nullptr, 0, 0, field.right - field.left,
                 field.bottom - field.top + m_dropDownHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK MainWindow::holdDropDownHeight(HWND list, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (message == WM_WINDOWPOSCHANGING) {
        auto* place = reinterpret_cast<WINDOWPOS*>(lParam);
        const int wanted = reinterpret_cast<MainWindow*>(data)->m_dropDownHeight;
        if ((place->flags & SWP_NOSIZE) == 0 && wanted > 0 && place->cy != wanted) {
            // A list dropped upwards keeps its bottom at the selection field.
            RECT field{};
            GetWindowRect(reinterpret_cast<MainWindow*>(data)->m_cboResult, &field);
            if ((place->flags & SWP_NOMOVE) == 0 && place->y < field.top) {
                place->y -= wanted - place->cy;
            }
            place->cy = wanted;
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(list, holdDropDownHeight, 0);
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

void MainWindow::setPreferencesButtonVisible(bool visible) {
    showControl(m_cmdPrefereneces, visible);
}

void MainWindow::setResultListVisible(bool visible) {
    if (!visible) {
        SendMessageW(m_cboResult, CB_SHOWDROPDOWN, FALSE, 0);
    } else if (!m_entriesInResultList) {
        fillResultList();
    }
    showControl(m_cboResult, visible);
}

void MainWindow::selectResultEntry(int index) {
    m_selectedEntry = index;
    if (m_entriesInResultList) {
        SendMessageW(m_cboResult, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    SendMessageW(m_typedList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A selection by the program counts like one by the user.
    m_logic.cboResultClick();
}

void MainWindow::setTypedListVisible(bool visible) {
    m_typedListWanted = visible;
    if (visible) {
        fillTypedList();
    }
    placeTypedList();
}

// The list's own drop-down holds every entry; this one, the first rows, as a glance: Down
// moves into the whole list.
void MainWindow::fillTypedList() {
    SendMessageW(m_typedList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_typedList, LB_RESETCONTENT, 0, 0);
    const size_t rows = std::min(m_entries.size(), static_cast<size_t>(kDropDownRows));
    for (size_t i = 0; i < rows; ++i) {
        const std::u16string entry = m_entries.entry(i);
        SendMessageW(m_typedList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entry)));
    }
    SendMessageW(m_typedList, LB_SETCURSEL, static_cast<WPARAM>(selectedResultEntry()), 0);
    SendMessageW(m_typedList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_typedList, nullptr, TRUE);
}

void MainWindow::placeTypedList() {
    if (!m_typedListWanted || !IsWindowVisible(m_window) || IsIconic(m_window) ||
        GetForegroundWindow() != m_window) {
        ShowWindow(m_typedList, SW_HIDE);
        return;
    }
    RECT bar{};
    GetWindowRect(m_txtInput, &bar);
    const auto rows = static_cast<int>(
        std::clamp<LRESULT>(SendMessageW(m_typedList, LB_GETCOUNT, 0, 0), 1, kDropDownRows));
    const auto rowHeight = static_cast<int>(SendMessageW(m_typedList, LB_GETITEMHEIGHT, 0, 0));
    SetWindowPos(m_typedList, HWND_TOPMOST, bar.left, bar.bottom, bar.right - bar.left,
                 rows * rowHeight + 2 * GetSystemMetrics(SM_CYBORDER),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void MainWindow::dropDownResultList() {
    SendMessageW(m_cboResult, CB_SHOWDROPDOWN, TRUE, 0);
}

void MainWindow::focusResultList() {
    SetFocus(m_cboResult);
}

void MainWindow::setCaption(const std::u16string& caption) {
    setWindowText(m_window, caption);
}

MainView::WindowState MainWindow::currentWindowState() const {
    if (IsZoomed(m_window)) {
        return WindowState::Maximized;
    }
    if (IsIconic(m_window)) {
        return WindowState::Minimized;
    }
    return WindowState::Normal;
}

// Windows scales the frame with the screen: as at 96 dpi it has its twips over 15 pixels, and
// the window stays 825 twips high at every scale.
WindowFrameHeight MainWindow::frameHeight() const {
    RECT outer{};
    RECT client{};
    GetWindowRect(m_window, &outer);
    GetClientRect(m_window, &client);
    const float twips = platform::pixelsToTwips((outer.bottom - outer.top) - client.bottom);
    return WindowFrameHeight{.pixelsAt96Dpi = twips / kFrameTwipsPerPixel, .twips = twips};
}

void MainWindow::applyLayout(const NormalHeight& normalHeight, const MainLayout& layout) {
    RECT outer{};
    GetWindowRect(m_window, &outer);
    const int height = platform::twipsToPixels(normalHeight.outer);
    if (outer.bottom - outer.top != height) {
        // A height reported by the window manager is answered once the report is through: Wine
        // passes no size on to the window manager while it reports one.
        if (m_inSizeReport) {
            PostMessageW(m_window, holdHeightMessage(), static_cast<WPARAM>(height), 0);
        } else {
            holdHeight(height);
        }
    }
    const auto resize = [](HWND control, int width) {
        RECT place{};
        GetWindowRect(control, &place);
        SetWindowPos(control, nullptr, 0, 0, width, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    resize(m_frmFrame, widthInPixels(layout.frameWidth));
    resize(m_txtInput, widthInPixels(layout.inputWidth));
    resize(m_cboResult, widthInPixels(layout.resultWidth));
    RECT button{};
    GetWindowRect(m_cmdPrefereneces, &button);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&button), 2);
    SetWindowPos(m_cmdPrefereneces, nullptr,
                 platform::twipsToPixels(kFrameDesign.left + layout.preferencesLeft), button.top, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame below the controls repaints its new width over where they stand; drawn again
    // together, the moved button and the widened controls show at once.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The system's own handling holds the height to the tracking size; a height the window manager
// has given all the same is taken, so that the window's size is the one on the screen, and is
// given back after the report (applyLayout).
LRESULT MainWindow::takeSizeGiven(WINDOWPOS& place, WPARAM wParam) {
    const int asked = place.cy;
    const LRESULT result =
        DefWindowProcW(m_window, WM_WINDOWPOSCHANGING, wParam, reinterpret_cast<LPARAM>(&place));
    if ((place.flags & SWP_NOSIZE) == 0 && !IsIconic(m_window) && !IsZoomed(m_window)) {
        place.cy = asked;
    }
    return result;
}

void MainWindow::holdHeight(int height) {
    RECT outer{};
    GetWindowRect(m_window, &outer);
    if (outer.bottom - outer.top != height && !IsIconic(m_window) && !IsZoomed(m_window)) {
        SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Windows' own drag loop changes the width alone: the edge dragged up or down stays put.
void MainWindow::holdHeightWhileDragged(int edge, RECT& outer) {
    const int height = platform::twipsToPixels(kNormalHeight);
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
        outer.top = outer.bottom - height;
    } else {
        outer.bottom = outer.top + height;
    }
}

bool MainWindow::isResultListShown() const {
    // Reads the list's own style, because IsWindowVisible() would also say no while the main
    // window is hidden.
    return (GetWindowLongPtrW(m_cboResult, GWL_STYLE) & WS_VISIBLE) != 0;
}

int MainWindow::selectedResultEntry() const {
    if (!m_entriesInResultList) {
        return m_selectedEntry;
    }
    return static_cast<int>(SendMessageW(m_cboResult, CB_GETCURSEL, 0, 0));
}

void MainWindow::setResultToolTip(const std::u16string& text) {
    m_resultToolTip = text;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The window and the id together name the tool, so they must be the ones addToolTip()
    // registered.
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(m_cboResult);
    tool.lpszText = const_cast<wchar_t*>(wide(m_resultToolTip));
    SendMessageW(m_toolTips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::showPreferencesDialog() {
    showModalPreferences(m_window, m_icon);
}

void MainWindow::minimizeWindow() {
    ShowWindow(m_window, SW_MINIMIZE);
}

void MainWindow::hideWindow() {
    ShowWindow(m_window, SW_HIDE);
}

void MainWindow::showRestoredWindow() {
    // SW_SHOW would leave a minimized window minimized, and SW_RESTORE would bring a maximized one
    // back to its normal size.
    ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
}

void MainWindow::restoreMinimizedWindow() {
    ShowWindow(m_window, SW_RESTORE);
}

bool MainWindow::isWindowActive() const {
    return GetForegroundWindow() == m_window;
}

void MainWindow::showMinimizedWindow() {
    // Shows the window minimized without taking the activation from the program in front.
    ShowWindow(m_window, SW_SHOWMINNOACTIVE);
}

// A shown window behind another is raised first, above every window and back among them, then
// takes the foreground. Wine asks the window manager to activate a window only when it maps it,
// so there the window is shown anew.
void MainWindow::activateWindowByCaption() {
    if (IsWindowVisible(m_window) && !IsIconic(m_window) && GetForegroundWindow() != m_window) {
        constexpr UINT kStackingOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, kStackingOnly);
        SetWindowPos(m_window, HWND_NOTOPMOST, 0, 0, 0, 0, kStackingOnly);
        if (runsUnderWine()) {
            ShowWindow(m_window, SW_HIDE);
            ShowWindow(m_window, SW_SHOW);
        }
    }
    SetForegroundWindow(m_window);
}

// The bare window, which Windows gives the focus when it activates a window that never had a
// control focused (a start at sign-in), takes no keys: only a shown control counts.
bool MainWindow::isFocusShown() const {
    HWND focused = GetFocus();
    return focused != nullptr && IsWindowVisible(focused) && IsChild(m_window, focused);
}

void MainWindow::closeWindow() {
    // Sent and not posted, so unload() has run when this returns.
    SendMessageW(m_window, WM_CLOSE, 0, 0);
}

// Handlers run inside this call, so the caller must expect that the state has changed afterwards,
// even that the program has ended.
void MainWindow::letEventsRun() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW() has taken WM_QUIT out of the queue, so it is posted again with its exit
        // code. Returning at once matters: another round would take it out again, without end.
        if (message.message == WM_QUIT) {
            // Left for the message loop, which ends the program.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// A notification area that starts anew (Explorer restarting) has forgotten every icon: the
// window hidden behind one would be out of reach. The icon is put back; with no area to take it,
// the window comes back minimized on the taskbar.
void MainWindow::trayRestarted() {
    // An icon that was not shown hides no window and needs nothing. The logic is told whether or
    // not add() worked.
    if (m_tray && m_tray->isAdded()) {
        m_tray->remove();
        m_tray->add();
        m_logic.trayMayHaveGone();
    }
}

void MainWindow::prepareTrayIcon() {
    // Only makes the object; addTrayIcon() shows it. The window and its icon must exist, so
    // create() comes before. Until then the methods below report no icon and remove nothing.
    m_tray = platform::makeNotifyIcon(m_window, m_icon, [this] { m_logic.trayDoubleClick(); });
}

bool MainWindow::addTrayIcon() {
    return m_tray && m_tray->add();
}

bool MainWindow::isTrayIconShown() const {
    return m_tray && m_tray->isAdded();
}

void MainWindow::removeTrayIcon() {
    if (m_tray) {
        m_tray->remove();
    }
}

RECT MainWindow::Placement::outerRect() const {
    // While minimized the window's rectangle is the icon's, while maximized the screen's; its
    // normal place is what counts.
    if (IsIconic(m_window.m_window) || IsZoomed(m_window.m_window)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(m_window.m_window, &placement);
        return placement.rcNormalPosition;
    }
    RECT outer{};
    GetWindowRect(m_window.m_window, &outer);
    return outer;
}

float MainWindow::Placement::top() const {
    return platform::pixelsToTwips(outerRect().top);
}

float MainWindow::Placement::left() const {
    return platform::pixelsToTwips(outerRect().left);
}

float MainWindow::Placement::width() const {
    const RECT outer = outerRect();
    return platform::pixelsToTwips(outer.right - outer.left);
}

void MainWindow::Placement::setTop(float twips) {
    // SetWindowPos() takes both coordinates at once, so the left one is read first and given back.
    const RECT outer = outerRect();
    SetWindowPos(m_window.m_window, nullptr, outer.left, platform::twipsToPixels(twips), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Placement::setLeft(float twips) {
    const RECT outer = outerRect();
    SetWindowPos(m_window.m_window, nullptr, platform::twipsToPixels(twips), outer.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Placement::setWidth(float twips) {
    const RECT outer = outerRect();
    // Any width that comes out below one pixel is raised to 1.
    SetWindowPos(m_window.m_window, nullptr, 0, 0, std::max(1, platform::twipsToPixels(twips)),
                 outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MainWindow::Placement::isMinimized() const {
    return IsIconic(m_window.m_window) != FALSE;
}

// Windows gives the window its place when it is created.
void MainWindow::Placement::whenPlaced(std::function<void()> action) {
    // Runs before whenPlaced() returns, so whatever the action uses must be ready at the call.
    action();
}

// Windows writes the registry to the disk on its own time, so the first run's values cost the
// start no wait: they go at once.
void MainWindow::Placement::whenStarted(std::function<void()> action) {
    // Here too the action has finished when the call returns; nothing is kept for later.
    action();
}

}  // namespace wendrel::win32
