// Prints the texts of a window's controls, one a line in UTF-8: what a user reads on the
// installer's pages. Usage: window_texts CAPTION; status 1 when no window has that caption.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK printText(HWND control, LPARAM) {
    wchar_t text[1024] = {};
    const int length = GetWindowTextW(control, text, 1024);
    if (length > 0) {
        char line[4096] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, length, line, sizeof line - 1, nullptr, nullptr);
        std::printf("%s\n", line);
    }
    return TRUE;
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2) {
        std::fprintf(stderr, "usage: window_texts CAPTION\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, arguments[1]);
    if (window == nullptr) {
        return 1;
    }
    EnumChildWindows(window, printText, 0);
    return 0;
}
