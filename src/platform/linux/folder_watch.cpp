#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

// Everything that changes what a listing gives or what a file holds; a watched folder's own
// removal or move too. Opening and reading are left out: the program's own reads are no change.
constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

struct FolderWatch::State {
    std::mutex mutex;
    int fd = -1;
    bool watching = false;
    bool changed = false;
};

FolderWatch::FolderWatch() : m_state(std::make_unique<State>()) {
    m_state->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FolderWatch::~FolderWatch() {
    if (m_state->fd >= 0) {
        ::close(m_state->fd);
    }
}

bool FolderWatch::add(std::u16string_view folder) {
    const std::lock_guard lock(m_state->mutex);
    const std::optional<NativePath> native = nativePath(folder);
    if (m_state->fd < 0 || !native) {
        return false;
    }
    const bool added = ::inotify_add_watch(m_state->fd, native->c_str(), kChanges) >= 0;
    m_state->watching = m_state->watching || added;
    return added;
}

bool FolderWatch::changed() {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->changed || !m_state->watching) {
        return true;
    }
    // Any event at all is a change, an overflow among them; only an empty queue is none.
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(m_state->fd, events, sizeof events);
    m_state->changed = got != 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR));
    return m_state->changed;
}

void FolderWatch::loseEvents() {
    const std::lock_guard lock(m_state->mutex);
    m_state->changed = true;
}

}  // namespace wendrel::platform
