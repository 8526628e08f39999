#pragma once

namespace wendrel {

// Whether a copy that the desktop's search started may end once the desktop stops calling: not
// after its window was asked for, nor while it owns the clipboard (only it can hand out the text).
bool desktopCopyMayEnd(bool windowShown);

}  // namespace wendrel
