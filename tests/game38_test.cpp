// The bridge walk: the islands and bridges from their tables, the crossings from a table, the end, the worked
// answer on the board alone, then the level played by taps: a walk from the other odd island, a loss with bridges
// left elsewhere, refused taps, the middle of an island as its only touch area, and the replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "puzzles/walks/Game38.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// The first tap only places the walker, so n taps cross n - 1 bridges. EXPECT is used because
// gtest's ASSERT macros can't return from a function that has a result; after a refused tap the
// walk carries on.
BridgeWalk walked(const std::vector<int>& taps) {
    BridgeWalk board;
    for (int tap : taps) EXPECT_TRUE(board.apply(tap)) << "tap on " << tap;
    return board;
}

// The wait is twice the tenth of a second a crossing takes, because the level ignores taps while
// the walker moves.
std::string tapsScript(const std::vector<int>& taps) {
    std::string script;
    for (int island : taps) script += "tap-tag " + std::to_string(Game38::kIslandTag + island) + "\nwait 0.2\n";
    return script;
}

// A copy in a vector, so that tests can reverse it and leave the constant as it is.
std::vector<int> workedAnswer() { return {Game38::kWorkedAnswer.begin(), Game38::kWorkedAnswer.end()}; }

// Around the top left corner: 0, 1, 9, 8 and back to 0, whose two bridges are then both crossed.
const std::vector<int> kCornerLoop = {0, 1, 9, 8, 0};

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(BridgeWalk, SeventyThreeBridgesInColumnOrder_EachJoiningNeighbouringIslands) {
    const auto& bridges = BridgeWalk::bridges();
    // The pair is compared in order, so the stored direction counts here: in the samples below,
    // from is the lower island number.
    auto joins = [&](int index) { return std::vector<int>{bridges[size_t(index)].from, bridges[size_t(index)].to}; };
    EXPECT_EQ(joins(0), (std::vector<int>{0, 8}));
    EXPECT_EQ(joins(3), (std::vector<int>{32, 40}));
    EXPECT_EQ(joins(4), (std::vector<int>{0, 1}));
    EXPECT_EQ(joins(9), (std::vector<int>{40, 41}));
    EXPECT_EQ(joins(70), (std::vector<int>{7, 15}));
    EXPECT_EQ(joins(71), (std::vector<int>{23, 31}));
    // Column 7 has just these three bridges, with gaps between 15 and 23 and between 31 and 39.
    EXPECT_EQ(joins(72), (std::vector<int>{39, 47}));
    int kinds[3] = {};
    for (const BridgeWalk::Bridge& b : bridges) {
        // The kind's numeric value is the array index, so the totals below rely on Down,
        // RisingRight and FallingRight being 0, 1 and 2.
        ++kinds[int(b.kind)];
        const GridPlace a = BridgeWalk::placeOf(b.from), c = BridgeWalk::placeOf(b.to);
        switch (b.kind) {
            case BridgeWalk::Kind::Down: EXPECT_EQ(c, (GridPlace{a.row + 1, a.col})); break;
            case BridgeWalk::Kind::RisingRight:
                EXPECT_EQ(a.col % 2, 0);
                EXPECT_EQ(c, (GridPlace{a.row, a.col + 1}));
                break;
            case BridgeWalk::Kind::FallingRight:
                EXPECT_EQ(a.col % 2, 1);
                EXPECT_EQ(c, (GridPlace{a.row, a.col + 1}));
                // The top and bottom rows have no falling bridges, which is why island 1 isn't
                // joined to island 2.
                EXPECT_TRUE(a.row >= 1 && a.row <= 4);
                break;
        }
    }
    // Eight columns with five steps each would give 40 bridges down; three are left out, 24 to 32
    // among them. Rising ones leave the 4 even columns in 6 rows, 24 in all, and falling ones
    // leave columns 1, 3 and 5 in 4 rows, 12 in all.
    EXPECT_EQ(kinds[0], 37);
    EXPECT_EQ(kinds[1], 24);
    EXPECT_EQ(kinds[2], 12);
}

