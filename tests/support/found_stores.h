#pragma once

#include <array>
#include <memory>
#include <string>

namespace wendrel {
struct FoundProfiles;
}

namespace wendrel::test {

// Five stores of three profiles of two browsers, in the order discovery gives them, as the
// Preferences dialog lists them: the last is encrypted by the browser and cannot be read.
inline const std::array<std::u16string, 5> kFoundStores = {
    u"\\home\\u\\.mozilla\\firefox\\w.work\\places.sqlite",
    u"\\home\\u\\.mozilla\\firefox\\p.personal\\places.sqlite",
    u"\\home\\u\\.config\\chromium\\Default\\Bookmarks",
    u"\\home\\u\\.config\\chromium\\Default\\AccountBookmarks",
    u"\\home\\u\\.config\\chromium\\Profile 1\\EncryptedAccountBookmarks",
};

// The profiles behind those stores: Firefox's "Work" and "Personal", Chromium's "Person 1"
// with two stores and "Zoë" with the encrypted one.
std::shared_ptr<const FoundProfiles> foundStores();

}  // namespace wendrel::test
