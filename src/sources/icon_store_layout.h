#pragma once

#include <sqlite3.h>

#include <string_view>

#include "sources/icon_lookup.h"
#include "sources/store_connection.h"

namespace wendrel {

// One browser family's icon store: its file in the profile, its tables, and its queries. The
// queries of a page's icons and of a site's root icon take ?1 Firefox's hash of the address
// (fixed for a root icon), ?2 the address and ?3 the most rows to give; each row is an icon's
// id, width and length of its bytes, for icons whose bytes are a blob. The icon's bytes are
// asked by its id, ?1.
struct IconStoreLayout {
    std::u16string_view fileName;
    SchemaCheck checkSchema;
    const char* pageIcons;
    const char* rootIcons;
    const char* iconBytes;
};

const IconStoreLayout& iconStoreLayout(IconStoreFamily family);

}  // namespace wendrel
