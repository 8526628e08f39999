/*
 * Reads a whole file into memory, as raw bytes or as text decoded by fromCodePage. A file that
 * cannot be opened gives nullopt, and readWholeFile passes a nullopt on instead of decoding.
 */
#include "search/file_reading.h"

#include "platform/code_page.h"

namespace wendrel {

bool fnOpenForInput(std::u16string_view path, platform::InputFile& fileNumber) {
    return fileNumber.open(path);
}

std::optional<std::string> readWholeFileBytes(std::u16string_view path) {
    platform::InputFile file;
    if (!fnOpenForInput(path, file)) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = file.readAll();
    file.close();
    return bytes;
}

std::optional<std::u16string> readWholeFile(std::u16string_view path) {
    const std::optional<std::string> bytes = readWholeFileBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return platform::fromCodePage(*bytes);
}

}  // namespace wendrel
