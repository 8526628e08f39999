// Firefox itself writes the store: a fresh profile made by Debian's firefox-esr, searched in the
// Netscape place while the browser runs and holds it locked, its newest bookmarks only in the
// WAL file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "sources/netscape_reader.h"
#include "sources/places_reader.h"
#include "support/folder_state.h"
#include "support/temp_folder.h"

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
    RunningFirefox(const std::string& firefox, const std::filesystem::path& home,
                   const std::filesystem::path& profile, const std::filesystem::path& log) {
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
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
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
    modMain = SettingsVariables{};
    modMain.DoNetscape = OPT_YES;
    modMain.NetscapeMain = test::toProgramPath(file);
    modMain.SearchMode = OPT_BY_BOTH;
    BookmarkList candidates;
    CandidateCollector collector(std::move(query), candidates);
    visitNetscape(collector);
    collector.finish();
    modMain = SettingsVariables{};
    Links links;
    for (const auto& candidate : candidates) {
        links.emplace_back(test::u8(candidate.Name), test::u8(candidate.URL));
    }
    return links;
}

TEST(RealFirefox, ItsRunningProfileIsSearchedWithTheWalAndLeftAsItWas) {
    const std::optional<std::string> firefox = firefoxOnPath();
    if (!firefox) {
        GTEST_SKIP() << "firefox-esr is not installed (scripts/deps.sh installs it)";
    }
    test::TempFolder folder;
    const std::filesystem::path home = folder.makeFolder("home");
    const std::filesystem::path profile = folder.makeFolder("profile");
    const std::filesystem::path places = profile / "places.sqlite";
    const std::filesystem::path log = folder.path() / "firefox.log";
    RunningFirefox browser(*firefox, home, profile, log);

    // Firefox writes its default bookmarks shortly after it starts.
    std::optional<Links> links;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline && browser.running()) {
        links = readPlaces(places);
        if (links && holdsInOrder(*links, kDefaultBookmarks)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!browser.running() && !(links && holdsInOrder(*links, kDefaultBookmarks))) {
        GTEST_SKIP() << "firefox-esr ended before it wrote a profile:\n" << lastLines(log, 5);
    }
    ASSERT_TRUE(links && holdsInOrder(*links, kDefaultBookmarks))
        << "Firefox wrote no default bookmarks in 90 seconds:\n"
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
    links = readPlaces(places);
    EXPECT_TRUE(links && holdsInOrder(*links, kDefaultBookmarks));
}

}  // namespace
}  // namespace wendrel
