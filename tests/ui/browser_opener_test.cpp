#include "platform/browser_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/debug_log_capture.h"
#include "support/recorded_starts.h"
#include "support/scoped_variables.h"
#include "support/temp_folder.h"
#include "ui/ui_test_support.h"
#include "actions/source_launch.h"

namespace wendrel {
namespace {

using platform::BrowserFamily;
using platform::BrowserLaunch;
using platform::BrowserStart;
namespace fs = std::filesystem;

// Stand-ins for the browsers and for flatpak: each run records its arguments, each in
// brackets, as one line. The browsers are found only through desktop entries in a data folder
// of the test's own, in a folder whose name holds a blank; flatpak only on PATH.
class FakeBrowsers {
  public:
    FakeBrowsers() {
        const std::string recorder =
            "#!/bin/sh\nline=''\nfor argument in \"$@\"; do line=\"$line[$argument]\"; done\n"
            "printf '%s\\n' \"$line\" >> '" +
            record().string() + "'\n";
        const fs::path browser = m_folder.write("bin folder/fake browser", recorder);
        const fs::path flatpak = m_folder.write("path/flatpak", recorder);
        for (const fs::path& script : {browser, flatpak}) {
            fs::permissions(script, fs::perms::owner_all);
        }
        std::string quoted = "\"";
        quoted += browser.string();
        quoted += '"';
        entry("fake-firefox.desktop", "Exec=" + quoted + " firefox %u");
        entry("fake-chromium.desktop", "Exec=" + quoted + " chromium %U");
        entry("broken.desktop", "Exec=" + (m_folder.path() / "no-such-program").string() + " %u");
        entry("hidden.desktop", "Exec=" + quoted + " hidden %u\nHidden=true");
        m_variables.set("XDG_DATA_HOME", (m_folder.path() / "data").string());
        m_variables.set("XDG_DATA_DIRS", m_folder.makeFolder("no entries").string());
        m_variables.set("PATH", (m_folder.path() / "path").string() + ":/usr/bin:/bin");
    }

    void withoutFlatpak() { m_variables.set("PATH", m_folder.makeFolder("empty").string()); }

    std::vector<std::string> waitForLines(size_t count) const {
        return test::recordedLines(record(), count);
    }

    std::string profileFolder() const { return (m_folder.path() / "profiles/abc.Work").string(); }

    fs::path record() const { return m_folder.path() / "record.txt"; }

  private:
    void entry(const std::string& name, const std::string& exec) const {
        m_folder.write("data/applications/" + name,
                       "[Desktop Entry]\nType=Application\nName=Fake\n" + exec + "\n");
    }

