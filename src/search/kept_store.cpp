#include "search/kept_store.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "settings/option_codes.h"

namespace wendrel {

namespace {

// The most units one text of a kept store may hold: its places are 31-bit; and the most
// records, whose candidates are doubled indexes.
constexpr size_t kMostUnits = (size_t{1} << 31) - 1;
constexpr size_t kMostRecords = (size_t{1} << 31) - 1;

struct Totals {
    size_t names = 0;
    size_t addresses = 0;
    size_t wide = 0;
};

Totals totalsOf(const BookmarkList& all) {
    Totals totals;
    for (size_t i = 0; i < all.size(); ++i) {
        const FieldText name = all.name(i);
        const FieldText address = all.url(i);
        (name.isAscii() ? totals.names : totals.wide) += name.size();
        (address.isAscii() ? totals.addresses : totals.wide) += address.size();
    }
    return totals;
}

}  // namespace

std::optional<KeptStore> KeptStore::of(const BookmarkList& all) {
    const Totals totals = totalsOf(all);
    if (std::max({totals.names, totals.addresses, totals.wide}) > kMostUnits ||
        all.size() > kMostRecords) {
        return std::nullopt;
    }
    KeptStore kept;
    auto units = std::make_shared<Units>();
    units->names.reserve(totals.names);
    units->addresses.reserve(totals.addresses);
    units->wide.reserve(totals.wide);
    kept.m_records.reserve(all.size());
    std::unordered_map<const BookmarkPlace*, uint32_t> placeNumbers;
    // A folder a reader met again (a sibling's links after a subfolder) is kept once.
    std::map<std::pair<const BookmarkSource*, std::u16string>, uint32_t> placesByText;
    const auto store = [&units](FieldText field, std::string& ascii) {
        if (field.isAscii()) {
            const Field at{static_cast<uint32_t>(ascii.size()),
                           static_cast<uint32_t>(field.size())};
            ascii += field.ascii();
            return at;
        }
        const Field at{static_cast<uint32_t>(units->wide.size()),
                       static_cast<uint32_t>(field.size()) | kWide};
        units->wide += field.wide();
        return at;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        Record record{store(all.name(i), units->names), store(all.url(i), units->addresses), 0};
        if (const BookmarkPlace* place = all.place(i)) {
            const auto [at, added] = placeNumbers.try_emplace(place, 0);
            if (added) {
                auto [byText, isNew] =
                    placesByText.try_emplace({place->source, place->folder.text()},
                                             static_cast<uint32_t>(kept.m_places.size() + 1));
                if (isNew) {
                    kept.m_places.push_back({byText->first.second, place->source});
                }
                at->second = byText->second;
            }
            record.place = at->second;
        }
        const auto index = static_cast<uint32_t>(i);
        if ((record.name.size & kWide) || (record.address.size & kWide)) {
            kept.m_wideRecords.push_back(index);
        }
        if (record.name.size != 0 && !(record.name.size & kWide)) {
            kept.m_byName.push_back(index);
        }
        if (record.address.size != 0 && !(record.address.size & kWide)) {
            kept.m_byAddress.push_back(index);
        }
        kept.m_records.push_back(record);
    }
    kept.m_byName.shrink_to_fit();
    kept.m_byAddress.shrink_to_fit();
    kept.m_wideRecords.shrink_to_fit();
    kept.m_units = std::move(units);
    return kept;
}

size_t KeptStore::textBytes() const {
    size_t bytes =
        m_units->names.size() + m_units->addresses.size() + m_units->wide.size() * sizeof(char16_t);
    for (const Place& place : m_places) {
        bytes += place.folder.size() * sizeof(char16_t);
    }
    return bytes;
}

size_t KeptStore::bytesHeld() const {
    size_t bytes = sizeof *this + sizeof(Units) + m_records.capacity() * sizeof(Record) +
                   m_units->names.capacity() + m_units->addresses.capacity() +
                   m_units->wide.capacity() * sizeof(char16_t) +
                   (m_byName.capacity() + m_byAddress.capacity() + m_wideRecords.capacity()) *
                       sizeof(uint32_t) +
                   m_places.capacity() * sizeof(Place);
    for (const Place& place : m_places) {
        bytes += place.folder.capacity() * sizeof(char16_t);
    }
    return bytes;
}

// The records of one ASCII text whose field holds the query's bytes, each marked tested or
// not: a hit belongs to the last field that begins at or before it, counts only when it ends
// within that field, and the search goes on after a field that holds one.
void KeptStore::addHits(const std::string& text, const std::vector<uint32_t>& order,
                        Field Record::*field, const QueryBytes& query, uint32_t tested,
                        std::vector<uint32_t>& into) const {
    size_t next = 0;  // in order: the first field not yet passed
    for (size_t hit = query.find(text, 0); hit != std::string::npos;) {
        while (next < order.size() && (m_records[order[next]].*field).at <= hit) {
            ++next;
        }
        if (next == 0) {
            break;
        }
        const uint32_t record = order[next - 1];
        const Field& found = m_records[record].*field;
        const size_t end = size_t{found.at} + found.size;
        if (hit + query.size() > end) {
            hit = query.find(text, hit + 1);
            continue;
        }
        into.push_back(2 * record + tested);
        hit = query.find(text, end);
    }
}

// Taking words by name, a bookmark whose folder holds the sought word may hold it nowhere else.
void KeptStore::addFolderHits(const CandidateCollector& collector,
                              std::vector<uint32_t>& into) const {
    if (!collector.searchesFolders()) {
        return;
    }
    std::vector<bool> holds(m_places.size() + 1, false);
    bool any = false;
    for (size_t p = 0; p < m_places.size(); ++p) {
        holds[p + 1] = collector.folderHoldsSoughtWord(m_places[p].folder);
        any = any || holds[p + 1];
    }
    if (!any) {
        return;
    }
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (holds[m_records[i].place]) {
            into.push_back(2 * static_cast<uint32_t>(i) + kUntested);
        }
    }
}

