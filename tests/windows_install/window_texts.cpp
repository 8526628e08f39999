// Prints the texts of a window's controls, one a line in UTF-8: what a user reads on the
// installer's pages, in the shown window whose caption begins with CAPTION (each page adds its
// own name to it). With a control's text as well, prints instead the screen place of that
// shown control's centre ("X Y"), where a user clicks it.
// Usage: window_texts CAPTION [TEXT]; status 1 when no window or control has that text.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8Text(HWND control) {
    wchar_t text[1024] = {};
    const int length = GetWindowTextW(control, text, 1024);
    char line[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, length, line, sizeof line - 1, nullptr, nullptr);
    return line;
}

BOOL CALLBACK printText(HWND control, LPARAM) {
    const std::string text = utf8Text(control);
    if (!text.empty()) {
        std::printf("%s\n", text.c_str());
    }
    return TRUE;
}

struct Search {
    std::string text;
    HWND found = nullptr;
};

BOOL CALLBACK findShownControl(HWND control, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (IsWindowVisible(control) && utf8Text(control) == search->text) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findShownWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (IsWindowVisible(window) && utf8Text(window).starts_with(search->text)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2 && count != 3) {
        std::fprintf(stderr, "usage: window_texts CAPTION [TEXT]\n");
        return 2;
    }
    Search caption{arguments[1]};
    EnumWindows(findShownWindow, reinterpret_cast<LPARAM>(&caption));
    HWND window = caption.found;
    if (window == nullptr) {
        return 1;
    }
    if (count == 2) {
        EnumChildWindows(window, printText, 0);
        return 0;
    }
    Search search{arguments[2]};
    EnumChildWindows(window, findShownControl, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return 1;
    }
    RECT place{};
    GetWindowRect(search.found, &place);
    std::printf("%ld %ld\n", (place.left + place.right) / 2, (place.top + place.bottom) / 2);
    return 0;
}
