// Firefox itself writes the store: a fresh profile made by Debian's firefox-esr, searched in the
// Netscape place while the browser runs and holds it locked, its newest bookmarks only in the
// WAL file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/browser_discovery.h"
#include "sources/netscape_reader.h"
#include "sources/places_reader.h"
#include "support/candidates_offered.h"
#include "support/folder_state.h"
#include "support/marionette_client.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel {
namespace {

using Links = std::vector<std::pair<std::string, std::string>>;  // title, address

// Bookmarks every fresh Firefox profile begins with, in this order in its menu.
const Links kDefaultBookmarks = {
    {"Get Help", "https://support.mozilla.org/products/firefox"},
    {"Get Involved", "https://www.mozilla.org/contribute/"},
    {"About Us", "https://www.mozilla.org/about/"},
};

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string lastLines(const std::filesystem::path& file, size_t count) {
    std::istringstream text(fileBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    std::string tail;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        tail += lines[i] + "\n";
    }
    return tail;
}

std::optional<std::string> firefoxOnPath() {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / "firefox-esr";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Firefox in a process group of its own, with a home of its own, so that whatever of it is
// left after it was asked to end is ended by that group's id.
class RunningFirefox {
  public:
    // remote: whether Firefox listens for Marionette, its remote protocol, on a port of this
    // machine that it picks and writes into the profile, and lets it run scripts with the
    // browser's own rights.
    RunningFirefox(const std::string& firefox, const std::filesystem::path& home,
                   const std::filesystem::path& profile, const std::filesystem::path& log,
                   bool remote = false) {
        const std::string homeVariable = "HOME=" + home.string();
        const std::string configVariable = "XDG_CONFIG_HOME=" + (home / ".config").string();
        const std::string cacheVariable = "XDG_CACHE_HOME=" + (home / ".cache").string();
        char* const environment[] = {const_cast<char*>(homeVariable.c_str()),
                                     const_cast<char*>(configVariable.c_str()),
                                     const_cast<char*>(cacheVariable.c_str()),
                                     const_cast<char*>("PATH=/usr/local/bin:/usr/bin:/bin"),
                                     const_cast<char*>("MOZ_HEADLESS=1"),
                                     const_cast<char*>("MOZ_CRASHREPORTER_DISABLE=1"),
                                     const_cast<char*>("LANG=C.UTF-8"),
                                     nullptr};
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            // Ended with the test's process, should that end before it could end Firefox.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            if (remote) {
                ::execle(firefox.c_str(), firefox.c_str(), "--headless", "--no-remote",
                         "--marionette", "--remote-allow-system-access", "--profile",
                         profile.c_str(), "about:blank", static_cast<char*>(nullptr), environment);
            }
            ::execle(firefox.c_str(), firefox.c_str(), "--headless", "--no-remote", "--profile",
                     profile.c_str(), "about:blank", static_cast<char*>(nullptr), environment);
            ::_exit(127);
        }
        if (m_pid > 0) {
            ::setpgid(m_pid, m_pid);
            m_group = m_pid;
        }
    }
    RunningFirefox(const RunningFirefox&) = delete;
    RunningFirefox& operator=(const RunningFirefox&) = delete;
    ~RunningFirefox() {
        stop();
        if (m_group > 0) {
            ::kill(-m_group, SIGKILL);
        }
    }

    bool running() {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_pid = -1;
        }
        return m_pid > 0;
    }

    // Ends Firefox by its pid as a desktop's log-out does, with SIGTERM, which Firefox takes
    // by ending at once; gives the raw wait status, or nothing when it was still there after a
    // bounded wait and had to be ended by force. What of its group is left is ended too.
    std::optional<int> stop() {
        if (m_pid <= 0) {
            return std::nullopt;
        }
        ::kill(m_pid, SIGTERM);
        std::optional<int> ended;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int status = 0; std::chrono::steady_clock::now() < deadline;) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                ended = status;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(-m_group, SIGKILL);
        if (!ended) {
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        m_group = -1;
        return ended;
    }

  private:
    pid_t m_pid = -1;
    pid_t m_group = -1;
};

