#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_bytes.h"

namespace wendrel::platform {

// One file open for reading. Only regular files open: a folder, a FIFO, a socket, a pipe or a
// device is refused at once, so reading can neither block nor run without end.
class FolderListing;
class HeldFolder;

class InputFile {
  public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens the file at the program's path text. Returns false when it cannot be opened.
    bool open(std::u16string_view path);
    // Opens the entry the listing gave last by its name, sparing a lookup of the whole path;
    // where the name cannot serve it opens the path, which reaches the same file.
    bool openEntry(const FolderListing& folder, std::u16string_view name, std::u16string_view path);
    // The same for an entry of a held folder, which its listing reported as a plain file or
    // not: opened by name where the folder is held, else by the path.
    bool openHeldEntry(const HeldFolder& folder, std::u16string_view name, std::u16string_view path,
                       bool listedAsPlainFile);
    // Every byte of the open file. Returns an empty optional when it cannot be read whole,
    // memory for it included.
    std::optional<FileBytes> readAll();
    // Reads up to room bytes into the buffer: how many it read, 0 at the end of the file, or
    // an empty optional when the read failed.
    std::optional<size_t> readSome(char* into, size_t room);
    // Reads up to room bytes from offset: how many it read, 0 past the end, or an empty optional
    // when the read failed.
    std::optional<size_t> readAt(uint64_t offset, char* into, size_t room);
    // The file's size now, which may have changed since it was opened when another program
    // writes it; an empty optional when it cannot be asked.
    std::optional<uint64_t> currentSize();
    void close();

  private:
    friend class NearbyFileOpener;
    // A file descriptor on Linux, a file handle on Windows; -1 for none on both.
    using NativeFile = std::intptr_t;

    bool openByName(int folder, std::u16string_view name, std::u16string_view path,
                    bool listedAsPlainFile);
    bool adopt(NativeFile file);
    bool adoptListedPlainFile(NativeFile file);
    bool stillPlainFile();
    // One read call, tried again when a signal cuts it short.
    std::optional<size_t> readOnce(char* into, size_t room);

    NativeFile m_file = -1;
    size_t m_size = 0;      // the file's size when it was opened; 0 until looked at
    bool m_looked = false;  // whether the open file itself was asked what it is
};

// Opens files by full path, each relative to the folder of the one before where it lies below
// it, so a deep tree read in walk order never costs whole-path lookups. Opens what
// InputFile::open would, paths longer than the system resolves whole included.
class NearbyFileOpener {
  public:
    NearbyFileOpener() = default;
    NearbyFileOpener(const NearbyFileOpener&) = delete;
    NearbyFileOpener& operator=(const NearbyFileOpener&) = delete;
    ~NearbyFileOpener();

    // Opens the file at the program's path text into file. Returns false when it cannot.
    bool open(std::u16string_view path, InputFile& file);

  private:
    bool holdFolderOf(std::u16string_view folder);

    // The folder of the file opened last as the path named it, ending with its separator: only
    // what a path adds to it is converted and looked up.
    std::u16string m_lastFolder;
    int m_heldFolder = -1;  // m_lastFolder held open, or -1
};

}  // namespace wendrel::platform
