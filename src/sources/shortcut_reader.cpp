#include "sources/shortcut_reader.h"

#include <optional>

#include "bookmarks/bookmark.h"
#include "bookmarks/file_reading.h"
#include "bookmarks/step_guard.h"

namespace wendrel {

std::u16string shortcutURLFromText(std::u16string_view text) {
    const std::u16string_view::size_type line = text.find(u"\nURL=");
    // No address line at all: no address was found, exactly as for a file that cannot be read.
    if (line == std::u16string_view::npos) {
        return std::u16string(kNotFound);
    }
    std::u16string_view address = text.substr(line + 5);
    address = address.substr(0, address.find(u'\n'));
    if (address.ends_with(u'\r')) {
        address.remove_suffix(1);
    }
    return std::u16string(address);
}

namespace {

std::u16string addressOrNotFound(const std::optional<std::u16string>& text) {
    return text ? shortcutURLFromText(*text) : std::u16string(kNotFound);
}

}  // namespace

std::u16string fnShortcutURL(std::u16string_view path) {
    return addressOrNotFound(readWholeFile(path));
}

std::u16string ShortcutAddresses::of(std::u16string_view path) {
    return addressOrNotFound(readWholeFileNear(m_opener, path));
}

void readMissingAddresses(BookmarkList& list) {
    ShortcutAddresses addresses;
    for (size_t i = 0; i < list.size(); ++i) {
        guardStep([&] {
            if (list.url(i).empty()) {
                list.setUrl(i, addresses.of(list.name(i).text()));
            }
        });
    }
}

std::u16string shortcutURLOfEntry(const platform::FolderListing& folder, std::u16string_view name,
                                  std::u16string_view path) {
    return addressOrNotFound(readWholeEntry(folder, name, path));
}

std::u16string shortcutURLOfHeldEntry(const platform::HeldFolder& folder, std::u16string_view name,
                                      std::u16string_view path, bool listedAsPlainFile) {
    return addressOrNotFound(readWholeHeldEntry(folder, name, path, listedAsPlainFile));
}

}  // namespace wendrel
