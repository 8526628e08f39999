#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace wendrel::platform {
namespace {

struct DecodeCase {
    const char* label;
    std::string bytes;
    std::u16string text;
};

TEST(CodePage, DecodesUtf8AndReplacesEachBadSequenceOnce) {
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
    EXPECT_EQ(toCodePage(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    const std::u16string text = u"Tools \\ Admin \u4E2D\u6587";
    EXPECT_EQ(fromCodePage(toCodePage(text)), text);
}

}  // namespace
}  // namespace wendrel::platform
