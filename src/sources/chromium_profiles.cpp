#include "sources/chromium_profiles.h"

#include <simdjson.h>

#include <algorithm>
#include <unordered_map>

#include "bookmarks/file_reading.h"
#include "platform/code_page.h"
#include "platform/input_file.h"

namespace wendrel {

namespace {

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
    // The length 3 keeps the NUL in the set of refused characters; from the literal alone the set
    // would end before it.
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(std::u16string_view(u"\\/\0", 3)) == std::u16string_view::npos;
}

}  // namespace

std::u16string lastUsedProfile(std::string_view localState) {
    simdjson::dom::parser parser;
    std::string_view name;
    // A parse error or a missing key is carried through the chain of lookups, so this one test
    // covers malformed text, absent keys and a value that is no string.
    if (parser.parse(localState.data(), localState.size())["profile"]["last_used"].get(name) !=
        simdjson::SUCCESS) {
        return std::u16string(kDefaultProfile);
    }
    // The name is a view into the parser's memory, so it is decoded into a string of its own while
    // the parser still lives.
    std::u16string profile = platform::fromUtf8(name);
    return isPlainFolderName(profile) ? profile : std::u16string(kDefaultProfile);
}

std::vector<std::u16string> profileNames(std::string_view localState) {
    // The last used profile goes in first and is then skipped as a duplicate: last used "Profile
    // 1" with the keys "Default" and "Profile 1" gives "Profile 1", "Default".
    std::vector<std::u16string> names{lastUsedProfile(localState)};
    simdjson::dom::parser parser;
    simdjson::dom::object profiles;
    if (parser.parse(localState.data(), localState.size())["profile"]["info_cache"].get(profiles) !=
        simdjson::SUCCESS) {
        return names;
    }
    for (const auto field : profiles) {
        std::u16string name = platform::fromUtf8(field.key);
        if (isPlainFolderName(name) && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::vector<LocalStateProfile> localStateProfiles(std::string_view localState) {
    simdjson::dom::parser parser;
    const simdjson::simdjson_result<simdjson::dom::element> profile =
        parser.parse(localState.data(), localState.size())["profile"];
    simdjson::dom::object cache;
    if (profile["info_cache"].get(cache) != simdjson::SUCCESS) {
        return {};
    }
    // Each folder of the cache by its name, in the cache's order.
    std::vector<LocalStateProfile> listed;
    std::unordered_map<std::u16string, size_t> byFolder;
    for (const auto field : cache) {
        std::u16string folder = platform::fromUtf8(field.key);
        if (listed.size() == kMostLocalStateProfiles || !isPlainFolderName(folder) ||
            byFolder.contains(folder)) {
            continue;
        }
        std::string_view name;
        std::u16string shown = field.value["name"].get(name) == simdjson::SUCCESS
                                   ? platform::fromUtf8(name)
                                   : std::u16string();
        byFolder.emplace(folder, listed.size());
        listed.push_back({folder, shown.empty() ? folder : std::move(shown)});
    }
    // Those the browser's order names first, each once, then the rest as they stood.
    std::vector<LocalStateProfile> ordered;
    std::vector<bool> taken(listed.size(), false);
    simdjson::dom::array order;
    if (profile["profiles_order"].get(order) == simdjson::SUCCESS) {
        for (const auto item : order) {
            std::string_view folder;
            if (item.get(folder) != simdjson::SUCCESS) {
                continue;
            }
            const auto found = byFolder.find(platform::fromUtf8(folder));
            if (found != byFolder.end() && !taken[found->second]) {
                taken[found->second] = true;
                ordered.push_back(listed[found->second]);
            }
        }
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        if (!taken[i]) {
            ordered.push_back(std::move(listed[i]));
        }
    }
    return ordered;
}

std::vector<LocalStateProfile> chromiumProfilesIn(std::u16string_view userData) {
    const std::optional<platform::FileBytes> state =
        readFileStartBytes(joined(userData, u"Local State"), kMaxLocalStateBytes);
    return state ? localStateProfiles(state->view()) : std::vector<LocalStateProfile>();
}

std::vector<std::u16string> chromiumStoresIn(std::u16string_view userData) {
    // Stands when "Local State" cannot be read, so a folder without it is still tried with the
    // default profile.
    std::vector<std::u16string> names{std::u16string(kDefaultProfile)};
    if (const std::optional<platform::FileBytes> state =
            readFileStartBytes(joined(userData, u"Local State"), kMaxLocalStateBytes)) {
        names = profileNames(state->view());
    }
    std::vector<std::u16string> stores;
    for (const std::u16string& name : names) {
        std::u16string bookmarks = joined(joined(userData, name), u"Bookmarks");
        if (canBeOpened(bookmarks)) {
            // stores is empty here only while the first name is being tried, so its failure
            // rejects the whole folder. Once it has succeeded, a later profile that does not open
            // is just left out.
            stores.push_back(std::move(bookmarks));
        } else if (stores.empty()) {
            return {};
        }
    }
    return stores;
}

std::optional<std::u16string> chromiumFolderStore(std::u16string_view folder) {
    std::u16string bookmarks = joined(folder, u"Bookmarks");
    if (!canBeOpened(bookmarks)) {
        return std::nullopt;
    }
    return bookmarks;
}

}  // namespace wendrel
