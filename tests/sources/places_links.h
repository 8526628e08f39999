#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sources/places_reader.h"
#include "support/places_store.h"
#include "support/temp_folder.h"

namespace wendrel::test {

using Links = std::vector<std::pair<std::string, std::string>>;  // title, address

// Every bookmark the reader hands out, or an empty optional when it cannot read the store. The
// start of the scan, which the slot's parsing line is stamped with, comes once, before the
// first bookmark.
inline std::optional<Links> readPlaces(const std::filesystem::path& file) {
    Links links;
    int scanStarts = 0;
    const bool read = readPlacesFile(
                          toProgramPath(file),
                          [&](std::string_view title, std::string_view address) {
                              EXPECT_EQ(scanStarts, 1) << "a bookmark before the scan began";
                              links.emplace_back(title, address);
                          },
                          [&] { ++scanStarts; }) == PlacesRead::Whole;
    if (!read) {
        EXPECT_LE(scanStarts, 1);
        return std::nullopt;
    }
    EXPECT_EQ(scanStarts, 1);
    return links;
}

// Separators, which no export lists, enough of them that the reader reads the table in
// ranges of ids, several at once, each on a connection of its own.
inline void addManyRows(PlacesStore& store, int64_t parent) {
    store.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO moz_bookmarks (type, parent, position, guid) "
        "SELECT 3, " +
        std::to_string(parent) + ", 100000 + i, 'separator' || i FROM n");
}

class PlacesReader : public ::testing::Test {
  protected:
    TempFolder folder;
    PlacesStore store{folder.path() / "places.sqlite"};
};

}  // namespace wendrel::test
