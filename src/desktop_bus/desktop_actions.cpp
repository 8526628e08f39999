#include "desktop_bus/desktop_actions.h"

#include "window/commands.h"

namespace wendrel {

std::u16string joinedTerms(const QStringList& terms) {
    return terms.join(u' ').toStdU16String();
}

std::u16string searchTextOf(const QStringList& terms) {
    std::u16string text = joinedTerms(terms);
    if (findCommand(text)) {
        text.clear();
    }
    return text;
}

QString qtText(const std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace wendrel
