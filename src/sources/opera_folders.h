#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "bookmarks/query_bytes.h"
#include "platform/charset.h"
#include "sources/folder_stack.h"

namespace wendrel {

// The folders of an Opera hotlist as its scan passes them: a "#FOLDER" entry opens one, named
// by a "NAME=" line before the next "#", and a line "-" closes it. A bookmark sits in the
// folders of the entries and ends that begin before its "#URL". Fed a piece at a time, as the
// scan is; no entry or end it notes ever spans a "#URL", so reading one again never does.
class OperaFolderTrail {
  public:
    // Folder names are decoded by the charset when there is one, else by the system code page.
    explicit OperaFolderTrail(const platform::CharsetDecoder* charset = nullptr)
        : m_charset(charset) {}

    // Notes the folder entries and ends that begin before to.
    void advanceTo(std::string_view text, size_t to);
    // Where the next folder entry or end not yet noted begins, or npos.
    size_t nextChange(std::string_view text);
    FolderStack& folders() { return m_folders; }

    // The last piece: its text holds every entry whole.
    void setAtEnd(bool atEnd) { m_atEnd = atEnd; }
    // Notes all before the cut where the scan of the piece ended, and gives where the next
    // piece must begin: the cut, or an entry or end before it that the piece does not hold
    // whole, to be noted with the next.
    size_t endPiece(std::string_view text, size_t cut);

  private:
    size_t nextFolder(std::string_view text);
    size_t nextEnd(std::string_view text);
    // Notes the one at the position; false when the text does not hold it whole.
    bool noteFolder(std::string_view text, size_t at);
    bool noteEnd(std::string_view text, size_t at);

    const platform::CharsetDecoder* m_charset;
    QueryBytes m_folderMarks{u"#folder"};
    QueryBytes m_endMarks{u"\n-"};
    FolderStack m_folders;
    size_t m_noted = 0;  // all that begins before it is noted
    std::optional<size_t> m_nextFolder;
    std::optional<size_t> m_nextEnd;
    std::optional<size_t> m_stuck;
    bool m_atEnd = false;
};

}  // namespace wendrel
