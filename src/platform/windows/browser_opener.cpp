#include "platform/browser_opener.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser_arguments.h"

namespace wendrel::platform {

namespace {

constexpr const wchar_t* kStartMenuInternet = L"SOFTWARE\\Clients\\StartMenuInternet";
constexpr const wchar_t* kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// A machine with more browsers than this registered is not looked at past them.
constexpr DWORD kMostClients = 256;

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

// A text value (REG_SZ, or REG_EXPAND_SZ, which RegGetValueW expands and counts as REG_SZ); an
// empty optional when it cannot be read.
std::optional<std::wstring> textValue(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD size = 0;
    constexpr DWORD kTexts = RRF_RT_REG_SZ;
    if (RegGetValueW(root, key.c_str(), name, kTexts, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t)) {
        return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), name, kTexts, nullptr, text.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(wcsnlen(text.c_str(), size / sizeof(wchar_t)));
    return text;
}

bool beginsWithIgnoringCase(const std::wstring& text, std::u16string_view start) {
    const std::wstring prefix = wide(start);
    return !prefix.empty() && text.size() >= prefix.size() &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// The program a registered command starts: its quoted first part, else all up to the first
// ".exe" that ends a word, else up to the first blank.
std::wstring commandProgram(const std::wstring& command) {
    if (command.starts_with(L'"')) {
        return command.substr(1, command.find(L'"', 1) - 1);
    }
    std::wstring lower = command;
    CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    for (size_t exe = lower.find(L".exe"); exe != std::wstring::npos;
         exe = lower.find(L".exe", exe + 1)) {
        if (exe + 4 == lower.size() || lower[exe + 4] == L' ') {
            return command.substr(0, exe + 4);
        }
    }
    return command.substr(0, command.find(L' '));
}

bool isProgramFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The programs of the StartMenuInternet entries below one root whose https ProgId begins as
// one of the browser's.
void addStartMenuPrograms(HKEY root, const BrowserLaunch& launch,
                          std::vector<std::wstring>& programs) {
    HKEY clients = nullptr;
    if (RegOpenKeyExW(root, kStartMenuInternet, 0, KEY_READ, &clients) != ERROR_SUCCESS) {
        return;
    }
    std::array<wchar_t, 256> name{};
    for (DWORD index = 0; index < kMostClients; ++index) {
        DWORD length = name.size();
        if (RegEnumKeyExW(clients, index, name.data(), &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
            break;
        }
        const std::wstring client = std::wstring(kStartMenuInternet) + L'\\' + name.data();
        const std::optional<std::wstring> progId =
            textValue(root, client + L"\\Capabilities\\URLAssociations", L"https");
        const bool ours = progId && std::any_of(launch.progIds.begin(), launch.progIds.end(),
                                                [&](const auto& start) {
                                                    return beginsWithIgnoringCase(*progId, start);
                                                });
        if (!ours) {
            continue;
        }
        if (const auto command = textValue(root, client + L"\\shell\\open\\command", nullptr)) {
            programs.push_back(commandProgram(*command));
        }
    }
    RegCloseKey(clients);
}

std::vector<std::wstring> registeredPrograms(const BrowserLaunch& launch) {
    std::vector<std::wstring> programs;
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        addStartMenuPrograms(root, launch, programs);
    }
    if (!launch.appPathsName.empty()) {
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            if (const auto path = textValue(root, kAppPaths + wide(launch.appPathsName), nullptr)) {
                programs.push_back(commandProgram(*path));
            }
        }
    }
    return programs;
}

// One argument as CommandLineToArgvW and the C runtime read it back: quoted when it holds a
// blank or a quote or is empty, its quotes and the backslashes before them escaped.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L'"';
}

bool start(const std::wstring& program, const std::vector<std::u16string>& arguments) {
    // The program's path holds no quote, so quoted whole it is read back as it stands.
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::u16string& argument : arguments) {
        commandLine += L' ' + quoted(wide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

BrowserStart RegisteredBrowserOpener::open(const BrowserLaunch& launch,
                                           std::u16string_view address) {
    const std::optional<std::vector<std::u16string>> arguments = browserArguments(launch, address);
    if (!arguments) {
        return BrowserStart::NotForBrowser;
    }
    for (const std::wstring& program : registeredPrograms(launch)) {
        if (isProgramFile(program) && start(program, *arguments)) {
            return BrowserStart::Started;
        }
    }
    return BrowserStart::NotStarted;
}

}  // namespace wendrel::platform
