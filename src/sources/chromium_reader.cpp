#include "sources/chromium_reader.h"

#include <simdjson.h>

#include <array>
#include <optional>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "settings/option_codes.h"

namespace wendrel {

namespace {

using simdjson::SUCCESS;
using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

constexpr std::array<std::string_view, 3> kRoots = {"bookmark_bar", "other", "synced"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field that is missing or not a string counts as empty.
std::string_view textField(const object& node, std::string_view key) {
    std::string_view text;
    if (node[key].get(text) != SUCCESS) {
        return {};
    }
    return text;
}

// The parser refuses a document nested deeper than its limit, so the depth of this walk is
// bounded by what it accepted.
void visitNode(const object& node, const StoreLinkVisitor& visitor) {
    if (textField(node, "type") == "url") {
        visitor(textField(node, "name"), textField(node, "url"));
    }
    array children;
    if (node["children"].get(children) != SUCCESS) {
        return;
    }
    for (const element child : children) {
        object childNode;
        if (child.get(childNode) == SUCCESS) {
            visitNode(childNode, visitor);
        }
    }
}

}  // namespace

bool scanChromiumBookmarks(std::string_view json, const StoreLinkVisitor& visitor) {
    if (json.starts_with(kByteOrderMark)) {
        json.remove_prefix(kByteOrderMark.size());
    }
    // The whole text is parsed and checked before the first bookmark is handed on, so a file
    // that is malformed anywhere gives nothing rather than its first part.
    simdjson::dom::parser parser;
    element document;
    if (parser.parse(json.data(), json.size()).get(document) != SUCCESS) {
        return false;
    }
    object roots;
    if (document["roots"].get(roots) != SUCCESS) {
        return false;
    }
    for (const std::string_view name : kRoots) {
        object root;
        if (roots[name].get(root) == SUCCESS) {
            visitNode(root, visitor);
        }
    }
    return true;
}

void readChromiumFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector) {
    std::optional<platform::FileBytes> bytes;
    guardStep([&] { bytes = readWholeFileBytes(path); });
    if (!bytes) {
        return;
    }
    subDebugTimed(LOG_BEGIN, parsingLine);
    guardStep([&] {
        scanChromiumBookmarks(bytes->view(), [&](std::string_view title, std::string_view address) {
            // A bookmark that cannot be taken costs only itself.
            guardStep([&] { offerStoreLink(title, address, collector); });
        });
    });
}

}  // namespace wendrel
