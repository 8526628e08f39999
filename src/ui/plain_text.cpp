#include "ui/plain_text.h"

namespace wendrel {

// Escaped and kept on one line as a plain tooltip is: rich text would otherwise wrap it.
QString plainTextToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace wendrel
