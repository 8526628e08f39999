#include "sources/folder_words.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "sources/held_links.h"
#include "sources/sqlite_statement.h"

namespace wendrel {

namespace {

// Firefox keeps no place for a folder, and its index on fk finds them without a scan of the
// table; a folder that has one anyway is met by the scan, which then reads every bookmark.
constexpr const char* kFolders =
    "SELECT id, parent, type, title FROM moz_bookmarks WHERE fk IS NULL";

// A folder as the walk enters it below its parent.
struct Folder {
    int64_t parent = 0;
    std::string title;
};

// The paths of the folders as the walk names them: a root's name, then the titles of the folders
// below it that have one, "/" between. A folder whose parents never reach a root is not walked.
class FolderPaths {
  public:
    FolderPaths(const std::unordered_map<int64_t, Folder>& folders,
                const std::unordered_map<int64_t, std::string_view>& rootNames)
        : m_folders(folders), m_rootNames(rootNames) {}

    // The folder's path, or an empty optional when it is not walked; false in held when the
    // paths made so far would pass the bound.
    const std::optional<std::string>& of(int64_t folder, bool& held) {
        std::vector<int64_t> chain;
        std::unordered_set<int64_t> onChain;
        const std::optional<std::string>* base = &kNotWalked;
        for (int64_t at = folder;; at = m_folders.at(at).parent) {
            if (const auto done = m_paths.find(at); done != m_paths.end()) {
                base = &done->second;
                break;
            }
            if (const auto root = m_rootNames.find(at); root != m_rootNames.end()) {
                base = &(m_paths[at] = std::string(root->second));
                break;
            }
            if (!m_folders.contains(at) || !onChain.insert(at).second) {
                break;
            }
            chain.push_back(at);
        }
        for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
            std::optional<std::string> path = *base;
            const std::string& title = m_folders.at(*link).title;
            if (path && !title.empty()) {
                (path->empty() ? * path : * path += '/') += title;
            }
            m_bytes += path ? path->size() : 0;
            held = held && m_bytes <= kMaxHeldBytes;
            base = &(m_paths[*link] = std::move(path));
        }
        return *base;
    }

  private:
    static inline const std::optional<std::string> kNotWalked;
    const std::unordered_map<int64_t, Folder>& m_folders;
    const std::unordered_map<int64_t, std::string_view>& m_rootNames;
    std::unordered_map<int64_t, std::optional<std::string>> m_paths;
    size_t m_bytes = 0;
};

// The folders under a parent that is an integer, of the type as the walk takes it, by id.
PlacesRead readFolders(sqlite3* connection, std::unordered_map<int64_t, Folder>& folders) {
    int rc = SQLITE_OK;
    Statement statement = prepared(connection, kFolders, rc);
    if (!statement) {
        return faultOf(rc);
    }
    size_t bytes = 0;
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(statement.get(), 1) != SQLITE_INTEGER ||
            sqlite3_column_int(statement.get(), 2) != kFolderType) {
            continue;
        }
        Folder folder{sqlite3_column_int64(statement.get(), 1),
                      std::string(columnText(statement.get(), 3))};
        bytes += sizeof(Folder) + folder.title.size();
        if (bytes > kMaxHeldBytes) {
            return PlacesRead::BeyondBounds;
        }
        folders.emplace(sqlite3_column_int64(statement.get(), 0), std::move(folder));
    }
    if (sqlite3_errcode(connection) == SQLITE_NOMEM) {
        return PlacesRead::OutOfMemory;
    }
    return stepped == SQLITE_DONE ? PlacesRead::Whole : faultOf(stepped);
}

}  // namespace

PlacesRead readFolderWords(sqlite3* connection, const RootIds& roots, ScanTests& scan) {
    scan.foldersKnown = false;
    scan.folders.clear();
    std::unordered_map<int64_t, Folder> folders;
    const PlacesRead read = readFolders(connection, folders);
    if (read != PlacesRead::Whole) {
        return read == PlacesRead::BeyondBounds ? PlacesRead::Whole : read;
    }
    std::unordered_map<int64_t, std::string_view> rootNames;
    for (size_t root = 0; root < roots.size(); ++root) {
        for (const int64_t id : roots[root]) {
            rootNames.emplace(id, kRootNames[root]);
        }
    }
    FolderPaths paths(folders, rootNames);
    bool held = true;
    // The roots first: a root's row is walked whatever its type.
    for (const auto& [id, name] : rootNames) {
        const std::optional<FolderWords> words = scan.tests.folder(name);
        if (!words) {
            scan.folders.clear();
            return PlacesRead::Whole;
        }
        scan.folders.emplace(id, *words);
    }
    for (const auto& [id, folder] : folders) {
        const std::optional<std::string>& path = paths.of(id, held);
        const std::optional<FolderWords> words =
            path ? scan.tests.folder(*path) : std::optional<FolderWords>(FolderWords{});
        if (!held || !words) {
            scan.folders.clear();
            return PlacesRead::Whole;
        }
        scan.folders.emplace(id, *words);
    }
    scan.foldersKnown = true;
    return PlacesRead::Whole;
}

}  // namespace wendrel
