#include "sources/chromium_profiles.h"

#include <simdjson.h>

#include <array>

#include "bookmarks/file_reading.h"
#include "platform/code_page.h"
#include "platform/input_file.h"

namespace wendrel {

namespace {

// Where a browser keeps its profiles: below the configuration folder, below its Flatpak's,
// below the home folder for a Snap (empty where there is none), and on Windows below the local
// application data folder.
struct ChromiumBrowser {
    std::u16string_view configFolder;
    std::u16string_view flatpakApp;
    std::u16string_view snapFolder;
    std::u16string_view localDataFolder;
};

constexpr std::array<ChromiumBrowser, 5> kBrowsers = {{
    {u"google-chrome", u"com.google.Chrome", u"", u"Google\\Chrome\\User Data"},
    {u"chromium", u"org.chromium.Chromium", u"snap\\chromium\\common\\chromium",
     u"Chromium\\User Data"},
    {u"BraveSoftware\\Brave-Browser", u"com.brave.Browser",
     u"snap\\brave\\current\\.config\\BraveSoftware\\Brave-Browser",
     u"BraveSoftware\\Brave-Browser\\User Data"},
    {u"microsoft-edge", u"com.microsoft.Edge", u"", u"Microsoft\\Edge\\User Data"},
    {u"vivaldi", u"com.vivaldi.Vivaldi", u"snap\\vivaldi\\current\\.config\\vivaldi",
     u"Vivaldi\\User Data"},
}};

constexpr std::u16string_view kDefaultProfile = u"Default";
// Local State is a few kilobytes in life; one that its first megabyte does not hold whole names
// no profile, and the default one is taken.
constexpr size_t kMaxLocalStateBytes = size_t{1} << 20;

std::u16string joined(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    path += u'\\';
    path += name;
    return path;
}

bool canBeOpened(std::u16string_view path) {
    platform::InputFile file;
    return fnOpenForInput(path, file);
}

// A name from the browser's own file becomes part of a path: one that could lead out of the
// browser's folder is not taken.
bool isPlainFolderName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(std::u16string_view(u"\\/\0", 3)) == std::u16string_view::npos;
}

std::optional<std::u16string> bookmarksIn(std::u16string_view userData) {
    std::u16string profile(kDefaultProfile);
    if (const std::optional<platform::FileBytes> state =
            readFileStartBytes(joined(userData, u"Local State"), kMaxLocalStateBytes)) {
        profile = lastUsedProfile(state->view());
    }
    std::u16string bookmarks = joined(joined(userData, profile), u"Bookmarks");
    if (!canBeOpened(bookmarks)) {
        return std::nullopt;
    }
    return bookmarks;
}

}  // namespace

std::u16string lastUsedProfile(std::string_view localState) {
    simdjson::dom::parser parser;
    std::string_view name;
    if (parser.parse(localState.data(), localState.size())["profile"]["last_used"].get(name) !=
        simdjson::SUCCESS) {
        return std::u16string(kDefaultProfile);
    }
    std::u16string profile = platform::fromUtf8(name);
    return isPlainFolderName(profile) ? profile : std::u16string(kDefaultProfile);
}

std::optional<std::u16string> findChromiumBookmarks(std::u16string_view home,
                                                    std::u16string_view config,
                                                    std::u16string_view localData) {
    for (const ChromiumBrowser& browser : kBrowsers) {
        std::array<std::u16string, 4> places;
        if (!config.empty()) {
            places[0] = joined(config, browser.configFolder);
        }
        if (!home.empty()) {
            places[1] = joined(joined(joined(home, u".var\\app"), browser.flatpakApp),
                               joined(u"config", browser.configFolder));
            if (!browser.snapFolder.empty()) {
                places[2] = joined(home, browser.snapFolder);
            }
        }
        if (!localData.empty()) {
            places[3] = joined(localData, browser.localDataFolder);
        }
        for (const std::u16string& userData : places) {
            if (userData.empty()) {
                continue;
            }
            if (std::optional<std::u16string> bookmarks = bookmarksIn(userData)) {
                return bookmarks;
            }
        }
    }
    return std::nullopt;
}

}  // namespace wendrel
