#pragma once

#include <chrono>
#include <optional>

namespace wendrel {

// A window's place on the screen in pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Keeps a window brought back from the tray at its former place. Shown again, the window may be
// placed anew by the window manager, as a new window is: that happens while it is being shown,
// before it is on the screen again or just after. A move reported later is the user's and stays.
class RestoredPlace {
  public:
    using Clock = std::chrono::steady_clock;
    // How long after the window is on the screen again a move still counts as the window
    // manager's: too soon for a user to have taken the window.
    static constexpr std::chrono::milliseconds kSettleTime{150};
    // A window manager that insists on its own place is not fought for longer than this.
    static constexpr int kMaxMovesBack = 3;

    // The window is shown again and belongs at the former place.
    void restoredAt(ScreenPoint former);
    // The window is on the screen again; the first report after the restore counts.
    void shownAgain(Clock::time_point now);
    // The window was reported at a place: the former place when it must go back there, nothing
    // when the move stays.
    std::optional<ScreenPoint> placeAfterMove(ScreenPoint reported, Clock::time_point now);

  private:
    std::optional<ScreenPoint> m_former;
    std::optional<Clock::time_point> m_shownAt;
    int m_movesBack = 0;
};

}  // namespace wendrel