std::optional<Links> readPlaces(const std::filesystem::path& file) {
    Links links;
    if (readPlacesFile(test::toProgramPath(file),
                       [&](std::string_view title, std::string_view address) {
                           links.emplace_back(title, address);
                       }) != PlacesRead::Whole) {
        return std::nullopt;
    }
    return links;
}

// Whether the links hold the wanted ones, in their order, with any others between them.
bool holdsInOrder(const Links& links, const Links& wanted) {
    auto from = links.begin();
    for (const auto& link : wanted) {
        from = std::find(from, links.end(), link);
        if (from == links.end()) {
            return false;
        }
    }
    return true;
}

// What the Netscape place finds in the store for the query, by name and address.
Links searchNetscapeMain(const std::filesystem::path& file, std::u16string query) {
    test::testSettings = SettingsVariables{};
    test::testSettings.DoNetscape = OPT_YES;
    test::testSettings.NetscapeMain = test::toProgramPath(file);
    test::testSettings.SearchMode = OPT_BY_BOTH;
    const BookmarkList candidates = test::candidatesOffered(std::move(query), visitNetscape);
    test::testSettings = SettingsVariables{};
    Links links;
    for (const auto& candidate : candidates) {
        links.emplace_back(test::u8(candidate.Name), test::u8(candidate.URL));
    }
    return links;
}

// Whether Firefox writes its default bookmarks to the store within 90 seconds, before it ends.
bool defaultBookmarksWritten(RunningFirefox& browser, const std::filesystem::path& places) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline && browser.running()) {
        const std::optional<Links> links = readPlaces(places);
        if (links && holdsInOrder(*links, kDefaultBookmarks)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// Each test runs firefox-esr, when it is installed, with a home folder of its own and its
// output in a log.
class RealFirefox : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::optional<std::string> found = firefoxOnPath();
        if (!found) {
            GTEST_SKIP() << "firefox-esr is not installed (scripts/deps.sh installs it)";
        }
        firefox = *found;
    }

    std::string firefox;
    test::TempFolder folder;
    const std::filesystem::path home = folder.makeFolder("home");
    const std::filesystem::path log = folder.path() / "firefox.log";
};

TEST_F(RealFirefox, ItsRunningProfileIsSearchedWithTheWalAndLeftAsItWas) {
    const std::filesystem::path profile = folder.makeFolder("profile");
    const std::filesystem::path places = profile / "places.sqlite";
    RunningFirefox browser(firefox, home, profile, log);

    // Firefox writes its default bookmarks shortly after it starts.
    const bool written = defaultBookmarksWritten(browser, places);
    if (!written && !browser.running()) {
        GTEST_SKIP() << "firefox-esr ended before it wrote a profile:\n" << lastLines(log, 5);
    }
    ASSERT_TRUE(written) << "Firefox wrote no default bookmarks in 90 seconds:\n"
                         << lastLines(log, 5);

    // They sit in the WAL: the database file alone does not have them yet.
    std::optional<Links> withoutWal;
    readPlacesBytes(fileBytes(places), {}, [&](std::string_view title, std::string_view address) {
        withoutWal.emplace().emplace_back(title, address);
    });
    EXPECT_FALSE(withoutWal && holdsInOrder(*withoutWal, kDefaultBookmarks));

    // Firefox may write in its profile at any moment itself; a search that changes nothing shows
    // it in one of a few tries, a search that changes something in none.
    bool leftAsItWas = false;
    for (int attempt = 0; attempt < 10 && !leftAsItWas; ++attempt) {
        const auto before = test::folderState(profile);
        const Links found = searchNetscapeMain(places, u"mozilla");
        ASSERT_TRUE(holdsInOrder(found, kDefaultBookmarks));
        leftAsItWas = test::folderState(profile) == before;
    }
    EXPECT_TRUE(leftAsItWas) << "the search changed the profile folder";
    EXPECT_FALSE(std::filesystem::exists(profile / "places.sqlite-shm"));
    EXPECT_FALSE(std::filesystem::exists(profile / "places.sqlite-journal"));
    EXPECT_TRUE(test::filesHeldOpenIn(profile).empty());
    EXPECT_TRUE(browser.running()) << "Firefox ended while it was searched";

    // It ends as SIGTERM ends it, neither crashed nor kept waiting by anything of the search.
    const std::optional<int> ended = browser.stop();
    ASSERT_TRUE(ended) << "Firefox did not end within 30 seconds";
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGTERM) << lastLines(log, 5);
    // Once Firefox has closed its store, its bookmarks are in it still.
    const std::optional<Links> closed = readPlaces(places);
    EXPECT_TRUE(closed && holdsInOrder(*closed, kDefaultBookmarks));
}

