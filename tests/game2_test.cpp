// Monks and tribesmen: the crossings the rules describe, played in-process in the runner's script language, so
// the scenarios see who attacks whom and on which bank, the seats of the two-seat boat, the refused moves, and
// the win as the boat reaches the left bank; and the program's own --play-answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Common.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "puzzles/classic/Game2.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// Pieces by list position, as the worked answer names them: 0 to 2 the monks, 3 to 5 the tribesmen.
int tagOf(int piece) { return piece < 3 ? Cannibals::kFirstTag + piece : Missionaries::kFirstTag + piece - 3; }

// A line of moves as a player types them: a digit taps that piece (then waits 0.7 s), G presses Go (then waits
// 2.5 s, the crossing and a little more).
std::string movesScript(const std::string& moves) {
    std::string script;
    for (char move : moves) {
        if (move == 'G') script += "press BT_Go\nwait 2.5\n";
        else script += "tap-tag " + std::to_string(tagOf(move - '0')) + "\nwait 0.7\n";
    }
    return script;
}

// The worked answer's twenty-nine moves.
const std::string kWinningMoves = "54G5G3G4G321G25G50G014G3G3G5G";

// Where a jump or a crossing has brought a piece: to within a hundredth of a unit (the steps add up in floats).
void expectAt(const Item* piece, const ferry::Vec2& at) {
    EXPECT_NEAR(piece->getPosition().x, at.x, 0.01f);
    EXPECT_NEAR(piece->getPosition().y, at.y, 0.01f);
}

class Game2Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game2>(4);
        ASSERT_NE(game, nullptr);
    }
    Item* piece(int i) const { return game->getPiece(size_t(i)); }

    Game2* game = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// Crossings judged on arrival

struct Crossing {
    const char* name;
    std::string moves;
    std::vector<std::string> attacks;   // in order; empty when nobody is attacked
};

class Game2Crossing : public Game2Test, public ::testing::WithParamInterface<Crossing> {};

TEST_P(Game2Crossing, OnArrival_TheTribesmenAttackOnlyOutnumberedMonks_AndTheLossFollowsASecondLater) {
    const Crossing& c = GetParam();
    // Up to the last Go, then to the moment the boat lands.
    play(movesScript(c.moves.substr(0, c.moves.size() - 1)));
    ASSERT_EQ(count("attack "), 0);
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("attack "), 0);
    EXPECT_FALSE(game->isFinished());
    step(1);   // 2 s: arrived

    std::vector<std::string> attacks;
    for (const std::string& e : events)
        if (e.compare(0, 7, "attack ") == 0) attacks.push_back(e.substr(7));
    EXPECT_EQ(attacks, c.attacks);
    EXPECT_EQ(game->isFinished(), !c.attacks.empty());
    step(59);
    EXPECT_EQ(count("loss "), 0);
    step(1);
    EXPECT_EQ(count("loss level=4"), c.attacks.empty() ? 0 : 1);
    EXPECT_EQ(count("win "), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Game2Crossing,
    ::testing::Values(
        Crossing{"TwoTribesmenFirst_AreSafe", "54G", {}},
        // The right bank keeps two of each, the left gets one of each: nowhere are the monks fewer.
        Crossing{"OneOfEachFirst_IsSafe", "03G", {}},
        // One monk stays with three tribesmen: the first tribesman in the list attacks it.
        Crossing{"TwoMonksFirst_LeaveOneMonkWithThreeTribesmen", "01G", {"tag=10 target=6"}},
        // Back on the right with the tribesman: two monks against three, paired in list order, the rider first.
        Crossing{"OneOfEachOver_TribesmanBack_TwoMonksAttacked", "03G0G", {"tag=10 target=5", "tag=11 target=6"}},
        // The left bank: a monk arrives where a tribesman stands, with a tribesman aboard. The rider comes first
        // in the list, and one attacker is enough for one monk.
        Crossing{"TwoTribesmenOver_OneBack_WithAMonk_LosesOnTheLeft", "54G5G0G", {"tag=11 target=4"}}),
    [](const ::testing::TestParamInfo<Crossing>& info) { return std::string(info.param.name); });

