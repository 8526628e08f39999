#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

// The real Windows clipboard: each text replaces the one before, whole, outside the
// code page too.
TEST(WindowsClipboard, HoldsOnlyTheLastTextPutOnIt) {
    const std::u16string texts[] = {
        u"http://daily.example/",
        u"http://caf\u00E9.example/\u4E16\u754C",
        u"",
        u"file:///C:/Fav/News/Daily.url",
    };
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(test::u8(text));
        platform::putOnClipboard(text);
        EXPECT_EQ(platform::clipboardText(), text);
    }
}

}  // namespace
}  // namespace wendrel
