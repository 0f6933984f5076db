// The frogs swap: the board's rules on their own (every line of play enumerated: the two winning lines and the
// dead ends), and the level played by taps: the frogs on their stakes, refused taps that make no sound, the board
// changing at the tap, the mirror line winning, a dead end lost 0.75 s after the last landing, and the worked
// answer through the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "puzzles/frogs_jugs/Game5.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

using Status = FrogsBoard::Status;

namespace {

constexpr int kNone = FrogsBoard::kNone;

// A line of taps by creation number, "210" taps frog 2, then 1, then 0.
FrogsBoard afterTaps(const std::string& taps) {
    FrogsBoard board;
    for (char tap : taps) EXPECT_TRUE(board.apply(tap - '0')) << "tap " << tap << " of " << taps;
    return board;
}

std::string workedAnswer() {
    std::string taps;
    for (int n : Game5::kWorkedAnswer) taps += char('0' + n);
    return taps;
}

// The same line with the two groups' parts exchanged: frog n plays what frog 5 - n played.
std::string mirrored(const std::string& taps) {
    std::string out;
    for (char tap : taps) out += char('0' + 5 - (tap - '0'));
    return out;
}

// Every line of play from the start, to its end: the winning lines and the dead ends (the board is small enough
// to walk the whole tree).
struct Lines {
    std::vector<std::string> won;
    std::vector<std::string> lost;
};

Lines everyLine() {
    Lines lines;
    std::function<void(const FrogsBoard&, const std::string&)> walk = [&](const FrogsBoard& board, const std::string& taps) {
        if (board.status() == Status::Won) return lines.won.push_back(taps);
        if (board.status() == Status::Lost) return lines.lost.push_back(taps);
        for (int frog = 0; frog < FrogsBoard::kFrogs; ++frog) {
            FrogsBoard next = board;
            if (next.apply(frog)) walk(next, taps + char('0' + frog));
        }
    };
    walk(FrogsBoard(), "");
    return lines;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(FrogsBoard, Start_ThreeEachSide_MiddleFree_FourFrogsCanMove) {
    FrogsBoard board;
    const int frogOn[] = {0, 1, 2, kNone, 3, 4, 5};
    for (int stone = 0; stone < FrogsBoard::kStones; ++stone) EXPECT_EQ(board.frogOn(stone), frogOn[stone]) << stone;
    EXPECT_EQ(board.status(), Status::Playing);
    // Frogs 1 and 4 hop over their neighbour into the middle as well as 2 and 3 stepping there; 0 and 5 would
    // have to clear two frogs.
    const int target[] = {kNone, 3, 3, 3, 3, kNone};
    for (int frog = 0; frog < FrogsBoard::kFrogs; ++frog) {
        EXPECT_EQ(board.targetOf(frog), target[frog]) << "frog " << frog;
        EXPECT_FALSE(board.isFinished(frog));
    }
}

TEST(FrogsBoard, Moves_StepFirstThenHopOverOne_ForwardOnly) {
    struct Case {
        const char* before;   // taps played first
        int frog;
        int to;               // kNone: the tap is refused
    };
    const Case cases[] = {
        {"2", 3, 2},          // the stake in front is taken, the one behind it free: a hop over the other group
        {"3", 5, 4},          // a hop over a frog of its own group
        {"2", 2, kNone},      // two frogs in front
        {"21", 0, 1},         // a step
        {"2", 1, 2},          // a step into the stake a frog has just left
        {"210", 3, kNone},    // only stake 0 is free, behind everyone: nobody goes back to it
        {"3213452", 2, kNone},  // at the last stake, nothing further on
        {"3213452", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then frog " + std::to_string(c.frog));
        FrogsBoard board = afterTaps(c.before);
        int from = board.stoneOf(c.frog);
        EXPECT_EQ(board.targetOf(c.frog), c.to);
        EXPECT_EQ(board.canMove(c.frog), c.to != kNone);
        FrogsBoard after = board;
        EXPECT_EQ(after.apply(c.frog), c.to != kNone);
        if (c.to == kNone) {
            EXPECT_EQ(after, board) << "a refused tap changes nothing";
        } else {
            EXPECT_EQ(after.stoneOf(c.frog), c.to);
            EXPECT_TRUE(after.isFree(from));
        }
    }
}

TEST(FrogsBoard, Finished_PastTheMiddle_AndKeptWhenTheFrogMovesOn) {
    FrogsBoard board = afterTaps("3");   // frog 3 onto the middle stake: not yet the other half
    EXPECT_FALSE(board.isFinished(3));
    board = afterTaps("32");             // frog 2 hops to stake 4
    EXPECT_TRUE(board.isFinished(2));
    EXPECT_FALSE(board.isFinished(3));
    board = afterTaps("3213452");        // ... and later on to stake 6
    EXPECT_EQ(board.stoneOf(2), 6);
    EXPECT_TRUE(board.isFinished(2));
    EXPECT_TRUE(board.isFinished(3));    // frog 3 reached stake 1
}

TEST(FrogsBoard, StepsOfTwoOneZero_LeaveOnlyStakeZeroFree_DeadEnd) {
    FrogsBoard board = afterTaps("210");
    EXPECT_TRUE(board.isFree(0));
    for (int stone = 1; stone < FrogsBoard::kStones; ++stone) EXPECT_FALSE(board.isFree(stone));
    EXPECT_EQ(board.status(), Status::Lost);
}

TEST(FrogsBoard, EveryLine_TheWorkedAnswerAndItsMirrorAreTheOnlyWins_EveryOtherEndIsADeadEnd) {
    Lines lines = everyLine();
    std::vector<std::string> wins = {workedAnswer(), mirrored(workedAnswer())};
    std::sort(wins.begin(), wins.end());
    std::sort(lines.won.begin(), lines.won.end());
    EXPECT_EQ(lines.won, wins);
    EXPECT_EQ(workedAnswer().size(), 15u);
    EXPECT_EQ(workedAnswer().front(), '3');
    EXPECT_EQ(mirrored(workedAnswer()).front(), '2');

    ASSERT_FALSE(lines.lost.empty());
    for (const std::string& line : lines.lost) {
        FrogsBoard board = afterTaps(line);
        for (int frog = 0; frog < FrogsBoard::kFrogs; ++frog) EXPECT_FALSE(board.canMove(frog)) << line;
    }
    // At the win no frog can move either: the win is judged first.
    FrogsBoard won = afterTaps(workedAnswer());
    for (int frog = 0; frog < FrogsBoard::kFrogs; ++frog) {
        EXPECT_FALSE(won.canMove(frog));
        EXPECT_TRUE(won.isFinished(frog));
    }
    EXPECT_EQ(won.status(), Status::Won);
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by taps

class Game5Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game5>(7);
        ASSERT_NE(game, nullptr);
    }
    // Taps by creation number, each followed by 0.7 s, as the worked answer paces them.
    void taps(const std::string& line) {
        std::string script;
        for (char tap : line) script += std::string("tap-tag ") + tap + "\nwait 0.7\n";
        play(script);
    }
    void expectFrogsOnTheirStakes() {
        for (int n = 0; n < FrogsBoard::kFrogs; ++n) {
            Item5* frog = game->getFrog(n);
            EXPECT_EQ(frog->getPosition(), game->stonePosition(frog->getIndex())) << "frog " << n;
            EXPECT_FLOAT_EQ(std::fmod(frog->getRotation(), 360.0f), 0.0f) << "frog " << n;
        }
    }

    Game5* game = nullptr;
};

TEST_F(Game5Test, Start_FrogsOnTheLayoutsStakes_FacingTheirWay_OnlyTheMiddleStakeFocused_NoGo) {
    ferry::Node* layout = game->getStone(0) ? game->getStone(0)->getParent() : nullptr;
    ASSERT_NE(layout, nullptr);
    for (int stone = 0; stone < FrogsBoard::kStones; ++stone) {
        ferry::ui::Widget* widget = game->getStone(stone);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getName(), "COC" + std::to_string(stone + 1));
        EXPECT_EQ(widget->isFocused(), stone == 3) << widget->getName();
        if (stone > 0) {
            EXPECT_GT(game->stonePosition(stone).x, game->stonePosition(stone - 1).x);
        }
    }
    for (const char* hidden : {"MayBia", "NenCo"}) EXPECT_FALSE(ferry::ui::Helper::seekWidgetByName(layout, hidden)->isVisible());
    EXPECT_TRUE(ferry::ui::Helper::seekWidgetByName(layout, "Nuocsong")->isVisible());

    for (int n = 0; n < FrogsBoard::kFrogs; ++n) {
        Item5* frog = game->getFrog(n);
        EXPECT_EQ(frog->getTag(), n);
        EXPECT_EQ(frog->getIndex(), n < 3 ? n : n + 1);
        EXPECT_EQ(frog->getStatus(), n < 3 ? Item5::kFacingRight : Item5::kFacingLeft);
        EXPECT_EQ(frog->getAnchorPoint(), ferry::Vec2(0.5f, 0));
        EXPECT_FALSE(frog->getIsFinish());
        // Inside the stake spacing, so neighbours never overlap and each takes its own taps.
        EXPECT_LE(frog->getContentSize().width, Game5::kStakeSpacing - 20);
    }
    expectFrogsOnTheirStakes();
    ferry::ui::Widget* go = ferry::ui::Helper::seekWidgetByName(game, "BT_Go");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->isVisible());
}

