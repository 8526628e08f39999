#include <deque>
#include <mutex>

#include "bookmarks/bookmark.h"

namespace wendrel {

const BookmarkSource* internSource(const BookmarkSource& source) {
    // Never freed: the stores a user's profiles hold are few, and a Bookmark of any list, kept
    // or shown, may name one at any time.
    static std::mutex* const lock = new std::mutex;
    static std::deque<BookmarkSource>* const sources = new std::deque<BookmarkSource>;
    const std::lock_guard<std::mutex> guard(*lock);
    for (const BookmarkSource& known : *sources) {
        if (known == source) {
            return &known;
        }
    }
    return &sources->emplace_back(source);
}

}  // namespace wendrel
