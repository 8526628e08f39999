// The "Browsers" step over profiles real browsers made: two firefox-esr profiles and three
// Chromium ones (account bookmarks beside one, only encrypted ones in another), one store named
// by the Netscape location as well and one switched off.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/search_run.h"
#include "support/browser_home.h"
#include "support/debug_log_capture.h"
#include "support/search_log.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using test::u8;

class BrowsersStepLive : public test::BrowserHome {
  protected:
    void SetUp() override {
        if (firefox.empty() || chromium.empty()) {
            GTEST_SKIP() << "firefox-esr and chromium are needed (scripts/deps.sh installs them)";
        }
    }
};

TEST_F(BrowsersStepLive, EveryProfilesStoresOnceInTheFixedOrderWithTheirProfiles) {
    const fs::path elsewhere = folder.makeFolder("elsewhere/work");
    ASSERT_TRUE(createProfile("default")) << lastOfLog();
    ASSERT_TRUE(createProfile("Work " + elsewhere.string())) << lastOfLog();
    const fs::path first = profileMadeFor("default");
    ASSERT_FALSE(first.empty()) << lastOfLog();
    if (!storeWritten(first, true) || !storeWritten(elsewhere, true)) {
        GTEST_SKIP() << "firefox-esr wrote no store:\n" << lastOfLog();
    }
    test::writeExtension(folder, "Written by Chromium");
    for (const std::string profile : {"Default", "Profile 2"}) {
        if (!runUntil(profile, true,
                      [&] { return fs::exists(userData / profile / "Bookmarks"); })) {
            GTEST_SKIP() << "chromium wrote no Bookmarks for " << profile << ":\n" << lastOfLog();
        }
    }
    ASSERT_TRUE(runUntil("Profile 3", false, [&] { return listed("Profile 3"); })) << lastOfLog();
    folder.write("home/.config/chromium/Profile 3/EncryptedAccountBookmarks", "\x01\x02");
    std::string account = test::fileText(userData / "Profile 2/Bookmarks");
    account.replace(account.find("Written by Chromium"), 19, "Saved in the account");
    folder.write("home/.config/chromium/Profile 2/AccountBookmarks", account);

    const auto found = std::make_shared<const FoundProfiles>(this->found());
    SearchSettings settings;
    settings.SearchMode = OPT_BY_NAME;
    settings.SortMode = OPT_AS_SEARCHED;
    settings.Profiles = found;
    // Work's store is read by the Netscape location, the Default profile's switched off.
    const std::u16string workStore = test::toProgramPath(elsewhere / "places.sqlite");
    settings.DoNetscape = OPT_YES;
    settings.NetscapeMain = test::toProgramPath(elsewhere / "." / "places.sqlite");
    const std::u16string offStore = test::toProgramPath(userData / "Default/Bookmarks");
    settings.BrowserSwitches[offStore] = false;

    // What the stores found promise, in their order: each visited store's lines and sources.
    std::vector<std::string> expectedLines = {"$ Searching by NAME"};
    const std::vector<std::string> slot =
        test::bookmarkFilePassLines("Netscape", settings.NetscapeMain);
    expectedLines.insert(expectedLines.end(), slot.begin(), slot.end());
    // The slot's bookmarks name Work's store, which the location names.
    std::vector<std::u16string> expectedStores = {workStore};
    size_t encrypted = 0;
    for (const ProfileStore& store : found->stores) {
        if (store.path == workStore || store.path == offStore) {
            continue;
        }
        if (!store.readable()) {
            ++encrypted;
            expectedLines.push_back("$ Store not read: " + u8(store.path) + u8(store.whyNotRead));
            continue;
        }
        const std::vector<std::string> pass = test::bookmarkFilePassLines("Netscape", store.path);
        expectedLines.insert(expectedLines.end(), pass.begin(), pass.end());
        expectedStores.push_back(store.path);
    }
    EXPECT_EQ(encrypted, 1u);
    ASSERT_EQ(expectedStores.size(), 4u);  // the slot, default's places, Profile 2's two files

    for (int round = 0; round < 3; ++round) {
        const test::DebugLogCapture capture;
        DebugLog searchLog(true);
        SearchLists lists;
        subSearch(u"e", settings, searchLog, lists);
        std::vector<std::u16string> stores;
        for (const Bookmark& bookmark : lists.Candidates) {
            const std::u16string store = bookmark.Source ? bookmark.Source->store : u"slot";
            if (stores.empty() || stores.back() != store) {
                stores.push_back(store);
            }
            if (bookmark.Source) {
                const BrowserProfile* profile = nullptr;
                for (const ProfileStore& s : found->stores) {
                    if (s.path == store) {
                        profile = &found->profiles[s.profile];
                    }
                }
                ASSERT_NE(profile, nullptr);
                EXPECT_EQ(bookmark.Source->browser, profile->browser->name);
                EXPECT_EQ(bookmark.Source->profile, profile->name);
            }
        }
        EXPECT_EQ(stores, expectedStores);
        const std::vector<std::string> lines = capture.linesWithoutStamps();
        ASSERT_GE(lines.size(), expectedLines.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expectedLines.size()),
                  expectedLines);
    }
}

}  // namespace
}  // namespace wendrel
