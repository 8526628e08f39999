#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace wendrel {

// Working memory kept for the next use, whichever thread it runs on: a room is lent for one
// use and comes back when the loan ends. Not a thread_local: MinGW-w64 can free a thread's
// storage before the destructor of what it holds runs, and each search has a thread of its own.
template <class Room>
class KeptRooms {
  public:
    class Loan {
      public:
        Loan(KeptRooms& rooms, std::unique_ptr<Room> room)
            : m_rooms(rooms), m_room(std::move(room)) {}
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan() { m_rooms.giveBack(std::move(m_room)); }
        Room& operator*() const { return *m_room; }
        Room* operator->() const { return m_room.get(); }

      private:
        KeptRooms& m_rooms;
        std::unique_ptr<Room> m_room;
    };

    // A room that no other use holds: the last one given back, else a new one.
    Loan lend() {
        std::lock_guard lock(m_mutex);
        if (m_free.empty()) {
            return Loan(*this, std::make_unique<Room>());
        }
        std::unique_ptr<Room> room = std::move(m_free.back());
        m_free.pop_back();
        return Loan(*this, std::move(room));
    }

  private:
    void giveBack(std::unique_ptr<Room> room) {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(room));
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Room>> m_free;
};

}  // namespace wendrel