TEST(BridgeWalk, BridgeCounts_TwoOnTheRim_ThreeAtEightAndSixteen_FourInside) {
    const std::vector<int> two = {0, 1, 2, 3, 4, 5, 6, 7, 15, 23, 24, 31, 32, 39, 40, 41, 42, 43, 44, 45, 46, 47};
    int odd = 0;
    for (int island = 0; island < BridgeWalk::kIslands; ++island) {
        // The counts agree with the table of bridges: 22 islands with 2, two with 3 and 24 with 4
        // make 146 bridge ends, which is twice 73.
        int expected = std::count(two.begin(), two.end(), island) ? 2 : island == 8 || island == 16 ? 3 : 4;
        EXPECT_EQ(BridgeWalk::bridgeCountOf(island), expected) << island;
        odd += BridgeWalk::bridgeCountOf(island) % 2;
    }
    EXPECT_EQ(odd, 2);   // so a walk over every bridge runs from 8 to 16 or back
}

TEST(BridgeWalk, ACrossingTakesTheOneFreeBridgeToANeighbour_AndIsRefusedOtherwise) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int tap;
        int bridge;   // crossed, or kNone: refused
    };
    const Case cases[] = {
        {"down a column", {8}, 16, 1},
        {"up a column", {16}, 8, 1},
        {"rising to the right", {8}, 9, 5},
        {"down to the left", {9}, 8, 5},
        {"falling to the right", {9}, 10, 15},
        {"the last bridge", {47}, 39, 72},
        {"two bridges away", {8}, 24, BridgeWalk::kNone},
        {"not joined: no bridge in that water", {24}, 32, BridgeWalk::kNone},
        {"not joined: an odd column's top island and its right neighbour", {1}, 2, BridgeWalk::kNone},
        {"back over a crossed bridge", {8, 16}, 8, BridgeWalk::kNone},
        {"the walker's own island", {8}, 8, BridgeWalk::kNone},
        {"no such island", {8}, 48, BridgeWalk::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeWalk board = walked(c.before);
        // The bridge is asked for before the tap is applied, since afterwards it is crossed and
        // would no longer be offered.
        EXPECT_EQ(board.bridgeFor(c.tap), c.bridge);
        BridgeWalk after = board;
        EXPECT_EQ(after.apply(c.tap), c.bridge != BridgeWalk::kNone);
        if (c.bridge == BridgeWalk::kNone) {
            EXPECT_EQ(after, board);
            continue;
        }
        EXPECT_EQ(after.current(), c.tap);
        EXPECT_EQ(after.lastBridge(), c.bridge);
        EXPECT_TRUE(after.isCrossed(c.bridge));
        // The crossed bridge is used up at the far end as well: going from 8 to 9 leaves island 9
        // with 3 of its 4.
        EXPECT_EQ(after.freeBridgesAt(c.tap), board.freeBridgesAt(c.tap) - 1);
    }
}

TEST(BridgeWalk, TheFirstTapCrossesNothing_AnIslandWithNoFreeBridgeLosesWhileOthersRemain) {
    BridgeWalk board = walked({20});
    EXPECT_EQ(board.crossedCount(), 0);
    EXPECT_EQ(board.freeBridgesAt(20), 4);
    EXPECT_EQ(board.status(), WalkStatus::Playing);

    // Leaving 0 for 1 uses one of its two bridges and coming back from 8 uses the other, so the
    // walker is stuck after 4 crossings with 69 bridges still free.
    BridgeWalk loop = walked(kCornerLoop);
    EXPECT_EQ(loop.current(), 0);
    EXPECT_EQ(loop.freeBridgesAt(0), 0);
    EXPECT_EQ(loop.crossedCount(), 4);
    EXPECT_EQ(loop.status(), WalkStatus::Lost);
    BridgeWalk lost = loop;
    EXPECT_FALSE(loop.apply(8));
    EXPECT_EQ(loop, lost);
}

