#include "sources/browser_store.h"

#include <array>

#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"
#include "diag/log_messages.h"
#include "platform/input_file.h"
#include "sources/chromium_reader.h"

namespace wendrel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kJsonBlanks = " \t\r\n";

StoreFormat formatOfFile(std::u16string_view path) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return StoreFormat::Other;
    }
    std::array<char, kStoreHeadSize> head;
    size_t filled = 0;
    while (filled < head.size()) {
        const std::optional<size_t> got = file.readSome(head.data() + filled, head.size() - filled);
        if (!got || *got == 0) {
            break;
        }
        filled += *got;
    }
    return storeFormatOf(std::string_view(head.data(), filled));
}

std::u16string_view parsingLineOf(StoreSlot slot) {
    return slot == StoreSlot::Netscape ? msg::kParsingNetscapeFile : msg::kParsingOperaFile;
}

}  // namespace

StoreFormat storeFormatOf(std::string_view head) {
    if (head.starts_with(kByteOrderMark)) {
        head.remove_prefix(kByteOrderMark.size());
    }
    const size_t first = head.find_first_not_of(kJsonBlanks);
    if (first != std::string_view::npos && head[first] == '{') {
        return StoreFormat::Chromium;
    }
    return StoreFormat::Other;
}

bool readBrowserStore(std::u16string_view path, StoreSlot slot, CandidateCollector& collector) {
    StoreFormat format = StoreFormat::Other;
    guardStep([&] { format = formatOfFile(path); });
    switch (format) {
        case StoreFormat::Chromium:
            readChromiumFile(path, parsingLineOf(slot), collector);
            return true;
        case StoreFormat::Other:
            break;
    }
    return false;
}

}  // namespace wendrel
