#include "sources/chromium_profiles.h"
#include "sources/chromium_reader.h"
#include "sources/places_reader.h"

// A build without a JSON parser and SQLite (the Windows one): a browser's own store is still
// told apart from the slot's own format by its first bytes, so it is never scanned as one, but
// it offers nothing, and discovery finds no Chromium-family browser.
namespace wendrel {

void readChromiumFile(std::u16string_view, std::u16string_view, CandidateCollector&) {}

void readPlacesStore(std::u16string_view, std::u16string_view, CandidateCollector&) {}

std::optional<std::u16string> findChromiumBookmarks(std::u16string_view, std::u16string_view) {
    return std::nullopt;
}

}  // namespace wendrel
