#include "sources/shortcut_icon.h"

#include "platform/ascii.h"

namespace wendrel {

namespace {

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (platform::asciiLower(a[i]) != platform::asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool endsWith(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() &&
           equalIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::u16string_view iconFileValue(std::u16string_view text) {
    constexpr std::u16string_view kKey = u"IconFile=";
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        const size_t lineEnd = std::min(text.find(u'\n', lineStart), text.size());
        std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        if (startsWith(line, kKey)) {
            return line.substr(kKey.size());
        }
        lineStart = lineEnd + 1;
    }
    return {};
}

// A drive letter's colon ("C:\") is a path; any other colon before the first separator begins
// an address, and two separators a share on the network.
bool namesAnAddress(std::u16string_view value) {
    if (value.size() >= 2 && (value[0] == u'\\' || value[0] == u'/') &&
        (value[1] == u'\\' || value[1] == u'/')) {
        return true;
    }
    const size_t colon = value.find(u':');
    const size_t separator = value.find_first_of(u"\\/");
    return colon != std::u16string_view::npos && colon != 1 && colon < separator;
}

}  // namespace

std::optional<std::u16string> shortcutIconFile(std::u16string_view shortcutText) {
    std::u16string_view value = iconFileValue(shortcutText);
    constexpr std::u16string_view kFileAddress = u"file:///";
    if (startsWith(value, kFileAddress)) {
        value.remove_prefix(kFileAddress.size() - (value.size() > 9 && value[9] == u':' ? 0 : 1));
    }
    if (value.empty() || namesAnAddress(value) || !endsWith(value, u".ico")) {
        return std::nullopt;
    }
    return std::u16string(value);
}

}  // namespace wendrel
