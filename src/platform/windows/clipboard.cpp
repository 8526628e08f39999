#include "platform/clipboard.h"

#include <windows.h>

#include <cstring>

namespace wendrel::platform {

namespace {

// Another program may hold the clipboard for a moment; it is asked for a few times, a tenth
// of a second in all, before the text is given up.
bool openClipboard(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) {
            return true;
        }
        Sleep(10);
    }
    return false;
}

// The clipboard keeps the text only for an owner window: opened without one, emptying it
// leaves it ownerless and the text is refused. A message-only window of the program's own
// serves for the program's whole run.
HWND clipboardOwner() {
    static const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, GetModuleHandleW(nullptr), nullptr);
    return owner;
}

// The text as a movable global block, ended by a NUL, as the clipboard takes it.
HGLOBAL globalText(std::u16string_view text) {
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) {
        return nullptr;
    }
    auto* target = static_cast<char16_t*>(GlobalLock(block));
    if (target == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
    target[text.size()] = u'\0';
    GlobalUnlock(block);
    return block;
}

}  // namespace

void putOnClipboard(std::u16string_view text) {
    if (!openClipboard(clipboardOwner())) {
        return;
    }
    EmptyClipboard();
    if (const HGLOBAL block = globalText(text)) {
        // The system owns the block once it is taken; a refused one is still ours to free.
        if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

std::u16string clipboardText() {
    if (!openClipboard(nullptr)) {
        return {};
    }
    std::u16string text;
    if (const HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* source = static_cast<const char16_t*>(GlobalLock(block))) {
            const std::u16string_view stored(source, GlobalSize(block) / sizeof(char16_t));
            text = stored.substr(0, stored.find(u'\0'));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace wendrel::platform
