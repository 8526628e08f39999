#include "sources/shortcut_reader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "bookmarks/bookmark.h"
#include "bookmarks/file_reading.h"
#include "bookmarks/joined_threads.h"
#include "bookmarks/step_guard.h"
#include "platform/processors.h"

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

namespace {

// A helper thread is worth it for so many files at least; the reads of a deep tree's files
// queue on the lookups of their folders past so many threads.
constexpr size_t kAddressesPerHelper = 256;
constexpr unsigned kMostAddressHelpers = 7;

// The addresses of the Bookmarks at the places given, read in that order, each file opened near
// the one before; an address that could not be had stays empty.
void readAddresses(const BookmarkList& list, std::span<const size_t> places,
                   std::span<std::optional<std::u16string>> into) {
    ShortcutAddresses addresses;
    for (size_t k = 0; k < places.size(); ++k) {
        guardStep([&] { into[k] = addresses.of(list.name(places[k]).text()); });
    }
}

// Many addresses are read in as many ranges of the places as there are threads, each thread
// reading its range in list order; the list is written on this thread alone, once all are in.
void readAddressesTogether(BookmarkList& list, std::span<const size_t> places, unsigned helpers) {
    std::vector<std::optional<std::u16string>> read(places.size());
    runOverRanges(places.size(), helpers + 1, [&](size_t, size_t from, size_t to) {
        readAddresses(list, places.subspan(from, to - from),
                      std::span(read).subspan(from, to - from));
    });
    for (size_t k = 0; k < places.size(); ++k) {
        if (read[k]) {
            guardStep([&] { list.setUrl(places[k], std::move(*read[k])); });
        }
    }
}

void readIfMissing(ShortcutAddresses& addresses, BookmarkList& list, size_t i) {
    guardStep([&] {
        if (list.url(i).empty()) {
            list.setUrl(i, addresses.of(list.name(i).text()));
        }
    });
}

void readEachMissingAddress(BookmarkList& list) {
    ShortcutAddresses addresses;
    for (size_t i = 0; i < list.size(); ++i) {
        readIfMissing(addresses, list, i);
    }
}

void readEachAddress(BookmarkList& list, std::span<const size_t> places) {
    ShortcutAddresses addresses;
    for (const size_t i : places) {
        readIfMissing(addresses, list, i);
    }
}

}  // namespace

void readMissingAddresses(BookmarkList& list, const AddressesAtHand* atHand) {
    std::vector<size_t> missing;
    if (!guardStep([&] {
            for (size_t i = 0; i < list.size(); ++i) {
                if (list.url(i).empty()) {
                    missing.push_back(i);
                }
            }
        })) {
        readEachMissingAddress(list);
        return;
    }
    if (atHand) {
        guardStep([&] { atHand->fill(list, missing); });
    }
    const unsigned helpers =
        std::min<size_t>({platform::usableProcessors() - 1, kMostAddressHelpers,
                          missing.size() / kAddressesPerHelper});
    if (helpers == 0 || !guardStep([&] { readAddressesTogether(list, missing, helpers); })) {
        readEachAddress(list, missing);
    }
    if (atHand) {
        guardStep([&] { atHand->keep(list, missing); });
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
