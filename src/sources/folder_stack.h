#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bookmarks/candidate_collector.h"

namespace wendrel {

// The folders a bookmark file's scan stands in, outermost first, and the one place their
// bookmarks share, made when the first of them is offered and kept until the folders change.
class FolderStack {
  public:
    FolderStack() = default;
    // Stands in the folders given, outermost first.
    explicit FolderStack(std::vector<std::u16string> names) : m_names(std::move(names)) {}

    // Enters a folder; one without a name (a file's outermost list) shows in no path.
    void open(std::u16string name) {
        m_names.push_back(std::move(name));
        changed();
    }
    // Leaves the innermost folder; at the top it does nothing.
    void close() {
        if (!m_names.empty()) {
            m_names.pop_back();
            changed();
        }
    }
    const std::vector<std::u16string>& names() const { return m_names; }
    // The folder path as bookmarks carry it: the named folders, "/" between.
    std::u16string path() const {
        std::u16string joined;
        for (const std::u16string& name : m_names) {
            if (!name.empty()) {
                (joined.empty() ? joined : joined += u'/') += name;
            }
        }
        return joined;
    }
    // The place of the bookmarks here; null at the top.
    const BookmarkPlace* place(CandidateCollector& collector) {
        if (!m_place) {
            const std::u16string folder = path();
            m_place = folder.empty() ? nullptr : collector.place(folder, nullptr);
        }
        return *m_place;
    }
    // Whether the folders here hold the word a scan looks for first.
    bool holdsSoughtWord(const CandidateCollector& collector) {
        if (!m_holdsSought) {
            m_holdsSought = collector.folderHoldsSoughtWord(path());
        }
        return *m_holdsSought;
    }

  private:
    void changed() {
        m_place.reset();
        m_holdsSought.reset();
    }

    std::vector<std::u16string> m_names;
    std::optional<const BookmarkPlace*> m_place;
    std::optional<bool> m_holdsSought;
};

}  // namespace wendrel
