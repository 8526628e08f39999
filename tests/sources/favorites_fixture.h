#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/settings_variables.h"
#include "sources/favorites_walk.h"
#include "support/candidates_offered.h"
#include "support/temp_folder.h"
#include "support/test_settings.h"

namespace wendrel::test {

// A Favorites folder of its own, set as the main folder and the only source in use.
class FavoritesFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testSettings = SettingsVariables{};
        testSettings.DoMSIE = OPT_YES;
        testSettings.DoMSIEEx = OPT_NO;
        testSettings.MSIEMain = fav.programPath() + u"\\";
    }
    void TearDown() override { testSettings = SettingsVariables{}; }

    // The candidates a walk over the configured folders offers for the query. By address it
    // walks once for each way of reading the files and expects the same Bookmarks, in the same
    // order, from every one.
    BookmarkList walk(const std::u16string& query, int16_t searchMode = OPT_BY_NAME) {
        const BookmarkList alone = walkReading(query, searchMode, ReadAheadShape{});
        if (searchMode == OPT_BY_URL || searchMode == OPT_BY_BOTH) {
            for (const ReadAheadShape& shape : helpedReadings()) {
                SCOPED_TRACE(testing::Message()
                             << shape.helpers << " helpers, batches of " << shape.batchShortcuts);
                EXPECT_EQ(bookmarks(walkReading(query, searchMode, shape)), bookmarks(alone));
            }
        }
        return alone;
    }

    // The same walk, its files read as the shape says.
    BookmarkList walkReading(std::u16string query, int16_t searchMode,
                             const ReadAheadShape& shape) {
        testSettings.SearchMode = searchMode;
        return test::candidatesOffered(std::move(query), [&](CandidateCollector& collector) {
            visitFavorites(testSearchSettings(), collector, shape);
        });
    }

    // Helpers handed a file or a few at a time, so that even a small tree's reads end out of
    // the walk's order, and the walk this machine would make.
    static std::vector<ReadAheadShape> helpedReadings() {
        return {{3, 1, 2}, {2, 3, 1}, ReadAheadShape::forThisMachine()};
    }

    static std::vector<std::pair<std::u16string, std::u16string>> bookmarks(
        const BookmarkList& list) {
        std::vector<std::pair<std::u16string, std::u16string>> pairs;
        for (const Bookmark& b : list) {
            pairs.emplace_back(b.Name, b.URL);
        }
        return pairs;
    }

    // The candidates' paths relative to the Favorites folder.
    std::vector<std::string> relativeNames(const BookmarkList& candidates) const {
        std::vector<std::string> names;
        for (const Bookmark& b : candidates) {
            names.push_back(u8(b.Name.substr(testSettings.MSIEMain.size())));
        }
        return names;
    }

    TempFolder fav;
};

}  // namespace wendrel::test
