#pragma once

#include <QIcon>

namespace wendrel {

// The program's own icon, drawn for it, as the window, the tray and the dialog show it.
QIcon programIcon();

}  // namespace wendrel
