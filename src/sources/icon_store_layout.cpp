#include "sources/icon_store_layout.h"

#include "sources/table_check.h"

namespace wendrel {

namespace {

using enum ColumnAffinity;

StoreRead checkFirefoxSchema(sqlite3* connection) {
    StoreRead read = checkTable(connection, "moz_icons",
                                {{"id", Integer},
                                 {"icon_url", Text},
                                 {"fixed_icon_url_hash", Integer},
                                 {"width", Integer},
                                 {"root", Integer},
                                 {"data", Blob}},
                                RowKey::Any);
    if (read == StoreRead::Whole) {
        read = checkTable(connection, "moz_pages_w_icons",
                          {{"id", Integer}, {"page_url", Text}, {"page_url_hash", Integer}},
                          RowKey::Any);
    }
    if (read == StoreRead::Whole) {
        read = checkTable(connection, "moz_icons_to_pages",
                          {{"page_id", Integer}, {"icon_id", Integer}}, RowKey::Any);
    }
    return read;
}

StoreRead checkChromiumSchema(sqlite3* connection) {
    StoreRead read =
        checkTable(connection, "icon_mapping",
                   {{"id", Integer}, {"page_url", Text}, {"icon_id", Integer}}, RowKey::Any);
    if (read == StoreRead::Whole) {
        read = checkTable(connection, "favicons", {{"id", Integer}, {"url", Text}}, RowKey::Any);
    }
    if (read == StoreRead::Whole) {
        read = checkTable(
            connection, "favicon_bitmaps",
            {{"id", Integer}, {"icon_id", Integer}, {"image_data", Blob}, {"width", Integer}},
            RowKey::Any);
    }
    return read;
}

// Each lookup goes by an index the browser keeps: the pages by their hash (Firefox) or address
// (Chromium), the icons by their hash or address, the bitmaps by their icon.
constexpr IconStoreLayout kFirefox = {
    u"favicons.sqlite",
    checkFirefoxSchema,
    "SELECT i.id, i.width, length(i.data) FROM moz_pages_w_icons p"
    "  JOIN moz_icons_to_pages ip ON ip.page_id = p.id JOIN moz_icons i ON i.id = ip.icon_id"
    "  WHERE p.page_url_hash = ?1 AND p.page_url = ?2 AND typeof(i.data) = 'blob' LIMIT ?3",
    "SELECT id, width, length(data) FROM moz_icons"
    "  WHERE fixed_icon_url_hash = ?1 AND icon_url = ?2 AND root = 1 AND typeof(data) = 'blob'"
    "  LIMIT ?3",
    "SELECT data FROM moz_icons WHERE id = ?1",
};

constexpr IconStoreLayout kChromium = {
    u"Favicons",
    checkChromiumSchema,
    "SELECT b.id, b.width, length(b.image_data) FROM icon_mapping m"
    "  JOIN favicon_bitmaps b ON b.icon_id = m.icon_id"
    "  WHERE ?1 IS NOT NULL AND m.page_url = ?2 AND typeof(b.image_data) = 'blob' LIMIT ?3",
    "SELECT b.id, b.width, length(b.image_data) FROM favicons f"
    "  JOIN favicon_bitmaps b ON b.icon_id = f.id"
    "  WHERE ?1 IS NOT NULL AND f.url = ?2 AND typeof(b.image_data) = 'blob' LIMIT ?3",
    "SELECT image_data FROM favicon_bitmaps WHERE id = ?1",
};

}  // namespace

const IconStoreLayout& iconStoreLayout(IconStoreFamily family) {
    return family == IconStoreFamily::Firefox ? kFirefox : kChromium;
}

}  // namespace wendrel
