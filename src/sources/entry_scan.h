#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "bookmarks/query_bytes.h"
#include "bookmarks/step_guard.h"

namespace wendrel {

// The sweep through a bookmark file whose entries each begin at a marker. A format gives
//   Format::marker<Char>()    the marker,
//   Format::at(text, m)       where the fields of the entry whose marker stands at m are,
//   Format::end(span)         where its last field ends: the search for the next entry begins
//                             after it, and a missing delimiter puts it at the end of the text.
// Every delimiter is ASCII, and in UTF-8 an ASCII byte only ever stands for itself, so the
// sweep finds the same places in the decoded text and in its bytes.

// Where one step of the sweep leaves it: done, with where the next piece must begin, or at
// where the search for the next entry begins.
struct SweepStep {
    bool done;
    size_t position;
};

// Takes the first entry whose marker stands at or after from. Over a piece that is not the
// text's end, an entry that the piece does not hold whole is left for the next piece, which
// begins at its marker.
template <typename Format, typename Char, typename Emit>
SweepStep takeNextEntry(std::basic_string_view<Char> text, bool atEnd, size_t from, Emit& emit) {
    const std::basic_string_view<Char> marker = Format::template marker<Char>();
    const size_t m = text.find(marker, from);
    if (m == std::basic_string_view<Char>::npos) {
        // A marker may still begin among the last bytes, cut by the piece's end.
        return {true, std::max(from, text.size() - std::min(text.size(), marker.size() - 1))};
    }
    const auto span = Format::at(text, m);
    const size_t end = Format::end(span);
    if (end == text.size() && !atEnd) {
        return {true, m};
    }
    // An entry that cannot be taken costs only itself; the sweep goes on with the next one.
    guardStep([&] { emit(span); });
    return {false, end + 1};
}

// Every entry from from on, in the order of the text, in one forward sweep; gives where the
// next piece must begin.
template <typename Format, typename Char, typename Emit>
size_t sweepEveryEntry(std::basic_string_view<Char> text, bool atEnd, size_t from, Emit&& emit) {
    while (true) {
        const SweepStep step = takeNextEntry<Format>(text, atEnd, from, emit);
        if (step.done) {
            return step.position;
        }
        from = step.position;
    }
}

namespace entry_sweep {

// True when the marker at c begins an entry of the sweep that stands at from (searching for
// the next marker): when no marker stands between, or the entry of the last one between ends
// before c. An entry's end only moves forward with its marker, so then no entry from from on
// reaches over c. The entry between is looked at only up to c.
template <typename Format>
bool beginsAnEntry(std::string_view text, size_t from, size_t c) {
    const std::string_view marker = Format::template marker<char>();
    const size_t before = c == 0 ? std::string_view::npos : text.rfind(marker, c - 1);
    if (before == std::string_view::npos || before < from) {
        return true;
    }
    const std::string_view upToC = text.substr(0, c);
    return Format::end(Format::at(upToC, before)) < c;
}

// What the sweep leaves when nothing from from on holds the query's bytes: the entries there
// cannot match, so only where the next piece must begin is worked out, from the last entry.
template <typename Format, typename Emit>
size_t restWithoutHits(std::string_view text, bool atEnd, size_t from, Emit& emit) {
    if (atEnd) {
        return text.size();
    }
    const std::string_view marker = Format::template marker<char>();
    const size_t last = text.rfind(marker);
    if (last == std::string_view::npos || last < from) {
        return std::max(from, text.size() - std::min(text.size(), marker.size() - 1));
    }
    if (!beginsAnEntry<Format>(text, from, last)) {
        return sweepEveryEntry<Format>(text, atEnd, from, emit);
    }
    const size_t end = Format::end(Format::at(text, last));
    if (end == text.size()) {
        return last;
    }
    return std::max(end + 1, text.size() - std::min(text.size(), marker.size() - 1));
}

// A hit this close is reached by taking the entries before it one by one.
inline constexpr size_t kNearHit = 256;

}  // namespace entry_sweep

// The sweep for a search: it looks for the query's bytes across the piece first and takes
// apart only the entries around them. An entry that ends before the next hit holds no field
// with the query, so it is passed over without being taken apart; the sweep jumps to a marker
// only where it is certain to be the one the full sweep would reach. Emits every entry that
// can match, exactly as sweepEveryEntry takes it, and gives the same place for the next piece.
// Hits is QueryBytes, or what finds more places as it does.
template <typename Format, typename Hits, typename Emit>
size_t sweepEntriesAroundHits(std::string_view text, bool atEnd, const Hits& query, Emit&& emit) {
    if (!query.usable()) {
        return sweepEveryEntry<Format>(text, atEnd, 0, emit);
    }
    const std::string_view marker = Format::template marker<char>();
    size_t from = 0;
    size_t hit = query.find(text, 0);
    size_t noJumpBefore = 0;  // a jump toward this hit failed: take the entries up to it
    while (true) {
        if (hit < from) {
            hit = query.find(text, from);
        }
        if (hit == std::string_view::npos) {
            return entry_sweep::restWithoutHits<Format>(text, atEnd, from, emit);
        }
        if (hit - from > entry_sweep::kNearHit && hit >= noJumpBefore) {
            const size_t c = text.rfind(marker, hit);
            if (c != std::string_view::npos && c > from &&
                entry_sweep::beginsAnEntry<Format>(text, from, c)) {
                from = c;
            } else {
                noJumpBefore = hit + 1;
            }
        }
        const SweepStep step = takeNextEntry<Format>(text, atEnd, from, emit);
        if (step.done) {
            return step.position;
        }
        from = step.position;
    }
}

}  // namespace wendrel
