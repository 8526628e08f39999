/*
 * Checks the two conversions between code page bytes and UTF-16 text, with one set of expectations
 * for Windows and another for other platforms. The byte tables run through fromCodePage, while
 * toCodePage is checked on single texts. Each half ends by encoding a text and decoding it again,
 * which gives the same text back only if the code page can hold its characters.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace wendrel::platform {
namespace {

// Both strings carry their own length, so a case can hold a NUL in the middle.
struct DecodeCase {
    const char* label;
    std::string bytes;
    std::u16string text;
};

#ifdef _WIN32
// Windows' ANSI code page, 1252 here: one byte is one character, the five bytes it leaves
// undefined included, and what it cannot hold is written as "?".
TEST(CodePage, DecodesTheAnsiCodePageByteByByte) {
    const DecodeCase cases[] = {
        {"ascii with line ends kept", "a\r\nb\n", u"a\r\nb\n"},
        {"empty", "", u""},
        {"letter of the code page", "caf\xE9", u"caf\u00E9"},
        {"UTF-8 bytes read as two letters", "caf\xC3\xA9", u"caf\u00C3\u00A9"},
        {"euro sign and quotes", "\x80\x93x\x94", u"\u20AC\u201Cx\u201D"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(fromCodePage(c.bytes), c.text);
    }
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(fromCodePage(std::string(1, static_cast<char>(byte))).size(), 1u) << byte;
    }
}

TEST(CodePage, EncodesWithoutLookAlikesAndRoundTrips) {
    EXPECT_EQ(toCodePage(u"caf\u00E9 \u20AC"), "caf\xE9 \x80");
    // Neither a full-width backslash nor a character outside the code page becomes a real one.
    EXPECT_EQ(toCodePage(u"a\uFF3Cb \u4E2D\u6587"), "a?b ??");
    // A high surrogate without its partner is no character, so it is replaced by a single "?".
    EXPECT_EQ(toCodePage(std::u16string(1, char16_t{0xD800})), "?");
    const std::u16string text = u"Tools \\ Admin \u00C9t\u00E9";
    EXPECT_EQ(fromCodePage(toCodePage(text)), text);
}
#else
TEST(CodePage, DecodesUtf8AndReplacesEachBadSequenceOnce) {
    // A cut-off sequence counts as one error: E2 82 lacks its third byte and gives one U+FFFD, not
    // two. The Mac Roman literal is split because "d" would otherwise be read as a further digit
    // of the hex escape.
    const DecodeCase cases[] = {
        {"ascii with line ends kept", "a\r\nb\n", u"a\r\nb\n"},
        {"empty", "", u""},
        {"two-byte letter", "caf\xC3\xA9", u"caf\u00E9"},
        {"four-byte character becomes a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD"},
        {"Mac Roman byte between letters",
         "R\x8A"
         "d",
         u"R\uFFFDd"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"byte order mark kept", "\xEF\xBB\xBFx", u"\uFEFFx"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(fromCodePage(c.bytes), c.text);
    }
}

TEST(CodePage, EncodesAndRoundTrips) {
    EXPECT_EQ(toCodePage(u"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // The lone surrogate comes out as EF BF BD, which is U+FFFD in UTF-8.
    EXPECT_EQ(toCodePage(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    const std::u16string text = u"Tools \\ Admin \u4E2D\u6587";
    EXPECT_EQ(fromCodePage(toCodePage(text)), text);
}

#endif

}  // namespace
}  // namespace wendrel::platform
