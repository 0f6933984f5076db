// The wolf, the sheep and the cabbage: scripted play through the runner program (the event log shows the
// outcome), and the same script language in-process where a scenario needs the pieces' state: who eats whom
// and when, the boat frozen mid-river, the refused taps, the win as the last jump lands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Common.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/Label.h"
#include "puzzles/classic/Game1.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

constexpr int kWolf = Wolf::kSetup.tag, kSheep = Sheep::kSetup.tag, kCabbage = Cabbage::kSetup.tag;

// A line of moves as a player types them: W, S, C tap a piece (then wait 0.7 s), G presses Go (then waits 3 s).
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    if (move == 'G') return {"press BT_Go", 3};
    return {"tap-tag " + std::to_string(move == 'W' ? kWolf : move == 'S' ? kSheep : kCabbage), 0.7};
});

// The worked answer's seventeen moves.
const std::string kWinningMoves = "SGSGWGWSGSCGCGSGS";

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::runProgram;
using testsupport::timeOf;

struct Scenario {
    const char* name;
    std::string moves;           // after the level has opened
    const char* outcome;         // the event that ends it
    const char* attack;          // who ate whom, or null for a win
    double outcomeAfterLastMove; // seconds from the last move's tap or press to the outcome
};

class Game1Program : public ::testing::TestWithParam<Scenario> {};

TEST_P(Game1Program, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(1, kMoves, s.moves, 2);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    double opened = timeOf(r.out, "scene name=Game1 level=1");
    ASSERT_GE(opened, 0) << r.out;
    EXPECT_LT(opened, 1.0);

    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    if (s.attack) {
        EXPECT_GE(timeOf(r.out, s.attack), 0) << r.out;
        EXPECT_LT(timeOf(r.out, "win "), 0);
    } else {
        EXPECT_LT(timeOf(r.out, "attack "), 0) << r.out;
        EXPECT_LT(timeOf(r.out, "loss "), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Game1Program,
    ::testing::Values(
        // The last jump lands the sheep beside the other two.
        Scenario{"WorkedAnswerTypedAsTaps_Wins", kWinningMoves, "win level=1 score=", nullptr, 0.5},
        // The boat leaves 0.5 s after Go with all three behind: the wolf eats first; the loss 1 s later.
        Scenario{"EmptyBoatAtTheStart_Go_WolfEatsSheep", "G", "loss level=1", "attack tag=1 target=2", 1.5},
        Scenario{"WolfTakenFirst_Go_SheepEatsCabbage", "WG", "loss level=1", "attack tag=2 target=3", 1.5},
        // Back to the sheep's bank with the wolf left alone with the cabbage is safe; leaving the sheep is not.
        Scenario{"SheepOverAndWolfTaken_ComingBackEmpty_WolfEatsSheep", "SGSGWGWG", "loss level=1",
                 "attack tag=1 target=2", 1.5}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process: the same scripts, with the pieces at hand

class Game1Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open();
    }
    // Level 1 as ScreenManager puts it on stage.
    Game1* open() { return PuzzleTest::open<Game1>(1); }
    std::vector<Item*> pieces() const { return {game->getWolf(), game->getSheep(), game->getCabbage()}; }

    Game1* game = nullptr;
};

TEST_F(Game1Test, EmptyBoatAtTheStart_BoatLeaves_WolfEatsSheep_AndTheBoatStopsMidRiver) {
    play("press BT_Go\n");
    ASSERT_EQ(count("go"), 1);
    step(29);
    EXPECT_FALSE(game->isFinished());
    step(1);  // 0.5 s: the turn is over and the slide begins
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("attack tag=1 target=2"), 1);
    EXPECT_EQ(game->getSheep()->getLocalZOrder(), 0);
    EXPECT_EQ(game->getCabbage()->getLocalZOrder(), 4);  // only the wolf attacks

    stepSeconds(1);
    EXPECT_EQ(count("loss level=1"), 1);
    EXPECT_EQ(game->getWolf()->getPosition(), Sheep::kSetup.right);
    EXPECT_EQ(game->getSheep()->getScale(), 0);
    EXPECT_EQ(game->getCabbage()->getScale(), 1);
    EXPECT_EQ(game->getCabbage()->getPosition(), Cabbage::kSetup.right);
    const float boatX = game->getBoat()->getPositionX();
    EXPECT_LT(boatX, Game1::kBoatRight.x);
    EXPECT_GT(boatX, Game1::kBoatRight.x - Game1::kRiverWidth);
    stepSeconds(2);
    EXPECT_EQ(game->getBoat()->getPositionX(), boatX);
    EXPECT_EQ(game->getBoat()->getBoatBack()->getPositionX(), boatX);
    for (Item* piece : pieces()) EXPECT_EQ(piece->getOpacity(), Game1::kEndOpacity);
}

TEST_F(Game1Test, WolfTakenFirst_BoatLeaves_SheepEatsCabbage_AndTheWolfStopsWithTheBoat) {
    play("tap-tag 1\nwait 0.7\npress BT_Go\nwait 0.5\n");
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("attack tag=2 target=3"), 1);
    EXPECT_EQ(count("attack "), 1);
    EXPECT_EQ(game->getCabbage()->getLocalZOrder(), 0);
    EXPECT_EQ(game->getWolf()->getStatus(), -1);

    stepSeconds(1);
    EXPECT_EQ(count("loss level=1"), 1);
    EXPECT_EQ(game->getSheep()->getPosition(), Cabbage::kSetup.right);
    EXPECT_EQ(game->getCabbage()->getScale(), 0);
    const ferry::Vec2 wolfAt = game->getWolf()->getPosition();
    stepSeconds(1);
    EXPECT_EQ(game->getWolf()->getPosition(), wolfAt);
    EXPECT_EQ(wolfAt.x - game->getBoat()->getPositionX(), 0);  // the passenger rode the boat to where it froze
}

