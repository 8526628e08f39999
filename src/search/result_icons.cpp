#include "search/result_icons.h"

#include <map>

#include "bookmarks/step_guard.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "sources/browser_table.h"
#include "sources/data_uri_icon.h"
#include "sources/netscape_icons.h"
#include "sources/shortcut_icon.h"
#include "sources/store_format.h"

namespace wendrel {

namespace {

const Browser* browserNamed(std::u16string_view name) {
    for (const Browser& browser : browser_table::kAll) {
        if (browser.name == name) {
            return &browser;
        }
    }
    return nullptr;
}

// The store's folder is its profile's; its kind tells whose icon store sits beside it.
void findStoreIcons(const BookmarkSource& source, const std::vector<IconWanted>& wanted,
                    const std::vector<size_t>& rows, int64_t wantedSize,
                    std::vector<std::optional<PageIcon>>& icons) {
    const size_t separator = source.store.find_last_of(u"\\/");
    if (separator == std::u16string::npos) {
        return;
    }
    const IconStoreFamily family = storeFormatOf(source.store) == StoreFormat::Places
                                       ? IconStoreFamily::Firefox
                                       : IconStoreFamily::Chromium;
    std::vector<std::string> addresses;
    for (const size_t row : rows) {
        addresses.push_back(platform::toUtf8(wanted[row].URL));
    }
    IconLookup found = lookUpIcons(source.store.substr(0, separator), family, addresses, wantedSize,
                                   {.maxIconBytes = static_cast<int>(kMostIconBytes)});
    for (size_t i = 0; i < rows.size() && i < found.icons.size(); ++i) {
        icons[rows[i]] = std::move(found.icons[i]);
    }
}

// The whole file, when it is a regular file no larger than the bound.
std::optional<platform::FileBytes> fileBytes(std::u16string_view path, uint64_t mostBytes) {
    platform::InputFile file;
    if (!file.open(path)) {
        return std::nullopt;
    }
    const std::optional<uint64_t> size = file.currentSize();
    if (!size || *size > mostBytes) {
        return std::nullopt;
    }
    return file.readAll();
}

// The file read in pieces until every address has its icon: a large file is never held whole.
std::vector<std::string> netscapeIconsIn(std::u16string_view path,
                                         const std::vector<std::u16string>& addresses,
                                         IconlessFiles* iconless) {
    NetscapeIconFinder finder(addresses);
    const std::optional<platform::FileIdentity> identity = platform::fileIdentity(path);
    platform::InputFile file;
    if (!identity || (iconless != nullptr && iconless->holds(path, *identity)) ||
        !file.open(path)) {
        return finder.icons();
    }
    constexpr size_t kPiece = size_t{1} << 20;
    std::string buffer;
    while (!finder.allFound()) {
        const size_t held = buffer.size();
        buffer.resize(held + kPiece);
        const std::optional<size_t> read = file.readSome(buffer.data() + held, kPiece);
        if (!read) {
            break;
        }
        buffer.resize(held + *read);
        const bool atEnd = *read == 0;
        buffer.erase(0, finder.take(buffer, atEnd));
        if (atEnd) {
            if (!finder.sawIcons() && iconless != nullptr) {
                iconless->remember(path, *identity);
            }
            break;
        }
    }
    return finder.icons();
}

void findNetscapeIcons(const IconFiles& files, const std::vector<IconWanted>& wanted,
                       const std::vector<size_t>& rows, IconlessFiles* iconless,
                       std::vector<std::optional<PageIcon>>& icons) {
    std::vector<size_t> left = rows;
    for (const std::u16string& path : files.netscapeFiles) {
        if (left.empty() || storeFormatOf(path) != StoreFormat::BookmarkText) {
            continue;
        }
        std::vector<std::u16string> addresses;
        for (const size_t row : left) {
            addresses.push_back(wanted[row].URL);
        }
        const std::vector<std::string> uris = netscapeIconsIn(path, addresses, iconless);
        std::vector<size_t> stillLeft;
        for (size_t i = 0; i < left.size(); ++i) {
            icons[left[i]] = iconOfDataUri(uris[i], kMostIconBytes);
            if (!icons[left[i]]) {
                stillLeft.push_back(left[i]);
            }
        }
        left = std::move(stillLeft);
    }
}

bool endsWithUrl(std::u16string_view name) {
    constexpr std::u16string_view kUrl = u".url";
    if (name.size() <= kUrl.size()) {
        return false;
    }
    for (size_t i = 0; i < kUrl.size(); ++i) {
        if ((name[name.size() - kUrl.size() + i] | 0x20) != kUrl[i]) {
            return false;
        }
    }
    return true;
}

bool isShortcut(const IconWanted& wanted) {
    return wanted.Source == nullptr && endsWithUrl(wanted.Name) &&
           wanted.Name.find_first_of(u"\\/") != std::u16string::npos;
}

std::optional<PageIcon> shortcutIcon(std::u16string_view shortcut) {
    constexpr uint64_t kMostShortcutBytes = 64 * 1024;
    const std::optional<platform::FileBytes> text = fileBytes(shortcut, kMostShortcutBytes);
    const std::optional<std::u16string> iconFile =
        text ? shortcutIconFile(platform::fromCodePage(text->view())) : std::nullopt;
    const std::optional<platform::FileBytes> bytes =
        iconFile ? fileBytes(*iconFile, kMostIconBytes) : std::nullopt;
    if (!bytes || iconKindOf(bytes->view()) != IconKind::Ico) {
        return std::nullopt;
    }
    return PageIcon{.kind = IconKind::Ico, .width = 0, .bytes = std::string(bytes->view())};
}

}  // namespace

IconFiles iconFilesOf(const SearchSettings& settings) {
    IconFiles files;
    if (settings.DoNetscape == OPT_YES) {
        files.netscapeFiles.push_back(settings.NetscapeMain);
    }
    if (settings.DoNetscapeEx == OPT_YES) {
        files.netscapeFiles.push_back(settings.NetscapeAlt);
    }
    return files;
}

bool IconlessFiles::holds(std::u16string_view path, const platform::FileIdentity& now) const {
    const auto found = m_files.find(path);
    return found != m_files.end() && found->second == now;
}

void IconlessFiles::remember(std::u16string_view path, const platform::FileIdentity& now) {
    m_files.insert_or_assign(std::u16string(path), now);
}

std::vector<std::optional<PageIcon>> findIcons(const std::vector<IconWanted>& wanted,
                                               const IconFiles& files, int64_t wantedSize,
                                               IconlessFiles* iconless) {
    std::vector<std::optional<PageIcon>> icons(wanted.size());
    std::map<const BookmarkSource*, std::vector<size_t>> byStore;
    std::vector<size_t> inFiles;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i].Source != nullptr) {
            byStore[wanted[i].Source].push_back(i);
        } else if (isShortcut(wanted[i])) {
            guardStep([&] { icons[i] = shortcutIcon(wanted[i].Name); });
        } else {
            inFiles.push_back(i);
        }
    }
    for (const auto& store : byStore) {
        guardStep([&] { findStoreIcons(*store.first, wanted, store.second, wantedSize, icons); });
    }
    if (!inFiles.empty()) {
        guardStep([&] { findNetscapeIcons(files, wanted, inFiles, iconless, icons); });
    }
    return icons;
}

std::vector<std::u16string> browserIconNames(const BookmarkSource* source) {
    std::vector<std::u16string> names;
    const Browser* browser = source != nullptr ? browserNamed(source->browser) : nullptr;
    if (browser == nullptr) {
        return names;
    }
    constexpr std::u16string_view kDesktop = u".desktop";
    for (const std::u16string_view file : browser->desktopFiles) {
        if (file.ends_with(kDesktop)) {
            names.emplace_back(file.substr(0, file.size() - kDesktop.size()));
        }
    }
    return names;
}

}  // namespace wendrel
