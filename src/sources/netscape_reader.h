#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bookmarks/candidate_collector.h"
#include "settings/search_settings.h"

namespace wendrel {

// Receives one link of a Netscape bookmark file: its title and its address, as they stand.
using NetscapeLinkVisitor =
    std::function<void(std::u16string_view title, std::u16string_view address)>;

// The same with the path of folders the link sits in, "/" between, empty at the top.
using NetscapeFolderedVisitor = std::function<void(
    std::u16string_view title, std::u16string_view address, std::u16string_view folder)>;

// The Netscape step of a search: the main file when DoNetscape is OPT_YES, then the alternate
// file when DoNetscapeEx is OPT_YES, each read and scanned with its log lines.
void visitNetscape(const SearchSettings& settings, CandidateCollector& collector);

// One pass: reads the bookmark file at the path and offers every link that matches. The file may
// also be a browser's own store, told by its first bytes. A bookmark file is decoded by the
// charset its header declares, else by the system code page. A file that cannot be opened or
// read to its end offers nothing and logs only its first and last line.
void readNetscapeFile(std::u16string_view path, CandidateCollector& collector);

// The charset that a META tag before the first link declares (its content's "charset=" or its
// own charset attribute, letter case aside), as written; empty when none does.
std::string netscapeDeclaredCharset(std::string_view firstBytes);

// Scans a bookmark file's text for "<DT><A HREF=" and hands each link to the visitor, in the
// order of the text, in one forward sweep.
// For tests and fuzz targets.
void scanNetscapeText(std::u16string_view text, const NetscapeLinkVisitor& visitor);

// The same scan over the file's bytes in the system code page, decoding only the links' fields;
// it hands the visitor exactly what scanNetscapeText gives for the decoded text.
// For tests and fuzz targets.
void scanNetscapeBytes(std::string_view bytes, const NetscapeLinkVisitor& visitor);

// The same scan fed in pieces of the given size, as a file is read; it hands the visitor
// exactly what scanNetscapeBytes gives.
// For tests and fuzz targets.
void scanNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                               const NetscapeLinkVisitor& visitor);

// The same scan in pieces, with each link's folders as its "<H3>" headings name them.
// For tests and fuzz targets.
void scanNetscapeBytesWithFolders(std::string_view bytes, size_t pieceSize,
                                  const NetscapeFolderedVisitor& visitor);

// The search's own scan of the bytes, fed in pieces of the given size as a file is read: it
// looks for the query's bytes first and takes apart only the links around them, and offers
// the collector exactly the links that match, as the scans above would hand them over.
// For tests and fuzz targets.
void offerNetscapeBytesInPieces(std::string_view bytes, size_t pieceSize,
                                CandidateCollector& collector);

// The same search's scan, the bytes cut into chunks of about the given size that the given
// number of threads scan at once, as a large file is read: it offers exactly what
// offerNetscapeBytesInPieces offers, in the same order.
// For tests and fuzz targets.
void offerNetscapeBytesInChunks(std::string_view bytes, size_t chunkBytes, unsigned threads,
                                CandidateCollector& collector);

}  // namespace wendrel
