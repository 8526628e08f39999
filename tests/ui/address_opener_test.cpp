#include "platform/address_opener.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace wendrel {
namespace {

using test::u16;
namespace fs = std::filesystem;

// An environment variable set, or unset, for the life of the object.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* earlier = std::getenv(name)) {
            m_earlier = earlier;
        }
        set(value);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { set(m_earlier); }

  private:
    void set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_earlier;
};

// The real xdg-open on a desktop it knows nothing about (no display, no session bus), so that
// everything it opens goes to the browser that BROWSER names: here a stand-in that records how
// many arguments it got and each one in brackets. The mailcap viewer it would try first for a
// file is a stand-in that declines, so files reach the browser too.
class RealXdgOpen {
  public:
    RealXdgOpen() {
        const fs::path browser =
            m_bin.write("browser",
                        "#!/bin/sh\n"
                        "record='" +
                            record().string() +
                            "'\n"
                            "printf '%s\\n' \"$#\" >> \"$record\"\n"
                            "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\" "
                            ">> \"$record\"; done\n");
        const fs::path mailcap = m_bin.write("run-mailcap", "#!/bin/sh\nexit 1\n");
        for (const fs::path& script : {browser, mailcap}) {
            fs::permissions(script, fs::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        m_variables.emplace_back("PATH", m_bin.path().string() + ":" + (path ? path : "/usr/bin"));
        m_variables.emplace_back("BROWSER", browser.string());
        m_variables.emplace_back("XDG_CURRENT_DESKTOP", "X-Generic");
        for (const char* unset : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                  "DESKTOP_SESSION", "KDE_FULL_SESSION"}) {
            m_variables.emplace_back(unset, std::nullopt);
        }
    }

    // What the browser recorded since the last call; empty when it never ran.
    std::string takeRecord() const {
        std::ifstream in(record());
        std::ostringstream text;
        text << in.rdbuf();
        in.close();
        fs::remove(record());
        return text.str();
    }

  private:
    fs::path record() const { return m_bin.path() / "record.txt"; }

    test::TempFolder m_bin;
    std::list<ScopedVariable> m_variables;
};

// Makes this process the one that orphaned descendants are handed to, so that the detached
// opener and everything it starts can be waited for and counted.
class DescendantWaiter {
  public:
    DescendantWaiter() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    DescendantWaiter(const DescendantWaiter&) = delete;
    DescendantWaiter& operator=(const DescendantWaiter&) = delete;
    ~DescendantWaiter() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // Waits until every descendant has ended, at most half a minute; how many there were.
    int waitForAll() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int ended = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, WNOHANG);
            if (pid > 0) {
                ++ended;
            } else if (pid < 0 && errno == ECHILD) {
                return ended;
            } else if (pid == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ADD_FAILURE() << "the opener's processes did not end";
        return ended;
    }
};

// A current folder of the test's own, holding files named like the texts that are no
// addresses, for xdg-open to find there if it were ever given one.
class CurrentFolder {
  public:
    CurrentFolder() : m_earlier(fs::current_path()) { fs::current_path(m_folder.path()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder() { fs::current_path(m_earlier); }

    const test::TempFolder& folder() const { return m_folder; }

  private:
    test::TempFolder m_folder;
    fs::path m_earlier;
};

TEST(XdgAddressOpener, HandsOnlyAddressesToTheRealXdgOpenAsTheOnlyArgumentWithNoShellBetween) {
    CurrentFolder current;
    for (const char* name : {"<not found>", "page.html", "sub\\page.html", "-x", "ed2k:x"}) {
        current.folder().write(name, "<html></html>\n");
    }
    const fs::path page = current.folder().write("pages/page.html", "<html></html>\n");
    const std::string pageText = page.string();
    std::string backslashed = pageText;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    const struct {
        std::u16string address;
        std::optional<std::string> argument;  // empty: nothing may run
    } cases[] = {
        {u"http://daily.example/", "http://daily.example/"},
        {u"ftp://me:secret@mail.example/in box", "ftp://me:secret@mail.example/in box"},
        {u"http://x.example/?a=1&b=2;touch pwned-semicolon",
         "http://x.example/?a=1&b=2;touch pwned-semicolon"},
        {u"mailto:me@example.org", "mailto:me@example.org"},
        {u"web+app.x-y:thing", "web+app.x-y:thing"},
        {u16("file://" + pageText), "file://" + pageText},
        // An absolute path opens as a file, as the shell would open it.
        {u16(pageText), pageText},
        {u16(backslashed), pageText},
        // No address: nothing opens and nothing runs.
        {u"<not found>", std::nullopt},
        {u"page.html", std::nullopt},
        {u"sub\\page.html", std::nullopt},
        {u"-x", std::nullopt},
        {u"--help", std::nullopt},
        {u"--manual", std::nullopt},
        {u"-", std::nullopt},
        {u"", std::nullopt},
        {u" http://daily.example/", std::nullopt},
        {u"C:\\Fav\\page.html", std::nullopt},
        {u"ed2k:x", std::nullopt},
        {u"$(touch pwned-dollar) `touch pwned-backtick`", std::nullopt},
        {std::u16string(u"http://x.example/\0--help", 24), std::nullopt},
    };
    RealXdgOpen xdgOpen;
    DescendantWaiter descendants;
    platform::XdgAddressOpener opener;
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.address));
        opener.open(c.address);
        const int ran = descendants.waitForAll();
        if (c.argument) {
            EXPECT_GE(ran, 1);
            EXPECT_EQ(xdgOpen.takeRecord(), "1\n[" + *c.argument + "]\n");
        } else {
            EXPECT_EQ(ran, 0);
            EXPECT_EQ(xdgOpen.takeRecord(), "");
        }
    }
    for (const char* stray : {"pwned-semicolon", "pwned-dollar", "pwned-backtick"}) {
        EXPECT_FALSE(fs::exists(current.folder().path() / stray)) << stray;
    }
}

}  // namespace
}  // namespace wendrel