// Firefox writes folders of five bookmarks, each folder in one transaction of its own, through
// its own bookmarks service, while the store is searched without a pause: every search finds
// the store, and in it the folders written so far, each whole.
constexpr int kWrittenFolders = 150;
constexpr const char* kWriteFolders = R"js(
const done = arguments[arguments.length - 1];
const { PlacesUtils } = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
(async () => {
  for (let i = 0; i < 150; i++) {
    const children = [];
    for (let j = 0; j < 5; j++) {
      children.push({ title: "Step " + i + " item " + j, url: "https://written.example/" + i + "/" + j });
    }
    await PlacesUtils.bookmarks.insertTree({ guid: PlacesUtils.bookmarks.toolbarGuid,
      children: [{ title: "Step " + i, type: PlacesUtils.bookmarks.TYPE_FOLDER, children }] });
  }
  done("written");
})().catch(error => done("failed: " + error));
)js";

// How many of the written folders the links hold whole, or -1 when one is there in part, or the
// folders are not the first ones in their order.
int wholeFoldersIn(const Links& links) {
    std::vector<int> items(kWrittenFolders, 0);
    for (const auto& [title, address] : links) {
        int step = 0;
        int item = 0;
        if (std::sscanf(title.c_str(), "Step %d item %d", &step, &item) == 2 && step >= 0 &&
            step < kWrittenFolders) {
            ++items[step];
        }
    }
    int whole = 0;
    while (whole < kWrittenFolders && items[whole] == 5) {
        ++whole;
    }
    for (int step = whole; step < kWrittenFolders; ++step) {
        if (items[step] != 0) {
            return -1;
        }
    }
    return whole;
}

TEST_F(RealFirefox, WritingItsBookmarksWhileSearchedItNeverHidesThem) {
    const std::filesystem::path profile = folder.makeFolder("profile");
    folder.write("profile/user.js", "user_pref(\"marionette.port\", 0);\n");
    RunningFirefox browser(firefox, home, profile, log, true);

    // Firefox names the port it listens on in the profile once it is ready.
    int port = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline && browser.running() && port == 0) {
        port = test::marionetteActivePort(profile);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (port == 0) {
        GTEST_SKIP() << "firefox-esr did not listen for its remote protocol:\n"
                     << lastLines(log, 5);
    }
    test::MarionetteClient remote(port);
    ASSERT_TRUE(remote.connected());
    ASSERT_TRUE(remote.openChromeSession(std::chrono::minutes(2)));
    ASSERT_TRUE(remote.send("WebDriver:ExecuteAsyncScript",
                            "{\"script\":" + test::jsonText(kWriteFolders) + ",\"args\":[]}"));

    int searches = 0;
    int lost = 0;
    int mostSeen = 0;
    std::optional<std::string> answer;
    const auto writing = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!answer && std::chrono::steady_clock::now() < writing) {
        const std::optional<Links> links = readPlaces(profile / "places.sqlite");
        ++searches;
        if (!links) {
            ++lost;
        } else {
            const int whole = wholeFoldersIn(*links);
            ASSERT_GE(whole, mostSeen)
                << "a folder written in part, or one lost, in search " << searches;
            mostSeen = whole;
        }
        answer = remote.receive(std::chrono::milliseconds(0));
    }
    ASSERT_TRUE(answer) << "Firefox did not end its writing in two minutes";
    EXPECT_NE(answer->find("\"written\""), std::string::npos) << *answer;
    EXPECT_EQ(lost, 0) << "of " << searches << " searches";
    EXPECT_GT(searches, 10);
    const std::optional<Links> last = readPlaces(profile / "places.sqlite");
    ASSERT_TRUE(last);
    EXPECT_EQ(wholeFoldersIn(*last), kWrittenFolders);
    EXPECT_TRUE(browser.running()) << "Firefox ended while it was searched";
}

