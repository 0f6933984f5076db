// The frog on the leaves: the pond's rules on their own (the nearest leaf each way, never back, the sinking
// leaf, stranded ends), and the level played by taps on the marked leaves: the worked answer, a loss, and the
// taps that must do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "puzzles/boards/Game36.h"
#include "tests/support/PuzzleTest.h"

using namespace ferry;
using Status = LeafPond::Status;

namespace {

// Always the first marked leaf: a walk that strands the frog with leaves left.
std::vector<LeafCell> firstTargetWalk() {
    // The loop ends because each accepted jump sinks the leaf left behind, so 22 leaves allow at
    // most 21 jumps. The walk depends only on the fresh pond, so the rules test and the tapped
    // level can both replay it.
    LeafPond pond;
    std::vector<LeafCell> walk;
    while (pond.status() == Status::Playing) {
        walk.push_back(pond.targets().front());
        pond.apply(walk.back());
    }
    return walk;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(LeafPond, StartsWith22Leaves_FrogOnTheRightFacingLeft_OnlyTheLeafAt33Marked) {
    LeafPond pond;
    EXPECT_EQ(pond.leafCount(), 22);
    EXPECT_EQ(pond.frog(), (LeafCell{3, 7}));
    EXPECT_TRUE(pond.hasLeaf({3, 7}));
    EXPECT_EQ(pond.facing(), LeafPond::kLeft);
    EXPECT_EQ(pond.targets(), (std::vector<LeafCell>{{3, 3}})) << "across three cells of water; right is the way back";
    EXPECT_EQ(pond.status(), Status::Playing);
}

// Rows count upwards: from (3, 3) the up target is (5, 3) and the down target is (0, 3), with the
// empty cells between them skipped. The vectors are compared in order, so a change in the order of
// targets() fails here too.
TEST(LeafPond, JumpsReachTheNearestLeafEachWay_NeverTheWayBack) {
    struct Case {
        std::vector<LeafCell> walk;        // from the start
        std::vector<LeafCell> targets;     // then marked, right, left, up, down
        const char* why;
    };
    const Case cases[] = {
        {{{3, 3}}, {{3, 1}, {5, 3}, {0, 3}}, "over water both ways up and down; no right, the way back"},
        {{{3, 3}, {3, 1}}, {{4, 1}, {2, 1}}, "left edge: no left leaf, right is back"},
        {{{3, 3}, {5, 3}}, {{5, 4}, {6, 3}}, "facing up: no down; (3, 3) sank behind"},
        {{{3, 3}, {5, 3}, {5, 4}}, {{6, 4}, {2, 4}}, "after a jump right, no left"},
        {{{3, 3}, {0, 3}}, {{0, 5}, {0, 2}}, "down to the bottom row: up is back"},
    };
    for (const Case& c : cases) {
        LeafPond pond;
        for (LeafCell to : c.walk) ASSERT_TRUE(pond.apply(to)) << c.why;
        EXPECT_EQ(pond.targets(), c.targets) << c.why;
    }
}

TEST(LeafPond, AJumpSinksTheLeafLeftAndTurnsTheFrog_ARefusedOneChangesNothing) {
    LeafPond pond;
    ASSERT_TRUE(pond.apply({3, 3}));
    EXPECT_FALSE(pond.hasLeaf({3, 7}));
    EXPECT_EQ(pond.leafCount(), 21);
    EXPECT_EQ(pond.facing(), LeafPond::kLeft);
    // In turn: the sunk start leaf, two water cells, a cell in neither line, a leaf behind the
    // nearer (5, 3), and two cells off the grid. As row * 8 + col, (3, 8) would give 32, the index
    // of the real leaf (4, 0), so the column needs its own range check.
    const LeafCell refused[] = {{3, 7}, {3, 5}, {4, 3}, {1, 1}, {6, 3}, {-1, 3}, {3, 8}};
    for (LeafCell to : refused) {
        // Each refusal is tried on its own copy, so one wrongly accepted jump can't spoil the
        // cells after it.
        LeafPond copy = pond;
        EXPECT_FALSE(copy.apply(to)) << to.row << ", " << to.col;
        EXPECT_EQ(copy, pond);
    }
    // Three more jumps, up, right and down, cover the facings that the two left-facing checks
    // above don't reach.
    ASSERT_TRUE(pond.apply({5, 3}));
    EXPECT_EQ(pond.facing(), LeafPond::kUp);
    ASSERT_TRUE(pond.apply({5, 4}));
    EXPECT_EQ(pond.facing(), LeafPond::kRight);
    ASSERT_TRUE(pond.apply({2, 4}));
    EXPECT_EQ(pond.facing(), LeafPond::kDown);
}

TEST(LeafPond, WorkedAnswerLeavesTheFrogOnTheLastLeaf) {
    LeafPond pond;
    for (size_t i = 0; i < Game36::kWorkedAnswer.size(); ++i) {
        // The status is checked before each jump, so a walk that ends early is reported with its
        // jump number.
        ASSERT_EQ(pond.status(), Status::Playing) << "stranded before jump " << i + 1;
        ASSERT_TRUE(pond.apply(Game36::kWorkedAnswer[i].to)) << "jump " << i + 1 << " is not to a marked leaf";
    }
    // A won pond has no targets either, just like a lost one; the single leaf left is what tells
    // them apart.
    EXPECT_EQ(pond.leafCount(), 1);
    EXPECT_TRUE(pond.targets().empty());
    EXPECT_EQ(pond.status(), Status::Won);
    EXPECT_EQ(pond.frog(), (LeafCell{4, 0}));
}

TEST(LeafPond, StrandedWithLeavesLeft_Loses_AndTakesNoMoreJumps) {
    LeafPond pond;
    for (LeafCell to : firstTargetWalk()) ASSERT_TRUE(pond.apply(to));
    EXPECT_EQ(pond.status(), Status::Lost);
    // Two is the least a loss can have: the leaf under the frog and one it can't reach.
    EXPECT_GE(pond.leafCount(), 2);
    EXPECT_TRUE(pond.targets().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by taps

class Game36Test : public testsupport::PuzzleTest {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use game without
    // checking it for null.
    void SetUp() override {
        PuzzleTest::SetUp();
        // A returning buyer sees no answer hint.
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
        game = open<Game36>(30);
        ASSERT_NE(game, nullptr);
    }
    // Tapping by position rather than by tag also reaches water and unmarked leaves. The column
    // gives x and the row gives y.
    void tapCell(LeafCell cell) {
        Vec2 at = game->indexToPosition(cell.row, cell.col);
        tap(at.x, at.y);
    }
    // Keeps the order of targets(), which the comparisons with whole vectors depend on.
    std::vector<int> markedTags() const {
        std::vector<int> tags;
        for (const auto& leaf : game->targets()) tags.push_back(leaf->getTag());
        return tags;
    }
    Game36* game = nullptr;
};

TEST_F(Game36Test, StartPond_LeavesOnTheirCells_OneMarked_FrogFacingLeft) {
    // The grid: x 290-1090, y 12-677, below the top bar.
    EXPECT_EQ(game->indexToPosition(0, 0), Vec2(340, 59.5f));
    // Cells are 100 wide and 95 high, so the centre of (6, 7) is 290 + 7.5 * 100 = 1040 and 12 +
    // 6.5 * 95 = 629.5.
    EXPECT_EQ(game->indexToPosition(6, 7), Vec2(1040, 629.5f));
    EXPECT_EQ(game->positionToIndex({1089, 676}), (LeafCell{6, 7}));
    EXPECT_EQ(game->positionToIndex({291, 13}), (LeafCell{0, 0}));
    ASSERT_EQ(game->leaves().size(), 22u);
    for (const auto& leaf : game->leaves()) {
        LeafCell cell = game->positionToIndex(leaf->getPosition());
        EXPECT_TRUE(game->pond().hasLeaf(cell));
        // A marked leaf's tag is its index plus kTargetTag, and the remainder takes the mark off
        // again. This holds only while kTargetTag is greater than every cell index.
        EXPECT_EQ(leaf->getTag() % Game36::kTargetTag, cell.index());
    }
    EXPECT_EQ(markedTags(), (std::vector<int>{27 + Game36::kTargetTag}));
    EXPECT_EQ(game->frog()->getRotation(), 270);
    EXPECT_EQ(game->frog()->getPosition(), game->indexToPosition(3, 7));
}

TEST_F(Game36Test, WorkedAnswerTappedByTags_Wins) {
    std::string script;
    // The tag includes kTargetTag, so each step looks for a marked leaf. The wait grows with the
    // step's pause, and a pause of 2 gives 0.8 s; a tap sent while the frog is in the air would be
    // ignored.
    for (const Game36::AnswerStep& step : Game36::kWorkedAnswer)
        script += "tap-tag " + std::to_string(step.to.index() + Game36::kTargetTag) + "\nwait " +
                  std::to_string(step.pause * 0.35 + 0.1) + "\n";
    play(script);
    EXPECT_EQ(count("move "), 21);
    EXPECT_EQ(count("win level=30"), 1);
    EXPECT_EQ(count("loss"), 0);
    EXPECT_EQ(game->leaves().size(), 1u);
    EXPECT_EQ(game->frog()->getPosition(), game->indexToPosition(4, 0));
}

TEST_F(Game36Test, StrandedWithLeavesLeft_Loses) {
    // The walk is worked out beforehand on a separate pond, and the wait lets each jump finish
    // before the next tap.
    for (LeafCell to : firstTargetWalk()) {
        tapCell(to);
        stepSeconds(1.6);
    }
    EXPECT_EQ(count("loss level=30"), 1);
    EXPECT_EQ(count("win"), 0);
    EXPECT_TRUE(game->targets().empty());
}

TEST_F(Game36Test, TapsOnWaterOrUnmarkedLeaves_OrDuringAJump_DoNothing) {
    tapCell({3, 5});   // water
    tapCell({2, 4});   // a leaf, not marked
    tapCell({3, 7});   // the frog's own leaf
    // Gives a wrongly started jump time to show up in the log before the count.
    stepSeconds(0.5);
    EXPECT_EQ(count("move"), 0);
    tapCell({3, 3});
    EXPECT_TRUE(game->isJumping());
    EXPECT_EQ(game->frog()->getRotation(), 270);
    tapCell({3, 3});   // still in the air: marks are gone and jumps wait
    stepSeconds(1);
    EXPECT_FALSE(game->isJumping());
    // Cells are logged by index: (3, 7) is 3 * 8 + 7 = 31 and (3, 3) is 27.
    EXPECT_EQ(count("move from=31 to=27"), 1);
    EXPECT_EQ(count("move"), 1);
    EXPECT_EQ(game->leaves().size(), 21u);
    // The new marks are left (3, 1), up (5, 3) and down (0, 3), as in the pond's own table.
    EXPECT_EQ(markedTags(), (std::vector<int>{25 + Game36::kTargetTag, 43 + Game36::kTargetTag, 3 + Game36::kTargetTag}));
}

}  // namespace