// The records that may match, in the store's order: those whose fields hold the query's bytes
// where SearchMode looks, those the bytes cannot tell, and those in a folder that may decide.
// Of a record found twice, the mark that it matches is the one kept.
std::vector<uint32_t> KeptStore::candidates(const CandidateCollector& collector) const {
    const int16_t mode = collector.searchMode();
    const bool byName = searchesNames(mode);
    const bool byAddress = searchesAddresses(mode);
    std::vector<uint32_t> found;
    if (!byName && !byAddress) {
        return found;
    }
    const QueryBytes& query = collector.queryBytes();
    if (!query.usable()) {
        found.resize(m_records.size());
        for (size_t i = 0; i < found.size(); ++i) {
            found[i] = 2 * static_cast<uint32_t>(i) + kUntested;
        }
        return found;
    }
    const uint32_t tested = collector.queryBytesDecide() ? 0 : kUntested;
    // Each kind of find comes in the store's order: merged with those before it.
    const auto merged = [&found](size_t before) {
        std::inplace_merge(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(before),
                           found.end());
    };
    if (byName) {
        addHits(m_units->names, m_byName, &Record::name, query, tested, found);
        const size_t before = found.size();
        addFolderHits(collector, found);
        merged(before);
    }
    if (byAddress) {
        const size_t before = found.size();
        addHits(m_units->addresses, m_byAddress, &Record::address, query, tested, found);
        merged(before);
    }
    const size_t before = found.size();
    for (const uint32_t record : m_wideRecords) {
        found.push_back(2 * record + kUntested);
    }
    merged(before);
    found.erase(std::unique(found.begin(), found.end(),
                            [](uint32_t a, uint32_t b) { return a / 2 == b / 2; }),
                found.end());
    return found;
}

FieldText KeptStore::text(Field field, const std::string& ascii) const {
    if (field.size & kWide) {
        return FieldText(std::u16string_view(m_units->wide).substr(field.at, field.size & ~kWide));
    }
    return FieldText(std::string_view(ascii).substr(field.at, field.size));
}

void KeptStore::offer(uint32_t candidate, CandidateCollector& collector,
                      std::vector<const BookmarkPlace*>& places) const {
    const Record& record = m_records[candidate / 2];
    const BookmarkPlace* place = nullptr;
    if (record.place != 0) {
        const BookmarkPlace*& made = places[record.place - 1];
        if (!made) {
            const Place& kept = m_places[record.place - 1];
            made = collector.place(kept.folder, kept.source);
        }
        place = made;
    }
    const FieldText name = text(record.name, m_units->names);
    const FieldText address = text(record.address, m_units->addresses);
    if (candidate % 2 == kUntested) {
        const bool matches = name.isAscii() && address.isAscii()
                                 ? collector.matchesEncoded(name.ascii(), address.ascii(), place)
                                 : collector.matches(name.text(), address.text(), place);
        if (!matches) {
            return;
        }
    }
    collector.addHeld(name, address, place);
}

void KeptStore::offerMatches(CandidateCollector& collector) const {
    std::vector<const BookmarkPlace*> places(m_places.size(), nullptr);
    const std::vector<uint32_t> found = candidates(collector);
    if (!found.empty()) {
        collector.keepUnitsOf(m_units);
    }
    for (const uint32_t candidate : found) {
        offer(candidate, collector, places);
    }
}

}  // namespace wendrel
