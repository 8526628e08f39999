#include "sources/store_source.h"

#include <string>

#include "platform/file_identity.h"

namespace wendrel {

const BookmarkSource* sourceOfStore(const FoundProfiles& profiles, const ProfileStore& store) {
    const BrowserProfile& profile = profiles.profiles.at(store.profile);
    return internSource({profile.browser ? std::u16string(profile.browser->name) : std::u16string(),
                         profile.name, store.path});
}

const BookmarkSource* storeSourceAt(const FoundProfiles* profiles, std::u16string_view location) {
    if (profiles == nullptr || location.empty()) {
        return nullptr;
    }
    for (const ProfileStore& store : profiles->stores) {
        if (platform::sameFile(store.path, location)) {
            return sourceOfStore(*profiles, store);
        }
    }
    return nullptr;
}

void readAsStoreAt(const FoundProfiles* profiles, std::u16string_view location,
                   CandidateCollector& collector, const std::function<void()>& read) {
    const BookmarkSource* source = storeSourceAt(profiles, location);
    if (source == nullptr) {
        read();
        return;
    }
    collector.placeAdds(collector.place(u"", source));
    try {
        read();
    } catch (...) {
        collector.placeAdds(nullptr);
        throw;
    }
    collector.placeAdds(nullptr);
}

}  // namespace wendrel