TEST_F(Game2Test, TwoMonksFirst_TheTribesmanLeapsOntoTheMonk_WhoVanishes_AndEverythingFreezesDimmed) {
    play(movesScript("01") + "press BT_Go\nwait 2\n");
    ASSERT_EQ(count("attack tag=10 target=6"), 1);
    const ferry::Vec2 victimAt = piece(2)->getPosition();
    EXPECT_EQ(victimAt, Cannibals::setupFor(2).right);

    stepSeconds(1);
    ASSERT_EQ(count("loss level=4"), 1);
    expectAt(piece(3), victimAt);
    EXPECT_LT(piece(2)->getScale(), 1.0f);   // on its way out in its puff when everything stopped
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(piece(i)->getOpacity(), Game2::kEndOpacity) << i;
        EXPECT_EQ(piece(i)->getNumberOfRunningActions(), 0u) << i;
    }
    EXPECT_EQ(piece(4)->getPosition(), Missionaries::setupFor(1).right);   // the others never moved
}

TEST_F(Game2Test, WorkedAnswerTypedAsTaps_WinsAsTheBoatReachesTheLeft_WithTheLastTwoStillAboard) {
    play(movesScript(kWinningMoves.substr(0, kWinningMoves.size() - 1)));
    ASSERT_FALSE(game->isFinished());
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=4 score="), 1);
    EXPECT_EQ(count("attack "), 0);
    EXPECT_EQ(piece(4)->getStatus(), -1);
    EXPECT_EQ(piece(5)->getStatus(), -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(piece(i)->getStatus(), -2) << i;
        expectAt(piece(i), i < 3 ? Cannibals::setupFor(i).left : Missionaries::setupFor(0).left);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(piece(i)->getOpacity(), Game2::kEndOpacity);
}

// ---------------------------------------------------------------------------------------------------------------
// The boat and its seats

TEST_F(Game2Test, EmptyBoat_GoIsIgnored_AndStaysAvailable) {
    play("press BT_Go\nwait 3\n");
    EXPECT_EQ(count("go"), 0);
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(game->getBoat()->getPosition(), Game2::kBoatRight);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);

    play(movesScript("3") + "press BT_Go\n");
    EXPECT_EQ(count("go"), 1);
}

TEST_F(Game2Test, TwoSeats_AThirdPieceIsRefused_AndALandingFreesItsOwnSeatForTheNext) {
    play(movesScript("03"));
    Boat2* boat = game->getBoat();
    ASSERT_EQ(boat->getItem1OnBoat(), piece(0));
    ASSERT_EQ(boat->getItem2OnBoat(), piece(3));
    EXPECT_EQ(piece(0)->getPosition().x, Game2::kBoatRight.x - Boat2::kSeatHalfGap);
    EXPECT_EQ(piece(3)->getPosition().x, Game2::kBoatRight.x + Boat2::kSeatHalfGap);

    events.clear();
    play(movesScript("4"));
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(piece(4)->getStatus(), 2);

    play(movesScript("0"));   // back to the bank: seat 1 is free again
    EXPECT_EQ(boat->getItem1OnBoat(), nullptr);
    EXPECT_EQ(boat->getItem2OnBoat(), piece(3));
    expectAt(piece(0), Cannibals::setupFor(0).right);
    play(movesScript("4"));
    EXPECT_EQ(boat->getItem1OnBoat(), piece(4));
    EXPECT_EQ(piece(4)->getPosition().x, Game2::kBoatRight.x - Boat2::kSeatHalfGap);
}

TEST_F(Game2Test, DuringTheCrossing_TapsAndGoAreRefused_AndAfterIt_TheRightBankIsOutOfReach) {
    play(movesScript("5") + "press BT_Go\nwait 1\n");
    events.clear();
    play("tap-tag 10\ntap-tag 12\npress BT_Go\nwait 1\n");   // 2 s: landed
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("go"), 0);
    EXPECT_EQ(game->getBoat()->getPosition(), Game2::kBoatRight - ferry::Vec2(Game2::kRiverWidth, 0));
    EXPECT_EQ(piece(5)->getStatus(), -1);

    play(movesScript("3"));
    EXPECT_EQ(piece(3)->getStatus(), 2);
    play(movesScript("5"));
    EXPECT_EQ(piece(5)->getStatus(), -2);
    expectAt(piece(5), Missionaries::setupFor(2).left);
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

}  // namespace
