#include "window/program_settings.h"

#include "sources/known_profiles.h"

namespace wendrel {

SearchSettings currentSearchSettings(KnownProfiles* profiles) {
    SearchSettings settings = searchSettingsOf(modMain);
    if (profiles != nullptr) {
        settings.Profiles = profiles->current();
    }
    return settings;
}

}  // namespace wendrel
