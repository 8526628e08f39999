#include "ui/address_mask.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

TEST(AddressForLog, MasksOnlyAPasswordInTheAuthority) {
    const struct {
        std::u16string address;
        std::u16string logged;
    } cases[] = {
        {u"ftp://me:secret@mail.example/inbox", u"ftp://me:***@mail.example/inbox"},
        {u"https://a:b:c@host", u"https://a:***@host"},
        {u"http://me:p@ss@host/x", u"http://me:***@host/x"},
        {u"http://me@host/", u"http://me@host/"},
        {u"http://me:@host/", u"http://me:@host/"},
        {u"http://host:8080/a:b@c", u"http://host:8080/a:b@c"},
        {u"http://host/?u=me:pw@x", u"http://host/?u=me:pw@x"},
        {u"mailto:me:pw@host", u"mailto:me:pw@host"},
        {u"1x://me:pw@host", u"1x://me:pw@host"},
        {u"C:\\Fav\\a://b:c@d.url", u"C:\\Fav\\a://b:c@d.url"},
        {u"<not found>", u"<not found>"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.address));
        EXPECT_EQ(addressForLog(c.address), c.logged);
    }
}

}  // namespace
}  // namespace wendrel
