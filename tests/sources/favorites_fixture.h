#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/favorites_walk.h"
#include "support/temp_folder.h"

namespace wendrel::test {

// A Favorites folder of its own, set as the main folder and the only source in use.
class FavoritesFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        modMain = SettingsVariables{};
        modMain.DoMSIE = OPT_YES;
        modMain.DoMSIEEx = OPT_NO;
        modMain.MSIEMain = fav.programPath() + u"\\";
    }
    void TearDown() override { modMain = SettingsVariables{}; }

    // The candidates a walk over the configured folders offers for the query.
    BookmarkList walk(std::u16string query, int16_t searchMode = OPT_BY_NAME) {
        modMain.SearchMode = searchMode;
        BookmarkList candidates;
        CandidateCollector collector(std::move(query), candidates);
        visitFavorites(collector);
        collector.finish();
        return candidates;
    }

    // The candidates' paths relative to the Favorites folder.
    std::vector<std::string> relativeNames(const BookmarkList& candidates) const {
        std::vector<std::string> names;
        for (const Bookmark& b : candidates) {
            names.push_back(u8(b.Name.substr(modMain.MSIEMain.size())));
        }
        return names;
    }

    TempFolder fav;
};

}  // namespace wendrel::test
