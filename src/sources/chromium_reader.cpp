#include "sources/chromium_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "diag/debug_log.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "settings/option_codes.h"

namespace wendrel {

namespace {

using simdjson::SUCCESS;
using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

constexpr std::array<std::string_view, 3> kRoots = {"bookmark_bar", "other", "synced"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kFirstRoom = size_t{1} << 16;
// Far more than anyone's bookmarks take: the room that a larger file needed is given back.
constexpr size_t kLargestKeptRoom = size_t{128} << 20;

// Room for a file's bytes that begins at a page boundary whatever the allocator does: the system
// copies a file several times faster into such memory than into memory a few bytes off it. Its
// growth does not clear the bytes that the read overwrites anyway.
class TextRoom {
  public:
    char* data() { return m_data.get(); }
    size_t size() const { return m_size; }

    // Gives room for at least size bytes, keeping the first kept ones; throws std::bad_alloc.
    void growTo(size_t size, size_t kept) {
        Bytes larger(static_cast<char*>(::operator new[](size, kPageAlignment)));
        std::copy_n(m_data.get(), kept, larger.get());
        m_data = std::move(larger);
        m_size = size;
    }

  private:
    static constexpr std::align_val_t kPageAlignment{4096};
    struct FreeAligned {
        void operator()(char* bytes) const { ::operator delete[](bytes, kPageAlignment); }
    };
    using Bytes = std::unique_ptr<char[], FreeAligned>;

    Bytes m_data;
    size_t m_size = 0;
};

// What parsing a file needs, kept from one file to the next: fresh memory of several times the
// file's size would cost more to map and clear than the parse itself. Nothing read is kept for
// the next search: every read and every parse fills it anew from its start.
struct ParseRoom {
    simdjson::dom::parser parser;
    TextRoom text;  // the file's bytes, then the parser's padding
};

// A room taken for one read and given back after it, for the next read on any thread. The
// rooms are shared rather than each thread's own: a helper thread's room would go with the
// thread at every search, and MinGW's threads free their storage before its destructor runs.
class RoomLease {
  public:
    RoomLease() {
        const std::lock_guard lock(s_lock);
        if (!s_spare.empty()) {
            m_room = std::move(s_spare.back());
            s_spare.pop_back();
        }
        if (!m_room) {
            m_room = std::make_unique<ParseRoom>();
        }
    }
    RoomLease(const RoomLease&) = delete;
    RoomLease& operator=(const RoomLease&) = delete;
    // The room that a larger file needed is not kept.
    ~RoomLease() {
        if (m_room->text.size() > kLargestKeptRoom) {
            return;
        }
        try {
            const std::lock_guard lock(s_lock);
            s_spare.push_back(std::move(m_room));
        } catch (const std::exception&) {
            // Without room to keep it, the next read makes its own.
        }
    }

    ParseRoom& room() { return *m_room; }

  private:
    std::unique_ptr<ParseRoom> m_room;
    static inline std::mutex s_lock;
    static inline std::vector<std::unique_ptr<ParseRoom>> s_spare;
};

// Reads every byte of the file into the room, leaving the padding the parser reads ahead into.
// Returns the number of bytes, or an empty optional when the file cannot be opened or read to
// its end; memory that runs out throws, and the caller's step is abandoned.
std::optional<size_t> readPadded(std::u16string_view path, TextRoom& text) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return std::nullopt;
    }
    size_t filled = 0;
    for (;;) {
        if (text.size() < filled + kFirstRoom + simdjson::SIMDJSON_PADDING) {
            text.growTo(std::max(text.size() * 2, filled + kFirstRoom + simdjson::SIMDJSON_PADDING),
                        filled);
        }
        const std::optional<size_t> got =
            file.readSome(text.data() + filled, text.size() - simdjson::SIMDJSON_PADDING - filled);
        if (!got) {
            return std::nullopt;
        }
        if (*got == 0) {
            return filled;
        }
        filled += *got;
    }
}

struct NodeFields {
    std::string_view type;
    std::string_view name;
    std::string_view url;
    array children;
    bool hasChildren = false;
};

std::string_view textOf(const element& value) {
    std::string_view text;
    return value.get(text) == SUCCESS ? text : std::string_view{};
}

// One pass over a node's fields; one that is missing or of another kind stays empty.
NodeFields fieldsOf(const object& node) {
    NodeFields fields;
    for (const auto field : node) {
        if (field.key == "type") {
            fields.type = textOf(field.value);
        } else if (field.key == "name") {
            fields.name = textOf(field.value);
        } else if (field.key == "url") {
            fields.url = textOf(field.value);
        } else if (field.key == "children") {
            fields.hasChildren = field.value.get(fields.children) == SUCCESS;
        }
    }
    return fields;
}

// The folders the walk stands in, outermost first, each with the place its bookmarks share,
// made once when the first of them needs it, with the named folders' path ("/" between).
class FolderTrail {
  public:
    void open(std::string_view name) { m_levels.push_back({name, std::nullopt}); }
    void close() { m_levels.pop_back(); }

