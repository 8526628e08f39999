#include "platform/folder_watch.h"

#include <windows.h>

#include <mutex>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION |
                           FILE_NOTIFY_CHANGE_SECURITY;

}  // namespace

// One read of changes over the top folder's subtree, in progress until something changes:
// whatever it reports, and a result of no bytes (the system's overflow), is a change.
struct FolderWatch::State {
    std::mutex mutex;
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    OVERLAPPED overlapped{};
    alignas(DWORD) char changes[4096];
    bool pending = false;
    bool changed = false;
};

FolderWatch::FolderWatch() : m_state(std::make_unique<State>()) {}

FolderWatch::~FolderWatch() {
    State& s = *m_state;
    if (s.pending) {
        CancelIoEx(s.folder, &s.overlapped);
        DWORD bytes = 0;
        GetOverlappedResult(s.folder, &s.overlapped, &bytes, TRUE);
    }
    if (s.folder != INVALID_HANDLE_VALUE) {
        CloseHandle(s.folder);
    }
    if (s.event) {
        CloseHandle(s.event);
    }
}

bool FolderWatch::add(std::u16string_view folder) {
    State& s = *m_state;
    const std::lock_guard lock(s.mutex);
    if (s.folder != INVALID_HANDLE_VALUE) {
        // A folder below the top: the subtree's watch covers it while it is in progress.
        return s.pending;
    }
    const std::optional<NativePath> native = nativePath(folder);
    if (!native) {
        return false;
    }
    s.folder =
        CreateFileW(native->c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    s.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (s.folder == INVALID_HANDLE_VALUE || !s.event) {
        return false;
    }
    s.overlapped.hEvent = s.event;
    s.pending = ReadDirectoryChangesW(s.folder, s.changes, sizeof s.changes, TRUE, kChanges,
                                      nullptr, &s.overlapped, nullptr) != 0;
    return s.pending;
}

bool FolderWatch::changed() {
    State& s = *m_state;
    const std::lock_guard lock(s.mutex);
    if (s.changed || !s.pending) {
        return true;
    }
    DWORD bytes = 0;
    if (!GetOverlappedResult(s.folder, &s.overlapped, &bytes, FALSE) &&
        GetLastError() == ERROR_IO_INCOMPLETE) {
        return false;
    }
    s.pending = false;
    s.changed = true;
    return true;
}

void FolderWatch::loseEvents() {
    const std::lock_guard lock(m_state->mutex);
    m_state->changed = true;
}

}  // namespace wendrel::platform
