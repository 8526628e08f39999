#include "sources/firefox_profiles.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bookmarks/file_reading.h"
#include "platform/input_file.h"

namespace wendrel {

namespace {

struct IniSection {
    std::u16string_view name;
    std::vector<std::pair<std::u16string_view, std::u16string_view>> values;

    // Keys are compared exactly, case included, and the first of several equal keys wins. An empty
    // optional means the key is absent, which differs from a key with an empty value.
    std::optional<std::u16string_view> value(std::u16string_view key) const {
        for (const auto& [k, v] : values) {
            if (k == key) {
                return v;
            }
        }
        return std::nullopt;
    }
};

std::u16string_view trimmed(std::u16string_view text) {
    const size_t first = text.find_first_not_of(u" \t\r");
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u" \t\r") - first + 1);
}

std::vector<IniSection> iniSections(std::u16string_view ini) {
    std::vector<IniSection> sections;
    while (!ini.empty()) {
        const size_t end = ini.find(u'\n');
        const std::u16string_view line = trimmed(ini.substr(0, end));
        // The last line may lack a line feed; then the whole rest is removed, which ends the loop.
        ini.remove_prefix(end == std::u16string_view::npos ? ini.size() : end + 1);
        if (line.starts_with(u'[') && line.ends_with(u']')) {
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (const size_t equals = line.find(u'=');
                   equals != std::u16string_view::npos && !sections.empty()) {
            sections.back().values.emplace_back(trimmed(line.substr(0, equals)),
                                                trimmed(line.substr(equals + 1)));
        }
    }
    return sections;
}

// Firefox writes "/" in its paths; the program's path text separates folders with "\".
std::u16string resolved(std::u16string_view path, bool relative, std::u16string_view iniFolder) {
    std::u16string folder = relative ? std::u16string(iniFolder) + u'\\' : std::u16string();
    folder += path;
    std::replace(folder.begin(), folder.end(), u'/', u'\\');
    return folder;
}

// A profile's folder; its path is relative unless the section says IsRelative=0.
std::u16string profileFolder(const IniSection& profile, std::u16string_view iniFolder) {
    // A missing IsRelative compares unequal to "0" and so counts as relative. With the folder
    // "C:\F", the path "Profiles/a" becomes "C:\F\Profiles\a".
    return resolved(profile.value(u"Path").value_or(u""), profile.value(u"IsRelative") != u"0",
                    iniFolder);
}

// A path that Firefox wrote whole: a Linux one from the root, a Windows one from a drive.
bool isAbsolute(std::u16string_view path) {
    return path.starts_with(u'/') || path.starts_with(u'\\') ||
           (path.size() > 1 && path[1] == u':');
}

std::u16string_view lastPart(std::u16string_view folder) {
    return folder.substr(folder.find_last_of(u'\\') + 1);
}

// An [Install...] section names its profile by the path that profile's section holds.
std::u16string installedProfileFolder(std::u16string_view path,
                                      const std::vector<const IniSection*>& profiles,
                                      std::u16string_view iniFolder) {
    for (const IniSection* profile : profiles) {
        if (profile->value(u"Path") == path) {
            return profileFolder(*profile, iniFolder);
        }
    }
    return resolved(path, !isAbsolute(path), iniFolder);
}

}  // namespace

