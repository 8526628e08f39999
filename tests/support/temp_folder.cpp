#include "support/temp_folder.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

#include "platform/code_page.h"

namespace wendrel::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wendrel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Give back any permission a test took away, so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempFolder::write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::filesystem::path TempFolder::makeFolder(std::string_view relative) const {
    const std::filesystem::path folder = m_path / relative;
    std::filesystem::create_directories(folder);
    return folder;
}

std::u16string TempFolder::programPath(std::string_view relative) const {
    return toProgramPath(relative.empty() ? m_path : m_path / relative);
}

std::u16string toProgramPath(const std::filesystem::path& path) {
    std::u16string text = platform::fromCodePage(path.native());
    for (char16_t& c : text) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return text;
}

std::u16string u16(std::string_view utf8) {
    return platform::fromCodePage(utf8);
}

std::string u8(std::u16string_view text) {
    return platform::toCodePage(text);
}

}  // namespace wendrel::test
