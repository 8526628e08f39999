// Where a launch sends a bookmark: its own browser and profile when the settings ask for it and
// its store's profile is found, else the desktop's opener; "Launching: " either way.

#include "actions/bookmark_launch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sources/browser_profile.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u8;

// What each opener was asked to open, in the order asked.
struct Opened {
    std::vector<std::string> calls;
};

class DesktopOpener : public platform::AddressOpener {
  public:
    explicit DesktopOpener(Opened& opened) : m_opened(opened) {}
    void open(std::u16string_view address) override {
        m_opened.calls.push_back("desktop " + u8(address));
    }

  private:
    Opened& m_opened;
};

class BrowserStarter : public platform::BrowserOpener {
  public:
    BrowserStarter(Opened& opened, platform::BrowserStart answer)
        : m_opened(opened), m_answer(answer) {}
    platform::BrowserStart open(const platform::BrowserLaunch& launch,
                                std::u16string_view address) override {
        m_opened.calls.push_back(u8(launch.browser) + " " + u8(launch.profileName) + "|" +
                                 u8(launch.profileFolderName) + " " + u8(address));
        return m_answer;
    }

  private:
    Opened& m_opened;
    platform::BrowserStart m_answer;
};

const Browser& browserNamed(std::u16string_view name) {
    for (const Browser& browser : kBrowsers) {
        if (browser.name == name) {
            return browser;
        }
    }
    return kBrowsers[0];
}

std::shared_ptr<const FoundProfiles> twoProfiles() {
    FoundProfiles found;
    found.profiles = {
        {&browserNamed(u"Firefox"), u"Work", u"\\h\\ff\\work", u"work", true, {}},
        {&browserNamed(u"Chromium"), u"Person 1", u"\\h\\ch\\Profile 1", u"Profile 1", true, {}},
    };
    found.stores = {
        {0, ProfileStoreKind::Places, u"\\h\\ff\\work\\places.sqlite", {}},
        {1, ProfileStoreKind::Bookmarks, u"\\h\\ch\\Profile 1\\Bookmarks", {}},
        {1, ProfileStoreKind::AccountBookmarks, u"\\h\\ch\\Profile 1\\AccountBookmarks", {}},
    };
    return std::make_shared<const FoundProfiles>(std::move(found));
}

TEST(BookmarkLaunch, ABrowserStoresBookmarkOpensInItsProfileOnlyWhenAskedAndFound) {
    const BookmarkSource* account =
        internSource({u"Chromium", u"Person 1", u"\\h\\ch\\Profile 1\\AccountBookmarks"});
    const BookmarkSource* work =
        internSource({u"Firefox", u"Work", u"\\h\\ff\\work\\places.sqlite"});
    const BookmarkSource* gone = internSource({u"Firefox", u"Old", u"\\h\\ff\\old\\places.sqlite"});
    using enum platform::BrowserStart;
    const struct {
        const char* what;
        const BookmarkSource* source;
        bool inSource;
        platform::BrowserStart answer;
        std::vector<std::string> calls;
        std::vector<std::string> lines;
    } cases[] = {
        {"Chromium profile",
         account,
         true,
         Started,
         {"Chromium Person 1|Profile 1 https://a/"},
         {}},
        {"Firefox profile", work, true, Started, {"Firefox Work| https://a/"}, {}},
        {"setting off", work, false, Started, {"desktop https://a/"}, {}},
        {"no source", nullptr, true, Started, {"desktop https://a/"}, {}},
        {"profile gone", gone, true, Started, {"desktop https://a/"}, {}},
        {"browser not started",
         work,
         true,
         NotStarted,
         {"Firefox Work| https://a/", "desktop https://a/"},
         {"! Browser not started: Firefox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opened opened;
        DesktopOpener desktop(opened);
        BrowserStarter browsers(opened, c.answer);
        DebugLog log(true);
        launchBookmark({&desktop, &browsers, c.inSource, twoProfiles()},
                       Bookmark{u"A", u"https://a/", u"", c.source}, log);
        EXPECT_EQ(opened.calls, c.calls);
        std::vector<std::string> lines;
        for (const std::u16string& line : log.lines()) {
            const std::string text = u8(line);
            lines.push_back(text.substr(0, 2) + text.substr(text.find("] ") + 2));
        }
        std::vector<std::string> expected = {"$ Launching: https://a/"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace
}  // namespace wendrel
