#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QStringList>

#include "app/application_bus.h"
#include "app/autostart.h"
#include "app/command_line.h"
#include "app/desktop_copy_end.h"
#include "app/font_warm_up.h"
#include "app/qt_platform.h"
#include "app/single_instance.h"
#include "desktop_bus/desktop_search_service.h"
#include "desktop_bus/idle_end.h"
#include "platform/address_opener.h"
#include "platform/browser_opener.h"
#include "platform/clipboard.h"
#include "platform/file_size_limit.h"
#include "platform/global_key.h"
#include "platform/thread_stacks.h"
#include "platform/tray_icon.h"
#include "search/store_cache.h"
#include "sources/known_profiles.h"
#include "ui/main_window.h"
#include "window/preferences_form.h"
#include "window/program_settings.h"

namespace {

// "--autostart on" or "off": the entry written or removed, or one line on standard error.
int setAutostart(const std::string& choice) {
    if (choice != "on" && choice != "off") {
        std::fputs("wendrel: --autostart takes on or off\n", stderr);
        return 2;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (const std::optional<std::string> problem =
            wendrel::setAutostart(choice == "on", std::getenv, executable)) {
        std::fprintf(stderr, "wendrel: %s\n", problem->c_str());
        return 1;
    }
    return 0;
}

// Qt's messages while it opens the display: kept back, since a failure to open it ends in
// qFatal, which aborts, after warnings that say the same in Qt's words.
QStringList heldBackMessages;
std::string noDisplayLine;

void holdBackOrRefuse(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(noDisplayLine.c_str(), stderr);
        std::_Exit(1);
    }
    heldBackMessages.append(message);
}

// Opens the display; ends the program with one line and status 1, before it touches the
// store, when there is none.
std::unique_ptr<QApplication> openDisplay(int& argc, char* argv[], const std::string& display) {
    noDisplayLine = wendrel::noDisplayLine(std::getenv, display);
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
    wendrel::platform::useSmallThreadStacks();
    // Answered on the terminal before the toolkit starts: no display is needed for them.
    const wendrel::CommandLine line =
        wendrel::readCommandLine(std::span<const char* const>(argv + 1, argv + argc));
    switch (line.request) {
        case wendrel::CommandLineRequest::ShowVersion:
            std::fputs(wendrel::versionAnswer().c_str(), stdout);
            return 0;
        case wendrel::CommandLineRequest::ShowHelp:
            std::fputs(wendrel::helpAnswer().c_str(), stdout);
            return 0;
        case wendrel::CommandLineRequest::SetAutostart:
            return setAutostart(line.value);
        case wendrel::CommandLineRequest::Refuse:
            std::fputs(line.refusal.c_str(), stderr);
            return wendrel::kRefusedCommandLineStatus;
        case wendrel::CommandLineRequest::RunProgram:
        case wendrel::CommandLineRequest::RunAtLogin:
        case wendrel::CommandLineRequest::RunForDesktopSearch:
            break;
    }
    const bool forDesktopSearch = line.request == wendrel::CommandLineRequest::RunForDesktopSearch;
    if (const std::optional<std::string> platform = wendrel::preferredQtPlatform(std::getenv)) {
        ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
    }

    // The shut-down save and the debug log then fail quietly under a file size limit.
    wendrel::platform::failWritesPastFileSizeLimit();

    const std::unique_ptr<QApplication> application = openDisplay(argc, argv, line.display);
    // The desktop matches the windows to the desktop entry, and its icon, by the application id.
    QGuiApplication::setDesktopFileName(wendrel::ApplicationBus::name());
    // Not begun before the display is open: beside the toolkit's loading of its plugins, the
    // reading slows that loading.
    wendrel::FontWarmUp fonts;
    // The main window's Unload handler alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    // Decided before the window loads: a second start reads and writes nothing of its own.
    wendrel::SingleInstance instance;
    switch (instance.claim()) {
        case wendrel::SingleInstance::Outcome::HandedOver:
            return 0;
        case wendrel::SingleInstance::Outcome::NoAnswer:
            std::fputs("wendrel: a running copy does not answer; not starting a second one\n",
                       stderr);
            return 1;
        case wendrel::SingleInstance::Outcome::FirstCopy:
        case wendrel::SingleInstance::Outcome::Alone:
            break;
    }
    if (!instance.problem().empty()) {
        std::fprintf(stderr, "%s\n", instance.problem().c_str());
    }
    // Started for the desktop's search, a copy that holds no name on the bus has no caller.
    if (forDesktopSearch && instance.bus() == nullptr) {
        return 0;
    }

    wendrel::platform::XdgAddressOpener opener;
    wendrel::platform::DesktopEntryBrowserOpener browsers;
    wendrel::KnownProfiles profiles(wendrel::thisDesktopsFolders());
    wendrel::preferencesProfiles = [&profiles] { return profiles.current(); };
    // One set of kept stores for the window's searches and the desktop's questions.
    const auto stores = std::make_shared<wendrel::StoreCache>();
    fonts.wait();
    wendrel::frmMain window(wendrel::frmMain::Services{
        .opener = &opener,
        .browsers = &browsers,
        .profiles = &profiles,
        .stores = stores,
        .makeTray = wendrel::platform::makeSystemTrayIcon,
        .endProgram = [] { QCoreApplication::exit(0); },
        .makeGlobalKey = wendrel::platform::makeDesktopGlobalKey,
    });
    // Ending the session closes no window: the settings are saved on the way out all the same.
    // A copy whose window was never shown has changed no setting and saves nothing.
    QObject::connect(application.get(), &QCoreApplication::aboutToQuit, &window, [&window] {
        if (window.hasBeenShown()) {
            window.unload();
        }
    });

    wendrel::IdleEnd idleEnd(
        [&window] { return wendrel::desktopCopyMayEnd(window.hasBeenShown()); },
        [] { QCoreApplication::exit(0); });
    wendrel::DesktopSearchService desktopSearch(wendrel::DesktopActions{
        .opener = &opener,
        .browsers = &browsers,
        .profiles = &profiles,
        .openInSource = [] { return wendrel::modMain.OpenInSource == wendrel::OPT_YES; },
        .copyToClipboard = wendrel::platform::putOnClipboard,
        .launchSearch = [&window](const std::u16string& text) { window.launchSearch(text); },
        .called =
            [&window, &idleEnd] {
                if (!window.hasBeenShown()) {
                    idleEnd.restart();
                }
            },
        .searchSettings = [&profiles,
                           stores] { return wendrel::currentSearchSettings(&profiles, stores); },
        .logOn = wendrel::debugModeOn,
        .showIcons = [] { return wendrel::modMain.ShowIcons != wendrel::OPT_NO; },
    });
    if (wendrel::ApplicationBus* bus = instance.bus()) {
        desktopSearch.registerOn(bus->connection());
    }
    instance.whenActivated([&window] { window.comeForward(); });

    if (forDesktopSearch) {
        window.load();
        idleEnd.restart();
    } else {
        window.start(line.request == wendrel::CommandLineRequest::RunAtLogin
                         ? wendrel::frmMain::StartAs::AtLogin
                         : wendrel::frmMain::StartAs::Shown);
    }
    return QApplication::exec();
}
