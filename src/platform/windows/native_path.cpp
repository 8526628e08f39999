#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// "C:\..." or "C:/...": a drive-relative "C:x" would depend on the drive's current folder.
bool isDrivePath(std::u16string_view path) {
    return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == u':' && isSeparator(path[2]);
}

// "\\server\share..." with a real server name: "\\.\" and "\\?\" name devices and the object
// namespace, never a file of the user's.
bool isUncPath(std::u16string_view path) {
    if (path.size() < 5 || !isSeparator(path[0]) || !isSeparator(path[1])) {
        return false;
    }
    const std::u16string_view rest = path.substr(2);
    const size_t serverEnd = rest.find_first_of(u"\\/");
    if (serverEnd == 0 || serverEnd == std::u16string_view::npos || serverEnd + 1 >= rest.size()) {
        return false;
    }
    const std::u16string_view server = rest.substr(0, serverEnd);
    return server != u"." && server != u"?" && !isSeparator(rest[serverEnd + 1]);
}

}  // namespace

std::optional<NativePath> nativePath(std::u16string_view path) {
    if (path == u"<not found>" || path.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    if (!isDrivePath(path) && !isUncPath(path)) {
        return std::nullopt;
    }
    return NativePath(path.begin(), path.end());
}

std::u16string shownPath(std::u16string_view path) {
    return std::u16string(path);
}

}  // namespace wendrel::platform
