#include "search/kept_tree.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "bookmarks/joined_threads.h"
#include "settings/option_codes.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// The most units one text of a kept tree may hold: its places are 31-bit.
constexpr size_t kMostUnits = (size_t{1} << 31) - 1;

bool isAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// The path of a folder below the start, as the walk joins it: each folder's name and a "\".
std::u16string folderPath(std::u16string_view startFolder, std::u16string_view below) {
    std::u16string path(startFolder);
    if (!below.empty()) {
        for (const char16_t c : below) {
            path += c == u'/' ? u'\\' : c;
        }
        path += u'\\';
    }
    return path;
}

// Up to four units in one word, whichever way they are held, so that a path hashes alike in both.
template <typename Char>
uint64_t unitWord(const Char* units, size_t count) {
    uint64_t word = 0;
    for (size_t k = 0; k < count; ++k) {
        word |= uint64_t{static_cast<std::make_unsigned_t<Char>>(units[k])} << (16 * k);
    }
    return word;
}

uint64_t mixed(uint64_t hash) {
    hash *= 0x9e3779b97f4a7c15u;
    return hash ^ (hash >> 32);
}

// Four units a step: a look-up hashes a whole path, and a unit a step was most of its cost.
template <typename Units>
uint64_t pathHash(Units units) {
    uint64_t hash = mixed(0xcbf29ce484222325u ^ units.size());
    size_t k = 0;
    for (; k + 4 <= units.size(); k += 4) {
        hash = mixed(hash ^ unitWord(units.data() + k, 4));
    }
    return mixed(hash ^ unitWord(units.data() + k, units.size() - k));
}

uint64_t pathHash(const FieldText& path) {
    return path.visit([](auto units) { return pathHash(units); });
}

}  // namespace

KeptTree::Field KeptTree::store(std::u16string_view field, std::string& ascii) {
    if (isAscii(field)) {
        const Field at{static_cast<uint32_t>(ascii.size()), static_cast<uint32_t>(field.size())};
        ascii.append(field.begin(), field.end());
        return at;
    }
    const Field at{static_cast<uint32_t>(m_wide.size()),
                   static_cast<uint32_t>(field.size()) | kWide};
    m_wide += field;
    return at;
}

std::u16string_view KeptTree::wide(Field field) const {
    return std::u16string_view(m_wide).substr(field.at, field.size & ~kWide);
}

std::u16string KeptTree::text(const std::string& ascii, Field field) const {
    if (field.size & kWide) {
        return std::u16string(wide(field));
    }
    const std::string_view units = std::string_view(ascii).substr(field.at, field.size);
    return {units.begin(), units.end()};
}

std::optional<KeptTree> KeptTree::of(std::u16string_view startFolder, const BookmarkList& every,
                                     bool withAddresses) {
    if (every.size() > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    KeptTree kept;
    kept.m_folders.push_back({u"", std::u16string(startFolder)});
    std::unordered_map<const BookmarkPlace*, uint32_t> folders{{nullptr, 0}};
    kept.m_records.reserve(every.size());
    std::vector<uint64_t> hashes;
    hashes.reserve(every.size());
    for (size_t i = 0; i < every.size(); ++i) {
        const BookmarkPlace* place = every.place(i);
        const auto [found, added] =
            folders.try_emplace(place, static_cast<uint32_t>(kept.m_folders.size()));
        if (added) {
            std::u16string below = place->folder.text();
            std::u16string path = folderPath(startFolder, below);
            kept.m_folders.push_back({std::move(below), std::move(path)});
        }
        const std::u16string& path = kept.m_folders[found->second].path;
        const std::u16string name = every.name(i).text();
        if (name.size() < path.size() + 4 || !name.starts_with(path)) {
            return std::nullopt;
        }
        const std::u16string_view entry = std::u16string_view(name).substr(path.size());
        if (kept.m_names.size() + kept.m_wide.size() + entry.size() > kMostUnits) {
            return std::nullopt;
        }
        kept.m_records.push_back({found->second, kept.store(entry, kept.m_names)});
        hashes.push_back(pathHash(std::u16string_view(name)));
        if (withAddresses && !kept.keepAddress(every.url(i))) {
            return std::nullopt;
        }
    }
    kept.m_holdsAddresses = withAddresses;
    kept.index();
    kept.indexPaths(hashes);
    return kept;
}

bool KeptTree::keepAddress(const FieldText& address) {
    const std::u16string text = address.text();
    if (m_addresses.size() + m_wide.size() + text.size() > kMostUnits) {
        return false;
    }
    m_addressFields.push_back(store(text, m_addresses));
    return true;
}

void KeptTree::indexPaths(const std::vector<uint64_t>& hashes) {
    // Two thirds full at most, so that a path not there meets a free slot soon.
    m_byPath.assign(hashes.size() + hashes.size() / 2 + 1, 0);
    for (size_t i = 0; i < hashes.size(); ++i) {
        size_t slot = hashes[i] % m_byPath.size();
        while (m_byPath[slot] != 0) {
            slot = (slot + 1) % m_byPath.size();
        }
        m_byPath[slot] = static_cast<uint32_t>(i + 1);
    }
}

bool KeptTree::isPathOf(uint32_t record, const FieldText& path) const {
    const std::u16string& folder = m_folders[m_records[record].folder].path;
    const Field name = m_records[record].name;
    const size_t nameSize = name.size & ~kWide;
    if (path.size() != folder.size() + nameSize) {
        return false;
    }
    return path.visit([&](auto units) {
        const auto same = [](auto a, auto b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto x, auto y) {
                return static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(x)>>(x)) ==
                       static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(y)>>(y));
            });
        };
        const auto tail = units.substr(folder.size());
        return same(units.substr(0, folder.size()), std::u16string_view(folder)) &&
               ((name.size & kWide)
                    ? same(tail, wide(name))
                    : same(tail, std::string_view(m_names).substr(name.at, nameSize)));
    });
}

