#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bookmarks/file_reading.h"
#include "settings/settings_variables.h"
#include "sources/browser_discovery.h"
#include "sources/chromium_reader.h"
#include "sources/netscape_reader.h"
#include "support/candidates_offered.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using Links = std::vector<std::pair<std::string, std::string>>;  // title, address

// A small extension of the test's own that adds bookmarks through the browser's own API, so
// that the browser writes them to its Bookmarks file as it does for a user.
constexpr std::string_view kManifest = R"({"manifest_version": 3, "name": "seed",
 "version": "1.0", "permissions": ["bookmarks"], "background": {"service_worker": "seed.js"}})";
constexpr std::string_view kSeed = R"((async () => {
  const bar = '1', other = '2';
  await chrome.bookmarks.create({parentId: bar, title: 'Daily News', url: 'https://news.example/'});
  const work = await chrome.bookmarks.create({parentId: bar, title: 'Work'});
  await chrome.bookmarks.create({parentId: work.id, title: 'Café Zürich', url: 'https://cafe.example/z'});
  await chrome.bookmarks.create({parentId: other, title: '', url: 'javascript:alert(1)'});
  await chrome.bookmarks.create({parentId: other, title: 'Other news', url: 'https://other.example/news'});
})();
)";

const Links kSeeded = {{"Daily News", "https://news.example/"},
                       {"Café Zürich", "https://cafe.example/z"},
                       {"", "javascript:alert(1)"},
                       {"Other news", "https://other.example/news"}};

Links linksIn(const std::u16string& path) {
    Links links;
    if (const std::optional<platform::FileBytes> bytes = readWholeFileBytes(path)) {
        scanChromiumBookmarks(bytes->view(), [&](std::string_view title, std::string_view address) {
            links.emplace_back(title, address);
        });
    }
    return links;
}

// Debian's Chromium, headless, on a profile folder of its own and with a home of its own, in a
// process group of its own. Without these flags it would reach out to the network at every
// start; as root it starts only without its sandbox.
pid_t startChromium(const test::TempFolder& home) {
    const std::string root = home.path().string();
    std::vector<std::string> arguments = {"chromium",
                                          "--headless=new",
                                          "--disable-gpu",
                                          "--disable-quic",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--user-data-dir=" + root + "/.config/chromium",
                                          "--load-extension=" + root + "/seed",
                                          "--disable-extensions-except=" + root + "/seed",
                                          "about:blank"};
    if (::geteuid() == 0) {
        arguments.insert(arguments.begin() + 1, "--no-sandbox");
    }
    std::vector<std::string> environment = {"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/.config",
                                            "XDG_CACHE_HOME=" + root + "/.cache"};
    if (const char* path = std::getenv("PATH")) {
        environment.push_back(std::string("PATH=") + path);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execvpe("chromium", argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(child, child);
    return child;
}

TEST(ChromiumWritten, TheBrowsersOwnFilesAreFoundAndRead) {
    test::TempFolder home;
    home.write("seed/manifest.json", kManifest);
    home.write("seed/seed.js", kSeed);
    const std::u16string bookmarks = home.programPath(".config\\chromium\\Default\\Bookmarks");

    const pid_t chromium = startChromium(home);
    ASSERT_GT(chromium, 0);
    // The browser saves its bookmarks a moment after they change; wait for all of them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (linksIn(bookmarks).size() < kSeeded.size() &&
           std::chrono::steady_clock::now() < deadline &&
           ::waitpid(chromium, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Asked to end, the browser ends its own helpers and waits for them; only what of its group
    // is still there after that is ended by force.
    ::kill(chromium, SIGTERM);
    const int status = test::waitForChild(chromium, std::chrono::seconds(30));
    ::kill(-chromium, SIGKILL);
    ASSERT_NE(status, 127) << "chromium is not installed: scripts/deps.sh installs it";

    EXPECT_EQ(linksIn(bookmarks), kSeeded);
    // Found where the browser put it, from its own Local State, and so under every other
    // Chromium-family browser's folder that holds the same files.
    const BrowserFolders folders{
        platform::DesktopSystem::Linux, home.programPath(), home.programPath(".config"), {}};
    EXPECT_EQ(findBrowserStores(folders, nullptr).netscapeMain, bookmarks);
    for (const char* userData : {"google-chrome", "google-chrome-beta", "google-chrome-unstable",
                                 "BraveSoftware/Brave-Browser", "microsoft-edge",
                                 "microsoft-edge-beta", "microsoft-edge-dev", "vivaldi"}) {
        SCOPED_TRACE(userData);
        test::TempFolder other;
        const std::filesystem::path folder = other.makeFolder(std::string(".config/") + userData);
        std::filesystem::copy(home.path() / ".config/chromium/Local State", folder);
        std::filesystem::copy(home.path() / ".config/chromium/Default", folder / "Default",
                              std::filesystem::copy_options::recursive);
        EXPECT_EQ(findBrowserStores({platform::DesktopSystem::Linux,
                                     other.programPath(),
                                     other.programPath(".config"),
                                     {}},
                                    nullptr)
                      .netscapeMain,
                  test::toProgramPath(folder / "Default" / "Bookmarks"));
    }

    test::testSettings = SettingsVariables{};
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.NetscapeMain = bookmarks;
    test::testSettings.SearchMode = OPT_BY_BOTH;
    // Each in its folders, the roots named as the browser names them.
    const Bookmark daily{u"Daily News", u"https://news.example/", u"Bookmarks bar"};
    const Bookmark cafe{u"Café Zürich", u"https://cafe.example/z", u"Bookmarks bar/Work"};
    const Bookmark other{u"Other news", u"https://other.example/news", u"Other bookmarks"};
    EXPECT_EQ(test::candidatesOffered(u"news", visitNetscape), (BookmarkList{daily, other}));
    EXPECT_EQ(test::candidatesOffered(u"work café", {true}, visitNetscape), BookmarkList{cafe});
    EXPECT_EQ(test::candidatesOffered(u"a", {false, {u"Work", u"Other bookmarks"}}, visitNetscape),
              BookmarkList{daily});
    test::testSettings = SettingsVariables{};
}

}  // namespace
}  // namespace wendrel
