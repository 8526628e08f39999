/*
 * Checks opening a file for input and reading one whole. A path that cannot be opened gives false
 * or no value, while an empty file gives an empty text, so callers can tell the two apart. Files
 * are written to a temporary folder that belongs to each test.
 */
#include "bookmarks/file_reading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::TempFolder;

TEST(OpenForInput, FailsQuietlyForWhatCannotBeOpened) {
    TempFolder folder;
    folder.makeFolder("dir");
    // The folder is a case of its own: on Linux a folder can be opened for reading, and only the
    // first read fails.
    for (const std::u16string& path : {folder.programPath("missing.url"), folder.programPath("dir"),
                                       std::u16string(), std::u16string(u"<not found>")}) {
        SCOPED_TRACE(test::u8(path));
        platform::InputFile file;
        EXPECT_FALSE(fnOpenForInput(path, file));
        EXPECT_EQ(readWholeFile(path), std::nullopt);
    }
}

TEST(WholeFileRead, KeepsLineEndsAndDecodesTheCodePage) {
    TempFolder folder;
    // "é" in the system code page: UTF-8 on Linux, the ANSI code page 1252 here on Windows.
#ifdef _WIN32
    folder.write("a.url", "[InternetShortcut]\r\nURL=http://caf\xE9.example/\r\n");
#else
    folder.write("a.url", "[InternetShortcut]\r\nURL=http://caf\xC3\xA9.example/\r\n");
#endif
    folder.write("empty.url", "");
    EXPECT_EQ(readWholeFile(folder.programPath("a.url")),
              u"[InternetShortcut]\r\nURL=http://caf\u00E9.example/\r\n");
    EXPECT_EQ(readWholeFile(folder.programPath("empty.url")), u"");
}

#ifndef _WIN32
TEST(WholeFileRead, LeavesNoFileOpen) {
    TempFolder folder;
    folder.write("a.url", "x");
    // Counts the descriptors this process holds. Listing the folder takes one itself, but it does
    // so in both counts, so the comparison still holds.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    for (int i = 0; i < 50; ++i) {
        readWholeFile(folder.programPath("a.url"));
        readWholeFile(folder.programPath("missing"));
    }
    EXPECT_EQ(openFiles(), before);
}
#endif

}  // namespace
}  // namespace wendrel
