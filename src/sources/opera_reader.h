#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "settings/search_settings.h"

namespace wendrel {

// Receives one bookmark entry of an Opera hotlist: its name and its address, as they stand.
using OperaEntryVisitor =
    std::function<void(std::u16string_view name, std::u16string_view address)>;

// The same with the path of folders the entry sits in, "/" between, empty at the top.
using OperaFolderedVisitor = std::function<void(
    std::u16string_view name, std::u16string_view address, std::u16string_view folder)>;

// The Opera step of a search: the main hotlist when DoOpera is OPT_YES, then the alternate one
// when DoOperaEx is OPT_YES, each read and scanned with its log lines.
void visitOpera(const SearchSettings& settings, CandidateCollector& collector);

// One pass: reads the hotlist at the path and offers every entry that matches. The file may also
// be a Chromium-family Bookmarks file, as today's Opera keeps, told by its first bytes. A
// hotlist is decoded by the encoding its header's "Options:" line declares, else by the system
// code page. A file that cannot be opened or read to its end offers nothing and logs only its
// first and last line.
void readOperaFile(std::u16string_view path, CandidateCollector& collector);

// The value of the "encoding" option on the "Options:" line before the first entry, as
// written; empty when there is none.
std::string operaDeclaredCharset(std::string_view firstBytes);

// Scans a hotlist's text for "#URL" and hands each entry's "NAME=" and "URL=" fields to the
// visitor, without the line end and one CR before it, in one forward sweep.
// For tests and fuzz targets.
void scanOperaText(std::u16string_view text, const OperaEntryVisitor& visitor);

// The same scan over the file's bytes in the system code page, decoding only the entries'
// fields; it hands the visitor exactly what scanOperaText gives for the decoded text.
// For tests and fuzz targets.
void scanOperaBytes(std::string_view bytes, const OperaEntryVisitor& visitor);

// The same scan fed in pieces of the given size, as a file is read; it hands the visitor
// exactly what scanOperaBytes gives.
// For tests and fuzz targets.
void scanOperaBytesInPieces(std::string_view bytes, size_t pieceSize,
                            const OperaEntryVisitor& visitor);

// The same scan in pieces, with each entry's folders as its "#FOLDER" entries name them.
// For tests and fuzz targets.
void scanOperaBytesWithFolders(std::string_view bytes, size_t pieceSize,
                               const OperaFolderedVisitor& visitor);

// The search's own scan of the bytes, fed in pieces of the given size as a file is read: it
// looks for the query's bytes first and takes apart only the entries around them, and offers
// the collector exactly the entries that match, as the scans above would hand them over.
// For tests and fuzz targets.
void offerOperaBytesInPieces(std::string_view bytes, size_t pieceSize,
                             CandidateCollector& collector);

}  // namespace wendrel
