#include "platform/input_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/folder_listing.h"
#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

// ReadFile counts in DWORD, so one call reads at most this much.
constexpr size_t kMostPerRead = size_t{1} << 30;

HANDLE asHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

// Shared for reading, writing and deleting, so that a browser that holds its file open, or
// replaces it, is never in the way.
std::intptr_t openForReading(std::u16string_view path) {
    const std::optional<NativePath> native = nativePath(path);
    if (!native) {
        return -1;
    }
    const HANDLE file = CreateFileW(
        native->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return reinterpret_cast<std::intptr_t>(file);
}

// Only a file on disk: a console, a pipe, a mail slot or a device such as "NUL" named as a
// file is refused, so that a read can neither block nor go on without end.
std::optional<BY_HANDLE_FILE_INFORMATION> plainFileInformation(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return information;
}

}  // namespace

bool InputFile::open(std::u16string_view path) {
    close();
    return adopt(openForReading(path));
}

bool InputFile::openEntry(const FolderListing& folder, std::u16string_view name,
                          std::u16string_view path) {
    return openByName(-1, name, path, folder.lastEntryIsPlainFile());
}

bool InputFile::openHeldEntry(const HeldFolder&, std::u16string_view name, std::u16string_view path,
                              bool listedAsPlainFile) {
    return openByName(-1, name, path, listedAsPlainFile);
}

// Windows opens every entry by its path; only the listing's word that it is a plain file
// spares asking the file again.
bool InputFile::openByName(int, std::u16string_view name, std::u16string_view path,
                           bool listedAsPlainFile) {
    if (!listedAsPlainFile || name.empty() || name.find_first_of(u"\\/") != name.npos) {
        return open(path);
    }
    close();
    return adoptListedPlainFile(openForReading(path));
}

bool InputFile::stillPlainFile() {
    m_looked = true;
    return plainFileInformation(asHandle(m_file)).has_value();
}

bool InputFile::adopt(NativeFile file) {
    if (file < 0) {
        return false;
    }
    const std::optional<BY_HANDLE_FILE_INFORMATION> information =
        plainFileInformation(asHandle(file));
    if (!information) {
        CloseHandle(asHandle(file));
        return false;
    }
    m_file = file;
    m_size =
        static_cast<size_t>(uint64_t{information->nFileSizeHigh} << 32 | information->nFileSizeLow);
    m_looked = true;
    return true;
}

std::optional<size_t> InputFile::readOnce(char* into, size_t room) {
    DWORD got = 0;
    if (!ReadFile(asHandle(m_file), into, static_cast<DWORD>(std::min(room, kMostPerRead)), &got,
                  nullptr)) {
        return std::nullopt;
    }
    return got;
}

// The place goes in the OVERLAPPED record; on a handle opened for plain reads that also moves the
// file's own position, which only readSome would see, and no reader mixes the two.
std::optional<size_t> InputFile::readAt(uint64_t offset, char* into, size_t room) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(asHandle(m_file), into, static_cast<DWORD>(std::min(room, kMostPerRead)), &got,
                  &place)) {
        return GetLastError() == ERROR_HANDLE_EOF ? std::optional<size_t>(0) : std::nullopt;
    }
    return got;
}

std::optional<uint64_t> InputFile::currentSize() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(asHandle(m_file), &size)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size.QuadPart);
}

void InputFile::close() {
    if (m_file >= 0) {
        CloseHandle(asHandle(m_file));
        m_file = -1;
    }
}

// Every path is opened whole: Windows holds no folder to open a file relative to.
NearbyFileOpener::~NearbyFileOpener() = default;

bool NearbyFileOpener::open(std::u16string_view path, InputFile& file) {
    return file.open(path);
}

}  // namespace wendrel::platform
