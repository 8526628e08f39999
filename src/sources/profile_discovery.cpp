#include "sources/profile_discovery.h"

#include <optional>
#include <set>
#include <utility>

#include "diag/log_messages.h"
#include "platform/file_identity.h"
#include "sources/chromium_profiles.h"
#include "sources/firefox_profiles.h"

namespace wendrel {

namespace {

std::u16string joined(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    path += u'\\';
    path += name;
    return path;
}

std::u16string_view lastPart(std::u16string_view folder) {
    return folder.substr(folder.find_last_of(u'\\') + 1);
}

// The <id> of a folder below the home's .var\app\<id>, where Flatpak keeps an app's files.
std::u16string flatpakAppIdOf(std::u16string_view folder, const BrowserFolders& folders) {
    if (folders.system != platform::DesktopSystem::Linux || folders.home.empty()) {
        return {};
    }
    const std::u16string apps = folders.home + u"\\.var\\app\\";
    if (!folder.starts_with(apps)) {
        return {};
    }
    const std::u16string_view rest = folder.substr(apps.size());
    return std::u16string(rest.substr(0, rest.find(u'\\')));
}

// A profile as its browser's file names it, before its folder is looked at.
struct NamedProfile {
    std::u16string name;
    std::u16string folder;
    bool listed = false;
};

std::vector<NamedProfile> firefoxProfiles(const std::u16string& folder, DiscoveryInputs& inputs) {
    inputs.noteRead(joined(folder, u"profiles.ini"));
    std::vector<NamedProfile> named;
    for (IniProfile& profile : firefoxProfilesIn(folder)) {
        named.push_back({std::move(profile.name), std::move(profile.folder), profile.listed});
    }
    return named;
}

// Without a "Local State" that lists a profile, the browser starts its "Default" one.
std::vector<NamedProfile> chromiumProfiles(const std::u16string& userData,
                                           DiscoveryInputs& inputs) {
    inputs.noteRead(joined(userData, u"Local State"));
    std::vector<NamedProfile> named;
    for (LocalStateProfile& profile : chromiumProfilesIn(userData)) {
        named.push_back({std::move(profile.name), joined(userData, profile.folderName), true});
    }
    if (named.empty()) {
        named.push_back({u"Default", joined(userData, u"Default"), false});
    }
    return named;
}

std::vector<NamedProfile> profilesIn(ProfileLayout layout, const std::u16string& folder,
                                     DiscoveryInputs& inputs) {
    switch (layout) {
        case ProfileLayout::FirefoxProfilesIni:
            return firefoxProfiles(folder, inputs);
        case ProfileLayout::ChromiumLocalState:
            return chromiumProfiles(folder, inputs);
        default:
            return {{std::u16string(lastPart(folder)), folder, false}};
    }
}

bool isFile(std::u16string_view path, DiscoveryInputs& inputs) {
    inputs.noteExists(path);
    const std::optional<platform::FileIdentity> file = platform::fileIdentity(path);
    return file && !file->isFolder;
}

// A profile's stores in the order of their kinds. Account bookmarks that the browser keeps
// only encrypted are listed as a store that cannot be read, so that the user learns of them.
std::vector<ProfileStore> storesOf(ProfileLayout layout, std::u16string_view folder,
                                   DiscoveryInputs& inputs) {
    using enum ProfileStoreKind;
    std::vector<ProfileStore> stores;
    const auto take = [&](ProfileStoreKind kind, std::u16string_view file) {
        std::u16string path = joined(folder, file);
        if (!isFile(path, inputs)) {
            return false;
        }
        const std::u16string_view why =
            kind == EncryptedAccountBookmarks ? msg::kStoreEncrypted : std::u16string_view();
        stores.push_back({0, kind, std::move(path), why});
        return true;
    };
    if (layout == ProfileLayout::FirefoxProfilesIni) {
        take(Places, u"places.sqlite");
        return stores;
    }
    take(Bookmarks, u"Bookmarks");
    if (!take(AccountBookmarks, u"AccountBookmarks")) {
        take(EncryptedAccountBookmarks, u"EncryptedAccountBookmarks");
    }
    return stores;
}

// Finds the profiles of one of a browser's folders into found.
class ProfileFinder {
  public:
    ProfileFinder(const BrowserFolders& folders, DiscoveryInputs& inputs, FoundProfiles& found)
        : m_folders(folders), m_inputs(inputs), m_found(found) {}

    void findIn(const Browser& browser, const std::u16string& folder) {
        m_inputs.noteExists(folder);
        const std::optional<platform::FileIdentity> there = platform::fileIdentity(folder);
        if (!there || !there->isFolder) {
            return;
        }
        for (NamedProfile& named : profilesIn(browser.layout, folder, m_inputs)) {
            add(browser, std::move(named));
        }
    }

  private:
    void add(const Browser& browser, NamedProfile named) {
        m_inputs.noteExists(named.folder);
        const std::optional<platform::FileIdentity> there = platform::fileIdentity(named.folder);
        if (!there || !there->isFolder || !m_seen.insert({there->device, there->index}).second) {
            return;
        }
        std::vector<ProfileStore> stores = storesOf(browser.layout, named.folder, m_inputs);
        if (stores.empty()) {
            return;
        }
        for (ProfileStore& store : stores) {
            store.profile = m_found.profiles.size();
            m_found.stores.push_back(std::move(store));
        }
        BrowserProfile profile{&browser,     std::move(named.name),
                               named.folder, std::u16string(lastPart(named.folder)),
                               named.listed, flatpakAppIdOf(named.folder, m_folders)};
        m_found.profiles.push_back(std::move(profile));
    }

    const BrowserFolders& m_folders;
    DiscoveryInputs& m_inputs;
    FoundProfiles& m_found;
    std::set<std::pair<uint64_t, uint64_t>> m_seen;  // the profile folders' identities
};

}  // namespace

FoundProfiles findProfiles(const BrowserFolders& folders, DiscoveryInputs& inputs) {
    FoundProfiles found;
    ProfileFinder finder(folders, inputs, found);
    for (const Browser& browser : kBrowsers) {
        for (const BrowserFolder& place : browser.folders) {
            if (const std::u16string folder = folderOf(place, folders); !folder.empty()) {
                finder.findIn(browser, folder);
            }
        }
    }
    return found;
}

}  // namespace wendrel
