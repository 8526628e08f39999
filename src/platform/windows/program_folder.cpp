#include "platform/program_folder.h"

#include <windows.h>

#include <string_view>

namespace wendrel::platform {

namespace {

// A program started by its long-path form has "\\?\" (or "\\?\UNC\") in front of its name;
// the folder is given in its ordinary form, which the file layer takes.
std::u16string withoutLongPathPrefix(std::u16string path) {
    constexpr std::u16string_view kLongUnc = u"\\\\?\\UNC\\";
    constexpr std::u16string_view kLong = u"\\\\?\\";
    if (path.starts_with(kLongUnc)) {
        return u"\\\\" + path.substr(kLongUnc.size());
    }
    if (path.starts_with(kLong)) {
        return path.substr(kLong.size());
    }
    return path;
}

}  // namespace

std::u16string programFolder() {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                                static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A name that fills the whole buffer may have been cut short.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    const size_t cut = path.find_last_of(u'\\');
    if (cut == std::u16string::npos) {
        return {};
    }
    path.resize(cut);
    return withoutLongPathPrefix(std::move(path));
}

}  // namespace wendrel::platform
