#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <QApplication>
#include <QStringList>

#include "app/command_line.h"
#include "app/qt_platform.h"
#include "platform/address_opener.h"
#include "platform/file_size_limit.h"
#include "platform/tray_icon.h"
#include "ui/main_window.h"

namespace {

// Qt's messages while it opens the display: kept back, since a failure to open it ends in
// qFatal, which aborts, after warnings that say the same in Qt's words.
QStringList heldBackMessages;

void holdBackOrRefuse(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("wendrel: no display to show the window on (is DISPLAY set?)\n", stderr);
        std::_Exit(1);
    }
    heldBackMessages.append(message);
}

// Opens the display; ends the program with one line and status 1, before it touches the
// store, when there is none.
std::unique_ptr<QApplication> openDisplay(int& argc, char* argv[]) {
    const QtMessageHandler earlier = qInstallMessageHandler(holdBackOrRefuse);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(earlier);
    for (const QString& message : std::exchange(heldBackMessages, {})) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    return application;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered on the terminal before the toolkit starts: no display is needed for them.
    const wendrel::CommandLine commandLine =
        wendrel::readCommandLine(std::span<const char* const>(argv + 1, argv + argc));
    switch (commandLine.request) {
        case wendrel::CommandLineRequest::ShowVersion:
            std::fputs(wendrel::versionAnswer().c_str(), stdout);
            return 0;
        case wendrel::CommandLineRequest::ShowHelp:
            std::fputs(wendrel::helpAnswer().c_str(), stdout);
            return 0;
        case wendrel::CommandLineRequest::Refuse:
            std::fputs(commandLine.refusal.c_str(), stderr);
            return wendrel::kRefusedCommandLineStatus;
        case wendrel::CommandLineRequest::RunProgram:
            break;
    }
    if (const std::optional<std::string> platform = wendrel::preferredQtPlatform(std::getenv)) {
        ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
    }

    // The shut-down save and the debug log then fail quietly under a file size limit.
    wendrel::platform::failWritesPastFileSizeLimit();

    const std::unique_ptr<QApplication> application = openDisplay(argc, argv);
    // The main window's Unload handler alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    wendrel::platform::XdgAddressOpener opener;
    wendrel::frmMain window(wendrel::frmMain::Services{
        .opener = &opener,
        .makeTray = wendrel::platform::makeSystemTrayIcon,
        .endProgram = [] { QCoreApplication::exit(0); },
    });
    // Ending the session closes no window: the settings are saved on the way out all the same.
    QObject::connect(application.get(), &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.unload(); });
    window.start();
    return QApplication::exec();
}
