#include "search/search_threads.h"

#include <utility>

#include "bookmarks/step_guard.h"

namespace wendrel {

SearchThreads::SearchThreads(Wake wake) {
    m_shared->wake = std::move(wake);
}

SearchThreads::~SearchThreads() {
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->ownerAlive = false;
        m_shared->finished.clear();
    }
    for (Running& running : m_threads) {
        running.thread.join();
    }
}

void SearchThreads::start(std::function<void()> work, std::function<void()> handBack) {
    joinFinishedThreads();
    const uint64_t number = ++m_newest;
    m_running = true;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Shared> shared = m_shared;
    // A thread that cannot be started costs this search only: it hands nothing back.
    guardStep([&] {
        m_threads.push_back(Running{std::thread([shared, done, number, work = std::move(work),
                                                 handBack = std::move(handBack)]() mutable {
                                        guardStep(work);
                                        work = nullptr;
                                        {
                                            const std::lock_guard lock(shared->mutex);
                                            if (shared->ownerAlive) {
                                                shared->finished.emplace_back(number,
                                                                              std::move(handBack));
                                                guardStep(shared->wake);
                                            }
                                        }
                                        handBack = nullptr;
                                        done->store(true);
                                    }),
                                    done});
    });
}

void SearchThreads::dropRunning() {
    ++m_newest;
    m_running = false;
}

void SearchThreads::handBackFinished() {
    std::function<void()> newest;
    {
        const std::lock_guard lock(m_shared->mutex);
        for (auto& [number, handBack] : m_shared->finished) {
            if (number == m_newest) {
                newest = std::move(handBack);
            }
        }
        m_shared->finished.clear();
    }
    if (newest) {
        m_running = false;
        guardStep(newest);
    }
    joinFinishedThreads();
}

void SearchThreads::joinFinishedThreads() {
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace wendrel
