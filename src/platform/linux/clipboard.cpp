/*
 * Puts UTF-16 text on the desktop's clipboard and reads it back through Qt, so the QGuiApplication
 * must exist first; the X11 primary selection is left alone.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace wendrel::platform {

void putOnClipboard(std::u16string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())),
                       QClipboard::Clipboard);
}

std::u16string clipboardText() {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdU16String();
}

}  // namespace wendrel::platform
