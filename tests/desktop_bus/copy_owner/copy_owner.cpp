// The program's rule for ending a copy started by the desktop's search, on a real display: with
// "copy" it first puts an address on the clipboard as the desktop's copy action does. Prints a
// line at each idle time's end and exits 0 once the rule lets it end.
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QGuiApplication>

#include "app/desktop_copy_end.h"
#include "desktop_bus/idle_end.h"
#include "platform/clipboard.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "copy") == 0) {
        wendrel::platform::putOnClipboard(u"https://example.org/copied");
    }
    wendrel::IdleEnd idleEnd(
        [] {
            std::puts("asked");
            std::fflush(stdout);
            return wendrel::desktopCopyMayEnd(false);
        },
        [] { QCoreApplication::exit(0); }, std::chrono::milliseconds(50));
    idleEnd.restart();
    return QGuiApplication::exec();
}
