#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel::platform {

// Attribute bits as the Favorites walk reads them.
inline constexpr uint32_t kAttributeHidden = 2;
inline constexpr uint32_t kAttributeSystem = 4;
inline constexpr uint32_t kAttributeDirectory = 16;
inline constexpr uint32_t kAttributeArchive = 32;
inline constexpr uint32_t kAttributeReparsePoint = 1024;  // any symbolic link

// A folder held open, so that listing it later need not resolve its whole path again; empty
// when nothing is held (always where the system offers no such thing).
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

// The entries of one folder, one name at a time, in the file system's order, hidden ones left
// out but "." and ".." kept. A path without a final separator lists only the entry it names.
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

    // From now on appends to names the name of each entry left out for its attributes, as
    // Windows does with hidden and system ones; none elsewhere, where a name alone hides one.
    void noteLeftOut(std::vector<std::u16string>& names) { m_leftOut = &names; }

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
    std::vector<std::u16string>* m_leftOut = nullptr;
};

// True for attribute bits with which a listing leaves the entry out.
inline bool isLeftOutByAttributes(uint32_t attributes) {
    return (attributes & (kAttributeHidden | kAttributeSystem)) != 0;
}

// The entry's attribute bits (on Linux made up from its type as the k* values above); empty
// when it cannot be looked at.
std::optional<uint32_t> attributesOf(std::u16string_view path);

}  // namespace wendrel::platform