std::optional<uint32_t> KeptTree::recordOf(const FieldText& path) const {
    if (m_byPath.empty()) {
        return std::nullopt;
    }
    for (size_t slot = pathHash(path) % m_byPath.size(); m_byPath[slot] != 0;
         slot = (slot + 1) % m_byPath.size()) {
        const uint32_t record = m_byPath[slot] - 1;
        if (isPathOf(record, path)) {
            return record;
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> KeptTree::addressOf(size_t i) const {
    if (!m_holdsAddresses) {
        return std::nullopt;
    }
    return text(m_addresses, m_addressFields[i]);
}

void KeptTree::index() {
    m_byName.clear();
    m_byAddress.clear();
    m_wideRecords.clear();
    bool everyNameAscii = true;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const Field name = m_records[i].name;
        const Field address = m_addressFields.empty() ? Field{} : m_addressFields[i];
        const auto at = static_cast<uint32_t>(i);
        everyNameAscii = everyNameAscii && !(name.size & kWide);
        if ((name.size & kWide) || (address.size & kWide)) {
            m_wideRecords.push_back(at);
        }
        if (!(name.size & kWide)) {
            m_byName.push_back(at);
        }
        if (address.size != 0 && !(address.size & kWide)) {
            m_byAddress.push_back(at);
        }
    }
    m_everyNameAscii = everyNameAscii;
    if (everyNameAscii) {
        m_byName.clear();
    }
    m_records.shrink_to_fit();
    m_folders.shrink_to_fit();
    m_names.shrink_to_fit();
    m_addresses.shrink_to_fit();
    m_wide.shrink_to_fit();
    m_addressFields.shrink_to_fit();
    m_byName.shrink_to_fit();
    m_byAddress.shrink_to_fit();
    m_wideRecords.shrink_to_fit();
}

std::u16string KeptTree::pathOf(size_t i) const {
    return m_folders[m_records[i].folder].path + text(m_names, m_records[i].name);
}

KeptTree KeptTree::withAddresses() const {
    std::vector<std::u16string> addresses(m_records.size());
    // Each part reads its files near each other, in the walk's order.
    runOverRanges(addresses.size(), partsWorth(addresses.size(), 256, 16),
                  [&](size_t, size_t from, size_t to) {
                      ShortcutAddresses reader;
                      for (size_t i = from; i < to; ++i) {
                          addresses[i] = reader.of(pathOf(i));
                      }
                  });
    KeptTree read = *this;
    read.m_addresses.clear();
    size_t total = 0;
    for (const std::u16string& address : addresses) {
        total += address.size();
    }
    if (total > kMostUnits || total + m_wide.size() > kMostUnits) {
        throw std::length_error("addresses too long to keep");
    }
    read.m_addressFields.resize(addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
        read.m_addressFields[i] = read.store(addresses[i], read.m_addresses);
    }
    read.m_holdsAddresses = true;
    read.index();
    return read;
}

size_t KeptTree::textBytes() const {
    size_t bytes = m_names.size() + m_addresses.size() + m_wide.size() * sizeof(char16_t);
    for (const Folder& folder : m_folders) {
        bytes += (folder.below.size() + folder.path.size()) * sizeof(char16_t);
    }
    return bytes;
}

size_t KeptTree::bytesHeld() const {
    size_t bytes = sizeof *this + m_records.capacity() * sizeof(Record) +
                   m_addressFields.capacity() * sizeof(Field) + m_names.capacity() +
                   m_addresses.capacity() + m_wide.capacity() * sizeof(char16_t) +
                   (m_byName.capacity() + m_byAddress.capacity() + m_wideRecords.capacity() +
                    m_byPath.capacity()) *
                       sizeof(uint32_t) +
                   m_folders.capacity() * sizeof(Folder);
    for (const Folder& folder : m_folders) {
        bytes += (folder.below.capacity() + folder.path.capacity()) * sizeof(char16_t);
    }
    return bytes;
}

// The records of one ASCII text whose field holds the query's bytes: each hit belongs to the
// last field that begins at or before it, and the search goes on after that field. An empty
// order stands for every record.
template <typename FieldAt>
void KeptTree::addHits(const std::string& text, const std::vector<uint32_t>& order, FieldAt fieldAt,
                       const QueryBytes& query, std::vector<uint32_t>& into) const {
    const bool every = order.empty();
    const size_t count = every ? m_records.size() : order.size();
    const auto recordAt = [&](size_t k) { return every ? static_cast<uint32_t>(k) : order[k]; };
    size_t next = 0;
    for (size_t hit = query.find(text, 0); hit != std::string::npos;) {
        while (next < count && fieldAt(recordAt(next)).at <= hit) {
            ++next;
        }
        if (next == 0) {
            break;
        }
        const uint32_t record = recordAt(next - 1);
        into.push_back(record);
        const Field found = fieldAt(record);
        hit = query.find(text, std::max<size_t>(found.at + found.size, hit + 1));
    }
}

// Taking words by name, a shortcut whose folder holds the sought word may hold it nowhere else.
void KeptTree::addFolderHits(const CandidateCollector& collector,
                             std::vector<uint32_t>& into) const {
    if (!collector.searchesFolders()) {
        return;
    }
    std::vector<bool> holds(m_folders.size(), false);
    bool any = false;
    for (size_t f = 1; f < m_folders.size(); ++f) {
        holds[f] = collector.folderHoldsSoughtWord(m_folders[f].below);
        any = any || holds[f];
    }
    for (size_t i = 0; any && i < m_records.size(); ++i) {
        if (holds[m_records[i].folder]) {
            into.push_back(static_cast<uint32_t>(i));
        }
    }
}

std::vector<uint32_t> KeptTree::candidates(const CandidateCollector& collector) const {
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
            found[i] = static_cast<uint32_t>(i);
        }
        return found;
    }
    if (byName && (m_everyNameAscii || !m_byName.empty())) {
        addHits(
            m_names, m_byName, [this](uint32_t i) { return m_records[i].name; }, query, found);
    }
    if (byName) {
        addFolderHits(collector, found);
    }
    if (byAddress) {
        // No address in the ASCII text: an empty order would stand for every record.
        if (!m_byAddress.empty()) {
            addHits(
                m_addresses, m_byAddress, [this](uint32_t i) { return m_addressFields[i]; }, query,
                found);
        }
    }
    found.insert(found.end(), m_wideRecords.begin(), m_wideRecords.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void KeptTree::offerMatches(CandidateCollector& collector) const {
    const int16_t mode = collector.searchMode();
    const bool readsAddresses = searchesAddresses(mode);
    if (readsAddresses && !m_holdsAddresses) {
        return;
    }
    // Each folder's place made once, as the walk makes it; a left-out folder is never walked.
    std::vector<std::optional<const BookmarkPlace*>> places(m_folders.size());
    std::vector<signed char> leftOut(m_folders.size(), -1);
    for (const uint32_t i : candidates(collector)) {
        const Record& record = m_records[i];
        const Folder& folder = m_folders[record.folder];
        if (collector.leavesOutAny() && record.folder != 0) {
            signed char& out = leftOut[record.folder];
            if (out < 0) {
                out = collector.leavesOut(folder.below) ? 1 : 0;
            }
            if (out == 1) {
                continue;
            }
        }
        std::optional<const BookmarkPlace*>& place = places[record.folder];
        if (!place) {
            place = folder.below.empty() ? nullptr : collector.place(folder.below, nullptr);
        }
        const std::u16string name = text(m_names, record.name);
        const std::u16string_view nameText = std::u16string_view(name).substr(0, name.size() - 4);
        if (readsAddresses) {
            const std::u16string address = text(m_addresses, m_addressFields[i]);
            if (collector.matches(nameText, address, *place)) {
                collector.add(folder.path + name, address, *place);
            }
        } else if (mode == OPT_BY_NAME && collector.matches(nameText, {}, *place)) {
            collector.add(folder.path + name, std::nullopt, *place);
        }
    }
}

}  // namespace wendrel
