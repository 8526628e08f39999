#pragma once

#include <memory>
#include <string_view>

namespace wendrel::platform {

// A watch on the folders of one tree that tells, without listing them, whether anything in them
// may have changed since it was set: an entry made, removed, renamed, written or given other
// attributes or times, or a watched folder itself moved or removed. Where the system cannot say
// (its events were lost, its queue overflowed) it says changed. On Linux one inotify watch a
// folder; on Windows one ReadDirectoryChangesW over the first folder's whole subtree. Safe to
// ask from several threads.
class FolderWatch {
  public:
    FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    // Closes the watch and everything it holds.
    ~FolderWatch();

    // Watches the folder the program's path names from now on, the first one added being the
    // tree's top and the others below it; false when no watch can be set there (none to be had,
    // a limit reached, a file system that refuses), and then nothing it says covers that folder.
    bool add(std::u16string_view folder);
    // True once anything watched may have changed since it was added, or nothing is watched;
    // stays true. Never waits.
    bool changed();
    // Takes the events as lost, as the system's overflow does: changed() is true from now on.
    void loseEvents();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace wendrel::platform
