#include "search/favorites_step.h"

#include "bookmarks/step_guard.h"
#include "search/store_cache.h"
#include "settings/option_codes.h"
#include "sources/favorites_walk.h"

namespace wendrel {

void visitFavoriteTrees(const SearchSettings& settings, CandidateCollector& collector,
                        KeptTreesAtHand& atHand) {
    if (!settings.Stores) {
        visitFavorites(settings, collector);
        return;
    }
    if (settings.DoMSIE == OPT_YES) {
        guardStep([&] { settings.Stores->offerTree(settings.MSIEMain, collector, atHand); });
    }
    if (settings.DoMSIEEx == OPT_YES) {
        guardStep([&] { settings.Stores->offerTree(settings.MSIEAlt, collector, atHand); });
    }
}

}  // namespace wendrel