// Firefox's own profile under a fork's folder: the profiles.ini and profile that firefox-esr
// makes, moved to where LibreWolf keeps its own, are found there as LibreWolf's.
TEST_F(RealFirefox, ItsProfileUnderAForksFolderIsFoundAsThatBrowsers) {
    {
        // -CreateProfile writes profiles.ini and the profile folder, then ends.
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string homeVariable = "HOME=" + home.string();
            const std::string configVariable = "XDG_CONFIG_HOME=" + (home / ".config").string();
            char* const environment[] = {
                const_cast<char*>(homeVariable.c_str()), const_cast<char*>(configVariable.c_str()),
                const_cast<char*>("MOZ_HEADLESS=1"), const_cast<char*>("LANG=C.UTF-8"), nullptr};
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::execle(firefox.c_str(), firefox.c_str(), "--headless", "-CreateProfile", "default",
                     static_cast<char*>(nullptr), environment);
            ::_exit(127);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::filesystem::path made;
    for (const auto& place : {home / ".mozilla/firefox", home / ".config/mozilla/firefox"}) {
        if (std::filesystem::exists(place / "profiles.ini")) {
            made = place;
        }
    }
    if (made.empty()) {
        GTEST_SKIP() << "firefox-esr made no profile:\n" << lastLines(log, 5);
    }
    const std::filesystem::path fork = home / ".librewolf";
    std::filesystem::rename(made, fork);
    // The profile that Firefox named in its profiles.ini, beside its other folders.
    const std::string ini = fileBytes(fork / "profiles.ini");
    const size_t path = ini.find("\nPath=");
    std::filesystem::path profile;
    if (path != std::string::npos) {
        profile = fork / ini.substr(path + 6, ini.find_first_of("\r\n", path + 6) - path - 6);
    }
    ASSERT_TRUE(!profile.empty() && std::filesystem::is_directory(profile)) << ini;

    // Firefox runs on it there and writes its store.
    RunningFirefox browser(firefox, home, profile, log);
    const std::filesystem::path places = profile / "places.sqlite";
    const bool written = defaultBookmarksWritten(browser, places);
    if (!written && !browser.running()) {
        GTEST_SKIP() << "firefox-esr ended before it wrote a profile:\n" << lastLines(log, 5);
    }
    ASSERT_TRUE(written) << lastLines(log, 5);
    browser.stop();

    const BrowserFolders folders{platform::DesktopSystem::Linux,
                                 test::toProgramPath(home),
                                 test::toProgramPath(home / ".config"),
                                 {}};
    const FoundStores found =
        findBrowserStores(folders, browserOfDesktopFile(u"librewolf.desktop"));
    EXPECT_EQ(found.netscapeMain, test::toProgramPath(places));
    EXPECT_TRUE(holdsInOrder(searchNetscapeMain(places, u"mozilla"), kDefaultBookmarks));
}

}  // namespace
}  // namespace wendrel
