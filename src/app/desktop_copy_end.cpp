#include "app/desktop_copy_end.h"

#include <QClipboard>
#include <QGuiApplication>

namespace wendrel {

bool desktopCopyMayEnd(bool windowShown) {
    return !windowShown && !QGuiApplication::clipboard()->ownsClipboard();
}

}  // namespace wendrel
