#include "ui/program_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace wendrel {

// Each size read as the PNG it is: a reader left to find out the format would load every
// image plugin Qt has to ask it.
QIcon programIcon() {
    QIcon icon;
    for (const int size : {WENDREL_PROGRAM_ICON_SIZES}) {
        QImageReader reader(QStringLiteral(":/icons/wendrel-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}

}  // namespace wendrel
