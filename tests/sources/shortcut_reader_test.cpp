/*
 * Pins down how fnShortcutURL picks the address out of a .url file, from made-up contents, from
 * paths that give no readable file, and from saved shortcut files. The first two groups write
 * their input into a TempFolder and hand over its path in the program's own UTF-16 form. The text
 * "<not found>" stands for a missing address, which keeps it apart from an empty one. The last
 * group depends on an environment variable and is skipped without it.
 */
#include "sources/shortcut_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::TempFolder;

TEST(ShortcutURL, TakesTheFirstUrlLineThatIsNotTheFirstLine) {
    const struct {
        const char* label;
        std::string content;
        std::u16string address;
    } cases[] = {
        {"CR LF", "[InternetShortcut]\r\nURL=http://a.example/\r\n", u"http://a.example/"},
        {"LF alone", "[InternetShortcut]\nURL=http://a.example/\n", u"http://a.example/"},
        {"key ending in URL= before the real one",
         "[DEFAULT]\r\nBASEURL=http://base/\r\n[InternetShortcut]\r\nURL=http://real/\r\n",
         u"http://real/"},
        {"two URL lines", "[I]\nURL=first\nURL=second\n", u"first"},
        {"blanks at the end kept", "[I]\nURL=http://x/  \n", u"http://x/  "},
        {"two CRs lose only the last", "[I]\nURL=http://x/\r\r\n", u"http://x/\r"},
        {"last line without line end", "[I]\nURL=http://end/", u"http://end/"},
        {"last line ending in CR", "[I]\nURL=http://end/\r", u"http://end/"},
        {"empty address before CR LF", "[I]\r\nURL=\r\nX=1\r\n", u""},
        {"URL= ends the text", "[I]\nURL=", u""},
        {"escapes and case kept", "[I]\nURL=HTTP://A.example/%2F?q=1&b\n",
         u"HTTP://A.example/%2F?q=1&b"},
        {"only on the first line", "URL=http://first/\n", u"<not found>"},
        {"lower-case key", "[I]\nurl=http://x/\n", u"<not found>"},
        {"blank before the =", "[I]\nURL =http://x/\n", u"<not found>"},
        {"empty file", "", u"<not found>"},
    };
    // The cases share one folder and one file name, so each write has to replace the content of
    // the case before.
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        folder.write("s.url", c.content);
        EXPECT_EQ(fnShortcutURL(folder.programPath("s.url")), c.address);
    }
}

// A missing file, a folder whose name ends in .url and an empty path give the same marker as a
// file without an address, so a caller needs no separate error path.
TEST(ShortcutURL, WhatCannotBeReadIsNotFound) {
    TempFolder folder;
    folder.makeFolder("Tools.url");
    for (const std::u16string& path :
         {folder.programPath("missing.url"), folder.programPath("Tools.url"), std::u16string()}) {
        EXPECT_EQ(fnShortcutURL(path), u"<not found>");
    }
}

// Shortcut files that real browsers saved, read from the shared fixtures when they are there.
TEST(ShortcutURL, RealShortcutFiles) {
    const char* fixtures = std::getenv("WENDREL_REAL_FIXTURES");
    // The null test has to come first, because a path cannot be built from a null pointer.
    // GTEST_SKIP leaves the test here, so the lines below can rely on the folder.
    if (fixtures == nullptr || !std::filesystem::is_directory(fixtures)) {
        GTEST_SKIP() << "the real bookmark files are not beside the project";
    }
    const std::filesystem::path folder = fixtures;
    EXPECT_EQ(fnShortcutURL(test::toProgramPath(folder / "shortcut-ie6-modified.url")),
              u"http://www.microsoft.com/isapi/redir.dll?prd=ie&pver=6&ar=IStart");
    // BASEURL= stands on line 2, but only a line that begins with URL= counts.
    const std::u16string address =
        fnShortcutURL(test::toProgramPath(folder / "shortcut-with-default-section.url"));
    // Just the start of this address is compared, and the whole is printed when it differs. The
    // check below makes sure that the CR of the line end was cut off.
    EXPECT_TRUE(address.starts_with(u"https://login.microsoftonline.com/")) << test::u8(address);
    EXPECT_EQ(address.find(u'\r'), std::u16string::npos);
}

}  // namespace
}  // namespace wendrel
