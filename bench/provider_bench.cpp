#include "provider_bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "desktop_bus/desktop_search_service.h"
#include "desktop_bus/search_provider.h"
#include "support/private_session_bus.h"
#include "window/program_settings.h"

namespace wendrel::bench {

namespace {

using Clock = std::chrono::steady_clock;

const QString kInterface = QStringLiteral("org.gnome.Shell.SearchProvider2");

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QDBusMessage providerCall(const QString& service, const QString& method) {
    return QDBusMessage::createMethodCall(service, SearchProvider::kPath, kInterface, method);
}

// One question as the shell asks it: the result set, then the details of its results; the
// time of each goes into the times.
void askOnce(const QDBusConnection& desktop, const QString& service, const QString& query,
             ProviderTimes& times) {
    QDBusMessage results = providerCall(service, QStringLiteral("GetInitialResultSet"));
    results << QStringList{query};
    Clock::time_point start = Clock::now();
    // Blocks for at most a minute. An error reply has no string list to read, so it counts as no
    // results, but its time is still recorded.
    const QDBusMessage ids = desktop.call(results, QDBus::Block, 60000);
    times.queryMs.push_back(millisecondsSince(start));
    const QStringList found = ids.arguments().value(0).toStringList();
    QDBusMessage metas = providerCall(service, QStringLiteral("GetResultMetas"));
    metas << found;
    start = Clock::now();
    desktop.call(metas, QDBus::Block, 60000);
    times.metasMs.push_back(millisecondsSince(start));
    // Overwritten at each question, so the count of the last run remains.
    times.results = static_cast<size_t>(found.size());
}

}  // namespace

ProviderTimes queryProvider(int& argc, char** argv, const std::u16string& query, int runs,
                            const std::function<void()>& configure) {
    QCoreApplication application(argc, argv);
    configure();
    const test::PrivateSessionBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "wendrel-bench: dbus-daemon gave no address\n");
        std::exit(1);
    }
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "wendrel-bench-service");
    DesktopSearchService provider(DesktopActions{.searchSettings = [] { return currentSearchSettings(nullptr); }});
    if (!provider.registerOn(service)) {
        std::fprintf(stderr, "wendrel-bench: the search provider could not join the bus\n");
        std::exit(1);
    }
    ProviderTimes times;
    const QString text = QString::fromStdU16String(query);
    const QString serviceName = service.baseService();
    // The desktop's side waits for each answer, which the event loop here gives.
    QThread* desktop = QThread::create([&] {
        QDBusConnection connection =
            QDBusConnection::connectToBus(bus.address(), "wendrel-bench-desktop");
        ProviderTimes warmUp;
        askOnce(connection, serviceName, text, warmUp);
        for (int run = 0; run < runs; ++run) {
            askOnce(connection, serviceName, text, times);
            std::printf("run %d: %.3f ms, details %.3f ms\n", run + 1, times.queryMs.back(),
                        times.metasMs.back());
        }
        QDBusConnection::disconnectFromBus("wendrel-bench-desktop");
    });
    QObject::connect(desktop, &QThread::finished, &application, &QCoreApplication::quit);
    desktop->start();
    QCoreApplication::exec();
    desktop->wait();
    delete desktop;
    QDBusConnection::disconnectFromBus("wendrel-bench-service");
    return times;
}

}  // namespace wendrel::bench
