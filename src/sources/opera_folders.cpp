#include "sources/opera_folders.h"

#include <algorithm>

#include "platform/code_page.h"

namespace wendrel {

namespace {

constexpr size_t kNone = std::string_view::npos;

// A position found in one piece, for the piece that begins at the cut: unknown when it was
// none, as the next piece holds more.
std::optional<size_t> rebased(const std::optional<size_t>& at, size_t cut) {
    if (!at || *at == kNone || *at < cut) {
        return std::nullopt;
    }
    return *at - cut;
}

}  // namespace

size_t OperaFolderTrail::nextFolder(std::string_view text) {
    if (!m_nextFolder || (*m_nextFolder != kNone && *m_nextFolder < m_noted)) {
        m_nextFolder = m_folderMarks.find(text, m_noted);
    }
    return *m_nextFolder;
}

size_t OperaFolderTrail::nextEnd(std::string_view text) {
    if (!m_nextEnd || (*m_nextEnd != kNone && *m_nextEnd < m_noted)) {
        m_nextEnd = m_endMarks.find(text, m_noted);
    }
    return *m_nextEnd;
}

size_t OperaFolderTrail::nextChange(std::string_view text) {
    return m_stuck ? kNone : std::min(nextFolder(text), nextEnd(text));
}

bool OperaFolderTrail::noteFolder(std::string_view text, size_t at) {
    if (text.compare(at, 7, "#FOLDER") != 0) {
        return true;
    }
    const size_t name = text.find("NAME=", at + 7);
    const size_t lineEnd = name == kNone ? kNone : text.find('\n', name);
    if (lineEnd == kNone && !m_atEnd) {
        return false;
    }
    std::string_view bytes;
    if (name != kNone) {
        bytes = text.substr(name + 5, std::min(lineEnd, text.size()) - name - 5);
        if (bytes.ends_with('\r')) {
            bytes.remove_suffix(1);
        }
    }
    m_folders.open(m_charset ? m_charset->decode(bytes) : platform::fromCodePage(bytes));
    return true;
}

bool OperaFolderTrail::noteEnd(std::string_view text, size_t at) {
    const size_t after = at + 2;
    if (after == text.size() && !m_atEnd) {
        return false;
    }
    if (after == text.size() || text[after] == '\n' || text[after] == '\r') {
        m_folders.close();
    }
    return true;
}

void OperaFolderTrail::advanceTo(std::string_view text, size_t to) {
    while (!m_stuck) {
        const size_t folder = nextFolder(text);
        const size_t end = nextEnd(text);
        const size_t at = std::min(folder, end);
        if (at == kNone || at >= to) {
            m_noted = std::max(m_noted, std::min(to, text.size()));
            return;
        }
        if (!(at == folder ? noteFolder(text, at) : noteEnd(text, at))) {
            m_stuck = at;
            return;
        }
        m_noted = at + 1;
    }
}

// The first place before the cut where a folder entry or end begins that the piece cuts short:
// it is read again with the next piece. None stands inside an entry, so the scan loses none.
size_t firstCutShort(std::string_view text, size_t cut) {
    constexpr std::string_view kMarks[] = {"#FOLDER", "\n-"};
    for (size_t at = text.size() - std::min<size_t>(text.size(), 6); at < cut; ++at) {
        for (const std::string_view mark : kMarks) {
            const std::string_view rest = text.substr(at);
            if (rest.size() < mark.size() && mark.starts_with(rest)) {
                return at;
            }
        }
    }
    return cut;
}

size_t OperaFolderTrail::endPiece(std::string_view text, size_t cut) {
    advanceTo(text, cut);
    size_t next = m_stuck ? std::min(cut, *m_stuck) : cut;
    if (!m_atEnd) {
        next = firstCutShort(text, next);
    }
    m_nextFolder = rebased(m_nextFolder, next);
    m_nextEnd = rebased(m_nextEnd, next);
    m_stuck.reset();
    m_noted = 0;
    return next;
}

}  // namespace wendrel
