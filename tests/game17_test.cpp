// The food chain across three banks: the chain's rules alone (one table of a stop's pieces and who eats whom),
// scripted play through the runner program (the event log shows the outcome, its moment and who ate whom), and
// the same script language in-process for the ferry's stops, the judging order, refused taps and the pan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "puzzles/crossings/Game17.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// A line of moves as a player types them: a digit taps the piece of that list index (0 the snake, 1 the
// cabbage, 2 to 4 the sheep, 5 and 6 the wolves) and waits 0.7 s; L and R press an arrow and wait longer than
// the 2 s trip.
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    if (move == 'L') return {"press g16_left_1", Game17::kGuideArrowDelay};
    if (move == 'R') return {"press g16_right_1", Game17::kGuideArrowDelay};
    return {"tap-tag " + std::string(1, move), 0.7};
});

const std::string kWorkedAnswer = "01L01R25L50L2R05R534LL34RR56LL56R01L";   // 22 taps, 14 arrows
const std::string kShortWin = "01L01R25LL2RR354LL34RR56LL56R01L";        // 32 steps

// ---------------------------------------------------------------------------------------------------------------
// The food chain alone

TEST(Game17FoodChain, OneStop_TheFirstRuleThatAppliesPicksEaterAndFood) {
    using T = Item17::Type;
    struct Case {
        const char* name;
        std::vector<int> types;
        int eater, food;
        bool decoy;
    };
    const Case cases[] = {
        {"nobody", {}, -1, -1, false},
        {"snake and cabbage are safe", {T::kSnake, T::kCabbage}, -1, -1, false},
        {"the snake eats the first wolf before any sheep", {T::kSheep, T::kSnake, T::kWolf, T::kWolf}, 1, 2, false},
        {"the snake eats a sheep", {T::kCabbage, T::kSheep, T::kSnake}, 2, 1, false},
        {"two wolves, three sheep: safe", {T::kSheep, T::kSheep, T::kSheep, T::kWolf, T::kWolf}, -1, -1, false},
        {"two wolves, two sheep", {T::kSheep, T::kSheep, T::kWolf, T::kWolf}, 2, 0, false},
        {"one wolf, no sheep", {T::kWolf, T::kCabbage}, -1, -1, false},
        {"one wolf, one sheep", {T::kCabbage, T::kSheep, T::kWolf}, 2, 1, false},
        {"a sheep with the cabbage", {T::kSheep, T::kCabbage}, 0, 1, false},
        {"wolves before the cabbage", {T::kWolf, T::kSheep, T::kCabbage}, 0, 1, false},
        {"sheep outnumber the wolf and eat the cabbage", {T::kWolf, T::kSheep, T::kSheep, T::kCabbage}, 1, 3, false},
        {"the cheese goes first, to the snake", {T::kSheep, T::kWolf, T::kSnake, T::kCheese}, 2, 3, true},
        {"the cheese to the first wolf", {T::kCheese, T::kWolf, T::kSheep, T::kWolf}, 1, 0, true},
        {"cheese and cabbage alone", {T::kCheese, T::kCabbage}, -1, -1, false},
        {"a tiger eats a sheep", {T::kBuffalo, T::kSheep, T::kTiger}, 2, 1, false},
        {"one tiger, one buffalo: safe", {T::kTiger, T::kBuffalo}, -1, -1, false},
        {"two tigers eat a buffalo", {T::kTiger, T::kBuffalo, T::kTiger}, 0, 1, false},
        {"the snake eats the tiger first", {T::kSheep, T::kTiger, T::kSnake}, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Meal meal = Game17::findMeal(c.types);
        EXPECT_EQ(meal.eater, c.eater);
        EXPECT_EQ(meal.food, c.food);
        EXPECT_EQ(meal.decoy, c.decoy);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::runProgram;
using testsupport::timeOf;

struct Scenario {
    const char* name;
    std::string moves;            // after the level has opened
    const char* outcome;          // the event that ends it
    const char* meal;             // who ate whom, or null for a win
    double outcomeAfterLastMove;  // seconds from the last move to the outcome
};

class Game17Program : public ::testing::TestWithParam<Scenario> {};

TEST_P(Game17Program, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(16, kMoves, s.moves, 3.5);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_GE(timeOf(r.out, "scene name=Game17 level=16"), 0) << r.out;
    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    if (s.meal) {
        EXPECT_GE(timeOf(r.out, s.meal), 0) << r.out;
        EXPECT_EQ(r.out.find("attack "), r.out.rfind("attack ")) << "one meal only\n" << r.out;
        EXPECT_LT(timeOf(r.out, "win "), 0);
    } else {
        EXPECT_LT(timeOf(r.out, "attack "), 0) << r.out;
        EXPECT_LT(timeOf(r.out, "loss "), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Game17Program,
    ::testing::Values(
        // The last trip wins on arrival: the two riders count without getting off.
        Scenario{"WorkedAnswerTypedAsTaps_Wins", kWorkedAnswer, "win level=16 score=", nullptr, 2},
        Scenario{"ShorterAnswerOf32Steps_Wins", kShortWin, "win level=16 score=", nullptr, 2},
        // The empty ferry still crosses, and its arrival at the island judges the right bank: the snake eats the
        // first wolf there (before any sheep); the loss shows a second later.
        Scenario{"EmptyFerryToTheIsland_SnakeEatsAWolf", "L", "loss level=16", "attack tag=0 target=5", 3},
        // The ferry at the island: the left bank (empty) is safe, the right bank keeps two wolves and one sheep.
        Scenario{"TwoWolvesLeftWithOneSheep_EatIt", "01L01R23L", "loss level=16", "attack tag=5 target=4", 3},
        // Snake and a wolf taken: three sheep and a wolf stay with the cabbage, and the first sheep eats it.
        Scenario{"SheepLeftWithTheCabbage_EatIt", "05L", "loss level=16", "attack tag=2 target=1", 3}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process

class Game17Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game17>(16);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(kMoves.script(line)); }
    Item17* piece(size_t i) const { return game->getPiece(i); }
    float worldX() const { return game->getWorld()->getPositionX(); }

    Game17* game = nullptr;
};

TEST_F(Game17Test, Start_AllSevenOnTheRightBank_FerryThere_OnlyTheLeftArrowOn) {
    for (size_t i = 0; i < Game17::kPieceCount; ++i) {
        ASSERT_NE(piece(i), nullptr);
        EXPECT_EQ(piece(i)->getTag(), int(i));
        EXPECT_EQ(piece(i)->getStatus(), 1);
        EXPECT_EQ(piece(i)->getPosition(), game->getPosRightItem(int(i)));
    }
    EXPECT_EQ(game->getPosMidItem(0).x, 980);
    EXPECT_EQ(game->getPosMidItem(5).x, 1430);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat17::kStops.right);
    EXPECT_EQ(worldX(), Game17::kWorldStartX);
    EXPECT_EQ(game->getMissingAllowed(), 0);
    EXPECT_TRUE(game->isArrowOn(Game17::kLeftArrow));
    EXPECT_FALSE(game->isArrowOn(Game17::kRightArrow));
}

TEST_F(Game17Test, Seats_80EitherSideOfTheCentre_ThenTheFerrySailsOneStopAndTheViewFollows) {
    moves("01");
    const ferry::Vec2 ferryAt = Boat17::kStops.right;
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), piece(0));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), piece(1));
    EXPECT_EQ(piece(0)->getPosition(), ferryAt + ferry::Vec2(-80, -60));
    EXPECT_EQ(piece(1)->getPosition(), ferryAt + ferry::Vec2(80, -60));
    EXPECT_TRUE(piece(0)->getIsOnBoat());
    moves("L");
    EXPECT_EQ(game->getBoat()->getStatus(), 0);
    EXPECT_EQ(piece(0)->getStatus(), 0);
    EXPECT_EQ(piece(1)->getPosition(), Boat17::kStops.mid + ferry::Vec2(80, -60));
    EXPECT_EQ(worldX(), 640 - 1260);
    EXPECT_TRUE(game->isArrowOn(Game17::kLeftArrow));
    EXPECT_TRUE(game->isArrowOn(Game17::kRightArrow));
    // Going ashore at the island: each to its own island place.
    moves("0");
    EXPECT_EQ(piece(0)->getPosition(), game->getPosMidItem(0));
    EXPECT_FALSE(piece(0)->getIsOnBoat());
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), nullptr);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game17Test, Taps_APieceAtAnotherStopOrAThirdRiderIsRefused_AndInputStaysOpen) {
    moves("01L");
    play("tap-tag 2\nwait 0.7\n");   // a sheep on the right bank, the ferry at the island
    EXPECT_EQ(piece(2)->getPosition(), game->getPosRightItem(2));
    EXPECT_FALSE(piece(2)->getIsOnBoat());
    EXPECT_TRUE(game->isReadyToTouch());
    moves("01RR");                   // ashore at the island, back to the right bank; R again: no stop that way
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat17::kStops.right);
    moves("234");
    EXPECT_EQ(piece(4)->getPosition(), game->getPosRightItem(4));
    EXPECT_TRUE(game->isReadyToTouch());
}

