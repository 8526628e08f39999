#pragma once

#include <QDBusConnection>
#include <QString>

namespace wendrel {

// The program's application id, which is also its name on the session bus.
inline const QString kApplicationId = QStringLiteral("io.github.wendrel.wendrel");

// Takes the program's name on the session bus, so that the desktop's calls reach this copy;
// false when the bus is not up or another copy holds the name.
bool claimApplicationName(QDBusConnection bus);

}  // namespace wendrel
