// The timed crossing: the budget counted frame by frame against the crossings (the pace of the slower rider,
// the arrival judged before that second's tick, the loss mid-river when the budget runs out, nothing after the
// end), the turn about on landing with a shirt number that never reads mirrored, and the worked answer ending
// with one unit left, played by a player and by the bought replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "services/Common.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "framework/AnswerAutoplay.h"
#include "framework/HelpCard.h"
#include "puzzles/classic/Game3.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

int tagOf(int person) { return Item3::kTagBase + person + 1; }   // people by n - 1, as the worked answer names them

// A line of moves as a player types them: a digit taps that person (then waits 0.7 s); G presses Go and waits
// for the crossing and half a second more, the crossing time taken from the riders the script has put aboard.
class MovesScript {
public:
    std::string operator()(const std::string& moves) {
        std::string script;
        for (char move : moves) {
            if (move == 'G') {
                int units = 0;
                for (int person : m_aboard)
                    if (person >= 0) units = std::max(units, Item3::kTimes[person]);
                script += "press BT_Go\nwait " + std::to_string(units) + ".5\n";
            } else {
                int person = move - '0';
                script += "tap-tag " + std::to_string(tagOf(person)) + "\nwait 0.7\n";
                int* seat = m_aboard[0] == person ? &m_aboard[0] : m_aboard[1] == person ? &m_aboard[1] : nullptr;
                if (seat) *seat = -1;
                else (m_aboard[0] < 0 ? m_aboard[0] : m_aboard[1]) = person;
            }
        }
        return script;
    }

private:
    int m_aboard[2] = {-1, -1};   // the people the script has put in seats 1 and 2
};

// The worked answer's nineteen moves: 3 + 1 + 12 + 3 + 3 + 1 + 6 = 29 units.
const std::string kWinningMoves = "01G1G034G341G0G1G2G";

class Game3Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game3>(5);
        ASSERT_NE(game, nullptr);
    }
    std::string label() const { return game->getTimeLabel()->getString(); }

    Game3* game = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// The budget

TEST_F(Game3Test, FirstCrossing_OneAndThree_TakesThreeSeconds_AndLeaves27) {
    EXPECT_EQ(label(), "30");
    play(MovesScript()("01") + "press BT_Go\n");
    step(60);
    EXPECT_EQ(label(), "29");
    step(119);
    EXPECT_EQ(label(), "28");
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_GT(game->getBoat()->getPositionX(), Game3::kBoatRight.x - Game3::kRiverWidth);
    step(1);   // 3 s
    EXPECT_EQ(label(), "27");
    EXPECT_EQ(game->getTimeLeft(), 27);
    EXPECT_EQ(game->getBoat()->getStatus(), -1);
    EXPECT_EQ(game->getBoat()->getPositionX(), Game3::kBoatRight.x - Game3::kRiverWidth);
    EXPECT_EQ(game->getPiece(0)->getStatus(), -1);
    stepSeconds(2);
    EXPECT_EQ(label(), "27");   // no ticks while the boat is moored
}

struct OutOfTime {
    const char* name;
    std::string moves;   // the last is the Go that runs out
    int secondsLeft;     // when that Go is pressed
};

class Game3OutOfTime : public Game3Test, public ::testing::WithParamInterface<OutOfTime> {};

TEST_P(Game3OutOfTime, TheBudgetRunsOutMidRiver_TheBoatStopsThere_AndItsArrivalNeverComes) {
    const OutOfTime& c = GetParam();
    play(MovesScript()(c.moves.substr(0, c.moves.size() - 1)));
    ASSERT_EQ(game->getTimeLeft(), c.secondsLeft);
    ASSERT_EQ(game->getBoat()->getStatus(), 1);
    play("press BT_Go\n");
    step(c.secondsLeft * 60 - 1);
    EXPECT_EQ(count("loss "), 0);
    step(1);
    EXPECT_EQ(count("loss level=5"), 1);
    EXPECT_EQ(label(), "0");
    const float stoppedAt = game->getBoat()->getPositionX();
    EXPECT_LT(stoppedAt, Game3::kBoatRight.x);
    EXPECT_GT(stoppedAt, Game3::kBoatRight.x - Game3::kRiverWidth);

    stepSeconds(15);   // past the moment the crossing would have ended
    EXPECT_EQ(game->getBoat()->getPositionX(), stoppedAt);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getItem1OnBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getItem1OnBoat()->getPositionX(), stoppedAt - Boat2::kSeatHalfGap);
    EXPECT_EQ(count("loss "), 1);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(label(), "0");
    for (size_t i = 0; i < Item3::kCount; ++i) EXPECT_EQ(game->getPiece(i)->getOpacity(), Game3::kEndOpacity);
}

