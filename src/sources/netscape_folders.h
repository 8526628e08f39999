#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/query_bytes.h"
#include "platform/charset.h"
#include "sources/folder_stack.h"

namespace wendrel {

// The folders of a Netscape bookmark file as its scan passes them: an "<H3>" heading names the
// folder that the next "<DL>" opens, and "</DL>" closes it; a "<DL>" without a heading (the
// file's outermost list) shows in no path. A link sits in the folders of the tags that begin
// before its marker. Every tag it notes ends at the next "<", so none ever spans a link's
// marker. Fed a piece at a time, as the scan is: a tag cut short is read again with the next
// piece, or carried over when the scan has already passed its "<".
class NetscapeFolderTrail {
  public:
    // Headings are decoded by the charset when there is one, else by the system code page.
    explicit NetscapeFolderTrail(const platform::CharsetDecoder* charset = nullptr)
        : m_charset(charset) {}

    // Notes the tags that begin before to.
    void advanceTo(std::string_view text, size_t to);
    // Where the next tag not yet noted begins, or npos.
    size_t nextChange(std::string_view text);
    FolderStack& folders() { return m_folders; }

    // The last piece: its text holds every tag whole.
    void setAtEnd(bool atEnd) { m_atEnd = atEnd; }
    // Notes all before the cut where the scan of the piece ended, and gives where the next
    // piece must begin: the cut, or a tag before it that the piece does not hold whole.
    size_t endPiece(std::string_view text, size_t cut);

    // The folders where a chunk of a file begins, and the heading that waits there.
    struct State {
        std::vector<std::u16string> folders{};
        std::optional<std::u16string> heading{};
    };
    // What a chunk noted from an unknown start does to the state it begins in: the folders
    // it closes of those, the folders it opens after (unnamed: named by the waiting heading),
    // and whether the heading still waits at its end, or one of its own does.
    struct Effect {
        size_t closed = 0;
        std::vector<std::optional<std::u16string>> opened{};
        bool keepsHeading = true;
        std::optional<std::u16string> heading{};

        State after(const State& start) const;
    };
    // Notes a whole chunk, from an unknown start.
    static Effect effectOf(std::string_view chunk);
    // Begins in the state given, as the trail of a chunk of a file.
    explicit NetscapeFolderTrail(const State& start);

    // True when the text begins with a tag the trail notes, or with the first bytes of one.
    static bool beginsATag(std::string_view text);
    // True when it begins with a whole tag the trail notes.
    static bool holdsATag(std::string_view text);

  private:
    size_t nextTag(std::string_view text);
    // Notes the tag at the position; false when the text does not hold it whole.
    bool noteTag(std::string_view text, size_t at);
    bool noteHeading(std::string_view text, size_t nameFrom);
    // Notes the tag whose first bytes ended the piece before; false when this one does not
    // yet hold the rest.
    bool noteCarriedTag(std::string_view text);

    const platform::CharsetDecoder* m_charset;
    QueryBytes m_opens{u"<dl"};
    QueryBytes m_closes{u"</dl"};
    QueryBytes m_headings{u"<h3"};
    FolderStack m_folders;
    std::optional<std::u16string> m_heading;  // named by the last heading, for the next list
    size_t m_noted = 0;                       // all that begins before it is noted
    std::optional<size_t> m_nextOpen;
    std::optional<size_t> m_nextClose;
    std::optional<size_t> m_nextHeading;
    std::optional<size_t> m_stuck;
    bool m_atEnd = false;
    // The first bytes of a tag that the last piece cut short after the scan had passed them.
    std::string m_carried;
};

}  // namespace wendrel
