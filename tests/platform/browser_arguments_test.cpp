#include "platform/browser_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using platform::BrowserFamily;
using platform::BrowserLaunch;
using test::u8;

std::string joined(const std::vector<std::u16string>& arguments) {
    std::string text;
    for (const std::u16string& argument : arguments) {
        text += '[' + u8(argument) + ']';
    }
    return text;
}

BrowserLaunch firefox(const char16_t* name, bool listed) {
    BrowserLaunch launch;
    launch.family = BrowserFamily::Firefox;
    launch.profileName = name;
    launch.profileFolder = u"\\home\\me\\.mozilla\\firefox\\abc.Work";
    launch.listedInProfilesIni = listed;
    return launch;
}

BrowserLaunch chromium(const char16_t* folderName) {
    BrowserLaunch launch;
    launch.family = BrowserFamily::Chromium;
    launch.profileFolderName = folderName;
    return launch;
}

// The profile's options come first, the address last and whole; Chromium's "--" keeps even
// an address it would otherwise parse from being read as a switch.
TEST(BrowserArguments, PutTheProfilesOptionsBeforeTheAddress) {
#ifdef _WIN32
    const std::string folder = "\\home\\me\\.mozilla\\firefox\\abc.Work";
#else
    const std::string folder = "/home/me/.mozilla/firefox/abc.Work";
#endif
    const struct {
        BrowserLaunch launch;
        std::string expected;
    } cases[] = {
        {firefox(u"Work Profile", true), "[-P][Work Profile][https://daily.example/a b]"},
        {firefox(u"Work", false), "[--profile][" + folder + "][https://daily.example/a b]"},
        {firefox(u"", true), "[--profile][" + folder + "][https://daily.example/a b]"},
        {chromium(u"Profile 1"), "[--profile-directory=Profile 1][--][https://daily.example/a b]"},
        // A folder that is itself the profile: no profile option at all.
        {chromium(u""), "[--][https://daily.example/a b]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto arguments = platform::browserArguments(c.launch, u"https://daily.example/a b");
        ASSERT_TRUE(arguments);
        EXPECT_EQ(joined(*arguments), c.expected);
    }
}

// Only an address with a scheme a browser opens itself reaches a browser, and never one that
// could be read as an option or that holds a control character.
TEST(BrowserArguments, HandOnlyBrowserAddressesToABrowser) {
    const struct {
        std::u16string address;
        bool forBrowser;
    } cases[] = {
        {u"http://daily.example/", true},
        {u"HTTPS://daily.example/", true},
        {u"ftp://files.example/in box", true},
        {u"file:///home/me/page.html", true},
        {u"about:config", true},
        {u"view-source:https://daily.example/", true},
        {u"https://daily.example/?a=1&b=2;$(touch x)", true},
        {u"https://daily.example/\u00e9t\u00e9", true},
        {u"-P", false},
        {u"--headless", false},
        {u"-https://daily.example/", false},
        {u"--profile-directory=Other", false},
        {u"/home/me/page.html", false},
        {u"<not found>", false},
        {u"", false},
        {u" https://daily.example/", false},
        {u"mailto:me@example.org", false},
        {u"javascript:alert(1)", false},
        {u"https://daily.example/\n--headless", false},
        {u"https://daily.example/\t", false},
        {u"https://daily.example/\u0085", false},
        {u"https://daily.example/\x7f", false},
        {std::u16string(u"https://daily.example/\0-P", 25), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.address));
        EXPECT_EQ(platform::isBrowserAddress(c.address), c.forBrowser);
        for (const BrowserLaunch& launch : {firefox(u"Work", true), chromium(u"Default")}) {
            EXPECT_EQ(platform::browserArguments(launch, c.address).has_value(), c.forBrowser);
        }
    }
}

}  // namespace
}  // namespace wendrel
