/*
 * Opens a file in one of several ways, reads its bytes, closes it and, for the text forms, decodes
 * what was read. The readers differ mainly in how they open the file; a file that cannot be opened
 * or read ends as an empty optional in each of them.
 */
#include "bookmarks/file_reading.h"

#include <new>

#include "platform/code_page.h"

namespace wendrel {

bool fnOpenForInput(std::u16string_view path, platform::InputFile& fileNumber) {
    return fileNumber.open(path);
}

namespace {

// The bytes are held in a local so that the file is closed before they are returned, after a
// failed read too.
std::optional<platform::FileBytes> readAndClose(platform::InputFile& file) {
    std::optional<platform::FileBytes> bytes = file.readAll();
    file.close();
    return bytes;
}

// Passes a failed read on as it is, so that it stays distinct from a file that was read and held
// nothing.
std::optional<std::u16string> decoded(const std::optional<platform::FileBytes>& bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    return platform::fromCodePage(bytes->view());
}

}  // namespace

std::optional<platform::FileBytes> readWholeFileBytes(std::u16string_view path) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return std::nullopt;
    }
    return readAndClose(file);
}

std::optional<platform::FileBytes> readFileStartBytes(std::u16string_view path, size_t maxBytes) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return std::nullopt;
    }
    try {
        platform::FileBytes bytes(maxBytes);
        // One read may bring less than was asked for: with a limit of 4096, a first read of 3000
        // leaves 1096 to ask for, written behind the first bytes.
        while (bytes.size() < maxBytes) {
            const std::optional<size_t> read =
                file.readSome(bytes.data() + bytes.size(), maxBytes - bytes.size());
            // Bytes already read are dropped here, so a failure halfway is not taken for a short
            // file.
            if (!read) {
                return std::nullopt;
            }
            // The file ended before the limit, which is a success.
            if (*read == 0) {
                break;
            }
            bytes.setSize(bytes.size() + *read);
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::u16string> readFileStart(std::u16string_view path, size_t maxBytes) {
    // Decoding needs memory of its own, outside the try block of readFileStartBytes().
    try {
        return decoded(readFileStartBytes(path, maxBytes));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::u16string> readWholeFile(std::u16string_view path) {
    return decoded(readWholeFileBytes(path));
}

std::optional<std::u16string> readWholeEntry(const platform::FolderListing& folder,
                                             std::u16string_view name, std::u16string_view path) {
    platform::InputFile file;
    if (!file.openEntry(folder, name, path)) {
        return std::nullopt;
    }
    return decoded(readAndClose(file));
}

std::optional<std::u16string> readWholeHeldEntry(const platform::HeldFolder& folder,
                                                 std::u16string_view name, std::u16string_view path,
                                                 bool listedAsPlainFile) {
    platform::InputFile file;
    if (!file.openHeldEntry(folder, name, path, listedAsPlainFile)) {
        return std::nullopt;
    }
    return decoded(readAndClose(file));
}

std::optional<std::u16string> readWholeFileNear(platform::NearbyFileOpener& opener,
                                                std::u16string_view path) {
    platform::InputFile file;
    if (!opener.open(path, file)) {
        return std::nullopt;
    }
    return decoded(readAndClose(file));
}

}  // namespace wendrel
