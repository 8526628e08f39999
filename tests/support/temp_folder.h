#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wendrel::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return m_path; }

    // Writes a file below the folder, creating its parent folders; returns its full path.
    std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
    // Creates a folder below the folder; returns its full path.
    std::filesystem::path makeFolder(std::string_view relative) const;

    // A path below the folder as the program writes it: UTF-16, with "\" between folders.
    std::u16string programPath(std::string_view relative = {}) const;

  private:
    std::filesystem::path m_path;
};

// A native path as the program's path text, "/" turned into "\".
std::u16string toProgramPath(const std::filesystem::path& path);

// UTF-8 to UTF-16 for test texts.
std::u16string u16(std::string_view utf8);
// UTF-16 to UTF-8, so that failing texts print readably.
std::string u8(std::u16string_view text);

}  // namespace wendrel::test
