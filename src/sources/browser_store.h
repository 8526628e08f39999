#pragma once

#include <string_view>

#include "bookmarks/candidate_collector.h"

namespace wendrel {

// What a bookmark location holds, told by the file's first bytes, never by its name.
enum class StoreFormat {
    Chromium,  // a Chromium-family "Bookmarks" file: a JSON object
    Other,     // anything else, read as the slot's own format
};

// The location a file is read for: each reads its own format and some of the browsers' stores.
enum class StoreSlot {
    Netscape,  // NetscapeMain, NetscapeAlt
    Opera,     // OperaMain, OperaAlt
};

// How many of a file's first bytes decide its format.
inline constexpr size_t kStoreHeadSize = 4096;

// The format that a file's first bytes show: a JSON object (its first byte after an optional
// UTF-8 byte order mark and blanks is "{") is a Chromium file.
StoreFormat storeFormatOf(std::string_view head);

// Reads the file at the path as a browser's store when its first bytes show one that the slot
// reads, logging the slot's parsing line once it is read. Returns false, having read nothing,
// when the file is none (or cannot be opened): the slot then reads it in its own format.
bool readBrowserStore(std::u16string_view path, StoreSlot slot, CandidateCollector& collector);

}  // namespace wendrel
