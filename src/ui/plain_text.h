#pragma once

#include <QString>

namespace wendrel {

// A tooltip that shows the text exactly as it is. Qt takes any tooltip that looks like markup
// for rich text, and a bookmark's title is outside input: as markup it could load images from
// local files, or from a device that never ends, and dress itself up as something else.
QString plainTextToolTip(const QString& text);

}  // namespace wendrel
