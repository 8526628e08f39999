#include "bookmarks/left_out_folders.h"

#include <algorithm>

#include "platform/lower_case.h"

namespace wendrel {

namespace {

std::vector<std::u16string> namesOf(std::u16string_view path) {
    std::vector<std::u16string> names;
    while (!path.empty()) {
        const size_t slash = path.find(u'/');
        names.emplace_back(path.substr(0, slash));
        path.remove_prefix(slash == std::u16string_view::npos ? path.size() : slash + 1);
    }
    return names;
}

std::u16string_view trimmed(std::u16string_view line) {
    const size_t first = line.find_first_not_of(u" \t/");
    if (first == std::u16string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(u" \t/") - first + 1);
}

}  // namespace

LeftOutFolders::LeftOutFolders(const std::vector<std::u16string>& lines) {
    for (const std::u16string& line : lines) {
        const std::u16string_view path = trimmed(line);
        if (!path.empty()) {
            m_paths.push_back(namesOf(platform::toLower(path)));
        }
    }
}

bool LeftOutFolders::leaveOut(std::u16string_view folderPath) const {
    if (m_paths.empty() || folderPath.empty()) {
        return false;
    }
    const std::vector<std::u16string> names = namesOf(platform::toLower(folderPath));
    return std::any_of(m_paths.begin(), m_paths.end(), [&](const auto& path) {
        return std::search(names.begin(), names.end(), path.begin(), path.end()) != names.end();
    });
}

bool LeftOutFolders::leaveOut(const FieldText& folderPath) const {
    return !m_paths.empty() && leaveOut(folderPath.text());
}

}  // namespace wendrel
