#include <QApplication>

#include "platform/address_opener.h"
#include "platform/file_size_limit.h"
#include "platform/tray_icon.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    // The shut-down save and the debug log then fail quietly under a file size limit.
    wendrel::platform::failWritesPastFileSizeLimit();
    QApplication application(argc, argv);
    // The main window's Unload handler alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    wendrel::platform::XdgAddressOpener opener;
    wendrel::frmMain window(wendrel::frmMain::Services{
        .opener = &opener,
        .makeTray = wendrel::platform::makeSystemTrayIcon,
        .endProgram = [] { QCoreApplication::exit(0); },
    });
    // Ending the session closes no window: the settings are saved on the way out all the same.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.unload(); });
    window.start();
    return QApplication::exec();
}
