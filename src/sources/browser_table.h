#pragma once

#include <array>
#include <string_view>

#include "platform/user_folders.h"
#include "sources/store_format.h"

// Every browser that discovery knows, as data: where each keeps its profiles on each system,
// how the profiles are laid out, which desktop files and ProgIds name it as the default
// browser, and which location its store goes to. Paths are the program's own path text below
// the folder named; a channel that keeps profiles of its own is a row of its own, while
// Firefox's Developer Edition and Nightly share Firefox's profiles.ini and so its row.
namespace wendrel {

// How a browser's folder holds its stores.
enum class ProfileLayout {
    FirefoxProfilesIni,  // a "profiles.ini" naming profile folders, each with its places.sqlite
    ChromiumLocalState,  // "Local State" naming profile folders, each with its "Bookmarks"
    ChromiumFolder,      // the folder is the profile: its own "Bookmarks" (today's Opera)
};

// The folder a browser's path is below.
enum class BaseFolder {
    Home,       // the home folder (Linux: $HOME, with its Flatpak and Snap folders)
    Config,     // Linux: $XDG_CONFIG_HOME; Windows: %APPDATA%
    LocalData,  // Windows: %LOCALAPPDATA%
};

struct BrowserFolder {
    platform::DesktopSystem system;
    BaseFolder base;
    std::u16string_view path;
};

struct Browser {
    std::u16string_view name;
    ProfileLayout layout;
    StoreSlot slot;
    std::array<BrowserFolder, 6> folders;             // in the order they are looked at
    std::array<std::u16string_view, 7> desktopFiles;  // Linux: the .desktop files' names
    std::array<std::u16string_view, 2> progIds;       // Windows: how its https ProgIds begin
    std::u16string_view appPathsName = {};  // Windows: its App Paths name, where no other shares it
};

namespace browser_table {

using enum platform::DesktopSystem;
using enum BaseFolder;
using enum ProfileLayout;
using enum StoreSlot;

// clang-format off
inline constexpr Browser kAll[] = {
    {u"Firefox", FirefoxProfilesIni, Netscape,
     {{{Linux, Home, u".mozilla\\firefox"},
       {Linux, Config, u"mozilla\\firefox"},
       {Linux, Home, u".var\\app\\org.mozilla.firefox\\.mozilla\\firefox"},
       {Linux, Home, u"snap\\firefox\\common\\.mozilla\\firefox"},
       {Windows, Config, u"Mozilla\\Firefox"}}},
     {u"firefox.desktop", u"firefox-esr.desktop", u"org.mozilla.firefox.desktop",
      u"firefox_firefox.desktop", u"firefox-developer-edition.desktop",
      u"firefoxdeveloperedition.desktop", u"firefox-nightly.desktop"},
     {u"FirefoxURL", u"FirefoxHTML"}, u"firefox.exe"},
    {u"LibreWolf", FirefoxProfilesIni, Netscape,
     {{{Linux, Home, u".librewolf"},
       {Linux, Config, u"librewolf\\librewolf"},
       {Linux, Home, u".var\\app\\io.gitlab.librewolf-community\\.librewolf"},
       {Windows, Config, u"librewolf"}}},
     {u"librewolf.desktop", u"io.gitlab.librewolf-community.desktop"},
     {u"LibreWolfURL", u"LibreWolfHTML"}, u"librewolf.exe"},
    {u"Floorp", FirefoxProfilesIni, Netscape,
     {{{Linux, Home, u".floorp"},
       {Linux, Home, u".var\\app\\one.ablaze.floorp\\.floorp"},
       {Windows, Config, u"Floorp"}}},
     {u"floorp.desktop", u"one.ablaze.floorp.desktop"},
     {u"FloorpURL", u"FloorpHTML"}, u"floorp.exe"},
    {u"Waterfox", FirefoxProfilesIni, Netscape,
     {{{Linux, Home, u".waterfox"},
       {Linux, Home, u".var\\app\\net.waterfox.waterfox\\.waterfox"},
       {Windows, Config, u"Waterfox"}}},
     {u"waterfox.desktop", u"net.waterfox.waterfox.desktop"},
     {u"WaterfoxURL", u"WaterfoxHTML"}, u"waterfox.exe"},
    {u"Zen", FirefoxProfilesIni, Netscape,
     {{{Linux, Home, u".zen"},
       {Linux, Home, u".var\\app\\app.zen_browser.zen\\.zen"},
       {Windows, Config, u"zen"}}},
     {u"zen.desktop", u"zen-browser.desktop", u"app.zen_browser.zen.desktop"},
     {u"ZenURL", u"ZenHTML"}, u"zen.exe"},
    {u"Chrome", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"google-chrome"},
       {Linux, Home, u".var\\app\\com.google.Chrome\\config\\google-chrome"},
       {Windows, LocalData, u"Google\\Chrome\\User Data"}}},
     {u"google-chrome.desktop", u"com.google.Chrome.desktop"},
     {u"ChromeHTML"}, u"chrome.exe"},
    {u"Chrome Beta", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"google-chrome-beta"},
       {Windows, LocalData, u"Google\\Chrome Beta\\User Data"}}},
     {u"google-chrome-beta.desktop"},
     {u"ChromeBHTML"}},
    {u"Chrome Unstable", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"google-chrome-unstable"},
       {Windows, LocalData, u"Google\\Chrome Dev\\User Data"},
       {Windows, LocalData, u"Google\\Chrome SxS\\User Data"}}},
     {u"google-chrome-unstable.desktop"},
     {u"ChromeDHTML", u"ChromeSSHTM"}},
    {u"Chromium", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"chromium"},
       {Linux, Home, u".var\\app\\org.chromium.Chromium\\config\\chromium"},
       {Linux, Home, u"snap\\chromium\\common\\chromium"},
       {Windows, LocalData, u"Chromium\\User Data"}}},
     {u"chromium.desktop", u"chromium-browser.desktop", u"org.chromium.Chromium.desktop",
      u"chromium_chromium.desktop"},
     {u"ChromiumHTM"}},
    {u"Brave", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"BraveSoftware\\Brave-Browser"},
       {Linux, Home, u".var\\app\\com.brave.Browser\\config\\BraveSoftware\\Brave-Browser"},
       {Linux, Home, u"snap\\brave\\current\\.config\\BraveSoftware\\Brave-Browser"},
       {Windows, LocalData, u"BraveSoftware\\Brave-Browser\\User Data"}}},
     {u"brave-browser.desktop", u"com.brave.Browser.desktop", u"brave_brave.desktop"},
     {u"BraveHTML"}, u"brave.exe"},
    {u"Edge", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"microsoft-edge"},
       {Linux, Home, u".var\\app\\com.microsoft.Edge\\config\\microsoft-edge"},
       {Windows, LocalData, u"Microsoft\\Edge\\User Data"}}},
     {u"microsoft-edge.desktop", u"com.microsoft.Edge.desktop"},
     {u"MSEdgeHTM"}, u"msedge.exe"},
    {u"Edge Beta", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"microsoft-edge-beta"},
       {Windows, LocalData, u"Microsoft\\Edge Beta\\User Data"}}},
     {u"microsoft-edge-beta.desktop"},
     {u"MSEdgeBHTML"}},
    {u"Edge Dev", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"microsoft-edge-dev"},
       {Windows, LocalData, u"Microsoft\\Edge Dev\\User Data"}}},
     {u"microsoft-edge-dev.desktop"},
     {u"MSEdgeDHTML"}},
    {u"Vivaldi", ChromiumLocalState, Netscape,
     {{{Linux, Config, u"vivaldi"},
       {Linux, Home, u".var\\app\\com.vivaldi.Vivaldi\\config\\vivaldi"},
       {Linux, Home, u"snap\\vivaldi\\current\\.config\\vivaldi"},
       {Windows, LocalData, u"Vivaldi\\User Data"}}},
     {u"vivaldi-stable.desktop", u"vivaldi.desktop", u"com.vivaldi.Vivaldi.desktop",
      u"vivaldi_vivaldi-stable.desktop"},
     {u"VivaldiHTM"}, u"vivaldi.exe"},
    {u"Opera", ChromiumFolder, Opera,
     {{{Linux, Config, u"opera"},
       {Linux, Home, u".var\\app\\com.opera.Opera\\config\\opera"},
       {Linux, Home, u"snap\\opera\\current\\.config\\opera"},
       {Windows, Config, u"Opera Software\\Opera Stable\\Default"},
       {Windows, Config, u"Opera Software\\Opera Stable"}}},
     {u"opera.desktop", u"com.opera.Opera.desktop", u"opera_opera.desktop"},
     {u"OperaStable"}, u"opera.exe"},
};
// clang-format on

}  // namespace browser_table

// The browsers in the order they are looked for: the Firefox family, then the Chromium family,
// then Opera.
inline constexpr const auto& kBrowsers = browser_table::kAll;

}  // namespace wendrel