TEST(BridgeWalk, TheWorkedAnswerCrossesEveryBridgeOnce_FromEightToSixteen_AndBackwardsToo) {
    // A bridge can be crossed from either end, so the recorded walk turned round must also win,
    // starting on 16 and ending on 8.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "as recorded");
        std::vector<int> taps = workedAnswer();
        if (backwards) std::reverse(taps.begin(), taps.end());
        BridgeWalk board;
        for (size_t i = 0; i < taps.size(); ++i) {
            // Neither a win nor a loss may come before the last tap, and the fatal check stops at
            // the first tap where one does.
            ASSERT_EQ(board.status(), WalkStatus::Playing) << "tap " << i + 1;
            ASSERT_TRUE(board.apply(taps[i])) << "tap " << i + 1 << " on " << taps[i];
        }
        EXPECT_EQ(board.crossedCount(), BridgeWalk::kBridges);
        EXPECT_EQ(board.status(), WalkStatus::Won);
        EXPECT_EQ(board.current(), backwards ? 8 : 16);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by taps

class Game38Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game38>(28);
        ASSERT_NE(game, nullptr);
    }
    Bridges_norTile* island(int index) const { return game->tileOf(index); }
    // An island's point on the screen, off its centre by these fractions of its size.
    ferry::Vec2 onScreen(int index, float dx = 0, float dy = 0) const {
        const ferry::Size& size = island(index)->getContentSize();
        // Island positions are relative to the container, while a tap needs screen coordinates.
        // The offset is a fraction of the size, so 0.5 would be the island's edge.
        return game->container()->convertToWorldSpace(island(index)->getPosition() +
                                                      ferry::Vec2(dx * size.width, dy * size.height));
    }
    std::string tapAt(const ferry::Vec2& p) const {
        return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }

    Game38* game = nullptr;
};

TEST_F(Game38Test, IslandsAndBridgesStandOnTheirPlaces_WithTheirCounts_AllFree) {
    EXPECT_EQ(island(0)->getPosition(), ferry::Vec2(179.2f, 656));
    // Odd columns stand 56 higher than even ones, which is what makes the bridges between columns
    // rise or fall. Each column is 134.4 further right, so column 7 is at 179.2 + 7 * 134.4 =
    // 1120.
    EXPECT_EQ(island(1)->getPosition(), ferry::Vec2(179.2f + 134.4f, 712));
    EXPECT_EQ(island(47)->getPosition(), ferry::Vec2(1120, 156));
    for (int index = 0; index < BridgeWalk::kIslands; ++index) {
        EXPECT_EQ(island(index)->getTag(), Game38::kIslandTag + index);
        EXPECT_EQ(island(index)->getActiveBridges(), BridgeWalk::bridgeCountOf(index));
    }
    for (int index = 0; index < BridgeWalk::kBridges; ++index) {
        Bridges_norBridge* b = game->bridge(index);
        ASSERT_NE(b, nullptr);
        const BridgeWalk::Bridge& rule = BridgeWalk::bridges()[size_t(index)];
        EXPECT_EQ(b->getTile1(), rule.from);
        EXPECT_EQ(b->getTile2(), rule.to);
        // The islands are passed in reverse on purpose: the check must hold in either order, but
        // not for one island given twice.
        EXPECT_TRUE(b->checkConnectedTiles(rule.to, rule.from));
        EXPECT_FALSE(b->checkConnectedTiles(rule.from, rule.from));
        ferry::Vec2 mid = (island(rule.from)->getPosition() + island(rule.to)->getPosition()) * 0.5f;
        // Bridges down a column are drawn 2.4 below the midpoint of their two islands; the sloping
        // ones sit right on it.
        if (rule.kind == BridgeWalk::Kind::Down) mid.y -= 2.4f;
        EXPECT_NEAR(b->getPositionX(), mid.x, 1e-3);
        EXPECT_NEAR(b->getPositionY(), mid.y, 1e-3);
    }
    // Bridge indexes run from 0 to 72, so 73 is the first one out of range. The next line asks for
    // a bridge in the level that is made of squares.
    EXPECT_EQ(Bridges_norBridge::initBridge(Bridges_norTile::kIslandLevel, 73), nullptr);
    EXPECT_EQ(Bridges_norBridge::initBridge(Bridges_norTile::kSquareLevel, 0), nullptr);
    EXPECT_FALSE(game->getWalker()->isVisible());
}

