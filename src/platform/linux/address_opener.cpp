#include "platform/address_opener.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace wendrel::platform {

void XdgAddressOpener::open(std::u16string_view address) {
    const QString argument =
        QString::fromUtf16(address.data(), static_cast<qsizetype>(address.size()));
    // startDetached forks twice, so the opener never lingers as a child of ours.
    QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{argument});
}

}  // namespace wendrel::platform
