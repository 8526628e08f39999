#include "sources/icon_lookup.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "sources/firefox_url_hash.h"
#include "sources/icon_store_layout.h"
#include "sources/sqlite_statement.h"
#include "sources/store_connection.h"
#include "sources/store_tries.h"

namespace wendrel {

namespace {

using Clock = StoreClock;

// The icons of one page looked at: Firefox keeps a few sizes of each, Chromium one or two.
constexpr int64_t kMostIconsOfAPage = 64;
// How many of a page's icons, best first, are read before the page is given none.
constexpr size_t kMostIconsRead = 4;
// Room beside an icon in its row for its address and other fields.
constexpr int kRowRoom = 64 << 10;
constexpr size_t kLongestAddress = 32 << 10;

struct Candidate {
    int64_t id = 0;
    int64_t width = 0;
    int64_t length = 0;
};

// The smallest not smaller than wanted first, then the smaller ones from the largest down.
bool preferred(const Candidate& a, const Candidate& b, int64_t wanted) {
    const bool aFits = a.width >= wanted;
    const bool bFits = b.width >= wanted;
    if (aFits != bFits) {
        return aFits;
    }
    if (a.width != b.width) {
        return aFits ? a.width < b.width : a.width > b.width;
    }
    return a.id < b.id;
}

// The site's root icon: the origin of an http or https address, with "/favicon.ico".
std::optional<std::string> rootIconAddress(std::string_view address) {
    const size_t schemeEnd = address.find("://");
    const std::string_view scheme = address.substr(0, schemeEnd);
    if (schemeEnd == std::string_view::npos || (scheme != "http" && scheme != "https")) {
        return std::nullopt;
    }
    const size_t hostEnd = address.find_first_of("/?#", schemeEnd + 3);
    const std::string_view origin = address.substr(0, hostEnd);
    if (origin.size() == schemeEnd + 3) {
        return std::nullopt;
    }
    return std::string(origin) + "/favicon.ico";
}

// One run of the lookup on one view of the store, filling the lookup's icons afresh.
class IconFinder {
  public:
    IconFinder(const IconStoreLayout& layout, const std::vector<std::string>& addresses,
               int64_t wantedSize, const IconLimits& limits, IconLookup& found)
        : m_layout(layout),
          m_addresses(addresses),
          m_wanted(wantedSize),
          m_limits(limits),
          m_found(found) {}

    IconRead run(sqlite3* connection) {
        m_found.icons.assign(m_addresses.size(), std::nullopt);
        m_pageOfIcon.clear();
        m_firstAsked.clear();
        m_totalBytes = 0;
        int rc = SQLITE_OK;
        if (!prepare(connection, m_layout.pageIcons, m_pageIcons, rc) ||
            !prepare(connection, m_layout.rootIcons, m_rootIcons, rc) ||
            !prepare(connection, m_layout.iconBytes, m_iconBytes, rc)) {
            return faultOf(rc);
        }
        for (size_t page = 0; page < m_addresses.size(); ++page) {
            if (const IconRead read = findFor(page); read != IconRead::Whole) {
                return read;
            }
        }
        return IconRead::Whole;
    }

  private:
    static bool prepare(sqlite3* connection, const char* sql, Statement& statement, int& rc) {
        statement = prepared(connection, sql, rc);
        return statement != nullptr;
    }

    // A fault that ends the read: memory, or the deadline. Anything else in one page's rows (a
    // row beyond the bound, a damaged page) costs that page its icon alone.
    static bool endsTheRead(int rc) {
        const int primary = rc & 0xff;
        return primary == SQLITE_NOMEM || primary == SQLITE_INTERRUPT;
    }

    IconRead findFor(size_t page) {
        const std::string& address = m_addresses[page];
        if (address.empty() || address.size() > kLongestAddress) {
            return IconRead::Whole;
        }
        if (const auto [first, fresh] = m_firstAsked.emplace(address, page); !fresh) {
            m_found.icons[page] = m_found.icons[first->second];
            return IconRead::Whole;
        }
        const int64_t hash = firefoxUrlHash(address);
        if (const IconRead read = takeBest(page, m_pageIcons.get(), hash, address);
            read != IconRead::Whole || m_found.icons[page]) {
            return read;
        }
        const std::optional<std::string> root = rootIconAddress(address);
        return root ? takeBest(page, m_rootIcons.get(), firefoxUrlHash(firefoxFixedUrl(*root)),
                               *root)
                    : IconRead::Whole;
    }

    // The best of the icons the statement gives, for the page.
    IconRead takeBest(size_t page, sqlite3_stmt* icons, int64_t hash, const std::string& address) {
        std::vector<Candidate> candidates;
        if (const int rc = candidatesOf(icons, hash, address, candidates); endsTheRead(rc)) {
            return faultOf(rc);
        }
        std::sort(
            candidates.begin(), candidates.end(),
            [&](const Candidate& a, const Candidate& b) { return preferred(a, b, m_wanted); });
        return takeFirstSound(page, candidates);
    }

