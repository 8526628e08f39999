/*
 * Changes separators from backslash to slash: nativePath also converts to code-page bytes and
 * refuses whatever is not absolute, while shownPath stays in UTF-16.
 */
#include "platform/native_path.h"

#include <algorithm>

#include "platform/code_page.h"

namespace wendrel::platform {

std::optional<NativePath> nativePath(std::u16string_view path) {
    // A NUL would end the path early at c_str(), so a call would reach another file.
    if (path == u"<not found>" || path.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    std::string native = toCodePage(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    // Never resolved against the current folder.
    if (native.empty() || native.front() != '/') {
        return std::nullopt;
    }
    return native;
}

std::u16string shownPath(std::u16string_view path) {
    std::u16string shown(path);
    std::replace(shown.begin(), shown.end(), u'\\', u'/');
    return shown;
}

}  // namespace wendrel::platform
