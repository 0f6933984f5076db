// The mother and her quarrelling children: scripted play through the runner program (the event log shows the
// outcome and its moment), and the same script language in-process where a scenario needs the children's state:
// the boat's side changing only on arrival, the seats, the refused taps, who fights and how, and the win as the
// last child steps out of the boat.
#include <gtest/gtest.h>

#include <string>

#include "services/Common.h"
#include "coins/BuyGCoins.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "puzzles/classic/Game12.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// A line of moves as a player types them: a digit taps the child of that list index (0 is aged 6, 4 aged 10)
// and waits 0.7 s; G presses Go and waits longer than the 2 s crossing.
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    if (move == 'G') return {"press BT_Go", Game12::kGuideGoDelay};
    return {"tap-tag " + std::to_string(Item12::kFirstTag + (move - '0')), 0.7};
});

// The worked answer's twenty-three moves.
const std::string kWinningMoves = "13G13G02G01G14G243G1G13";

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::runProgram;
using testsupport::timeOf;

struct Scenario {
    const char* name;
    std::string moves;           // after the level has opened
    const char* outcome;         // the event that ends it
    const char* fight;           // who fought whom, or null for a win
    double outcomeAfterLastMove; // seconds from the last move's tap or press to the outcome
};

class Game12Program : public ::testing::TestWithParam<Scenario> {};

TEST_P(Game12Program, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(2, kMoves, s.moves, 3.5);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    double opened = timeOf(r.out, "scene name=Game12 level=2");
    ASSERT_GE(opened, 0) << r.out;
    EXPECT_LT(opened, 1.0);

    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    if (s.fight) {
        EXPECT_GE(timeOf(r.out, s.fight), 0) << r.out;
        EXPECT_EQ(r.out.find("attack "), r.out.rfind("attack ")) << "one pair only\n" << r.out;
        EXPECT_LT(timeOf(r.out, "win "), 0);
    } else {
        EXPECT_LT(timeOf(r.out, "attack "), 0) << r.out;
        EXPECT_LT(timeOf(r.out, "loss "), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Game12Program,
    ::testing::Values(
        // The last child steps out of the boat beside the other four.
        Scenario{"WorkedAnswerTypedAsTaps_Wins", kWinningMoves, "win level=2 score=", nullptr, 0.5},
        // Judged when the boat arrives, 2 s after Go; the loss shows 1 s after the fight starts.
        Scenario{"EmptyBoatAtTheStart_SixAndSevenFight", "G", "loss level=2", "attack tag=41 target=42", 3},
        // 8 and 10 left with 7: a pair a year apart among them.
        Scenario{"SixAndNineTaken_SevenAndEightFight", "03G", "loss level=2", "attack tag=42 target=43", 3},
        // Four on the left are safe while the boat is there, and fight as soon as it has gone back empty.
        Scenario{"FourOnTheLeft_BoatGoesBackEmpty_SixAndSevenFight", "13G13G02G02G", "loss level=2",
                 "attack tag=41 target=42", 3}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process: the same scripts, with the children at hand

class Game12Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game12>(2);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(kMoves.script(line)); }
    Item12* child(size_t i) const { return game->getChild(i); }

    Game12* game = nullptr;
};

TEST_F(Game12Test, Children_AreAged6To10_AndOnlyAYearApartOnOneSideQuarrel) {
    for (size_t i = 0; i < Item12::kCount; ++i) {
        Item12* c = child(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getValue(), int(i) + 6);
        EXPECT_EQ(c->getStatus(), 2);
        EXPECT_EQ(c->getPosition(), c->getPosRightOnLand());
    }
    struct Case {
        size_t a, b;
        int statusA, statusB;
        bool fight;
    };
    const Case cases[] = {
        {0, 1, 2, 2, true},     // 6 and 7 on the right bank
        {1, 0, 2, 2, true},     // either way round
        {0, 2, 2, 2, false},    // 6 and 8
        {3, 4, -2, -1, true},   // 9 on the left bank, 10 in the boat there
        {2, 3, 2, -2, false},   // 8 and 9 on opposite banks
        {2, 2, 2, 2, false},    // a child and itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(child(c.a)->getValue()) + " and " + std::to_string(child(c.b)->getValue()));
        child(c.a)->setStatus(c.statusA);
        child(c.b)->setStatus(c.statusB);
        EXPECT_EQ(child(c.a)->isWillWar(child(c.b)), c.fight);
    }
}

TEST_F(Game12Test, Seats_TheCentreThenSeventyRight_AFullBoatRefusesAThird_AndAFreedSeatIsTakenFirst) {
    const float seatY = Game12::kBoatRight.y - Game12::kSeatDrop + child(0)->getContentSize().height / 2;
    moves("01");
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), child(0));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), child(1));
    EXPECT_EQ(child(0)->getPosition(), ferry::Vec2(Game12::kBoatRight.x, seatY));
    EXPECT_EQ(child(1)->getPosition(), ferry::Vec2(Game12::kBoatRight.x + Game12::kSeat2Right, seatY));

    events.clear();
    moves("2");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("sound "), 0);
    EXPECT_EQ(child(2)->getStatus(), 2);

    moves("02");
    EXPECT_EQ(child(0)->getPosition(), child(0)->getPosRightOnLand());
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), child(2));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), child(1));
    EXPECT_EQ(child(2)->getPosition(), ferry::Vec2(Game12::kBoatRight.x, seatY));
}

