#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace wendrel {

// The state each chunk of a file begins in, where a chunk's scan depends on those before it
// (the folders a link sits in): known in the file's order, as each chunk's thread works out
// what its chunk does to the state it begins in. A chunk waits only for the one before its
// own, which a thread took earlier, so the chain always moves on.
template <typename State>
class ChunkChain {
  public:
    ChunkChain() { m_starts.emplace(0, State{}); }

    // The state the chunk begins in, once the chunk before has given it; none when a chunk
    // before failed, and with it the whole scan.
    std::optional<State> startOf(size_t number) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_failed || m_starts.contains(number); });
        if (m_failed) {
            return std::nullopt;
        }
        State start = std::move(m_starts.at(number));
        m_starts.erase(number);
        return start;
    }

    void setStartOf(size_t number, State start) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_starts.emplace(number, std::move(start));
        m_changed.notify_all();
    }

    void fail() {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_failed = true;
        m_changed.notify_all();
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<size_t, State> m_starts;
    bool m_failed = false;
};

}  // namespace wendrel
