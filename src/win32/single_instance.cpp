#include "win32/single_instance.h"

#include <windows.h>

#include <sddl.h>

#include <string>

namespace wendrel::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"WendrelMain";
// A copy started at the same moment may not have its window yet.
constexpr DWORD kFindWindowTimeoutMs = 5000;

// The user's SID as text; empty when the process token cannot tell it.
std::wstring userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::wstring text;
    std::string buffer(size, '\0');
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        LPWSTR sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

}  // namespace

SingleInstance::~SingleInstance() {
    if (m_mutex != nullptr) {
        CloseHandle(m_mutex);
    }
}

bool SingleInstance::claim() {
    const std::wstring name = L"Local\\io.github.wendrel.wendrel-" + userSid();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return true;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    m_mutex = mutex;
    return true;
}

bool SingleInstance::activateRunningCopy() {
    const DWORD start = GetTickCount();
    HWND window = nullptr;
    while ((window = FindWindowW(kWindowClass, nullptr)) == nullptr) {
        if (GetTickCount() - start > kFindWindowTimeoutMs) {
            return false;
        }
        Sleep(20);
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A second start may take the foreground, as the user just started it; it hands that on.
    AllowSetForegroundWindow(process);
    return PostMessageW(window, bringForwardMessage(), 0, 0) != FALSE;
}

unsigned bringForwardMessage() {
    static const UINT message = RegisterWindowMessageW(L"io.github.wendrel.wendrel.bring-forward");
    return message;
}

}  // namespace wendrel::win32
