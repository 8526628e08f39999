#include "ui/program_icon.h"

namespace wendrel {

QIcon programIcon() {
    return QIcon(QStringLiteral(":/wendrel.svg"));
}

}  // namespace wendrel
