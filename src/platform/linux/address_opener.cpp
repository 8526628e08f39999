#include "platform/address_opener.h"

#include <optional>
#include <string>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/address_scheme.h"
#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

// What xdg-open is given for the address: the address itself when it begins with a scheme, the
// file's path when it is an absolute path. Anything else ("<not found>", a relative text, a
// text beginning with "-") would make xdg-open look in the current folder or read an option,
// so it opens nothing, as the shell opens nothing for it; so does a text holding a NUL, which
// no argument can carry whole.
std::optional<QString> openerArgument(std::u16string_view address) {
    if (address.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    if (beginsWithScheme(address)) {
        return QString::fromUtf16(address.data(), static_cast<qsizetype>(address.size()));
    }
    if (!address.empty() && (address.front() == u'/' || address.front() == u'\\')) {
        if (const std::optional<std::string> path = nativePath(address)) {
            return QString::fromStdString(*path);
        }
    }
    return std::nullopt;
}

}  // namespace

void XdgAddressOpener::open(std::u16string_view address) {
    const std::optional<QString> argument = openerArgument(address);
    if (!argument) {
        return;
    }
    // startDetached forks twice, so the opener never lingers as a child of ours.
    QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{*argument});
}

}  // namespace wendrel::platform