    // Gathers the icons the statement gives; its final code.
    int candidatesOf(sqlite3_stmt* statement, int64_t hash, const std::string& address,
                     std::vector<Candidate>& candidates) {
        sqlite3_reset(statement);
        sqlite3_bind_int64(statement, 1, hash);
        sqlite3_bind_text(statement, 2, address.data(), static_cast<int>(address.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(statement, 3, kMostIconsOfAPage);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const Candidate candidate{sqlite3_column_int64(statement, 0),
                                      sqlite3_column_int64(statement, 1),
                                      sqlite3_column_int64(statement, 2)};
            if (candidate.length > 0 && candidate.length <= m_limits.maxIconBytes) {
                candidates.push_back(candidate);
            }
        }
        sqlite3_reset(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    IconRead takeFirstSound(size_t page, const std::vector<Candidate>& candidates) {
        for (size_t i = 0; i < candidates.size() && i < kMostIconsRead; ++i) {
            const Candidate& candidate = candidates[i];
            if (const auto known = m_pageOfIcon.find(candidate.id); known != m_pageOfIcon.end()) {
                m_found.icons[page] = m_found.icons[known->second];
            } else {
                const int rc = readIcon(candidate, m_found.icons[page]);
                if (endsTheRead(rc)) {
                    return faultOf(rc);
                }
            }
            if (m_found.icons[page]) {
                if (m_totalBytes + m_found.icons[page]->bytes.size() > m_limits.maxTotalBytes) {
                    m_found.icons[page].reset();
                    return IconRead::Whole;
                }
                m_totalBytes += m_found.icons[page]->bytes.size();
                m_pageOfIcon.emplace(candidate.id, page);
                return IconRead::Whole;
            }
        }
        return IconRead::Whole;
    }

    // The icon's bytes when they are a blob within the bound and of a kind the views decode.
    int readIcon(const Candidate& candidate, std::optional<PageIcon>& icon) {
        sqlite3_stmt* statement = m_iconBytes.get();
        sqlite3_reset(statement);
        sqlite3_bind_int64(statement, 1, candidate.id);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_BLOB) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, 0));
            const std::string_view bytes(data != nullptr ? data : "", data != nullptr ? size : 0);
            if (const std::optional<IconKind> kind = iconKindOf(bytes);
                kind && bytes.size() <= static_cast<size_t>(m_limits.maxIconBytes)) {
                icon = PageIcon{*kind, candidate.width, std::string(bytes)};
            }
        }
        sqlite3_reset(statement);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    const IconStoreLayout& m_layout;
    const std::vector<std::string>& m_addresses;
    int64_t m_wanted;
    const IconLimits& m_limits;
    IconLookup& m_found;
    Statement m_pageIcons;
    Statement m_rootIcons;
    Statement m_iconBytes;
    std::unordered_map<int64_t, size_t> m_pageOfIcon;  // an icon read: the page that took it
    std::unordered_map<std::string_view, size_t> m_firstAsked;
    size_t m_totalBytes = 0;
};

}  // namespace

std::u16string iconStorePath(std::u16string_view profileFolder, IconStoreFamily family) {
    std::u16string path(profileFolder);
    if (!path.empty() && path.back() != u'\\') {
        path += u'\\';
    }
    return path.append(iconStoreLayout(family).fileName);
}

IconLookup lookUpIcons(std::u16string_view profileFolder, IconStoreFamily family,
                       const std::vector<std::string>& addresses, int64_t wantedSize,
                       const IconLimits& limits) {
    IconLookup found;
    try {
        const IconStoreLayout& layout = iconStoreLayout(family);
        IconFinder finder(layout, addresses, wantedSize, limits, found);
        const int maxFieldBytes =
            std::clamp(limits.maxIconBytes, 0, std::numeric_limits<int>::max() - kRowRoom) +
            kRowRoom;
        const Clock::time_point deadline = Clock::now() + limits.budget;
        found.read = readInTries(
            iconStorePath(profileFolder, family), deadline, [&](const DatabaseSnapshot& view) {
                IconRead fault = IconRead::Whole;
                const Connection connection =
                    openChecked(view, deadline, layout.checkSchema, fault, maxFieldBytes);
                return connection ? finder.run(connection.get()) : fault;
            });
    } catch (const std::bad_alloc&) {
        found.read = IconRead::OutOfMemory;
    }
    if (found.read != IconRead::Whole) {
        found.icons.assign(addresses.size(), std::nullopt);
    }
    return found;
}

}  // namespace wendrel
