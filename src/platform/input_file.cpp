#include "platform/input_file.h"

#include <new>

// How a file is read, the same on every system; opening it, asking what it is and the single
// reads are in each system's own implementation.
namespace wendrel::platform {

namespace {

constexpr size_t kListedFileGuess = 4095;  // with the byte to spare, one page
constexpr size_t kUnlookedLimit = size_t{1} << 16;

}  // namespace

InputFile::~InputFile() {
    close();
}

// A shortcut file is small: reading it straight away saves asking for its size first. Should
// the entry have been swapped for something else since the listing, it is asked once it has
// given more than any shortcut holds, so nothing but a plain file is ever read without end.
bool InputFile::adoptListedPlainFile(NativeFile file) {
    if (file < 0) {
        return false;
    }
    m_file = file;
    m_size = 0;
    m_looked = false;
    return true;
}

std::optional<FileBytes> InputFile::readAll() {
    if (m_file < 0) {
        return std::nullopt;
    }
    try {
        // One byte more than the file had at its opening: a read that leaves room after the
        // whole size has met the end, so a file that did not change is read in a single call.
        FileBytes bytes(m_looked ? m_size + 1 : kListedFileGuess + 1);
        for (;;) {
            const size_t wanted = bytes.capacity() - bytes.size();
            const std::optional<size_t> got = readOnce(bytes.data() + bytes.size(), wanted);
            if (!got) {
                return std::nullopt;
            }
            bytes.setSize(bytes.size() + *got);
            if (*got == 0 || (*got < wanted && bytes.size() >= m_size)) {
                return bytes;
            }
            if (!m_looked && bytes.size() > kUnlookedLimit && !stillPlainFile()) {
                return std::nullopt;
            }
            if (bytes.size() == bytes.capacity()) {
                bytes.grow();
            }
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<size_t> InputFile::readSome(char* into, size_t room) {
    // Read piece by piece, a file is asked what it is before its first piece.
    if (m_file < 0 || (!m_looked && !stillPlainFile())) {
        return std::nullopt;
    }
    return readOnce(into, room);
}

}  // namespace wendrel::platform
