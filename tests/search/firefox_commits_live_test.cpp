// A running firefox-esr commits bookmarks through its own bookmarks service, driven through
// Marionette: the next search, the stores kept between searches, finds each one every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "search/search_run.h"
#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "sources/browser_profile.h"
#include "sources/store_state.h"
#include "support/browser_home.h"
#include "support/marionette_client.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using Links = std::vector<std::pair<std::string, std::string>>;  // title, address

constexpr int kTries = 200;
// A word of every committed title and of nothing Firefox puts in a profile itself.
constexpr const char* kWord = "quillwort";

// Resolves once the bookmark's transaction is committed to the store.
constexpr const char* kInsert = R"js(
const [url, title, done] = arguments;
const { PlacesUtils } = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
PlacesUtils.bookmarks.insert({ parentGuid: PlacesUtils.bookmarks.unfiledGuid, url, title })
  .then(() => done("inserted"), error => done("failed: " + error));
)js";

// Visits to twenty pages of their own, in one transaction.
constexpr const char* kVisit = R"js(
const [seed, done] = arguments;
const { PlacesUtils } = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
const visits = [{ transition: PlacesUtils.history.TRANSITIONS.LINK, date: new Date() }];
const pages = [];
for (let i = 0; i < 20; i++) {
  pages.push({ url: "https://visited.example/" + seed + "/" + i, visits });
}
PlacesUtils.history.insertMany(pages).then(() => done("visited"), error => done("failed: " + error));
)js";

struct Searched {
    Links found;  // in the order of the Results
    std::vector<std::u16string> logLines;
};

Searched searchFor(const std::u16string& text, const SearchSettings& settings) {
    DebugLog log(true, DebugLog::Delivery::Held);
    SearchLists lists;
    Searched searched;
    const SearchOutcome outcome = subSearch(text, settings, log, lists);
    searched.logLines = outcome.logLines;
    if (outcome.found) {
        for (const Bookmark& bookmark : lists.Results) {
            searched.found.emplace_back(test::u8(bookmark.Name), test::u8(bookmark.URL));
        }
    }
    return searched;
}

Links sorted(Links links) {
    std::sort(links.begin(), links.end());
    return links;
}

std::string linesOf(const std::vector<std::u16string>& lines) {
    std::string text;
    for (const std::u16string& line : lines) {
        text += test::u8(line) + "\n";
    }
    return text;
}

class FirefoxCommitsLive : public test::BrowserHome {
  protected:
    void SetUp() override {
        if (firefox.empty()) {
            GTEST_SKIP() << "firefox-esr is not installed (scripts/deps.sh installs it)";
        }
    }
};

TEST_F(FirefoxCommitsLive, EveryCommittedBookmarkIsInTheNextSearch) {
    ASSERT_TRUE(createProfile("default")) << lastOfLog();
    const fs::path profile = profileMadeFor("default");
    ASSERT_FALSE(profile.empty()) << lastOfLog();
    // Port 0: Firefox takes a free port of 127.0.0.1 when it binds and names it in the profile.
    std::ofstream(profile / "user.js") << "user_pref(\"marionette.port\", 0);\n";
    test::BrowserProcess browser(
        {firefox, "--headless", "--no-remote", "--marionette", "--remote-allow-system-access",
         "--profile", profile.string(), "about:blank"},
        environment(), log);
    int port = 0;
    const bool listening = test::waitFor(browser, std::chrono::seconds(90), [&] {
        port = test::marionetteActivePort(profile);
        return port > 0;
    });
    if (!listening && !browser.running()) {
        GTEST_SKIP() << "firefox-esr ended before it listened:\n" << lastOfLog();
    }
    ASSERT_TRUE(listening) << "Firefox did not listen in 90 seconds:\n" << lastOfLog();
    test::MarionetteClient remote(port);
    ASSERT_TRUE(remote.connected());
    ASSERT_TRUE(remote.openChromeSession(std::chrono::seconds(30)));

    // The searches the program runs, their stores kept across every try in one cache: the
    // Browsers step over the profiles found in the home, and the Netscape slot naming the store.
    const std::u16string places = test::toProgramPath(profile / "places.sqlite");
    SearchSettings browsers;
    browsers.Profiles = std::make_shared<const FoundProfiles>(found());
    ASSERT_TRUE(std::ranges::any_of(browsers.Profiles->stores, [&](const ProfileStore& store) {
        return store.path == places;
    }));
    SearchSettings slot;
    slot.DoBrowsers = OPT_NO;
    slot.DoNetscape = OPT_YES;
    slot.NetscapeMain = places;
    const auto kept = std::make_shared<StoreCache>();
    const std::u16string query = test::u16(kWord);

    Links committed;
    std::vector<std::string> missed;
    int unchangedSearches = 0;
    const auto check = [&](int attempt, const char* what) {
        for (SearchSettings afresh : {browsers, slot}) {
            SearchSettings settings = afresh;
            settings.Stores = kept;
            const Searched searched = searchFor(query, settings);
            if (sorted(searched.found) != sorted(committed)) {
                missed.push_back("try " + std::to_string(attempt) + " " + what + ": " +
                                 std::to_string(searched.found.size()) + " of " +
                                 std::to_string(committed.size()) + " found\n" +
                                 linesOf(searched.logLines));
            }
            EXPECT_EQ(searched.found, searchFor(query, afresh).found)
                << "try " << attempt << " " << what;
        }
    };
    const auto run = [&](const char* script, const std::string& arguments,
                         const std::string& value) -> ::testing::AssertionResult {
        const std::optional<std::string> answer =
            remote.command("WebDriver:ExecuteAsyncScript", "{\"script\":" + test::jsonText(script) +
                                                               ",\"args\":[" + arguments + "]}");
        if (!answer) {
            return ::testing::AssertionFailure() << "no answer:\n" << lastOfLog();
        }
        if (!test::answeredWith(*answer, value)) {
            return ::testing::AssertionFailure() << *answer;
        }
        return ::testing::AssertionSuccess();
    };
    for (int attempt = 0; attempt < kTries; ++attempt) {
        SCOPED_TRACE(attempt);
        // Visits beside the bookmarks, as a browser in use writes them, change the store and
        // grow its WAL without a bookmark of their own.
        if (attempt % 3 == 1) {
            ASSERT_TRUE(run(kVisit, std::to_string(attempt), "visited"));
            check(attempt, "after visits");
        }
        const std::string title = "Committed " + std::to_string(attempt) + " " + kWord;
        const std::string address = "https://committed.example/" + std::to_string(attempt);
        ASSERT_TRUE(
            run(kInsert, test::jsonText(address) + "," + test::jsonText(title), "inserted"));
        committed.emplace_back(title, address);
        check(attempt, "after the commit");
        // Searched again with nothing committed, mostly from the kept store.
        if (attempt % 2 == 0) {
            const std::optional<StoreState> before = storeStateOf(places);
            check(attempt, "again");
            unchangedSearches += before && before == storeStateOf(places);
        }
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " searches missed bookmarks, the first:\n"
                                << missed.front();
    EXPECT_GT(unchangedSearches, 0) << "the kept store was never searched unchanged";
    // The last commit's searches asked for both stores to be read whole again.
    ASSERT_TRUE(kept->wholeReadsDoneWithin(std::chrono::seconds(20)));
    EXPECT_EQ(kept->held().stores, 2u);
    EXPECT_TRUE(browser.running()) << "Firefox ended while it was searched";
}

}  // namespace
}  // namespace wendrel
