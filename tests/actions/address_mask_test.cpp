#include "actions/address_mask.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

TEST(AddressForLog, MasksTheSecretOfTheUserInformationHoweverTheAddressIsSpelled) {
    const struct {
        std::u16string address;
        std::u16string logged;
    } cases[] = {
        {u"ftp://me:secret@mail.example/inbox", u"ftp://me:***@mail.example/inbox"},
        {u"https://a:b:c@host", u"https://a:***@host"},
        {u"http://me:p@ss@host/x", u"http://me:***@host/x"},
        {u"https://user:pw@host:8080/a@b", u"https://user:***@host:8080/a@b"},
        // A web address without its slashes, with backslashes, or with more of them.
        {u"https:user:pw@host/", u"https:user:***@host/"},
        {u"https:\\user:pw@host/", u"https:\\user:***@host/"},
        {u"HTTPS:/\\/user:pw@host", u"HTTPS:/\\/user:***@host"},
        {u"ftp:\\me:pw@host\\x", u"ftp:\\me:***@host\\x"},
        // Blanks and control characters in front, tabs and line breaks inside.
        {u" https://user:pw@host/", u" https://user:***@host/"},
        {u"\t\x01 \x7F", u"\t\x01 \x7F"},
        {u"\t\x01  https://user:pw@host/", u"\t\x01  https://user:***@host/"},
        {u"ht\ntps://user:pw@host/", u"ht\ntps://user:***@host/"},
        {u"https://user:p\r\nw@host/", u"https://user:***@host/"},
        {u"https:\t//user:pw@host/", u"https:\t//user:***@host/"},
        // No password: the user name is the secret, a token.
        {u"https://token@host/", u"https://***@host/"},
        {u"http://me:@host/", u"http://***:@host/"},
        {u"http://:pw@host/", u"http://:***@host/"},
        {u"http://@host/", u"http://@host/"},
        {u"http://:@host/", u"http://:@host/"},
        // Another scheme needs its two slashes to have an authority.
        {u"custom://me:pw@host", u"custom://me:***@host"},
        {u"custom:\\\\me:pw@host", u"custom:\\\\me:***@host"},
        {u"mailto:me:pw@host", u"mailto:me:pw@host"},
        {u"news:me:pw@host", u"news:me:pw@host"},
        // An "@" or ":" outside the authority is no user information.
        {u"http://host:8080/a:b@c", u"http://host:8080/a:b@c"},
        {u"http://host/?u=me:pw@x", u"http://host/?u=me:pw@x"},
        {u"http://host#me:pw@x", u"http://host#me:pw@x"},
        {u"https://host\\me:pw@x", u"https://host\\me:pw@x"},
        // No scheme.
        {u"1x://me:pw@host", u"1x://me:pw@host"},
        {u"C:\\Fav\\a://b:c@d.url", u"C:\\Fav\\a://b:c@d.url"},
        {u"\\\\server\\me:pw@share", u"\\\\server\\me:pw@share"},
        {u"me:pw@host", u"me:pw@host"},
        {u"<not found>", u"<not found>"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.address));
        EXPECT_EQ(test::u8(addressForLog(c.address)), test::u8(c.logged));
    }
}

}  // namespace
}  // namespace wendrel
