#include "win32/program.h"

#include <windows.h>

#include <commctrl.h>

#include <shellapi.h>

#include <string_view>

#include "platform/address_opener.h"
#include "platform/browser_opener.h"
#include "search/store_cache.h"
#include "sources/known_profiles.h"
#include "win32/main_window.h"
#include "win32/single_instance.h"
#include "window/preferences_form.h"

namespace wendrel::win32 {

namespace {

// True when the command line holds "--at-login", as the start at sign-in runs the program.
bool startedAtLogin() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool found = false;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        found = found || std::wstring_view(arguments[i]) == L"--at-login";
    }
    LocalFree(arguments);
    return found;
}

}  // namespace

int runProgram(int showCommand) {
    // Decided before the window loads: a second start reads and writes nothing of its own.
    SingleInstance instance;
    if (!instance.claim()) {
        return SingleInstance::activateRunningCopy() ? 0 : 1;
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    platform::ShellAddressOpener opener;
    platform::RegisteredBrowserOpener browsers;
    KnownProfiles profiles(thisDesktopsFolders());
    preferencesProfiles = [&profiles] { return profiles.current(); };
    // The program's one set of kept stores, which every search shares.
    MainWindow window(opener, browsers, profiles, std::make_shared<StoreCache>());
    if (!window.create()) {
        return 1;
    }
    window.start(showCommand, startedAtLogin());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!window.preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace wendrel::win32
