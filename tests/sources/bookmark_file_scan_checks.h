// What the Netscape and Opera scan tests check of every text they scan: the three scans of a
// format agree on it.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "support/bookmark_file_scans.h"
#include "support/temp_folder.h"

namespace wendrel::test {

// The first lines of a bookmark file as the browsers write them.
inline const std::string kNetscapeHeader =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
inline const std::string kOperaHeader =
    "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";

// Entries as UTF-8 text, for readable failures: name, then address.
using Entries = std::vector<std::pair<std::string, std::string>>;

// The entries of a UTF-8 text, as the byte scan gives them; the scan of the decoded text, and
// the scan fed in pieces of any size, must give exactly the same.
inline Entries scanEveryWay(const BookmarkFileScans& scans, const std::string& text) {
    const ScannedEntries fromBytes = scanBytes(scans, text);
    EXPECT_EQ(fromBytes, scanText(scans, platform::fromCodePage(text)));
    // Pieces cut every entry at every place somewhere, and a piece of one byte grows the buffer.
    for (const size_t pieceSize : {1, 2, 3, 5, 8, 13, 64}) {
        EXPECT_EQ(scanPieces(scans, text, pieceSize), fromBytes) << "pieces of " << pieceSize;
    }
    Entries entries;
    for (const auto& [name, address] : fromBytes) {
        entries.emplace_back(u8(name), u8(address));
    }
    return entries;
}

// The byte scan decodes only the fields, so it must meet every character the decoded text has
// at the same place: it finds something in the bytes, and exactly what the decoded text gives.
inline void expectByteScanGivesWhatTheDecodedTextGives(const BookmarkFileScans& scans,
                                                       std::string_view bytes) {
    const ScannedEntries fromBytes = scanBytes(scans, bytes);
    EXPECT_FALSE(fromBytes.empty());
    EXPECT_EQ(fromBytes, scanText(scans, platform::fromCodePage(bytes)));
}

// The names the visitor takes from the bytes when it cannot take the entry named refused.
inline std::vector<std::u16string> namesTakenRefusing(const BookmarkFileScans& scans,
                                                      std::string_view bytes,
                                                      std::u16string_view refused) {
    std::vector<std::u16string> taken;
    scans.bytes(bytes, [&](std::u16string_view name, std::u16string_view) {
        if (name == refused) {
            throw std::runtime_error("cannot take this entry");
        }
        taken.emplace_back(name);
    });
    return taken;
}

}  // namespace wendrel::test
