// The scans of the two bookmark file formats that are read as text, the Netscape file and the
// Opera hotlist, named once so that their tests and fuzz targets hold them to the same promises.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bookmarks/candidate_collector.h"
#include "sources/netscape_reader.h"
#include "sources/opera_reader.h"

namespace wendrel::test {

// Receives one entry as a scan hands it over: its name text, then its address.
using FieldVisitor = std::function<void(std::u16string_view name, std::u16string_view address)>;
// Receives one entry with the path of folders it sits in.
using FolderedVisitor = std::function<void(std::u16string_view name, std::u16string_view address,
                                           std::u16string_view folder)>;
// The entries a scan hands over, in its order, exactly as it hands them.
using ScannedEntries = std::vector<std::pair<std::u16string, std::u16string>>;

// One format's scans, as its reader declares them.
struct BookmarkFileScans {
    void (*text)(std::u16string_view text, const FieldVisitor& visitor);
    void (*bytes)(std::string_view bytes, const FieldVisitor& visitor);
    void (*bytesInPieces)(std::string_view bytes, size_t pieceSize, const FieldVisitor& visitor);
    // The search's own scan, which offers only the entries that match.
    void (*offerInPieces)(std::string_view bytes, size_t pieceSize, CandidateCollector& collector);
    // The scan of the bytes in pieces that also names each entry's folders.
    void (*bytesWithFolders)(std::string_view bytes, size_t pieceSize,
                             const FolderedVisitor& visitor);
};

inline constexpr BookmarkFileScans kNetscapeScans{
    scanNetscapeText, scanNetscapeBytes, scanNetscapeBytesInPieces, offerNetscapeBytesInPieces,
    scanNetscapeBytesWithFolders};
inline constexpr BookmarkFileScans kOperaScans{scanOperaText, scanOperaBytes,
                                               scanOperaBytesInPieces, offerOperaBytesInPieces,
                                               scanOperaBytesWithFolders};

// The entries the scan of the decoded text hands over.
inline ScannedEntries scanText(const BookmarkFileScans& scans, std::u16string_view text) {
    ScannedEntries entries;
    scans.text(text, [&](std::u16string_view name, std::u16string_view address) {
        entries.emplace_back(name, address);
    });
    return entries;
}

// The entries the scan of the bytes hands over.
inline ScannedEntries scanBytes(const BookmarkFileScans& scans, std::string_view bytes) {
    ScannedEntries entries;
    scans.bytes(bytes, [&](std::u16string_view name, std::u16string_view address) {
        entries.emplace_back(name, address);
    });
    return entries;
}

// The entries the scan of the bytes hands over when it is fed them in pieces, as a file is read.
inline ScannedEntries scanPieces(const BookmarkFileScans& scans, std::string_view bytes,
                                 size_t pieceSize) {
    ScannedEntries entries;
    scans.bytesInPieces(bytes, pieceSize,
                        [&](std::u16string_view name, std::u16string_view address) {
                            entries.emplace_back(name, address);
                        });
    return entries;
}

// Entries with their folders, as UTF-16 text: name, address, folder.
using FolderedEntries = std::vector<std::vector<std::u16string>>;

// The entries and folders the scan of the bytes in pieces of the given size hands over.
inline FolderedEntries scanWithFolders(const BookmarkFileScans& scans, std::string_view bytes,
                                       size_t pieceSize) {
    FolderedEntries entries;
    scans.bytesWithFolders(
        bytes, pieceSize,
        [&](std::u16string_view name, std::u16string_view address, std::u16string_view folder) {
            entries.push_back(
                {std::u16string(name), std::u16string(address), std::u16string(folder)});
        });
    return entries;
}

}  // namespace wendrel::test
