#include "sources/opera_folders.h"

#include <algorithm>

#include "platform/code_page.h"

namespace wendrel {

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kFolderMark = "#FOLDER";
constexpr std::string_view kEndMark = "\n-";

// Where a mark begins among the last bytes that the piece cuts short, or npos.
size_t markCutShort(std::string_view text) {
    for (size_t at = text.size() - std::min(text.size(), kFolderMark.size() - 1); at < text.size();
         ++at) {
        const std::string_view rest = text.substr(at);
        if (kFolderMark.starts_with(rest) || kEndMark.starts_with(rest)) {
            return at;
        }
    }
    return kNone;
}

}  // namespace

size_t OperaFolderTrail::nextFolder(std::string_view text) {
    if (!m_nextFolder || (*m_nextFolder != kNone && *m_nextFolder < m_noted)) {
        // The search ignores letter case; the mark is written in capitals.
        size_t at = m_folderMarks.find(text, m_noted);
        while (at != kNone && text.compare(at, kFolderMark.size(), kFolderMark) != 0) {
            at = m_folderMarks.find(text, at + 1);
        }
        m_nextFolder = at;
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

// The name is the first "NAME=" line before the next "#"; it ends at its line end or at a
// "#URL", which begins a bookmark's entry wherever it stands.
bool OperaFolderTrail::noteFolder(std::string_view text, size_t at) {
    const size_t body = at + kFolderMark.size();
    const size_t nextHash = text.find('#', body);
    if (nextHash == kNone && !m_atEnd) {
        return false;
    }
    const std::string_view head =
        text.substr(body, (nextHash == kNone ? text.size() : nextHash) - body);
    const size_t key = head.find("NAME=");
    std::string_view name;
    if (key != kNone) {
        const size_t start = body + key + 5;
        const size_t lineEnd = text.find('\n', start);
        const std::string_view line =
            text.substr(start, (lineEnd == kNone ? text.size() : lineEnd) - start);
        const size_t entry = line.find("#URL");
        if (entry == kNone && lineEnd == kNone && !m_atEnd) {
            return false;
        }
        name = line.substr(0, entry);
        if (name.ends_with('\r')) {
            name.remove_suffix(1);
        }
    }
    m_folders.open(m_charset ? m_charset->decode(name) : platform::fromCodePage(name));
    return true;
}

bool OperaFolderTrail::noteEnd(std::string_view text, size_t at) {
    const size_t after = at + kEndMark.size();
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

size_t OperaFolderTrail::endPiece(std::string_view text, size_t cut) {
    advanceTo(text, cut);
    size_t next = m_stuck ? std::min(cut, *m_stuck) : cut;
    if (!m_atEnd) {
        next = std::min(next, markCutShort(text));
    }
    m_nextFolder.reset();
    m_nextEnd.reset();
    m_stuck.reset();
    m_noted = 0;
    return next;
}

}  // namespace wendrel
