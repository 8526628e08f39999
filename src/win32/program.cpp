#include "win32/program.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/address_opener.h"
#include "win32/main_window.h"

namespace wendrel::win32 {

int runProgram(int showCommand) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    platform::ShellAddressOpener opener;
    MainWindow window(opener);
    if (!window.create()) {
        return 1;
    }
    window.start(showCommand);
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
