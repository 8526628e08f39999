#include "sources/shortcut_read_ahead.h"

#include <algorithm>

#include "bookmarks/step_guard.h"
#include "platform/processors.h"
#include "sources/shortcut_reader.h"

namespace wendrel {

namespace {

// A batch holds its folders open until it is given back: so many at most, which bounds the
// files open at once however wide the tree.
constexpr size_t kMostFoldersInBatch = 16;
// The helpers take a few files at a time: one at a time costs a lock per file, many at a time
// leaves the last helper reading alone.
constexpr size_t kClaimedAtOnce = 4;
// Every open and close of a file takes the one lock of the process's table of open files: past
// about this many threads they queue on it, and more helpers only make the reads slower.
constexpr unsigned kMostHelpers = 7;

}  // namespace

ReadAheadShape ReadAheadShape::forThisMachine() {
    ReadAheadShape shape;
    shape.helpers = std::min(platform::usableProcessors() - 1, kMostHelpers);
    shape.mostBatches = 2 * (static_cast<size_t>(shape.helpers) + 1);
    return shape;
}

ShortcutReadAhead::ShortcutReadAhead(const ReadAheadShape& shape, Offer offer)
    : m_shape(shape), m_offer(std::move(offer)), m_filling(std::make_unique<Batch>()) {}

ShortcutReadAhead::~ShortcutReadAhead() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    m_helpers.reset();
}

void ShortcutReadAhead::enterFolder(const platform::FolderListing& listing) {
    m_listing = &listing;
    m_folderHeld = false;
    if (m_filling->folders.size() >= kMostFoldersInBatch) {
        hand();
    }
}

void ShortcutReadAhead::add(std::u16string path, size_t nameStart, bool listedAsPlainFile) {
    Batch& batch = *m_filling;
    if (!m_folderHeld) {
        // Held once the folder has a shortcut in the batch: a folder without any costs nothing.
        batch.folders.push_back(m_listing != nullptr ? m_listing->holdListedFolder()
                                                     : platform::HeldFolder());
        m_folderHeld = true;
    }
    batch.shortcuts.push_back(
        {std::move(path), nameStart, batch.folders.size() - 1, listedAsPlainFile, false, {}});
    if (batch.shortcuts.size() >= m_shape.batchShortcuts) {
        hand();
    }
}

void ShortcutReadAhead::finish() {
    if (!m_filling->shortcuts.empty()) {
        hand();
    }
    while (!m_handed.empty()) {
        giveBackOldest();
    }
}

// Hands the batch being filled to the helpers and begins a new one; the walk takes the oldest
// back first when too many are out.
void ShortcutReadAhead::hand() {
    std::unique_ptr<Batch> next = std::make_unique<Batch>();
    if (!m_helpers) {
        startHelpers();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_handed.push_back(std::move(m_filling));
    }
    m_filling = std::move(next);
    m_folderHeld = false;
    m_work.notify_one();
    if (m_handed.size() > m_shape.mostBatches) {
        giveBackOldest();
    }
}

// The helpers start with the first full batch, so that a small tree is read by the walk alone.
// Any that cannot be started are done without: the walk reads whatever nobody took, and such a
// helper, run once the helpers stop, ends at once.
void ShortcutReadAhead::startHelpers() {
    m_helpers.emplace(m_shape.helpers, [this](size_t) { help(); });
}

void ShortcutReadAhead::help() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        Batch* batch = nullptr;
        m_work.wait(lock, [&] { return m_stopping || (batch = batchWithUnclaimed()) != nullptr; });
        if (m_stopping) {
            return;
        }
        const size_t from = batch->claimed;
        const size_t to = claim(*batch);
        // One helper wakes the next while work is left, rather than all waking at every batch.
        const bool more = batchWithUnclaimed() != nullptr;
        lock.unlock();
        if (more) {
            m_work.notify_one();
        }
        readShortcuts(*batch, from, to);
        lock.lock();
        batch->done += to - from;
        if (batch->done == batch->shortcuts.size()) {
            m_finished.notify_all();
        }
    }
}

ShortcutReadAhead::Batch* ShortcutReadAhead::batchWithUnclaimed() {
    for (const std::unique_ptr<Batch>& batch : m_handed) {
        if (batch->claimed < batch->shortcuts.size()) {
            return batch.get();
        }
    }
    return nullptr;
}

// Claims the next few shortcuts of the batch; returns the end of the claim.
size_t ShortcutReadAhead::claim(Batch& batch) {
    batch.claimed = std::min(batch.claimed + kClaimedAtOnce, batch.shortcuts.size());
    return batch.claimed;
}

void ShortcutReadAhead::readShortcuts(Batch& batch, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        Shortcut& shortcut = batch.shortcuts[i];
        shortcut.read = guardStep([&] {
            const std::u16string_view path = shortcut.path;
            shortcut.address = shortcutURLOfHeldEntry(batch.folders[shortcut.folder],
                                                      path.substr(shortcut.nameStart), path,
                                                      shortcut.listedAsPlainFile);
        });
    }
}

// Waits for the oldest batch handed out, reading what no helper has taken yet itself, and gives
// its shortcuts back in order.
void ShortcutReadAhead::giveBackOldest() {
    std::unique_lock lock(m_mutex);
    Batch& batch = *m_handed.front();
    while (batch.claimed < batch.shortcuts.size()) {
        const size_t from = batch.claimed;
        const size_t to = claim(batch);
        lock.unlock();
        readShortcuts(batch, from, to);
        lock.lock();
        batch.done += to - from;
    }
    m_finished.wait(lock, [&] { return batch.done == batch.shortcuts.size(); });
    const std::unique_ptr<Batch> taken = std::move(m_handed.front());
    m_handed.pop_front();
    lock.unlock();
    for (Shortcut& shortcut : taken->shortcuts) {
        if (shortcut.read) {
            guardStep(
                [&] { m_offer(shortcut.path, shortcut.nameStart, std::move(shortcut.address)); });
        }
    }
}

}  // namespace wendrel