    // The place of the bookmarks here; null outside every folder or in folders without names.
    const BookmarkPlace* place(CandidateCollector& collector) {
        if (m_levels.empty()) {
            return nullptr;
        }
        Level& here = m_levels.back();
        if (!here.place) {
            std::string path;
            for (const Level& level : m_levels) {
                if (!level.name.empty()) {
                    (path.empty() ? path : path += '/') += level.name;
                }
            }
            here.place =
                path.empty() ? nullptr : collector.place(platform::fromUtf8(path), nullptr);
        }
        return *here.place;
    }

  private:
    struct Level {
        std::string_view name;  // in the parsed document, which outlives the walk
        std::optional<const BookmarkPlace*> place;
    };
    std::vector<Level> m_levels;
};

// The parser refuses a document nested deeper than its limit, so the depth of this walk is
// bounded by what it accepted.
template <typename Visitor>
void visitNode(const object& node, FolderTrail& folders, Visitor& visitor) {
    const NodeFields fields = fieldsOf(node);
    if (fields.type == "url") {
        visitor(fields.name, fields.url, folders);
    }
    if (!fields.hasChildren) {
        return;
    }
    folders.open(fields.name);
    for (const element child : fields.children) {
        object childNode;
        if (child.get(childNode) == SUCCESS) {
            visitNode(childNode, folders, visitor);
        }
    }
    folders.close();
}

// The whole text is parsed and checked before the first bookmark is handed on, so a file that
// is malformed anywhere gives nothing rather than its first part. Padded text is parsed where
// it stands; other text is copied into the parser's own padded room first.
template <typename Visitor>
bool parseAndVisit(simdjson::dom::parser& parser, std::string_view json, bool padded,
                   Visitor&& visitor) {
    if (json.starts_with(kByteOrderMark)) {
        json.remove_prefix(kByteOrderMark.size());
    }
    element document;
    if (parser.parse(json.data(), json.size(), !padded).get(document) != SUCCESS) {
        return false;
    }
    object roots;
    if (document["roots"].get(roots) != SUCCESS) {
        return false;
    }
    for (const std::string_view name : kRoots) {
        object root;
        if (roots[name].get(root) == SUCCESS) {
            FolderTrail folders;
            visitNode(root, folders, visitor);
        }
    }
    return true;
}

// Without an escape in the text, every title and address stands in it as its own bytes, and
// one that holds the query holds the query's bytes: a text with neither has no bookmark to
// offer, whether it is well-formed or not, and its parse is spared. The search for the query's
// bytes comes first, as it stops at the first one and a search that finds anything has them.
bool holdsNoMatch(std::string_view json, const QueryBytes& query) {
    return query.usable() && query.find(json, 0) == std::string_view::npos &&
           json.find('\\') == std::string_view::npos;
}

}  // namespace

bool scanChromiumBookmarks(std::string_view json, const StoreLinkVisitor& visitor) {
    RoomLease lease;
    return parseAndVisit(lease.room().parser, json, false,
                         [&](std::string_view title, std::string_view address, FolderTrail&) {
                             visitor(title, address);
                         });
}

namespace {

void readAndOffer(ParseRoom& room, std::u16string_view path, std::u16string_view parsingLine,
                  CandidateCollector& collector) {
    TextRoom& text = room.text;
    std::optional<size_t> size;
    guardStep([&] { size = readPadded(path, text); });
    if (!size) {
        return;
    }
    subDebugTimed(LOG_BEGIN, parsingLine);
    const std::string_view json(text.data(), *size);
    if (holdsNoMatch(json, collector.queryBytes())) {
        return;
    }
    // The parser has checked every text as UTF-8, so for such a query a bookmark whose bytes do
    // not match is passed over before its fields are looked at again or decoded. Its folder's
    // place is made for that test only when the folder can decide it.
    const bool bytesDecide = collector.matchesUtf8AsBytes();
    const bool foldersDecide = collector.searchesFolders() || collector.leavesOutAny();
    guardStep([&] {
        parseAndVisit(
            room.parser, json, true,
            [&](std::string_view title, std::string_view address, FolderTrail& folders) {
                if (bytesDecide &&
                    !collector.matchesEncoded(title, address,
                                              foldersDecide ? folders.place(collector) : nullptr)) {
                    return;
                }
                // A bookmark that cannot be taken costs only itself.
                guardStep(
                    [&] { offerStoreLink(title, address, collector, folders.place(collector)); });
            });
    });
}

}  // namespace

void readChromiumFile(std::u16string_view path, std::u16string_view parsingLine,
                      CandidateCollector& collector) {
    RoomLease lease;
    readAndOffer(lease.room(), path, parsingLine, collector);
}

}  // namespace wendrel
