#pragma once

#include <string>
#include <string_view>

#include "bookmarks/addresses_at_hand.h"
#include "bookmarks/bookmark_list.h"
#include "platform/folder_listing.h"
#include "platform/input_file.h"

namespace wendrel {

// The address on the first "URL=" line of an internet shortcut file that is not its first line,
// without the line end and one CR before it. Returns "<not found>" when the file cannot be read
// or holds no such line.
// For tests and fuzz targets.
std::u16string fnShortcutURL(std::u16string_view path);

// The same address for an entry of the folder being listed, whose full path is given too.
std::u16string shortcutURLOfEntry(const platform::FolderListing& folder, std::u16string_view name,
                                  std::u16string_view path);

// The same address for an entry of a held folder, which its listing reported as a plain file or
// not.
std::u16string shortcutURLOfHeldEntry(const platform::HeldFolder& folder, std::u16string_view name,
                                      std::u16string_view path, bool listedAsPlainFile);

// Reads the addresses of many shortcut files one after the other, as fnShortcutURL does, each
// file opened near the one before: a deep tree's files in walk order never cost a lookup of
// their whole path.
class ShortcutAddresses {
  public:
    std::u16string of(std::u16string_view path);

  private:
    platform::NearbyFileOpener m_opener;
};

// Reads the address of every Bookmark of the list that has none yet (a shortcut found by its
// name), the files opened near each other in list order; one that cannot be read gets
// "<not found>". Those the search holds at hand are taken from there, and those read kept there.
void readMissingAddresses(BookmarkList& list, const AddressesAtHand* atHand = nullptr);

// The same address cut out of a shortcut file's text that has already been read.
std::u16string shortcutURLFromText(std::u16string_view text);

}  // namespace wendrel