TEST_F(Game1Test, SheepAboard_TapTheWolf_IsRefused_TapTheSheep_LeavesTheSeat) {
    play("tap-tag 2\nwait 0.7\n");
    ASSERT_EQ(game->getBoat()->getItemOnBoat(), game->getSheep());
    events.clear();
    play("tap-tag 1\nwait 0.7\n");
    EXPECT_EQ(game->getWolf()->getStatus(), 2);
    EXPECT_EQ(game->getWolf()->getPosition(), Wolf::kSetup.right);
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("sound "), 0);

    play("tap-tag 2\n");
    EXPECT_EQ(game->getSheep()->getStatus(), 2);  // at once, while it flies
    step(29);
    EXPECT_EQ(game->getBoat()->getItemOnBoat(), game->getSheep());
    step(1);
    EXPECT_EQ(game->getBoat()->getItemOnBoat(), nullptr);
    EXPECT_EQ(game->getSheep()->getPosition(), Sheep::kSetup.right);
}

TEST_F(Game1Test, DuringAJumpOrACrossing_TapsAndGoAreRefused_AndAfterItTheFarBankIsOutOfReach) {
    play("tap-tag 2\npress BT_Go\n");  // Go while the sheep is in the air
    EXPECT_EQ(count("go"), 0);
    step(42);
    const ferry::Vec2 seat = game->getSheep()->getPosition();
    EXPECT_EQ(seat.x, Game1::kBoatRight.x);

    play("press BT_Go\nwait 1\ntap-tag 2\ntap-tag 1\npress BT_Go\n");
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(count("jump "), 1);  // the boarding only
    stepSeconds(1.5);              // 2.5 s: landed
    EXPECT_EQ(game->getBoat()->getPosition(), Game1::kBoatRight - ferry::Vec2(Game1::kRiverWidth, 0));
    EXPECT_EQ(game->getSheep()->getPosition(), seat - ferry::Vec2(Game1::kRiverWidth, 0));
    EXPECT_EQ(game->getBoat()->getStatus(), -1);
    EXPECT_EQ(game->getSheep()->getStatus(), -1);

    play("tap-tag 1\nwait 0.7\n");  // the wolf is across the river
    EXPECT_EQ(game->getWolf()->getStatus(), 2);
    play("tap-tag 2\nwait 0.7\n");
    EXPECT_EQ(game->getSheep()->getStatus(), -2);
    EXPECT_EQ(game->getSheep()->getPosition(), Sheep::kSetup.left);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game1Test, WorkedAnswerTypedAsTaps_WinsAsTheLastJumpLands) {
    play(kMoves.script(kWinningMoves.substr(0, kWinningMoves.size() - 1)));
    ASSERT_FALSE(game->isFinished());
    play("tap-tag 2\n");
    step(29);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=1 score="), 1);
    EXPECT_TRUE(game->isFinished());
    for (Item* piece : pieces()) {
        EXPECT_EQ(piece->getStatus(), -2);
        EXPECT_EQ(piece->getOpacity(), Game1::kEndOpacity);
    }
    EXPECT_EQ(game->getWolf()->getPosition(), Wolf::kSetup.left);
    EXPECT_EQ(game->getCabbage()->getPosition(), Cabbage::kSetup.left);
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("gamelevel", 1), 2);
    EXPECT_EQ(count("attack "), 0);
}

}  // namespace