TEST_F(Game38Test, ACrossingDimsItsBridgeAtOnce_CountsDown_AndTheWalkerArrivesInATenthOfASecond) {
    play("tap-tag 208\n");
    EXPECT_TRUE(game->getWalker()->isVisible());
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(island(8)->getActiveBridges(), 3);

    play("tap-tag 209\n");
    // The move is logged, the bridge dimmed and both counts lowered as soon as the tap is taken,
    // while the walker is still on its way.
    EXPECT_EQ(count("move from=8 to=9"), 1);
    EXPECT_EQ(game->bridge(5)->getOpacity(), Bridges_norTile::kUsedOpacity);
    EXPECT_FALSE(game->bridge(5)->checkConnectedTiles(8, 9));
    EXPECT_EQ(island(8)->getActiveBridges(), 2);
    EXPECT_EQ(island(9)->getActiveBridges(), 3);
    EXPECT_TRUE(game->isMoving());
    play("tap-tag 210\n");   // while it crosses
    // Six frames are a tenth of a second at 60 frames a second, just enough for the walker to
    // arrive.
    step(6);
    EXPECT_FALSE(game->isMoving());
    EXPECT_EQ(game->getWalker()->getPosition(), island(9)->getPosition());
    EXPECT_EQ(count("move "), 1);
    // One sound for placing the walker and one for the crossing; the tap made on the way adds
    // none.
    EXPECT_EQ(count("sound id=3"), 2);
}

TEST_F(Game38Test, OnlyTheMiddleOfAnIslandTakesATap_AndAnIslandWithoutAFreeBridgeToItNothing) {
    // Taps 0.35 of the size off centre miss, while (0.25, 0.25) hits although it is about 0.354
    // off along the diagonal. The touch area is therefore a box and not a circle.
    play(tapAt(onScreen(20, 0.35f, 0)) + tapAt(onScreen(20, 0, -0.35f)));
    EXPECT_FALSE(game->getWalker()->isVisible());
    play(tapAt(onScreen(20, 0.25f, 0.25f)));
    ASSERT_TRUE(game->getWalker()->isVisible());

    // Drops the sound of the placing tap, so the single sound counted below belongs to the one
    // accepted crossing.
    events.clear();
    // Two bridges away, and an island across open water; then back over the bridge just crossed.
    play("tap-tag 204\nwait 0.2\ntap-tag 222\nwait 0.2\ntap-tag 212\nwait 0.2\ntap-tag 220\nwait 0.2\n");
    EXPECT_EQ(count("move "), 1);
    EXPECT_EQ(count("move from=20 to=12"), 1);
    EXPECT_EQ(count("sound "), 1);
}

TEST_F(Game38Test, AWalkFromTheOtherOddIsland_Wins) {
    std::vector<int> taps = workedAnswer();
    std::reverse(taps.begin(), taps.end());
    play(tapsScript(taps));
    EXPECT_EQ(count("win level=28 score="), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(count("move "), BridgeWalk::kBridges);
    // Turned round, the walk starts with what was the recorded answer's last crossing.
    EXPECT_EQ(count("move from=16 to=24"), 1);
    for (int index = 0; index < BridgeWalk::kBridges; ++index)
        EXPECT_EQ(game->bridge(index)->getOpacity(), Bridges_norTile::kUsedOpacity) << index;
}

TEST_F(Game38Test, ReachingAnIslandWithNoFreeBridge_LosesOnArrival_WithBridgesLeftElsewhere) {
    play(tapsScript({kCornerLoop.begin(), kCornerLoop.end() - 1}) + "tap-tag 200\n");
    // The board has already lost when the tap is taken, but the level reports it only on arrival:
    // nothing after 5 frames, the loss on the sixth.
    step(5);
    EXPECT_EQ(count("loss "), 0);
    step(1);
    EXPECT_EQ(count("loss level=28"), 1);
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->board().crossedCount(), 4);
    events.clear();
    play("tap-tag 201\nwait 0.2\n");
    EXPECT_EQ(count("move "), 0);
}

TEST(Game38Program, PlayAnswer_EndsWithTheReplaysWin) {
    testsupport::ProgramRun r = testsupport::runProgram("--play-answer 28");
    EXPECT_EQ(r.status, 0) << r.out;
    // Only the last line is searched, so output printed after the replay's win would fail the
    // test. The whole output is shown on a failure.
    EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=28"), std::string::npos) << r.out;
}

}  // namespace