std::optional<std::u16string> defaultProfileFolder(std::u16string_view ini,
                                                   std::u16string_view iniFolder) {
    const std::vector<IniSection> sections = iniSections(ini);
    // These pointers reach into the sections vector, which is const here, so nothing can move its
    // elements while they are used.
    std::vector<const IniSection*> profiles;
    for (const IniSection& section : sections) {
        if (section.name.starts_with(u"Profile") && section.value(u"Path")) {
            profiles.push_back(&section);
        }
    }
    // The order of precedence is an install section's non-empty Default, then a profile marked
    // Default=1, then a sole profile. Within the first two, the earliest in the text wins.
    for (const IniSection& section : sections) {
        if (section.name.starts_with(u"Install")) {
            if (const auto path = section.value(u"Default"); path && !path->empty()) {
                return installedProfileFolder(*path, profiles, iniFolder);
            }
        }
    }
    for (const IniSection* profile : profiles) {
        if (profile->value(u"Default") == u"1") {
            return profileFolder(*profile, iniFolder);
        }
    }
    // Firefox itself starts the one profile there is, whether or not it is marked.
    if (profiles.size() == 1) {
        return profileFolder(*profiles.front(), iniFolder);
    }
    return std::nullopt;
}

std::vector<std::u16string> profileFolders(std::u16string_view ini, std::u16string_view iniFolder) {
    std::vector<std::u16string> folders;
    // A set, so that a file naming many thousands of profiles costs no square of their count.
    std::unordered_set<std::u16string> seen;
    if (std::optional<std::u16string> first = defaultProfileFolder(ini, iniFolder)) {
        seen.insert(*first);
        folders.push_back(std::move(*first));
    }
    for (const IniSection& section : iniSections(ini)) {
        if (!section.name.starts_with(u"Profile") || !section.value(u"Path")) {
            continue;
        }
        if (std::u16string folder = profileFolder(section, iniFolder); seen.insert(folder).second) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::vector<IniProfile> iniProfiles(std::u16string_view ini, std::u16string_view iniFolder) {
    const std::vector<IniSection> sections = iniSections(ini);
    std::vector<const IniSection*> profiles;
    for (const IniSection& section : sections) {
        if (section.name.starts_with(u"Profile") && section.value(u"Path")) {
            profiles.push_back(&section);
        }
    }
    std::vector<IniProfile> found;
    std::unordered_set<std::u16string> seen;
    const auto add = [&](std::u16string folder, std::u16string_view name, bool listed) {
        if (found.size() < kMostIniProfiles && !lastPart(folder).empty() &&
            seen.insert(folder).second) {
            const std::u16string_view shown = name.empty() ? lastPart(folder) : name;
            found.push_back({std::u16string(shown), std::move(folder), listed});
        }
    };
    for (const IniSection* profile : profiles) {
        add(profileFolder(*profile, iniFolder), profile->value(u"Name").value_or(u""), true);
    }
    for (const IniSection& section : sections) {
        const auto path = section.value(u"Default");
        if (section.name.starts_with(u"Install") && path && !path->empty()) {
            add(installedProfileFolder(*path, profiles, iniFolder), {}, false);
        }
    }
    return found;
}

namespace {

// profiles.ini is a few kilobytes in life; whatever follows its first megabyte is not read.
constexpr size_t kMaxProfilesFileBytes = size_t{1} << 20;

bool canBeOpened(std::u16string_view path) {
    platform::InputFile file;
    return fnOpenForInput(path, file);
}

}  // namespace

std::vector<IniProfile> firefoxProfilesIn(std::u16string_view folder) {
    const std::optional<std::u16string> ini =
        readFileStart(std::u16string(folder) + u"\\profiles.ini", kMaxProfilesFileBytes);
    return ini ? iniProfiles(*ini, folder) : std::vector<IniProfile>();
}

std::vector<std::u16string> firefoxStoresIn(std::u16string_view folder) {
    const std::optional<std::u16string> ini =
        readFileStart(std::u16string(folder) + u"\\profiles.ini", kMaxProfilesFileBytes);
    if (!ini || !defaultProfileFolder(*ini, folder)) {
        return {};
    }
    std::vector<std::u16string> stores;
    for (const std::u16string& profile : profileFolders(*ini, folder)) {
        std::u16string places = profile + u"\\places.sqlite";
        if (canBeOpened(places)) {
            stores.push_back(std::move(places));
        } else if (stores.empty()) {
            return {};
        }
    }
    return stores;
}

}  // namespace wendrel
