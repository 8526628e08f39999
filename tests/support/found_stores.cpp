#include "support/found_stores.h"

#include <algorithm>

#include "diag/log_messages.h"
#include "sources/browser_profile.h"

namespace wendrel::test {

namespace {

const Browser* browserNamed(std::u16string_view name) {
    const auto* found = std::find_if(std::begin(browser_table::kAll), std::end(browser_table::kAll),
                                     [&](const Browser& browser) { return browser.name == name; });
    return found == std::end(browser_table::kAll) ? nullptr : found;
}

}  // namespace

std::shared_ptr<const FoundProfiles> foundStores() {
    auto found = std::make_shared<FoundProfiles>();
    const Browser* firefox = browserNamed(u"Firefox");
    const Browser* chromium = browserNamed(u"Chromium");
    found->profiles = {
        {firefox, u"Work", u"\\home\\u\\.mozilla\\firefox\\w.work", u"w.work", true, {}},
        {firefox,
         u"Personal",
         u"\\home\\u\\.mozilla\\firefox\\p.personal",
         u"p.personal",
         true,
         {}},
        {chromium, u"Person 1", u"\\home\\u\\.config\\chromium\\Default", u"Default", true, {}},
        {chromium, u"Zoë", u"\\home\\u\\.config\\chromium\\Profile 1", u"Profile 1", true, {}},
    };
    using enum ProfileStoreKind;
    found->stores = {
        {0, Places, kFoundStores[0], {}},
        {1, Places, kFoundStores[1], {}},
        {2, Bookmarks, kFoundStores[2], {}},
        {2, AccountBookmarks, kFoundStores[3], {}},
        {3, EncryptedAccountBookmarks, kFoundStores[4], msg::kStoreEncrypted},
    };
    return found;
}

}  // namespace wendrel::test
