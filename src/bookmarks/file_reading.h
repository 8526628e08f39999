#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_listing.h"
#include "platform/input_file.h"

namespace wendrel {

// Opens the file at the path for reading into the given file. Returns false, with nothing open,
// when it cannot be opened for any reason; the failure is reported in no other way.
bool fnOpenForInput(std::u16string_view path, platform::InputFile& fileNumber);

// How the program reads a shortcut or prefs.js: open it, read every byte, close it at once.
// Returns an empty optional when the file cannot be opened or cannot be read whole. Bookmark
// files are read in pieces instead (piece_scan.h).
std::optional<platform::FileBytes> readWholeFileBytes(std::u16string_view path);

// At most the first maxBytes bytes of the file, however long it is: for a file the program takes
// from another program's folder that is a few kilobytes in life, so that neither its size nor
// what it holds can make reading it cost more. Returns an empty optional when it cannot be
// opened or read, memory for it included.
std::optional<platform::FileBytes> readFileStartBytes(std::u16string_view path, size_t maxBytes);

// The same as text, decoded from the system code page, line ends kept.
std::optional<std::u16string> readFileStart(std::u16string_view path, size_t maxBytes);

// The whole file as text, decoded from the system code page, line ends kept.
std::optional<std::u16string> readWholeFile(std::u16string_view path);

// The same read for an entry of the folder being listed, whose full path is given too.
std::optional<std::u16string> readWholeEntry(const platform::FolderListing& folder,
                                             std::u16string_view name, std::u16string_view path);

// The same read for an entry of a held folder, which its listing reported as a plain file or not.
std::optional<std::u16string> readWholeHeldEntry(const platform::HeldFolder& folder,
                                                 std::u16string_view name, std::u16string_view path,
                                                 bool listedAsPlainFile);

// The same read, the file opened near the one the opener opened before.
std::optional<std::u16string> readWholeFileNear(platform::NearbyFileOpener& opener,
                                                std::u16string_view path);

}  // namespace wendrel
