#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_list.h"

namespace wendrel {

// The folders whose bookmarks no search shows: each line names a folder ("dev") or a path of
// folders ("work/private"), matched at any depth, folded to lower case as names are; a folder so
// named is left out with every folder below it.
class LeftOutFolders {
  public:
    LeftOutFolders() = default;
    // From the lines as typed: blanks and "/" at either end of a line are dropped, and a line
    // left empty names nothing.
    explicit LeftOutFolders(const std::vector<std::u16string>& lines);

    bool empty() const { return m_paths.empty(); }
    // True when the folder path ("/" between folders, outermost first) lies in a left-out one.
    bool leaveOut(std::u16string_view folderPath) const;
    bool leaveOut(const FieldText& folderPath) const;

  private:
    std::vector<std::vector<std::u16string>> m_paths;  // each line's folder names, folded
};

}  // namespace wendrel
