#include "platform/lower_case.h"

#include <gtest/gtest.h>

namespace wendrel::platform {
namespace {

TEST(LowerCase, FoldsBySimpleMappingWhateverTheLocale) {
    const struct {
        std::u16string text;
        std::u16string lower;
    } cases[] = {
        {u"News", u"news"},
        {u"ABC_xyz 123", u"abc_xyz 123"},
        {u"\u00C9COLE", u"\u00E9cole"},
        {u"\u0178\u00DE\u0152", u"\u00FF\u00FE\u0153"},  // the code page's letters beyond Latin-1
        {u"\u0410\u0401", u"\u0430\u0451"},
        {u"", u""},
#ifndef _WIN32
        // Where the system's own mapping on Windows goes its own way.
        {u"\u0130", u"i"},  // the simple mapping, not the full one with a combining dot
        {u"\u03A3\u0391", u"\u03C3\u03B1"},  // no final-sigma context rule
        {u"\U00010400", u"\U00010428"},      // surrogate pair folded as one code point
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toLower(c.text), c.lower);
    }
}

TEST(LowerCase, KeepsLoneSurrogates) {
    const std::u16string lone(1, char16_t{0xDC00});
    EXPECT_EQ(toLower(lone), lone);
}

}  // namespace
}  // namespace wendrel::platform