TEST_F(Game5Test, TapOnAStuckFrog_NoJumpNoSoundNoChange) {
    taps("05");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("sound "), 0);
    EXPECT_EQ(game->getBoard(), FrogsBoard());
    EXPECT_TRUE(game->isReadyToTouch());
}

TEST_F(Game5Test, Tap_BoardChangesAtOnce_FrogLandsOnItsStakeAfterHalfASecond_NoSecondTapMeanwhile) {
    const ferry::Vec2 start = game->getFrog(1)->getPosition();
    play("tap-tag 1\nwait 0.1\ntap-tag 2\n");   // frog 1 hops over 2 into the middle; frog 2 must wait
    EXPECT_EQ(count("jump tag=1 status=-3"), 1);
    EXPECT_EQ(count("jump "), 1);
    EXPECT_EQ(game->getFrog(1)->getIndex(), 3);
    EXPECT_TRUE(game->getStone(1)->isFocused());
    EXPECT_FALSE(game->getStone(3)->isFocused());
    EXPECT_NE(game->getFrog(1)->getPosition(), start);   // in the air
    play("wait 0.45\n");
    expectFrogsOnTheirStakes();
    EXPECT_TRUE(game->isReadyToTouch());
    play("tap-tag 0\nwait 0.7\n");   // now frog 0 steps into the stake frog 1 left
    EXPECT_EQ(game->getFrog(0)->getIndex(), 1);
}