TEST_F(Game12Test, DuringAJumpOrACrossing_TapsAndGoAreRefused_AndAfterItTheFarBankIsOutOfReach) {
    play("tap-tag 42\npress BT_Go\n");   // Go while 7 is in the air
    EXPECT_EQ(count("go"), 0);
    step(42);
    play("tap-tag 44\nwait 0.7\npress BT_Go\nwait 1\ntap-tag 42\ntap-tag 41\npress BT_Go\n");
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(count("jump "), 2);   // the two boardings only
    step(60);                       // 2 s: arrived
    const ferry::Vec2 left = Game12::kBoatRight - ferry::Vec2(Game12::kRiverWidth, 0);
    EXPECT_EQ(game->getBoat()->getPosition(), left);
    EXPECT_EQ(game->getBoat()->getBoatFront()->getPosition(), left);
    EXPECT_EQ(child(1)->getPositionX(), left.x);
    EXPECT_EQ(child(1)->getStatus(), -1);
    EXPECT_EQ(child(3)->getStatus(), -1);

    moves("0");   // 6 is across the river
    EXPECT_EQ(child(0)->getStatus(), 2);
    moves("1");
    EXPECT_EQ(child(1)->getStatus(), -2);
    EXPECT_EQ(child(1)->getPosition(), child(1)->getPosLeftOnLand());
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game12Test, BoatCrossesWithNoChild_AndItsSideChangesOnlyOnArrival) {
    moves("13G13");
    ASSERT_EQ(game->getBoat()->getStatus(), -1);
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(game->getBoat()->getStatus(), -1);
    EXPECT_FALSE(game->canGo());
    EXPECT_GT(game->getBoat()->getPositionX(), Game12::kBoatRight.x - Game12::kRiverWidth);
    step(1);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Game12::kBoatRight);
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(count("attack "), 0);   // 7 and 9 alone on the left are two years apart
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game12Test, LeftWithoutHer_OnlyTheFirstPairFights_AndTheCloudsFlickerOnAfterTheLoss) {
    // Four on the left bank, the boat there: 6, 7, 8 and 9 are safe, aboard or landed.
    moves("13G13G02G02");
    EXPECT_EQ(count("attack "), 0);
    ASSERT_FALSE(game->isFinished());

    play("press BT_Go\n");
    step(119);
    EXPECT_FALSE(game->isFinished());
    step(1);   // arrived on the right: 6-7, 7-8 and 8-9 are left without her, and the first pair fights
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("attack tag=41 target=42"), 1);
    EXPECT_EQ(count("attack "), 1);
    for (size_t i = 0; i < Item12::kCount; ++i) {
        SCOPED_TRACE("age " + std::to_string(child(i)->getValue()));
        bool fights = i < 2;
        EXPECT_EQ(child(i)->getFileName(), fights ? "gameLayer/g12_childwar.png" : "gameLayer/child1.png");
        auto* cloud = dynamic_cast<ferry::Sprite*>(child(i)->getChildByTag(Item12::kPuffTag));
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->getNumberOfRunningActions(), fights ? 1u : 0u);
    }
    EXPECT_EQ(count("loss "), 0);
    play("press BT_Go\n");   // nothing moves any more
    EXPECT_EQ(count("go"), 4);

    stepSeconds(1);
    EXPECT_EQ(count("loss level=2"), 1);
    for (size_t i = 0; i < Item12::kCount; ++i) {
        EXPECT_EQ(child(i)->getOpacity(), Game12::kEndOpacity);
        EXPECT_EQ(child(i)->getNumberOfRunningActions(), 0u);
    }
    // The frozen children's clouds still alternate their two frames, 1/6 s each.
    auto* cloud = dynamic_cast<ferry::Sprite*>(child(0)->getChildByTag(Item12::kPuffTag));
    ferry::SpriteFrame* shown = cloud->getSpriteFrame();
    ASSERT_NE(shown, nullptr);
    step(10);
    EXPECT_NE(cloud->getSpriteFrame(), shown);
    step(10);
    EXPECT_EQ(cloud->getSpriteFrame(), shown);
}

TEST_F(Game12Test, WorkedAnswerTypedAsTaps_ArrivingInTheBoatIsNotYetAWin_TheLastLandingIs) {
    // Level 2 is the highest unlocked: its win unlocks level 3, and pays no coin below level 3.
    store()->setIntegerForKey("gamelevel", 2);
    store()->flush();
    moves(kWinningMoves.substr(0, kWinningMoves.size() - 2));
    EXPECT_EQ(child(1)->getStatus(), -1);
    EXPECT_EQ(child(3)->getStatus(), -1);
    for (size_t i : {0u, 2u, 4u}) EXPECT_EQ(child(i)->getStatus(), -2);
    moves("1");
    EXPECT_FALSE(game->isFinished());
    EXPECT_EQ(count("win "), 0);

    play("tap-tag 44\n");
    step(29);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=2 score="), 1);
    EXPECT_TRUE(game->isFinished());
    for (size_t i = 0; i < Item12::kCount; ++i) {
        EXPECT_EQ(child(i)->getStatus(), -2);
        EXPECT_EQ(child(i)->getPosition(), child(i)->getPosLeftOnLand());
        EXPECT_EQ(child(i)->getOpacity(), Game12::kEndOpacity);
    }
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("gamelevel", 1), 3);
    EXPECT_EQ(BuyGCoins::getInstance()->getAllGCoins(), 10);
    EXPECT_EQ(count("attack "), 0);
}

}  // namespace
