#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendrel::platform {

// Attribute bits as the Favorites walk reads them.
inline constexpr uint32_t kAttributeDirectory = 16;
inline constexpr uint32_t kAttributeArchive = 32;
inline constexpr uint32_t kAttributeReparsePoint = 1024;  // any symbolic link

// A folder held open, so that listing it later need not resolve its whole path again. Moved,
// never copied; empty when nothing is held. (Where the system offers nothing of the kind it may
// stay empty: listings then open their folders by path.)
class HeldFolder {
  public:
    HeldFolder() = default;
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    ~HeldFolder();

    bool holds() const { return m_fd >= 0; }

  private:
    friend class FolderListing;
    friend class InputFile;
    explicit HeldFolder(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// The entries of one folder, one name at a time, in the order the file system gives them.
// Hidden entries are left out, while "." and ".." are given wherever the file system reports
// them: on Linux the names beginning with "."; on Windows the entries marked hidden or system.
// A path that ends with a separator ("\" or "/") lists the folder's contents; any other path
// lists as the one entry that the path itself names, when it exists.
class FolderListing {
  public:
    explicit FolderListing(std::u16string_view path);
    // Lists the held folder, which the path names; the path alone when nothing is held.
    FolderListing(std::u16string_view path, HeldFolder folder);
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing();

    // The next entry's name alone, or the empty text at the end. A folder that cannot be listed
    // ends at once; a listing that fails part-way ends there.
    std::u16string next();

    // The open folder's descriptor, for opening its entries by name; -1 when none is open, and
    // always on Windows, where entries are opened by their path.
    int handle() const;
    // True when the listing itself reported the entry that next() gave last as a plain file,
    // not a link, a folder or anything else.
    bool lastEntryIsPlainFile() const { return m_lastIsPlainFile; }
    // The attribute value of the entry that next() gave last, whose full path is given too: what
    // attributesOf(path) gives, from the listing itself where it tells, else looked up by name.
    std::optional<uint32_t> lastEntryAttributes(std::u16string_view path) const;
    // Holds the entry that next() gave last, named name, open as a folder, never through a
    // link; empty when it cannot be held (then list it by its path).
    HeldFolder holdLastEntry(std::u16string_view name) const;
    // Holds the folder being listed open a second time, so that its entries can still be
    // opened by name once the listing has moved on; empty when it cannot be held.
    HeldFolder holdListedFolder() const;

  private:
    void openByPath(std::u16string_view path);

    void* m_dir = nullptr;  // the open listing (DIR* or the find state), kept out of the header
    std::optional<std::u16string> m_singleEntry;
    bool m_lastIsPlainFile = false;
    unsigned char m_lastType = 0;  // the listing's type of the entry given last, 0 when unknown
};

// The attribute value of the entry at the path. On Linux 16 for a folder, 32 for any other
// entry, plus 1024 for a symbolic link; on Windows the file system's own attribute bits.
// Returns an empty optional when the entry cannot be looked at.
std::optional<uint32_t> attributesOf(std::u16string_view path);

}  // namespace wendrel::platform
