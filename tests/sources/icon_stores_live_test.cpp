// The browsers themselves write the icon stores: a profile that Debian's firefox-esr creates and
// starts headless, whose default bookmarks' icons are looked up while it runs, and a profile of
// Debian's chromium; then rows are added to each real store in its own schema.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sources/icon_lookup.h"
#include "support/browser_process.h"
#include "support/icon_stores.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Writes the rows into the store the browser left, closed before this returns.
void addRows(const fs::path& store, const std::function<void(sqlite3*)>& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    rows(db);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::vector<std::string> markersOf(const IconLookup& found) {
    std::vector<std::string> markers;
    for (const auto& icon : found.icons) {
        markers.push_back(icon && icon->bytes.size() > 8 ? icon->bytes.substr(8) : "-");
    }
    return markers;
}

// The rows added to each browser's store: a page with three sizes, a site with a root icon.
const std::vector<std::string> kAdded = {"https://sizes.example/", "https://rooted.example/a/b",
                                         "https://none.example/"};

class FirefoxIconsLive : public ::testing::Test {
  protected:
    void SetUp() override {
        firefox = test::programOnPath("firefox-esr");
        if (firefox.empty()) {
            GTEST_SKIP() << "firefox-esr is not installed (scripts/deps.sh installs it)";
        }
    }

    IconLookup lookUp(const std::vector<std::string>& addresses, int64_t wanted) {
        return lookUpIcons(test::toProgramPath(profile), IconStoreFamily::Firefox, addresses,
                           wanted);
    }

    std::string firefox;
    test::TempFolder folder;
    const fs::path home = folder.makeFolder("home");
    const fs::path profile = folder.path() / "profile";
    const fs::path log = folder.path() / "firefox.log";
};

TEST_F(FirefoxIconsLive, ItsDefaultBookmarksIconsAreReadWhileItRunsAndRowsAddedAfter) {
    {
        test::BrowserProcess create(
            {firefox, "--headless", "-CreateProfile", "icons " + profile.string()},
            test::headlessBrowserEnvironment(home), log);
        ASSERT_TRUE(test::waitFor(create, seconds(60), [&] { return !create.running(); }))
            << test::lastLinesOf(log, 5);
    }
    if (!fs::is_directory(profile)) {
        GTEST_SKIP() << "firefox-esr made no profile:\n" << test::lastLinesOf(log, 5);
    }
    const std::vector<std::string> defaults = {"https://support.mozilla.org/products/firefox",
                                               "https://www.mozilla.org/about/"};
    {
        test::BrowserProcess browser(
            {firefox, "--headless", "--no-remote", "--profile", profile.string(), "about:blank"},
            test::headlessBrowserEnvironment(home), log);
        // Firefox stores its default bookmarks' icons shortly after it starts, in the WAL.
        IconLookup found;
        const bool written = test::waitFor(browser, seconds(90), [&] {
            found = lookUp(defaults, 16);
            return found.read == IconRead::Whole && found.icons[0] && found.icons[1];
        });
        if (!written && !browser.running()) {
            GTEST_SKIP() << "firefox-esr ended before it wrote its icons:\n"
                         << test::lastLinesOf(log, 5);
        }
        ASSERT_TRUE(written) << "no icons in 90 seconds:\n" << test::lastLinesOf(log, 5);
        EXPECT_TRUE(browser.running()) << "the icons were not read while Firefox ran";
        EXPECT_EQ(found.icons[0]->kind, IconKind::Png);
        EXPECT_EQ(found.icons[1]->kind, IconKind::Svg);
        // Nothing beside the store that Firefox, which holds it alone, would not make itself.
        EXPECT_FALSE(fs::exists(profile / "favicons.sqlite-shm"));
        EXPECT_FALSE(fs::exists(profile / "favicons.sqlite-journal"));
        browser.stop();
    }
    addRows(profile / "favicons.sqlite", [](sqlite3* db) {
        const std::pair<int, const char*> sizes[] = {{16, "s16"}, {32, "s32"}, {64, "s64"}};
        for (const auto& [width, marker] : sizes) {
            test::addFirefoxIcon(db, kAdded[0], kAdded[0] + marker + ".png", width,
                                 test::pngBytes(marker));
        }
        test::addFirefoxIcon(db, "", "https://rooted.example/favicon.ico", 16,
                             test::pngBytes("root"), true);
    });
    EXPECT_EQ(markersOf(lookUp(kAdded, 16)), (std::vector<std::string>{"s16", "root", "-"}));
    EXPECT_EQ(markersOf(lookUp(kAdded, 32)), (std::vector<std::string>{"s32", "root", "-"}));
    EXPECT_EQ(markersOf(lookUp(kAdded, 40)), (std::vector<std::string>{"s64", "root", "-"}));
}

TEST(ChromiumIconsLive, ItsFaviconsStoreIsReadWhileItRunsAndRowsAddedAfter) {
    const std::string chromium = test::programOnPath("chromium");
    if (chromium.empty()) {
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
    }
    test::TempFolder folder;
    const fs::path home = folder.makeFolder("home");
    const fs::path data = folder.path() / "data";
    const fs::path log = folder.path() / "chromium.log";
    const fs::path profile = data / "Default";
    const auto lookUp = [&](int64_t wanted) {
        return lookUpIcons(test::toProgramPath(profile), IconStoreFamily::Chromium, kAdded, wanted);
    };
    {
        std::vector<std::string> arguments = test::headlessChromiumArguments(chromium, data);
        arguments.push_back("about:blank");
        test::BrowserProcess browser(arguments, test::headlessBrowserEnvironment(home), log);
        const bool created =
            test::waitFor(browser, seconds(60), [&] { return lookUp(16).read == IconRead::Whole; });
        if (!created && !browser.running()) {
            GTEST_SKIP() << "chromium ended before it wrote its Favicons:\n"
                         << test::lastLinesOf(log, 5);
        }
        ASSERT_TRUE(created) << "no Favicons in 60 seconds:\n" << test::lastLinesOf(log, 5);
        EXPECT_TRUE(browser.running()) << "the store was not read while chromium ran";
        browser.stop();
    }
    addRows(profile / "Favicons", [](sqlite3* db) {
        const std::pair<int, const char*> sizes[] = {{16, "s16"}, {32, "s32"}};
        for (const auto& [width, marker] : sizes) {
            test::addChromiumIcon(db, kAdded[0], kAdded[0] + "favicon.ico", width,
                                  test::pngBytes(marker));
        }
        test::addChromiumIcon(db, kAdded[0], kAdded[0] + "touch.png", 180, test::pngBytes("s180"));
        test::addChromiumIcon(db, "", "https://rooted.example/favicon.ico", 16,
                              test::pngBytes("root"));
    });
    EXPECT_EQ(markersOf(lookUp(16)), (std::vector<std::string>{"s16", "root", "-"}));
    EXPECT_EQ(markersOf(lookUp(32)), (std::vector<std::string>{"s32", "root", "-"}));
    EXPECT_EQ(markersOf(lookUp(64)), (std::vector<std::string>{"s180", "root", "-"}));
}

}  // namespace
}  // namespace wendrel
