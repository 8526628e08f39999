#pragma once

// A Firefox store held by a process of its own, as the running browser holds it: exclusive
// locking, changes left in the WAL, no automatic checkpoint. Each visit() commits one page's
// visit, as Firefox does while the user browses.

#include <sys/types.h>

#include <string>

namespace wendrel::bench {

class PlacesHolder {
  public:
    // Forks the holder, which opens the store and waits; check held() before use.
    explicit PlacesHolder(const std::string& file);
    ~PlacesHolder();
    PlacesHolder(const PlacesHolder&) = delete;
    PlacesHolder& operator=(const PlacesHolder&) = delete;

    // Whether the holder opened the store and holds it.
    bool held() const { return m_held; }

    // Commits one visit and returns once it is written; false when the holder failed.
    bool visit();

  private:
    pid_t m_pid = -1;
    int m_ask = -1;     // the parent's end of the pipe that asks for a visit
    int m_answer = -1;  // the parent's end of the pipe the holder answers on
    bool m_held = false;
};

}  // namespace wendrel::bench
