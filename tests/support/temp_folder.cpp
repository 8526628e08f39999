#include "support/temp_folder.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <stdlib.h>

#include "platform/code_page.h"
#endif

namespace wendrel::test {

namespace {

std::filesystem::path makeUniqueFolder() {
#ifdef _WIN32
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("wendrel-test-" + std::to_string(pick()));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) {
            return folder;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "wendrel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
#endif
}

}  // namespace

TempFolder::TempFolder() : m_path(makeUniqueFolder()) {}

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
#ifdef _WIN32
    // A path rooted on the current drive ("/folder", as a Linux one reads) gets its drive.
    std::u16string text = std::filesystem::absolute(path).u16string();
#else
    std::u16string text = platform::fromCodePage(path.native());
#endif
    for (char16_t& c : text) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return text;
}

// The test texts are UTF-8 on every system, whatever its code page.
#ifdef _WIN32
std::u16string u16(std::string_view utf8) {
    const int length = static_cast<int>(utf8.size());
    std::u16string text(
        static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)),
        u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, reinterpret_cast<wchar_t*>(text.data()),
                        static_cast<int>(text.size()));
    return text;
}

std::string u8(std::u16string_view text) {
    const auto* units = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, units, length, nullptr, 0,
                                                             nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, units, length, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}
#else
std::u16string u16(std::string_view utf8) {
    return platform::fromCodePage(utf8);
}

std::string u8(std::u16string_view text) {
    return platform::toCodePage(text);
}
#endif

}  // namespace wendrel::test
