/*
 * Sends a restored window back to its former place: restoredAt arms this, shownAgain starts the
 * clock, and placeAfterMove answers until it disarms.
 */
#include "window/restored_place.h"

namespace wendrel {

void RestoredPlace::restoredAt(ScreenPoint former) {
    m_former = former;
    m_shownAt.reset();
    m_movesBack = 0;
}

void RestoredPlace::shownAgain(Clock::time_point now) {
    if (m_former && !m_shownAt) {
        m_shownAt = now;
    }
}

std::optional<ScreenPoint> RestoredPlace::placeAfterMove(ScreenPoint reported,
                                                         Clock::time_point now) {
    if (!m_former || reported == *m_former) {
        return std::nullopt;
    }
    const bool settled = m_shownAt && now - *m_shownAt > kSettleTime;
    // At exactly 150 ms a move is still sent back; a later one, or a fourth, ends the watch for
    // good.
    if (settled || m_movesBack == kMaxMovesBack) {
        m_former.reset();
        return std::nullopt;
    }
    ++m_movesBack;
    return m_former;
}

}  // namespace wendrel
