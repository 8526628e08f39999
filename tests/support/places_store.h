#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace wendrel::test {

// A places.sqlite in Firefox's own schema, written the way Firefox writes it: WAL mode with
// pages of 32 KiB, the connection open in exclusive locking mode for as long as the object
// lives (so there is no -shm file, and every other opener finds it locked), and no automatic
// checkpoint, so new bookmarks sit only in the -wal file.
class PlacesStore {
  public:
    // The roots Firefox creates, with its ids.
    static constexpr int64_t kMenu = 2;
    static constexpr int64_t kToolbar = 3;
    static constexpr int64_t kTags = 4;
    static constexpr int64_t kUnfiled = 5;
    static constexpr int64_t kMobile = 6;

    explicit PlacesStore(std::filesystem::path file);
    PlacesStore(const PlacesStore&) = delete;
    PlacesStore& operator=(const PlacesStore&) = delete;
    ~PlacesStore();

    const std::filesystem::path& file() const { return m_file; }
    std::filesystem::path walFile() const { return m_file.string() + "-wal"; }

    // A bookmark (type 1) under the folder at the position; a missing title is stored as NULL.
    int64_t addBookmark(int64_t parent, int64_t position, std::optional<std::string> title,
                        const std::string& url);
    int64_t addFolder(int64_t parent, int64_t position, const std::string& title);
    void addSeparator(int64_t parent, int64_t position);

    // Runs statements; fails the test when they fail.
    void exec(const std::string& sql);
    // Copies every frame of the WAL into the database file, keeping the WAL file.
    void checkpoint();

    sqlite3* connection() const { return m_db; }

  private:
    int64_t insertItem(int type, std::optional<int64_t> place, int64_t parent, int64_t position,
                       const std::optional<std::string>& title);

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    int m_guids = 0;
};

}  // namespace wendrel::test