INSTANTIATE_TEST_SUITE_P(
    Budget, Game3OutOfTime,
    ::testing::Values(
        // 12 over and 12 back leave 6 for the third crossing of 12.
        OutOfTime{"TwelveUnitPersonOverThreeTimes", "4GGG", 6},
        // 6 over and back, 1 and 6 over, 1 back: 19 spent, 11 left for a crossing of 12.
        OutOfTime{"EightAndTwelveWithElevenLeft", "2GG0G2G034G", 11}),
    [](const ::testing::TestParamInfo<OutOfTime>& info) { return std::string(info.param.name); });

TEST_F(Game3Test, WorkedAnswerTypedAsTaps_WinsOnTheLastArrival_WithOneUnitLeft) {
    MovesScript moves;
    play(moves(kWinningMoves.substr(0, kWinningMoves.size() - 1)));
    ASSERT_EQ(game->getTimeLeft(), 7);
    play("press BT_Go\n");
    step(359);
    EXPECT_EQ(count("win "), 0);
    step(1);   // 6 s, the 6-unit person's pace
    EXPECT_EQ(count("win level=5 score="), 1);
    EXPECT_EQ(label(), "1");
    stepSeconds(3);
    EXPECT_EQ(label(), "1");
    EXPECT_EQ(count("loss "), 0);
    for (size_t i = 0; i < Item3::kCount; ++i) EXPECT_LT(game->getPiece(i)->getStatus(), 0) << i;
}

// A budget one unit tighter makes the worked answer spend it exactly (the five times allow no run of exactly
// 30): the arrival wins in the frame whose tick then spends the last unit, and that tick brings no loss.
class TightGame3 : public Game3 {
public:
    GAMESCR_CREATE_FUNC(TightGame3)
    static constexpr int kTightBudget = 29;
    bool init() override {
        if (!Game3::init()) return false;
        m_timeLeft = kTightBudget;
        m_timeLabel->setString(std::to_string(kTightBudget));
        return true;
    }
};

TEST_F(Game3Test, BudgetSpentExactlyByTheLastCrossing_Wins_AndTheLastTickIsNoLoss) {
    auto* tight = open<TightGame3>(5);
    ASSERT_NE(tight, nullptr);
    game->removeFromParent();
    game = tight;
    play(MovesScript()(kWinningMoves) + "wait 2\n");
    EXPECT_EQ(count("win level=5"), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(game->getTimeLeft(), 0);
    EXPECT_EQ(label(), "0");
}

TEST_F(Game3Test, BudgetSpentExactly_InTheReplay_WhereGoIsPressedFromTheStepSequence_StillWins) {
    // A replay presses Go from inside the frame's actions, where the tick is scheduled: it must still count its
    // seconds from that frame, so the last tick comes after the arrival and not one frame before it.
    GameScr* replay = TightGame3::createGuide(game);
    ASSERT_NE(replay, nullptr);
    scene->addChild(replay);
    auto* tight = static_cast<TightGame3*>(replay);
    int frames = 0;
    while (!tight->isFinished() && frames < 60 * 60) {
        step();
        ++frames;
    }
    EXPECT_TRUE(tight->hasWon());
    EXPECT_EQ(tight->getTimeLeft(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Moves

TEST_F(Game3Test, EmptyBoat_GoIsIgnored_NoTimeIsSpent) {
    play("press BT_Go\nwait 2\n");
    EXPECT_EQ(count("go"), 0);
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(label(), "30");
}

TEST_F(Game3Test, LandingTurnsAPersonAbout_AndItsShirtNumberEndsTheRightWayRound) {
    Item3* twelve = game->getPiece(4);
    ASSERT_EQ(twelve->getShirtNumber()->getString(), "12");
    play(MovesScript()("4G4") + "wait 0.5\n");   // over, and onto the left bank, turned
    EXPECT_EQ(twelve->getStatus(), -2);
    EXPECT_EQ(twelve->getOrbitAngle(), 180);
    // The picture is mirrored; the number inside it is turned as far again, so it reads as written.
    EXPECT_EQ(twelve->getShirtNumber()->getOrbitAngle(), 180);

    play(MovesScript()("4") + "press BT_Go\nwait 12.5\n" + MovesScript()("4") + "wait 0.5\n");
    EXPECT_EQ(twelve->getStatus(), 2);
    EXPECT_EQ(twelve->getOrbitAngle(), -360);
    EXPECT_EQ(twelve->getShirtNumber()->getOrbitAngle(), -360);
}

// ---------------------------------------------------------------------------------------------------------------
// The bought replay

TEST_F(Game3Test, BoughtAnswer_TheReplayWinsWithOneUnitLeftOnItsPlaque) {
    ASSERT_TRUE(AnswerAutoplay::start(5));
    int frames = 0;
    while (!AnswerAutoplay::replayWon() && frames < 90 * 60) {
        step();
        ++frames;
    }
    ASSERT_TRUE(AnswerAutoplay::replayWon());
    auto* replay = dynamic_cast<Game3*>(AnswerAutoplay::playedLevel()->getGuidePartner());
    ASSERT_NE(replay, nullptr);
    stepSeconds(1);
    EXPECT_EQ(replay->getTimeLabel()->getString(), "1");
    EXPECT_EQ(count("loss "), 0);
}

}  // namespace
