// The horse on falling tiles: the tour's rules on their own (every start, the start that never falls, the stuck
// horse), the worked answer on the value alone and confirmed by a small search for closed tours, and the level
// played by taps: the first tap, the fall, the refused taps, a loss and the win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "puzzles/walks/Game14.h"
#include "tests/support/PuzzleTest.h"

using Status = HorseTour::Status;

namespace {

std::vector<TourTile> allTiles() {
    std::vector<TourTile> out;
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col)
            if (TourTile{row, col}.exists()) out.push_back({row, col});
    return out;
}

HorseTour played(const std::vector<TourTile>& moves) {
    HorseTour tour;
    for (TourTile move : moves) EXPECT_TRUE(tour.apply(move)) << "row " << move.row << " col " << move.col;
    return tour;
}

// Depth-first count of the closed tours from a start: every tile visited, back at the start.
int closedTours(const HorseTour& tour) {
    if (tour.status() == Status::Won) return 1;
    int found = 0;
    for (TourTile next : tour.targets()) {
        HorseTour after = tour;
        if (after.apply(next)) found += closedTours(after);
    }
    return found;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(HorseTour, FourteenTilesWithoutTheBottomCorners_AnyOfThemMayBeTheStart) {
    EXPECT_EQ(allTiles().size(), 14u);
    EXPECT_FALSE((TourTile{4, 1}.exists()));
    EXPECT_FALSE((TourTile{4, 4}.exists()));
    EXPECT_FALSE((TourTile{0, 2}.exists()));
    EXPECT_FALSE((TourTile{2, 5}.exists()));
    EXPECT_FALSE(HorseTour().apply({4, 1}));
    for (TourTile start : allTiles()) {
        HorseTour tour;
        EXPECT_EQ(tour.status(), Status::Placing);
        ASSERT_TRUE(tour.apply(start));
        EXPECT_EQ(tour.start(), start);
        EXPECT_EQ(tour.standingCount(), 14);
        EXPECT_FALSE(tour.targets().empty()) << "every start leaves a jump";
    }
}

TEST(HorseTour, OnlyAKnightsMoveToAStandingTile) {
    struct Case {
        TourTile to;
        bool legal;
    } cases[] = {
        {{3, 3}, true}, {{1, 3}, true}, {{4, 2}, true}, {{2, 2}, false}, {{3, 2}, false},
        {{2, 1}, false}, {{4, 3}, false}, {{4, 1}, false}, {{0, 2}, false},
    };
    for (const Case& c : cases) {
        HorseTour tour = played({{2, 1}});
        EXPECT_EQ(tour.apply(c.to), c.legal) << "to row " << c.to.row << " col " << c.to.col;
    }
    // A tile that has fallen takes no horse: (3,3) falls on leaving it, and (1,4)->(3,3) is a knight's move.
    HorseTour tour = played({{2, 1}, {3, 3}, {1, 4}});
    EXPECT_FALSE(tour.isStanding({3, 3}));
    EXPECT_FALSE(tour.apply({3, 3}));
}

TEST(HorseTour, TheStartNeverFalls_PassingItWithTilesStandingIsNoWin) {
    // (2,1) -> (3,3) -> (2,1): back at the start with 12 other tiles still standing.
    HorseTour tour = played({{2, 1}, {3, 3}, {2, 1}});
    EXPECT_TRUE(tour.isStanding({2, 1}));
    EXPECT_FALSE(tour.isStanding({3, 3}));
    EXPECT_EQ(tour.standingCount(), 13);
    EXPECT_EQ(tour.status(), Status::Playing);
    EXPECT_TRUE(tour.apply({1, 3}));
    EXPECT_TRUE(tour.isStanding({2, 1})) << "leaving the start again leaves it standing";
}

TEST(HorseTour, StuckAwayFromTheStart_Loses_AndTakesNoMoreMoves) {
    // Through the start and on: (1,4) reaches only (2,2) and (3,3), both fallen.
    HorseTour tour = played({{1, 2}, {3, 3}, {1, 2}, {2, 4}, {4, 3}, {2, 2}, {1, 4}});
    EXPECT_TRUE(tour.targets().empty());
    EXPECT_EQ(tour.status(), Status::Lost);
    EXPECT_FALSE(tour.apply({2, 2}));
    EXPECT_FALSE(tour.apply({1, 2}));
}

TEST(HorseTour, StuckOnTheStartWithTilesStanding_Loses) {
    // The start's two neighbours, (3,2) and (2,3), each fall as the horse comes back from them.
    HorseTour tour = played({{1, 1}, {3, 2}, {1, 1}, {2, 3}, {1, 1}});
    EXPECT_TRUE(tour.targets().empty());
    EXPECT_EQ(tour.horse(), tour.start());
    EXPECT_GT(tour.standingCount(), 1);
    EXPECT_EQ(tour.status(), Status::Lost);
}

TEST(HorseTour, TheWorkedAnswer_WinsOnTheValueAlone_AndClosedToursExist) {
    std::vector<TourTile> answer(Game14::kWorkedAnswer.begin(), Game14::kWorkedAnswer.end());
    HorseTour tour = played(std::vector<TourTile>(answer.begin(), answer.end() - 1));
    EXPECT_EQ(tour.status(), Status::Playing);
    EXPECT_EQ(tour.standingCount(), 2) << "the start and the last tile";
    ASSERT_TRUE(tour.apply(answer.back()));
    EXPECT_EQ(tour.status(), Status::Won);
    EXPECT_EQ(tour.standingCount(), 1);
    EXPECT_GT(closedTours(played({{2, 1}})), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The level

class Game14Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
        game = open<Game14>(14);
        ASSERT_NE(game, nullptr);
    }
    void jump(TourTile tile) { PuzzleTest::play("tap-tag " + std::to_string(tile.number()) + "\nwait 0.6\n"); }
    Item14* tile(int row, int col) const { return game->findItemByRowCol(row, col); }

    Game14* game = nullptr;
};

TEST_F(Game14Test, FourteenTiles_AllTappable_NoneHighlighted_HorseOffTheBoard) {
    ASSERT_EQ(game->tiles().size(), 14u);
    EXPECT_EQ(tile(4, 1), nullptr);
    EXPECT_EQ(tile(4, 4), nullptr);
    for (const auto& t : game->tiles()) {
        EXPECT_TRUE(t->getIsCanJump());
        EXPECT_FALSE(t->highlight()->isVisible());
        EXPECT_FALSE(t->startMarker()->isVisible());
    }
    EXPECT_EQ(game->horse()->getPosition(), ferry::Vec2(1000, 235));
}

TEST_F(Game14Test, FirstTapPlacesTheHorse_MarksTheStart_HighlightsOnlyItsJumps) {
    jump({2, 1});
    EXPECT_EQ(count("start tile=5"), 1);
    EXPECT_TRUE(tile(2, 1)->startMarker()->isVisible());
    for (const auto& t : game->tiles()) {
        bool target = HorseTour::isKnightMove({2, 1}, t->tile());
        EXPECT_EQ(t->getIsCanJump(), target) << t->getTag();
        EXPECT_EQ(t->highlight()->isVisible(), target) << t->getTag();
    }
    // A tap on a tile that is not a knight's move away does nothing.
    jump({2, 2});
    EXPECT_EQ(count("move"), 0);
    EXPECT_EQ(game->tour().horse(), (TourTile{2, 1}));
}

TEST_F(Game14Test, TheLeftTileFalls_AndATapDuringAJumpIsRefused) {
    jump({2, 1});
    PuzzleTest::play("tap-tag 11\ntap-tag 7\nwait 0.6\n");   // (3,3), then (2,3) while the horse is in the air
    EXPECT_EQ(count("move from=5 to=11"), 1);
    PuzzleTest::play("wait 0.1\n");
    EXPECT_FALSE(tile(3, 3)->highlight()->isVisible()) << "the horse's own tile is no target";
    EXPECT_EQ(count("move"), 1);
    EXPECT_TRUE(tile(2, 1)->isVisible()) << "the start stays";
    jump({1, 4});
    EXPECT_TRUE(tile(3, 3)->getIsDie());
    EXPECT_FALSE(tile(3, 3)->isVisible());
    jump({3, 3});
    EXPECT_EQ(count("move"), 2) << "a fallen tile takes no horse";
}

TEST_F(Game14Test, StrandedHorse_Loses_HalfASecondLater) {
    for (TourTile t : {TourTile{1, 2}, TourTile{3, 3}, TourTile{1, 2}, TourTile{2, 4}, TourTile{4, 3}, TourTile{2, 2}})
        jump(t);
    EXPECT_EQ(count("loss"), 0);
    jump({1, 4});
    EXPECT_EQ(count("win"), 0);
    PuzzleTest::play("wait 0.6\n");
    EXPECT_EQ(count("loss level=14"), 1);
}

TEST_F(Game14Test, TheWorkedAnswerTapped_Wins_AndTheHorseLeavesTheBoard) {
    for (TourTile t : Game14::kWorkedAnswer) jump(t);
    EXPECT_EQ(count("win level=14"), 1);
    EXPECT_EQ(count("loss"), 0);
    EXPECT_EQ(count("move"), 14);
    EXPECT_EQ(game->getNumberNoDie(), 1);
    PuzzleTest::play("wait 0.6\n");
    EXPECT_EQ(game->horse()->getPosition(), ferry::Vec2(280, 235));
}

}  // namespace
