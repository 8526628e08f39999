#include "window/restored_place.h"

#include <gtest/gtest.h>

namespace wendrel {
namespace {

using namespace std::chrono_literals;

constexpr ScreenPoint kFormer{150, 220};

class RestoredPlaceTest : public ::testing::Test {
  protected:
    RestoredPlace::Clock::time_point at(std::chrono::milliseconds offset) const {
        return m_start + offset;
    }

    RestoredPlace m_place;
    RestoredPlace::Clock::time_point m_start = RestoredPlace::Clock::now();
};

TEST_F(RestoredPlaceTest, TheWindowManagersPlacementGoesBackAndTheUsersMoveStays) {
    m_place.restoredAt(kFormer);
    // Placed anew while it is shown, and reported again at its own place.
    EXPECT_EQ(m_place.placeAfterMove({363, 390}, at(0ms)), kFormer);
    EXPECT_EQ(m_place.placeAfterMove(kFormer, at(2ms)), std::nullopt);
    m_place.shownAgain(at(3ms));
    // Just after it is on the screen, a move is still the window manager's.
    EXPECT_EQ(m_place.placeAfterMove({151, 220}, at(50ms)), kFormer);
    m_place.shownAgain(at(100ms));
    // A drag a moment later is the user's, and so is every move after it.
    EXPECT_EQ(m_place.placeAfterMove({270, 310}, at(200ms)), std::nullopt);
    EXPECT_EQ(m_place.placeAfterMove({280, 320}, at(210ms)), std::nullopt);
}

TEST_F(RestoredPlaceTest, AWindowManagerThatInsistsIsNotFoughtForLong) {
    m_place.restoredAt(kFormer);
    for (int i = 0; i < RestoredPlace::kMaxMovesBack; ++i) {
        EXPECT_EQ(m_place.placeAfterMove({363, 390}, at(0ms)), kFormer);
    }
    EXPECT_EQ(m_place.placeAfterMove({363, 390}, at(1ms)), std::nullopt);
}

TEST_F(RestoredPlaceTest, MovesBeforeAnyRestoreOrAfterTheWatchStay) {
    EXPECT_EQ(m_place.placeAfterMove({10, 10}, at(0ms)), std::nullopt);
    m_place.restoredAt(kFormer);
    m_place.shownAgain(at(0ms));
    EXPECT_EQ(m_place.placeAfterMove({10, 10}, at(500ms)), std::nullopt);
    // The next restore watches anew.
    m_place.restoredAt(kFormer);
    EXPECT_EQ(m_place.placeAfterMove({10, 10}, at(600ms)), kFormer);
}

}  // namespace
}  // namespace wendrel
