#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>

#include "actions/bookmark_launch.h"
#include "platform/address_opener.h"
#include "platform/browser_opener.h"
#include "settings/search_settings.h"

namespace wendrel {

class KnownProfiles;  // sources/known_profiles.h

// What the desktop's searches may do besides searching.
struct DesktopActions {
    platform::AddressOpener* opener = nullptr;  // not owned; outlives the searches
    // Opens a browser store's bookmark in its own browser; none leaves it to the opener.
    platform::BrowserOpener* browsers = nullptr;  // not owned; outlives the searches
    // The browsers' profiles the launches open in; none, no bookmark opens in its browser.
    KnownProfiles* profiles = nullptr;  // not owned; outlives the searches
    // True while the settings open a browser store's bookmark in its own browser.
    std::function<bool()> openInSource{};
    // Empties the clipboard and puts the text on it, as "+" in the result list does.
    std::function<void(std::u16string_view text)> copyToClipboard{};
    // Brings the main window forward with the text typed into its search bar and searched.
    std::function<void(const std::u16string& text)> launchSearch{};
    // Runs for every call the desktop makes, before it is answered.
    std::function<void()> called{};
    // The settings a search takes, as they stand at the question; without it, the defaults.
    std::function<SearchSettings()> searchSettings{};
    // True while the debug log is on.
    std::function<bool()> logOn{};
    // True while the results show their icons; without it, none are sent.
    std::function<bool()> showIcons{};

    SearchSettings settingsNow() const {
        return searchSettings ? searchSettings() : SearchSettings{};
    }
    bool logOnNow() const { return logOn && logOn(); }
    // How a found bookmark opens as the settings stand now.
    BookmarkOpeners openersNow() const;
    bool showIconsNow() const { return showIcons && showIcons(); }
};

// A desktop question is searched only within these bounds, so that its size costs no more than
// the question itself: more terms, or a longer one, are answered with nothing.
inline constexpr qsizetype kMostTerms = 64;
inline constexpr qsizetype kLongestTerm = 1024;

// The text the desktop's terms make: the terms joined by one blank.
std::u16string joinedTerms(const QStringList& terms);

// True when the terms are within the bounds a desktop question may ask.
bool withinBounds(const QStringList& terms);

// The text to search for the terms: as Enter does, a typed command is no text to search, so
// it finds nothing, as do terms beyond the bounds; a desktop's search field never changes a
// setting.
std::u16string searchTextOf(const QStringList& terms);

// The line the desktop shows below a result: a browser store's bookmark's browser, profile and
// folder ("Firefox · Work · Toolbar"), any other bookmark's address.
std::u16string subtextOf(const Bookmark& bookmark);

// The program's text as the bus carries it.
QString qtText(std::u16string_view text);

}  // namespace wendrel
