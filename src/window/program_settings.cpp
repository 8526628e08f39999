#include "window/program_settings.h"

#include "sources/known_profiles.h"

namespace wendrel {

SearchSettings currentSearchSettings(KnownProfiles* profiles, std::shared_ptr<StoreCache> stores) {
    SearchSettings settings = searchSettingsOf(modMain);
    settings.Stores = std::move(stores);
    if (profiles != nullptr) {
        settings.Profiles = profiles->current();
    }
    return settings;
}

}  // namespace wendrel
