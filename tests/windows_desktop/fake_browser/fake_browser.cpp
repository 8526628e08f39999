// A stand-in browser for the tests: appends one line to the file that WENDREL_BROWSER_RECORD
// names, its own file name and then each argument as the system splits its command line, each
// in brackets, in UTF-8.
#include <windows.h>

#include <shellapi.h>

#include <string>

int main() {
    wchar_t record[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"WENDREL_BROWSER_RECORD", record, MAX_PATH) == 0) {
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring program(self);
    std::wstring line = L"[" + program.substr(program.find_last_of(L'\\') + 1) + L"]";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        line += L"[" + std::wstring(arguments[i]) + L"]";
    }
    LocalFree(arguments);
    line += L"\r\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size,
                        nullptr, nullptr);
    const HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
