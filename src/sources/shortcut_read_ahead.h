#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/joined_threads.h"
#include "platform/folder_listing.h"

namespace wendrel {

// How many threads read shortcut files beside the walk, and how many files they are handed at
// a time.
struct ReadAheadShape {
    unsigned helpers = 0;        // 0: the walk reads every file itself, in its own order
    size_t batchShortcuts = 64;  // the helpers start only once the walk has met this many
    size_t mostBatches = 8;      // handed out and not yet taken back, before the walk waits

    // One helper for each processor beside the walk's own.
    static ReadAheadShape forThisMachine();
};

// Reads the addresses of the shortcut files that a Favorites walk meets on helper threads,
// while the walk goes on listing folders, and gives each address back to the walk's thread in
// the order the walk met the files: the candidates come in the walk's order, whatever the order
// in which the reads end. The helpers only open and read files; the match test and the add step
// stay on the walk's thread.
class ShortcutReadAhead {
  public:
    // The walk's step for one shortcut, its path and where its entry name starts in it, once its
    // address is read. A read that failed as a step is passed over, as the walk passes over a
    // step that failed.
    using Offer =
        std::function<void(const std::u16string& path, size_t nameStart, std::u16string address)>;

    ShortcutReadAhead(const ReadAheadShape& shape, Offer offer);
    ShortcutReadAhead(const ShortcutReadAhead&) = delete;
    ShortcutReadAhead& operator=(const ShortcutReadAhead&) = delete;
    // Stops the helpers; shortcuts not yet given back are dropped.
    ~ShortcutReadAhead();

    // The folder whose shortcuts come next, still being listed.
    void enterFolder(const platform::FolderListing& listing);
    // One shortcut of that folder, which its listing reported as a plain file or not.
    void add(std::u16string path, size_t nameStart, bool listedAsPlainFile);
    // Gives back every shortcut not yet given back, in order.
    void finish();

  private:
    struct Shortcut {
        std::u16string path;
        size_t nameStart;
        size_t folder;  // in the batch's folders
        bool listedAsPlainFile;
        bool read = false;
        std::u16string address;
    };
    struct Batch {
        std::vector<platform::HeldFolder> folders;
        std::vector<Shortcut> shortcuts;
        size_t claimed = 0;  // under m_mutex, as is done
        size_t done = 0;
    };

    void hand();
    void startHelpers();
    void help();
    Batch* batchWithUnclaimed();
    size_t claim(Batch& batch);
    void readShortcuts(Batch& batch, size_t from, size_t to);
    void giveBackOldest();

    const ReadAheadShape m_shape;
    const Offer m_offer;
    const platform::FolderListing* m_listing = nullptr;
    bool m_folderHeld = false;  // whether m_filling holds the listed folder yet
    std::unique_ptr<Batch> m_filling;

    std::mutex m_mutex;
    std::condition_variable m_work;      // a batch was handed out, or the helpers stop
    std::condition_variable m_finished;  // a batch's last read ended
    std::deque<std::unique_ptr<Batch>> m_handed;
    bool m_stopping = false;
    std::optional<JoinedThreads> m_helpers;
};

}  // namespace wendrel