    test::TempFolder m_folder;
    test::ScopedVariables m_variables;
};

BrowserLaunch launchOf(BrowserFamily family, std::vector<std::u16string> entries,
                       std::u16string flatpak = {}) {
    BrowserLaunch launch;
    launch.browser = u"Firefox";
    launch.family = family;
    launch.profileName = u"Work Profile";
    launch.profileFolderName = u"Profile 1";
    launch.desktopEntries = std::move(entries);
    launch.flatpakAppId = std::move(flatpak);
    return launch;
}

constexpr const char16_t* kAddress = u"https://daily.example/a b?q=1&r=$(touch x)";
constexpr const char* kRecorded = "[https://daily.example/a b?q=1&r=$(touch x)]";

// Each family is started by the first of its entries that can start, with the Exec's own
// arguments, then the profile's options, then the address; a Flatpak profile through flatpak.
TEST(DesktopEntryBrowserOpener, StartsTheBrowsersProgramWithTheProfileAndTheAddress) {
    FakeBrowsers browsers;
    BrowserLaunch unlisted = launchOf(BrowserFamily::Firefox, {u"fake-firefox.desktop"});
    unlisted.listedInProfilesIni = false;
    unlisted.profileFolder = test::toProgramPath(browsers.profileFolder());
    const test::ExpectedStart starts[] = {
        {launchOf(BrowserFamily::Firefox, {u"missing.desktop", u"hidden.desktop", u"broken.desktop",
                                           u"fake-firefox.desktop"}),
         std::string("[firefox][-P][Work Profile]") + kRecorded},
        {unlisted, "[firefox][--profile][" + browsers.profileFolder() + "]" + kRecorded},
        {launchOf(BrowserFamily::Chromium, {u"fake-chromium.desktop", u"fake-firefox.desktop"}),
         std::string("[chromium][--profile-directory=Profile 1][--]") + kRecorded},
        {launchOf(BrowserFamily::Firefox, {u"fake-chromium.desktop"}, u"org.mozilla.firefox"),
         std::string("[run][org.mozilla.firefox][-P][Work Profile]") + kRecorded},
        {launchOf(BrowserFamily::Chromium, {}, u"org.chromium.Chromium"),
         std::string("[run][org.chromium.Chromium][--profile-directory=Profile 1][--]") +
             kRecorded},
    };
    platform::DesktopEntryBrowserOpener opener;
    test::expectStartedInTurn(opener, kAddress, starts, browsers.record());
}

// A text that is no browser address starts nothing; a browser none of whose entries can start
// (missing, hidden, naming a missing program), or a Flatpak without flatpak, is not started.
TEST(DesktopEntryBrowserOpener, StartsNothingForOtherTextsOrMissingPrograms) {
    FakeBrowsers browsers;
    platform::DesktopEntryBrowserOpener opener;
    const BrowserLaunch firefox = launchOf(BrowserFamily::Firefox, {u"fake-firefox.desktop"});
    const BrowserLaunch chromium = launchOf(BrowserFamily::Chromium, {u"fake-chromium.desktop"});
    for (const std::u16string& text :
         {std::u16string(u"-P"), std::u16string(u"--headless"),
          std::u16string(u"--profile-directory=Other"), std::u16string(u"-https://x.example/"),
          std::u16string(u"https://x.example/\n--headless"), std::u16string(u"<not found>"),
          std::u16string(u"/home/me/page.html"), std::u16string(u"mailto:me@example.org")}) {
        SCOPED_TRACE(test::u8(text));
        EXPECT_EQ(opener.open(firefox, text), BrowserStart::NotForBrowser);
        EXPECT_EQ(opener.open(chromium, text), BrowserStart::NotForBrowser);
    }
    const BrowserLaunch missing = launchOf(
        BrowserFamily::Firefox, {u"missing.desktop", u"hidden.desktop", u"broken.desktop"});
    EXPECT_EQ(opener.open(missing, kAddress), BrowserStart::NotStarted);
    EXPECT_EQ(opener.open(launchOf(BrowserFamily::Firefox, {}), kAddress),
              BrowserStart::NotStarted);

    // Whatever the texts had started would have run before this last address.
    EXPECT_EQ(opener.open(firefox, u"https://last.example/"), BrowserStart::Started);
    EXPECT_EQ(browsers.waitForLines(1),
              std::vector<std::string>{"[firefox][-P][Work Profile][https://last.example/]"});

    browsers.withoutFlatpak();
    const BrowserLaunch flatpak = launchOf(BrowserFamily::Firefox, {}, u"org.mozilla.firefox");
    EXPECT_EQ(opener.open(flatpak, kAddress), BrowserStart::NotStarted);
}

// The window's launch hands the desktop's opener whatever its browser does not take, and logs a
// browser that cannot be started.
TEST(OpenInSource, FallsBackToTheDesktopsOpener) {
    FakeBrowsers browsers;
    const test::DebugLogCapture log;
    platform::DesktopEntryBrowserOpener opener;
    const BrowserLaunch missing = launchOf(BrowserFamily::Firefox, {u"broken.desktop"});
    const BrowserLaunch firefox = launchOf(BrowserFamily::Firefox, {u"fake-firefox.desktop"});
    const struct {
        const BrowserLaunch& launch;
        std::u16string URL;
        bool opensOnTheDesktop;
        bool logged;
    } cases[] = {
        {firefox, u"https://daily.example/", false, false},
        {missing, u"https://daily.example/", true, true},
        {firefox, u"-P", true, false},
        {firefox, u"/home/me/page.html", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::u8(c.URL));
        test::RecordingOpener desktop;
        const size_t linesBefore = log.lines().size();
        openInSource(&opener, &desktop, c.launch, c.URL);
        EXPECT_EQ(desktop.opened, c.opensOnTheDesktop ? std::vector<std::u16string>{c.URL}
                                                      : std::vector<std::u16string>{});
        const std::vector<std::string> lines = log.lines();
        const std::vector<std::string> added(lines.begin() + linesBefore, lines.end());
        EXPECT_EQ(added, c.logged ? std::vector<std::string>{"! Browser not started: Firefox"}
                                  : std::vector<std::string>{});
    }
    EXPECT_EQ(browsers.waitForLines(1),
              std::vector<std::string>{"[firefox][-P][Work Profile][https://daily.example/]"});
}

}  // namespace
}  // namespace wendrel