TEST_F(Game5Test, MirrorOfTheWorkedAnswer_Wins_OnItsFifteenthTap_FrogsDimmedOnTheirStakes) {
    const std::string line = mirrored(workedAnswer());
    taps(line.substr(0, 14));
    EXPECT_EQ(count("win "), 0);
    play("tap-tag " + line.substr(14) + "\nwait 0.45\n");
    EXPECT_EQ(count("win "), 0);
    play("wait 0.1\n");
    EXPECT_EQ(count("win level=7 "), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(count("jump "), 15);
    expectFrogsOnTheirStakes();
    for (int n = 0; n < FrogsBoard::kFrogs; ++n) EXPECT_EQ(game->getFrog(n)->getOpacity(), Game5::kEndOpacity);
}

TEST_F(Game5Test, DeadEnd_LostThreeQuartersOfASecondAfterTheLastLanding_AndNoTapCountsMeanwhile) {
    play("tap-tag 2\nwait 0.7\ntap-tag 1\nwait 0.7\ntap-tag 0\nwait 0.55\n");   // the last frog has landed
    EXPECT_TRUE(game->isFinished());
    play("wait 0.6\ntap-tag 3\n");
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(count("jump "), 3);
    play("wait 0.15\n");
    EXPECT_EQ(count("loss level=7"), 1);
    EXPECT_EQ(count("win "), 0);
    for (int n = 0; n < FrogsBoard::kFrogs; ++n) EXPECT_EQ(game->getFrog(n)->getOpacity(), Game5::kEndOpacity);
}

TEST_F(Game5Test, FrogThatHasCrossed_StaysFinished_WhenItMovesOn) {
    taps("3213452");
    Item5* frog = game->getFrog(2);
    EXPECT_EQ(frog->getIndex(), 6);
    EXPECT_TRUE(frog->getIsFinish());
    EXPECT_TRUE(game->getFrog(3)->getIsFinish());
    EXPECT_FALSE(game->getFrog(0)->getIsFinish());
}

}  // namespace
