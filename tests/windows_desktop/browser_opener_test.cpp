#include "platform/browser_opener.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/recorded_starts.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

using platform::BrowserFamily;
using platform::BrowserLaunch;
using platform::BrowserStart;
namespace fs = std::filesystem;

constexpr const wchar_t* kClients = L"SOFTWARE\\Clients\\StartMenuInternet\\";
constexpr const wchar_t* kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

void setText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// Copies of a stand-in browser that records its command line, registered in the test's own
// Wine prefix as browsers are: StartMenuInternet entries in both roots (one a decoy of another
// browser, one naming a program that is gone) and an App Paths entry. Removed afterwards.
class RegisteredBrowsers {
  public:
    RegisteredBrowsers() {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const fs::path fake = fs::path(self).parent_path() / "wendrel-fake-browser.exe";
        const auto copy = [&](const std::string& relative) {
            const fs::path to = m_folder.path() / relative;
            fs::create_directories(to.parent_path());
            fs::copy_file(fake, to);
            return to.wstring();
        };
        const std::wstring firefox = copy("Mozilla Firefox/firefox.exe");
        const std::wstring beta = copy("Google/Chrome Beta/Application/chrome.exe");
        const std::wstring brave = copy("Brave Software/brave.exe");
        const std::wstring decoy = copy("Other/firefox.exe");
        client(HKEY_CURRENT_USER, L"Decoy", L"OtherURL", L"\"" + decoy + L"\"");
        client(HKEY_CURRENT_USER, L"Firefox-308046B0AF4A39CB", L"FirefoxURL-308046B0AF4A39CB",
               L"\"" + firefox + L"\"");
        // Unquoted, with a blank in its path and an option after it.
        client(HKEY_LOCAL_MACHINE, L"Google Chrome Beta", L"ChromeBHTML", beta + L" --flag");
        client(HKEY_LOCAL_MACHINE, L"LibreWolf", L"LibreWolfHTM",
               L"\"" + (m_folder.path() / "gone/librewolf.exe").wstring() + L"\"");
        setText(HKEY_CURRENT_USER, std::wstring(kAppPaths) + L"brave.exe", nullptr, brave);
        SetEnvironmentVariableW(L"WENDREL_BROWSER_RECORD", record().wstring().c_str());
    }
    RegisteredBrowsers(const RegisteredBrowsers&) = delete;
    RegisteredBrowsers& operator=(const RegisteredBrowsers&) = delete;
    ~RegisteredBrowsers() {
        for (const auto& [root, key] : m_keys) {
            RegDeleteTreeW(root, key.c_str());
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kAppPaths) + L"brave.exe").c_str());
        SetEnvironmentVariableW(L"WENDREL_BROWSER_RECORD", nullptr);
    }

    std::vector<std::string> waitForLines(size_t count) const {
        return test::recordedLines(record(), count);
    }

    fs::path record() const { return m_folder.path() / "record.txt"; }

  private:
    void client(HKEY root, const std::wstring& name, const std::wstring& progId,
                const std::wstring& command) {
        const std::wstring key = kClients + name;
        m_keys.emplace_back(root, key);
        setText(root, key + L"\\Capabilities\\URLAssociations", L"https", progId);
        setText(root, key + L"\\shell\\open\\command", nullptr, command);
    }

    test::TempFolder m_folder;
    std::vector<std::pair<HKEY, std::wstring>> m_keys;
};

BrowserLaunch launchOf(BrowserFamily family, std::vector<std::u16string> progIds,
                       std::u16string appPaths) {
    BrowserLaunch launch;
    launch.family = family;
    launch.profileName = u"Work Profile";
    launch.profileFolder = u"C:\\Users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\abc.Work";
    launch.profileFolderName = u"Profile 1";
    launch.progIds = std::move(progIds);
    launch.appPathsName = std::move(appPaths);
    return launch;
}

// A blank, a quote and backslashes before a quote and at the end: quoted so that the browser
// reads the address back whole.
constexpr const char16_t* kAddress = u"https://daily.example/a b\\\"q\\\\";
constexpr const char* kRecorded = "[https://daily.example/a b\\\"q\\\\]";

TEST(RegisteredBrowserOpener, StartsTheRegisteredProgramWithTheProfileAndTheAddress) {
    RegisteredBrowsers browsers;
    BrowserLaunch unlisted =
        launchOf(BrowserFamily::Firefox, {u"FirefoxURL", u"FirefoxHTML"}, u"firefox.exe");
    unlisted.listedInProfilesIni = false;
    const test::ExpectedStart starts[] = {
        {launchOf(BrowserFamily::Firefox, {u"FirefoxURL", u"FirefoxHTML"}, u"firefox.exe"),
         std::string("[firefox.exe][-P][Work Profile]") + kRecorded},
        {unlisted,
         "[firefox.exe][--profile][C:\\Users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\"
         "abc.Work]" +
             std::string(kRecorded)},
        {launchOf(BrowserFamily::Chromium, {u"ChromeBHTML"}, u""),
         std::string("[chrome.exe][--profile-directory=Profile 1][--]") + kRecorded},
        {launchOf(BrowserFamily::Chromium, {u"BraveHTML"}, u"brave.exe"),
         std::string("[brave.exe][--profile-directory=Profile 1][--]") + kRecorded},
    };
    platform::RegisteredBrowserOpener opener;
    test::expectStartedInTurn(opener, kAddress, starts, browsers.record());
}

TEST(RegisteredBrowserOpener, StartsNothingForOtherTextsOrMissingPrograms) {
    RegisteredBrowsers browsers;
    platform::RegisteredBrowserOpener opener;
    const BrowserLaunch firefox =
        launchOf(BrowserFamily::Firefox, {u"FirefoxURL", u"FirefoxHTML"}, u"firefox.exe");
    for (const std::u16string& text :
         {std::u16string(u"-P"), std::u16string(u"/safe-mode"), std::u16string(u"--headless"),
          std::u16string(u"https://x.example/\r\n-P"), std::u16string(u"<not found>"),
          std::u16string(u"C:\\page.html"), std::u16string(u"mailto:me@example.org")}) {
        SCOPED_TRACE(test::u8(text));
        EXPECT_EQ(opener.open(firefox, text), BrowserStart::NotForBrowser);
    }
    const BrowserLaunch gone =
        launchOf(BrowserFamily::Firefox, {u"LibreWolfURL", u"LibreWolfHTML"}, u"librewolf.exe");
    EXPECT_EQ(opener.open(gone, kAddress), BrowserStart::NotStarted);
    EXPECT_EQ(
        opener.open(launchOf(BrowserFamily::Chromium, {u"VivaldiHTM"}, u"vivaldi.exe"), kAddress),
        BrowserStart::NotStarted);

    // Whatever the texts had started would have run before this last address.
    EXPECT_EQ(opener.open(firefox, u"https://last.example/"), BrowserStart::Started);
    EXPECT_EQ(browsers.waitForLines(1),
              std::vector<std::string>{"[firefox.exe][-P][Work Profile][https://last.example/]"});
}

}  // namespace
}  // namespace wendrel
