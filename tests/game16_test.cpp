// The four couples across three banks: the jealous-husbands rule alone (a table of who is where and which
// husband is angry), scripted play through the runner program (the outcome, its moment and who is angry with
// whom), and in-process play for the people's places and somersaults, the ferry that never moves empty and the
// refused taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "framework/Couples.h"
#include "puzzles/crossings/Game16.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

constexpr int kLevel = 15;

// A line of moves as a player types them: a digit taps the person of that list index (0 husband 1, 1 wife 1, ...
// 6 husband 4, 7 wife 4) and waits 0.7 s; L and R press an arrow and wait longer than the 2 s trip.
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    if (move == 'L') return {"press g16_left_1", Game16::kGuideArrowDelay};
    if (move == 'R') return {"press g16_right_1", Game16::kGuideArrowDelay};
    return {"tap-tag " + std::to_string(Item16::kFirstTag + (move - '0')), 0.7};
});

const std::string kWorkedAnswer = "01LL1RR023L3R0L2R045L43L3R52R0LL21R14L403R1L134R5R56LL461RR5LL5RR7LL";

// ---------------------------------------------------------------------------------------------------------------
// The rule alone

TEST(Game16Rule, FirstJealousHusband_InListOrder_WhereverHisWifeIsAmongOtherMen) {
    // Husband k is couple k; each case lists the places of H1, W1, H2, W2, ... in that order.
    struct Case {
        const char* name;
        std::vector<int> places;
        int angry;   // list index of the angry husband, or -1
    };
    const Case cases[] = {
        {"everybody together", {1, 1, 1, 1, 1, 1, 1, 1}, -1},
        {"each wife with her husband, anywhere", {-1, -1, 0, 0, 1, 1, 0, 0}, -1},
        {"wives alone at a place, no man there", {1, 0, 1, 0, 1, 0, 1, 0}, -1},
        {"wife 1 left with husband 2", {0, 1, 1, 1, 0, 0, 0, 0}, 0},
        {"wife 2 with husband 1 on the island", {-1, -1, 1, 0, 0, 1, 1, 1}, 2},
        {"two in danger: the first husband in the list", {1, 0, -1, 0, 0, -1, -1, -1}, 0},
        {"husband 2 away: his wife among the other husbands", {1, 1, 0, 1, 1, 1, 1, 1}, 2},
        {"a husband away, his wife alone elsewhere", {-1, 0, 1, 1, 1, 1, 1, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<couples::Person> people;
        for (size_t i = 0; i < c.places.size(); ++i) people.push_back({i % 2 == 1, int(i / 2) + 1, c.places[i]});
        EXPECT_EQ(couples::firstJealousHusband(people), c.angry);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::timeOf;

struct Scenario {
    const char* name;
    std::string moves;            // after the level has opened
    const char* outcome;          // the event that ends it
    const char* anger;            // who is angry with whom, or null for a win
    double outcomeAfterLastMove;  // seconds from the last move to the outcome
};

class Game16Program : public ::testing::TestWithParam<Scenario> {};

TEST_P(Game16Program, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(kLevel, kMoves, s.moves, 3.5);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_GE(timeOf(r.out, "scene name=Game16 level=15"), 0) << r.out;
    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    if (s.anger) {
        EXPECT_GE(timeOf(r.out, s.anger), 0) << r.out;
        EXPECT_EQ(r.out.find("attack "), r.out.rfind("attack ")) << "one angry husband only\n" << r.out;
        EXPECT_LT(timeOf(r.out, "win "), 0);
    } else {
        EXPECT_LT(timeOf(r.out, "attack "), 0) << r.out;
        EXPECT_LT(timeOf(r.out, "loss "), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Game16Program,
    ::testing::Values(
        // The last trip wins on arrival: the two riders count without getting off.
        Scenario{"WorkedAnswerTypedAsTaps_Wins", kWorkedAnswer, "win level=15", nullptr, 2},
        // Two husbands to the island: their wives stay on the right bank with the other two men. The first
        // husband in the list is angry at the arrival, and the loss shows a second later.
        Scenario{"TwoHusbandsLeave_TheFirstIsAngry", "02L", "loss level=15", "attack tag=41 target=42", 3},
        // The ferry's own stop is judged too: wife 1 waits alone on the island, and husband 2 arrives there
        // (aboard, with his wife) while her husband is on the right bank.
        Scenario{"AManArrivesAtTheFerrysStop_WhereAWifeWaitsAlone", "01L1R023L", "loss level=15",
                 "attack tag=41 target=42", 3},
        // Two wives alone on the island are safe, and so is the second left there alone; the first husband
        // bringing his wife back to the island finds her there without her husband.
        Scenario{"AWifeAloneOnTheIsland_IsSafe_UntilAnotherManArrives", "13L3R0L", "loss level=15",
                 "attack tag=43 target=44", 3}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process

class Game16Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game16>(kLevel);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(kMoves.script(line)); }
    Item16* person(size_t i) const { return game->getPerson(i); }

    Game16* game = nullptr;
};

TEST_F(Game16Test, Start_EightOnTheRightBank_CouplesByTag_BothArrowsOffWhileTheFerryIsEmpty) {
    for (size_t i = 0; i < Item16::kCount; ++i) {
        SCOPED_TRACE("person " + std::to_string(i));
        ASSERT_NE(person(i), nullptr);
        EXPECT_EQ(person(i)->getTag(), 41 + int(i));
        EXPECT_EQ(person(i)->getIsWife(), i % 2 == 1);
        EXPECT_EQ(person(i)->getCouple(), int(i / 2) + 1);
        EXPECT_EQ(person(i)->getStatus(), 1);
        EXPECT_EQ(person(i)->getPosition(), person(i)->getPosRightOnLand());
        EXPECT_EQ(game->findWifeFor(person(i)), i % 2 == 0 ? person(i + 1) : nullptr);
    }
    EXPECT_NEAR(person(7)->getPosRightOnLand().x - person(0)->getPosRightOnLand().x, 7 * 370 / 7.5, 0.01);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat16::kStops.right);
    EXPECT_FALSE(game->isArrowOn(Game16::kLeftArrow));
    EXPECT_FALSE(game->isArrowOn(Game16::kRightArrow));
    // The empty ferry stays, and input stays open.
    play("press g16_left_1\nwait 2.5\n");
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat16::kStops.right);
    EXPECT_TRUE(game->canGo());
    moves("0");
    EXPECT_TRUE(game->isArrowOn(Game16::kLeftArrow));
    EXPECT_FALSE(game->isArrowOn(Game16::kRightArrow));
}

// Each person at each of its three places: on the screen when the view is centred on the ferry at that stop,
// the feet on that place's grass (the world's banks at y 225 to x 410 and from x 2150, the island at 235 from
// x 930 to 1630; a piece may stand up to 26 in front of the grass's back edge), apart from its neighbours, and
// clear of the ferry berthed there (its hull is drawn 144 either side of its centre; a person's picture keeps
// 2 units of margin each side).
TEST_F(Game16Test, Places_OnScreen_OnTheGrass_ApartAndClearOfTheBerthedFerry_AtEveryStop) {
    struct Stop {
        int stop;
        float groundTop, landFrom, landTo;
    };
    const Stop stops[] = {{-1, 225, 0, 410}, {0, 235, 930, 1630}, {1, 225, 2150, 2560}};
    for (const Stop& s : stops) {
        const float ferryX = game->getBoat()->pointOf(s.stop).x;
        const float viewLeft = std::clamp(ferryX, 640.f, 1920.f) - 640;
        std::vector<std::pair<float, float>> spans;
        for (size_t i = 0; i < Item16::kCount; ++i) {
            SCOPED_TRACE("person " + std::to_string(i) + " at stop " + std::to_string(s.stop));
            const ferry::Vec2 at = person(i)->placeAt(s.stop);
            const ferry::Size size = person(i)->getContentSize();
            const float left = at.x - size.width / 2 + 2, right = at.x + size.width / 2 - 2;
            const float feet = at.y - size.height / 2;
            EXPECT_GE(left, viewLeft);
            EXPECT_LE(right, viewLeft + 1280);
            EXPECT_LE(at.y + size.height / 2, 686) << "under the top bar";
            EXPECT_GE(at.x, s.landFrom);
            EXPECT_LE(at.x, s.landTo);
            EXPECT_LE(feet, s.groundTop);
            EXPECT_GE(feet, s.groundTop - 26);
            EXPECT_TRUE(right <= ferryX - 144 || left >= ferryX + 144) << "under the ferry's hull at " << ferryX;
            for (const auto& [l, r] : spans) EXPECT_TRUE(right <= l + 1 || left >= r - 1) << "over a neighbour";
            spans.emplace_back(left, right);
        }
    }
}

TEST_F(Game16Test, Seats_30EitherSideAndAbove_TheFerrySailsWithTheRiders_AndLandingEmptiesIt) {
    moves("01");
    const ferry::Vec2 at = Boat16::kStops.right;
    EXPECT_EQ(game->getBoat()->getSeat(0), person(0));
    EXPECT_EQ(game->getBoat()->getSeat(1), person(1));
    EXPECT_EQ(person(0)->getPosition(), at + ferry::Vec2(-30, 30));
    EXPECT_EQ(person(1)->getPosition(), at + ferry::Vec2(30, 30));
    moves("L");
    EXPECT_EQ(game->getBoat()->getStatus(), 0);
    EXPECT_EQ(person(1)->getStatus(), 0);
    EXPECT_EQ(person(1)->getPosition(), Boat16::kStops.mid + ferry::Vec2(30, 30));
    EXPECT_TRUE(game->isArrowOn(Game16::kLeftArrow));
    EXPECT_TRUE(game->isArrowOn(Game16::kRightArrow));
    moves("01");
    EXPECT_EQ(person(0)->getPosition(), person(0)->getPosMidOnLand());
    EXPECT_EQ(person(1)->getPosition(), person(1)->getPosMidOnLand());
    EXPECT_TRUE(game->getBoat()->isEmpty());
    EXPECT_FALSE(game->isArrowOn(Game16::kLeftArrow));
    EXPECT_FALSE(game->isArrowOn(Game16::kRightArrow));
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game16Test, Somersaults_AFullTurnForwardTheWayThePersonTravels) {
    struct Step {
        const char* moves;
        size_t who;
        float turn;   // degrees of the tap's jump, positive clockwise
    };
    // Boarding from the right bank goes left (anticlockwise) and landing there goes right; on the island a
    // person left of the berth boards going right; at the left bank boarding goes right.
    const Step steps[] = {
        {"0", 0, -360}, {"0", 0, 360}, {"0", 0, -360}, {"1", 1, -360}, {"L", 0, 0},
        {"0", 0, -360}, {"7", 7, 0},   {"0", 0, 360},  {"L", 0, 0},    {"1", 1, -360}, {"1", 1, 360},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.moves);
        float before = person(s.who)->getRotation();
        moves(s.moves);
        EXPECT_FLOAT_EQ(person(s.who)->getRotation() - before, s.turn);
    }
}

TEST_F(Game16Test, Taps_APersonAtAnotherStopOrAThirdRiderIsRefused_AndInputStaysOpen) {
    moves("012");   // a third rider: refused
    EXPECT_EQ(person(2)->getPosition(), person(2)->getPosRightOnLand());
    EXPECT_FALSE(person(2)->getIsOnBoat());
    EXPECT_TRUE(game->isReadyToTouch());
    moves("L");
    moves("3");     // on the right bank, the ferry at the island
    EXPECT_EQ(person(3)->getPosition(), person(3)->getPosRightOnLand());
    EXPECT_TRUE(game->isReadyToTouch());
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game16Test, Win_AllEightAtTheLeftBank_RidersIncluded_DimsAndHidesTheArrows) {
    for (size_t i = 0; i < Item16::kCount; ++i) person(i)->setStatus(-1);
    game->checkWin();
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(game->hasWon());
    EXPECT_FALSE(game->getArrow(Game16::kLeftArrow)->isVisible());
    EXPECT_EQ(person(0)->getOpacity(), Game16::kEndOpacity);
}

}  // namespace