TEST_F(Game17Test, AnEatenPiece_RefusesItsTap_WithoutLockingTheOthers) {
    piece(3)->setIsDestroy(true);
    piece(3)->processJumping();
    EXPECT_TRUE(game->isReadyToTouch());
    moves("2");
    EXPECT_TRUE(piece(2)->getIsOnBoat());
}

TEST_F(Game17Test, JudgingOrder_OnlyTheFirstLostStopIsEaten) {
    // With the ferry at the island the left bank is judged before the right one; from the left bank, the right
    // bank before the island; from the right bank, the left bank before the island.
    struct Case {
        int ferryAt;
        int cabbageAndSheep2;   // a stop where a sheep meets the cabbage
        int wolvesAndSheep3;    // a stop where both wolves meet one sheep
        int food;   // the eaten piece (its eater is the first of its kind there)
    };
    const Case cases[] = {
        {0, -1, 1, 1},
        {0, 1, -1, 3},
        {-1, 1, 0, 1},
        {-1, 0, 1, 3},
        {1, 0, -1, 3},
        {1, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ferry at " + std::to_string(c.ferryAt) + ", sheep and cabbage at " +
                     std::to_string(c.cabbageAndSheep2));
        TearDown();
        SetUp();
        game->getBoat()->setStatus(c.ferryAt);
        // Snake and the other sheep at the ferry's stop (never judged), the rest as the case puts them.
        for (size_t i : {size_t(0), size_t(4)}) piece(i)->setStatus(c.ferryAt);
        for (size_t i : {size_t(1), size_t(2)}) piece(i)->setStatus(c.cabbageAndSheep2);
        for (size_t i : {size_t(3), size_t(5), size_t(6)}) piece(i)->setStatus(c.wolvesAndSheep3);
        game->checkWin();
        EXPECT_TRUE(game->isFinished());
        for (size_t i = 0; i < Game17::kPieceCount; ++i)
            EXPECT_EQ(piece(i)->getIsDestroy(), int(i) == c.food) << "piece " << i;
    }
}

TEST_F(Game17Test, Pan_ADragMovesTheWorldWithinItsTwoHalves_ButNotDuringATrip) {
    play("swipe 200 500 500 500 0.3\nwait 0.1\n");
    EXPECT_EQ(worldX(), Game17::kWorldStartX + 300);
    play("down 500 500\nmove 100 500\nup 100 500\nwait 0.1\n");   // past the right half: ignored
    EXPECT_EQ(worldX(), Game17::kWorldStartX + 300);
    play("down 500 500\nmove 1800 500\nup 1800 500\nwait 0.1\n");  // past the left half: ignored too
    EXPECT_EQ(worldX(), Game17::kWorldStartX + 300);
    // During a trip (the snake and the cabbage aboard, so nobody is eaten) the drag does nothing, and the view
    // ends centred on the island.
    moves("01");
    play("press g16_left_1\nwait 0.5\nswipe 200 500 900 500 0.3\nwait 2\n");
    EXPECT_EQ(worldX(), 640 - 1260);
    EXPECT_TRUE(game->isPanAllowed());
    play("swipe 600 500 700 500 0.3\nwait 0.1\n");
    EXPECT_EQ(worldX(), 640 - 1260 + 100);
}

}  // namespace
