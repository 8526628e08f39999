#include "platform/browser_opener.h"

#include <optional>
#include <string>
#include <vector>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/browser_arguments.h"
#include "platform/desktop_entry.h"

namespace wendrel::platform {

namespace {

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool startEntry(std::u16string_view entryId, const QStringList& browserArguments) {
    const std::optional<std::vector<std::string>> command = desktopEntryCommand(entryId);
    if (!command) {
        return false;
    }
    QStringList arguments;
    for (size_t i = 1; i < command->size(); ++i) {
        arguments.push_back(QString::fromStdString((*command)[i]));
    }
    // startDetached forks twice, so the browser never lingers as a child of ours; it answers
    // false when the program cannot be run at all.
    return QProcess::startDetached(QString::fromStdString(command->front()),
                                   arguments + browserArguments);
}

}  // namespace

BrowserStart DesktopEntryBrowserOpener::open(const BrowserLaunch& launch,
                                             std::u16string_view address) {
    const std::optional<std::vector<std::u16string>> arguments = browserArguments(launch, address);
    if (!arguments) {
        return BrowserStart::NotForBrowser;
    }
    QStringList browser;
    for (const std::u16string& argument : *arguments) {
        browser.push_back(qText(argument));
    }
    if (!launch.flatpakAppId.empty()) {
        const QStringList run{QStringLiteral("run"), qText(launch.flatpakAppId)};
        return QProcess::startDetached(QStringLiteral("flatpak"), run + browser)
                   ? BrowserStart::Started
                   : BrowserStart::NotStarted;
    }
    for (const std::u16string& entry : launch.desktopEntries) {
        if (startEntry(entry, browser)) {
            return BrowserStart::Started;
        }
    }
    return BrowserStart::NotStarted;
}

}  // namespace wendrel::platform
