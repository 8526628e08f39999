#include "sources/netscape_folders.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "sources/character_references.h"

namespace wendrel {

namespace {

constexpr size_t kNone = std::string_view::npos;

enum class Tag { Open, Close, Heading };

// A heading's name: what follows its tag's ">" up to the next "<", or up to the end of the
// text; empty when no ">" comes first. End is where the next "<" stands.
std::string_view headingName(std::string_view text, size_t at, size_t end) {
    const std::string_view tag = text.substr(at, end - at);
    const size_t close = tag.find('>');
    return close == kNone ? std::string_view{} : tag.substr(close + 1);
}

std::u16string decodedHeading(std::string_view bytes, const platform::CharsetDecoder* charset) {
    std::u16string name = charset ? charset->decode(bytes) : platform::fromCodePage(bytes);
    if (name.find(u'&') != std::u16string::npos) {
        name = decodeCharacterReferences(name);
    }
    return name;
}

// Where a tag begins among the last bytes that the text cuts short (they begin it but do not
// hold it whole), or npos.
size_t tagCutShort(std::string_view text) {
    constexpr std::array<std::string_view, 3> kTags = {"<dl", "</dl", "<h3"};
    for (size_t at = text.size() - std::min<size_t>(text.size(), 3); at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        for (const std::string_view tag : kTags) {
            if (rest.size() < tag.size() &&
                std::equal(rest.begin(), rest.end(), tag.begin(),
                           [](char a, char b) { return platform::asciiLower(a) == b; })) {
                return at;
            }
        }
    }
    return kNone;
}

size_t cachedFind(const QueryBytes& tags, std::optional<size_t>& cached, std::string_view text,
                  size_t from) {
    if (!cached || (*cached != kNone && *cached < from)) {
        cached = tags.find(text, from);
    }
    return *cached;
}

}  // namespace

bool NetscapeFolderTrail::beginsATag(std::string_view text) {
    constexpr std::array<std::string_view, 3> kTags = {"<dl", "</dl", "<h3"};
    return std::any_of(kTags.begin(), kTags.end(), [&](std::string_view tag) {
        const size_t length = std::min(tag.size(), text.size());
        return std::equal(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(length),
                          text.begin(),
                          [](char a, char b) { return a == platform::asciiLower(b); });
    });
}

bool NetscapeFolderTrail::holdsATag(std::string_view text) {
    constexpr std::array<std::string_view, 3> kTags = {"<dl", "</dl", "<h3"};
    return std::any_of(kTags.begin(), kTags.end(), [&](std::string_view tag) {
        return text.size() >= tag.size() &&
               std::equal(tag.begin(), tag.end(), text.begin(),
                          [](char a, char b) { return a == platform::asciiLower(b); });
    });
}

NetscapeFolderTrail::NetscapeFolderTrail(const State& start)
    : m_charset(nullptr), m_folders(start.folders), m_heading(start.heading) {}

size_t NetscapeFolderTrail::nextTag(std::string_view text) {
    return std::min({cachedFind(m_opens, m_nextOpen, text, m_noted),
                     cachedFind(m_closes, m_nextClose, text, m_noted),
                     cachedFind(m_headings, m_nextHeading, text, m_noted)});
}

size_t NetscapeFolderTrail::nextChange(std::string_view text) {
    return m_stuck ? kNone : nextTag(text);
}

bool NetscapeFolderTrail::noteHeading(std::string_view text, size_t nameFrom) {
    const size_t end = text.find('<', nameFrom);
    if (end == kNone && !m_atEnd) {
        return false;
    }
    m_heading = decodedHeading(headingName(text, nameFrom, std::min(end, text.size())), m_charset);
    return true;
}

bool NetscapeFolderTrail::noteCarriedTag(std::string_view text) {
    const std::string head = m_carried + std::string(text.substr(0, 4 - m_carried.size()));
    const auto startsWith = [&](std::string_view tag) {
        return head.size() >= tag.size() &&
               std::equal(tag.begin(), tag.end(), head.begin(),
                          [](char a, char b) { return a == platform::asciiLower(b); });
    };
    if (head.size() < 4 && !m_atEnd && tagCutShort(head) == 0) {
        return false;
    }
    if (startsWith("<h3")) {
        if (!noteHeading(text, 3 - m_carried.size())) {
            return false;
        }
    } else if (startsWith("<dl")) {
        m_folders.open(m_heading.value_or(std::u16string()));
        m_heading.reset();
    } else if (startsWith("</dl")) {
        m_folders.close();
        m_heading.reset();
    }
    m_carried.clear();
    return true;
}

bool NetscapeFolderTrail::noteTag(std::string_view text, size_t at) {
    if (at == m_nextHeading) {
        return noteHeading(text, at + 1);
    } else if (at == m_nextOpen) {
        m_folders.open(m_heading.value_or(std::u16string()));
        m_heading.reset();
    } else {
        m_folders.close();
        m_heading.reset();
    }
    return true;
}

void NetscapeFolderTrail::advanceTo(std::string_view text, size_t to) {
    if (!m_carried.empty() && !m_stuck && to > 0 && !noteCarriedTag(text)) {
        m_stuck = 0;
    }
    while (!m_stuck) {
        const size_t at = nextTag(text);
        if (at == kNone || at >= to) {
            m_noted = std::max(m_noted, std::min(to, text.size()));
            return;
        }
        if (!noteTag(text, at)) {
            m_stuck = at;
            return;
        }
        m_noted = at + 1;
    }
}

size_t NetscapeFolderTrail::endPiece(std::string_view text, size_t cut) {
    advanceTo(text, cut);
    size_t next = m_stuck ? std::min(cut, *m_stuck) : cut;
    const size_t cutShort = m_atEnd ? kNone : tagCutShort(text);
    if (cutShort < next) {
        // The scan has passed its "<", which may begin a link it must not see again.
        m_carried = text.substr(cutShort, next - cutShort);
    }
    m_nextOpen.reset();
    m_nextClose.reset();
    m_nextHeading.reset();
    m_stuck.reset();
    m_noted = 0;
    return next;
}

NetscapeFolderTrail::Effect NetscapeFolderTrail::effectOf(std::string_view chunk) {
    NetscapeFolderTrail trail;
    trail.setAtEnd(true);
    Effect effect;
    while (true) {
        const size_t at = trail.nextTag(chunk);
        if (at == kNone) {
            break;
        }
        if (at == trail.m_nextHeading) {
            trail.noteTag(chunk, at);
        } else if (at == trail.m_nextOpen) {
            if (!effect.keepsHeading) {
                effect.opened.push_back(trail.m_heading.value_or(std::u16string()));
            } else {
                effect.opened.emplace_back(std::nullopt);
            }
            trail.m_heading.reset();
        } else {
            if (effect.opened.empty()) {
                ++effect.closed;
            } else {
                effect.opened.pop_back();
            }
            trail.m_heading.reset();
        }
        effect.keepsHeading = false;
        trail.m_noted = at + 1;
    }
    effect.heading = trail.m_heading;
    return effect;
}

NetscapeFolderTrail::State NetscapeFolderTrail::Effect::after(const State& start) const {
    State state;
    state.folders.assign(start.folders.begin(),
                         start.folders.end() - std::min(closed, start.folders.size()));
    for (const std::optional<std::u16string>& name : opened) {
        state.folders.push_back(name ? *name : start.heading.value_or(std::u16string()));
    }
    state.heading = keepsHeading ? start.heading : heading;
    return state;
}

}  // namespace wendrel
