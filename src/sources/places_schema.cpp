#include "sources/places_schema.h"

#include <algorithm>

#include "sources/table_check.h"

namespace wendrel {

bool isRootGuid(std::string_view guid) {
    return std::find(kRootGuids.begin(), kRootGuids.end(), guid) != kRootGuids.end();
}

PlacesRead checkSchema(sqlite3* connection) {
    using enum ColumnAffinity;
    const PlacesRead bookmarks = checkTable(connection, "moz_bookmarks",
                                            {{"id", Integer},
                                             {"type", Integer},
                                             {"fk", Integer},
                                             {"parent", Integer},
                                             {"position", Integer},
                                             {"title", Text},
                                             {"guid", Text}},
                                            RowKey::IdIsRowid);
    if (bookmarks != PlacesRead::Whole) {
        return bookmarks;
    }
    return checkTable(connection, "moz_places", {{"id", Integer}, {"url", Text}},
                      RowKey::IdIsRowid);
}

}  // namespace wendrel
