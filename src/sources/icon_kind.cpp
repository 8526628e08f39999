#include "sources/icon_kind.h"

#include <cstddef>

namespace wendrel {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
// Reserved 0, type 1 (an icon, not a cursor), then the count of images.
constexpr std::string_view kIcoHeader{"\0\0\1\0", 4};
constexpr size_t kIcoDirectoryEntry = 16;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// How far into the text the root element is looked for: past a prologue, comments and a
// doctype, as SVG files begin.
constexpr size_t kSvgLookahead = 4096;

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool looksLikeIco(std::string_view bytes) {
    if (bytes.size() < kIcoHeader.size() + 2 + kIcoDirectoryEntry ||
        bytes.substr(0, kIcoHeader.size()) != kIcoHeader) {
        return false;
    }
    const auto count = static_cast<unsigned char>(bytes[4]) |
                       static_cast<unsigned>(static_cast<unsigned char>(bytes[5])) << 8;
    return count != 0;
}

// The text's first element is <svg, with only a prologue, comments and a doctype before it.
bool looksLikeSvg(std::string_view bytes) {
    std::string_view text = bytes.substr(0, kSvgLookahead);
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    for (;;) {
        while (!text.empty() && isXmlSpace(text.front())) {
            text.remove_prefix(1);
        }
        if (text.starts_with("<svg")) {
            return text.size() > 4 && (isXmlSpace(text[4]) || text[4] == '>' || text[4] == '/');
        }
        std::string_view end;
        if (text.starts_with("<?")) {
            end = "?>";
        } else if (text.starts_with("<!--")) {
            end = "-->";
        } else if (text.starts_with("<!")) {
            end = ">";
        } else {
            return false;
        }
        const size_t at = text.find(end, 2);
        if (at == std::string_view::npos) {
            return false;
        }
        text.remove_prefix(at + end.size());
    }
}

}  // namespace

std::optional<IconKind> iconKindOf(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature)) {
        return IconKind::Png;
    }
    if (looksLikeIco(bytes)) {
        return IconKind::Ico;
    }
    if (looksLikeSvg(bytes)) {
        return IconKind::Svg;
    }
    return std::nullopt;
}

}  // namespace wendrel
