#include "store_change.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "places_holder.h"

namespace wendrel::bench {

namespace {

namespace fs = std::filesystem;

bool isDatabase(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char start[16] = {};
    return file.read(start, sizeof start) &&
           std::string(start, sizeof start) == std::string("SQLite format 3\0", 16);
}

// The first shortcut below the folder in name order, level by level; none when it holds none.
std::optional<fs::path> firstShortcut(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        if (fs::is_regular_file(entry, error) && entry.extension() == ".url") {
            return entry;
        }
    }
    for (const fs::path& entry : entries) {
        if (fs::is_directory(entry, error)) {
            if (std::optional<fs::path> found = firstShortcut(entry)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// Writes the file anew with the bytes it holds, as a program saving it unchanged does.
bool rewrite(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return false;
    }
    in.close();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out.good();
}

}  // namespace

StoreChange::StoreChange(std::string path) : m_path(std::move(path)) {
    std::error_code error;
    if (fs::is_directory(m_path, error)) {
        m_kind = Kind::Folder;
    } else if (isDatabase(m_path)) {
        m_kind = Kind::Database;
        m_holder = std::make_unique<PlacesHolder>(m_path);
    }
}

StoreChange::~StoreChange() = default;

bool StoreChange::make() {
    switch (m_kind) {
        case Kind::Folder: {
            const std::optional<fs::path> shortcut = firstShortcut(m_path);
            return shortcut && rewrite(*shortcut);
        }
        case Kind::Database:
            return m_holder->visit();
        case Kind::File: {
            std::error_code error;
            fs::last_write_time(m_path, fs::file_time_type::clock::now(), error);
            return !error;
        }
    }
    return false;
}

}  // namespace wendrel::bench
