// The food chain's variants with cheese decoys (Game23, Game24, Game19, Game18): scripted play through the runner
// program (the worked answers typed as a player's moves, with the cheeses eaten on the way; the first arrivals;
// their outcome and its moment), and in-process the casts and start stops, the two-row places, the win that
// lets pieces stay behind, and the cheese that spares a stop once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/crossings/Game18.h"
#include "puzzles/crossings/Game19.h"
#include "puzzles/crossings/Game23.h"
#include "puzzles/crossings/Game24.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// A line of moves as a player types them: a digit taps the piece of that list index and waits 0.7 s; L and R
// press an arrow and wait longer than the 2 s trip; P waits 3 s more (a cheese being eaten).
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    if (move == 'L') return {"press g16_left_1", Game17::kGuideArrowDelay};
    if (move == 'R') return {"press g16_right_1", Game17::kGuideArrowDelay};
    if (move == 'P') return {"", Game17::kGuidePauseSeconds};
    return {"tap-tag " + std::string(1, move), 0.7};
});

// The attack lines of a run, in order.
std::vector<std::string> attacksOf(const std::string& out) {
    std::vector<std::string> attacks;
    for (size_t at = out.find(" attack "); at != std::string::npos; at = out.find(" attack ", at + 1))
        attacks.push_back(out.substr(at + 1, out.find('\n', at) - at - 1));
    return attacks;
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::runProgram;
using testsupport::timeOf;

struct Scenario {
    const char* name;
    int level;
    std::string moves;                 // after the level has opened
    const char* outcome;               // the event that ends it
    std::vector<std::string> attacks;  // who ate whom, in order
    double outcomeAfterLastMove;       // seconds from the last move to the outcome
};

class VariantsProgram : public ::testing::TestWithParam<Scenario> {};

TEST_P(VariantsProgram, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(s.level, kMoves, s.moves, 3.5);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    EXPECT_EQ(attacksOf(r.out), s.attacks) << r.out;
    const bool won = std::string(s.outcome).rfind("win ", 0) == 0;
    EXPECT_EQ(timeOf(r.out, won ? "loss " : "win ") < 0, true) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, VariantsProgram,
    ::testing::Values(
        // The worked answers, typed: the last trip wins on arrival with one or two pieces missing, a cheese
        // eaten on the way while the empty ferry waits at the island.
        Scenario{"Game23_WorkedAnswerTypedAsTaps_WinsWithSixOfSeven", 17, "04L45L5RR3L04L436R60R012L126R0LL60RP12L",
                 "win level=17 score=", {"attack tag=0 target=6"}, 2},
        Scenario{"Game24_WorkedAnswerTypedAsTaps_WinsWithSixOfSeven", 18, "34L4R301LL016RR3LL3RR2LL26RP45L",
                 "win level=18 score=", {"attack tag=2 target=6"}, 2},
        Scenario{"Game19_WorkedAnswerTypedAsTaps_WinsWithSixOfEight", 19, "23LP236R5LL57R6723L235RR1LL1RR0LL05RP67L",
                 "win level=19 score=", {"attack tag=0 target=4", "attack tag=2 target=5"}, 2},
        Scenario{"Game18_WorkedAnswerTypedAsTaps_WinsWithSevenOfNine", 20,
                 "56LP56R82LL8RR3LL3RR4LL4R5L58R86L6RR0L08R81L1R8LL82RP01L", "win level=20 score=",
                 {"attack tag=0 target=7", "attack tag=5 target=8"}, 2},
        // The first arrival judges the left bank (the cheese alone there: safe), then the right bank, where the
        // snake eats the first of tiger, buffalo, wolf or sheep; the loss shows a second later.
        Scenario{"Game23_EmptyFerryToTheIsland_TheSnakeEatsTheTiger", 17, "L", "loss level=17",
                 {"attack tag=0 target=4"}, 3},
        Scenario{"Game24_EmptyFerryToTheIsland_TheSnakeEatsAWolf", 18, "L", "loss level=18",
                 {"attack tag=4 target=2"}, 3},
        // Game19's left bank holds a sheep alone (safe); on the right bank the snake, before the tiger, eats the
        // first cheese, and that arrival is no loss. The next arrival there, back at the island with no snake
        // aboard, finds the second cheese for the snake; and with the cheeses gone, the snake eats the tiger.
        Scenario{"Game19_CheesesSpareTheRightBank_TwiceThenTheSnakeEatsTheTiger", 19, "LPRLPRL", "loss level=19",
                 {"attack tag=2 target=4", "attack tag=2 target=5", "attack tag=2 target=0"}, 3},
        // Game18: each arrival at the island leaves the tigers with the sheep on the right bank: the two cheeses
        // spare it once each (the first with the snakes aboard, the second with them ashore on the island), and
        // the third time a tiger eats the sheep.
        Scenario{"Game18_ATigerEatsACheese_ThenTheSheep", 20, "56LP56RLPRL", "loss level=20",
                 {"attack tag=0 target=7", "attack tag=0 target=8", "attack tag=0 target=2"}, 3}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process

class VariantsTest : public testsupport::PuzzleTest {
protected:
    template <class Level>
    Level* openLevel(int index) {
        auto* level = open<Level>(index);
        EXPECT_NE(level, nullptr);
        return level;
    }
    // Puts every piece at a stop, ashore (the ferry's stop as the test gives it), as a table of stops.
    static void placeAll(Game17* game, const std::vector<int>& stops) {
        for (size_t i = 0; i < stops.size(); ++i) game->getPiece(i)->setStartPos(stops[i]);
    }
};

constexpr int L = Ferry::kLeft, I = Ferry::kIsland, R = Ferry::kRight;
using T = Item17::Type;

TEST_F(VariantsTest, Start_EachCastAtItsStops_TheFerryAtTheRightBank) {
    struct Case {
        const char* name;
        Game17* game;
        std::vector<int> types, stops;
        int missingAllowed;
    };
    // One level on stage at a time: each is opened, checked and removed.
    auto check = [this](const Case& c) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.game, nullptr);
        EXPECT_EQ(c.game->getPieces().size(), c.types.size());
        for (size_t i = 0; i < c.types.size(); ++i) {
            Item17* piece = c.game->getPiece(i);
            ASSERT_NE(piece, nullptr) << i;
            EXPECT_EQ(piece->getTag(), int(i));
            EXPECT_EQ(piece->getTypeAnimal(), c.types[i]) << "piece " << i;
            EXPECT_EQ(piece->getStatus(), c.stops[i]) << "piece " << i;
            EXPECT_EQ(piece->getPosition(), piece->placeAt(c.stops[i])) << "piece " << i;
        }
        EXPECT_EQ(c.game->getMissingAllowed(), c.missingAllowed);
        EXPECT_EQ(c.game->getBoat()->getStatus(), R);
        EXPECT_FALSE(c.game->isFinished());
        scene->removeAllChildren();
    };
    check({"Game23", openLevel<Game23>(17),
           {T::kSnake, T::kSheep, T::kSheep, T::kWolf, T::kTiger, T::kCabbage, T::kCheese}, {R, R, R, R, R, I, L}, 1});
    check({"Game24", openLevel<Game24>(18),
           {T::kSheep, T::kSheep, T::kWolf, T::kWolf, T::kSnake, T::kSnake, T::kCheese}, {R, R, R, R, R, I, L}, 1});
    check({"Game19", openLevel<Game19>(19),
           {T::kTiger, T::kCabbage, T::kSnake, T::kSnake, T::kCheese, T::kCheese, T::kSheep, T::kSheep},
           {R, R, R, R, R, R, I, L}, 2});
    check({"Game18", openLevel<Game18>(20),
           {T::kTiger, T::kTiger, T::kSheep, T::kCabbage, T::kCabbage, T::kSnake, T::kSnake, T::kCheese, T::kCheese},
           {R, R, R, R, R, R, R, R, R}, 2});
}

TEST_F(VariantsTest, Places_TheSevenPieceVariantsKeepTheFoodChainsOwn_TheTwoRowOnesTheirRows) {
    Game23* seven = openLevel<Game23>(17);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->getPosMidItem(5), ferry::Vec2(1430, 235));
    EXPECT_NEAR(seven->getPosLeftItem(6).x, 33.46f, 0.01f);
    scene->removeAllChildren();

    Game19* rows = openLevel<Game19>(19);   // Game18's places, inherited
    ASSERT_NE(rows, nullptr);
    struct Row {
        ferry::Vec2 left, right, island;
    };
    const Row expected[] = {
        {{375, 225}, {2175, 225}, {1115.56f, 235}},    {{292.78f, 225}, {2257.22f, 225}, {1197.78f, 235}},
        {{210.56f, 225}, {2339.44f, 225}, {1280, 235}}, {{128.33f, 225}, {2421.67f, 225}, {1362.22f, 235}},
        {{46.11f, 225}, {2503.89f, 225}, {1444.44f, 235}}, {{340, 455}, {2210, 455}, {1156.67f, 465}},
        {{257.78f, 455}, {2292.22f, 455}, {1238.89f, 465}}, {{175.56f, 455}, {2374.44f, 455}, {1321.11f, 465}},
        {{93.33f, 455}, {2456.67f, 455}, {1403.33f, 465}},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        const Row& e = expected[i];
        for (auto [got, want] : {std::pair{rows->getPosLeftItem(i), e.left}, std::pair{rows->getPosRightItem(i), e.right},
                                 std::pair{rows->getPosMidItem(i), e.island}}) {
            EXPECT_NEAR(got.x, want.x, 0.01f);
            EXPECT_EQ(got.y, want.y);
        }
    }
}

TEST_F(VariantsTest, Win_CountsTheLeftBankAndLetsAnyPiecesStayBehind) {
    // Game18: nine pieces, two may be missing, whichever they are and wherever they are.
    struct Case {
        const char* name;
        std::vector<int> stops;   // tigers 0 1, sheep 2, cabbages 3 4, snakes 5 6, cheeses 7 8
        std::vector<int> eaten;
        bool won;
    };
    const Case cases[] = {
        {"both cheeses left on the right bank", {L, L, L, L, L, L, L, R, R}, {}, true},
        {"one cheese eaten, one on the island", {L, L, L, L, L, L, L, L, I}, {7}, true},
        {"the cheeses across, the tigers not", {R, I, L, L, L, L, L, L, L}, {}, true},
        {"a cheese eaten on the left bank counts as missing", {L, L, L, L, L, L, R, L, R}, {7}, false},
        {"six across", {L, L, L, L, L, L, I, R, R}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game18* game = openLevel<Game18>(20);
        ASSERT_NE(game, nullptr);
        placeAll(game, c.stops);
        for (int i : c.eaten) game->getPiece(size_t(i))->setIsDestroy(true);
        game->getBoat()->setStatus(L);
        game->checkWin();
        EXPECT_EQ(game->hasWon(), c.won);
        scene->removeAllChildren();
    }
}

TEST_F(VariantsTest, Cheese_IsEatenFirst_OnePerStopAndArrival_AndSparesTheStopOnlyThen) {
    Game18* game = openLevel<Game18>(20);
    ASSERT_NE(game, nullptr);
    // The ferry at the island with the tigers, the snakes and a cabbage; on the left bank the sheep, a cabbage
    // and both cheeses; the right bank empty.
    placeAll(game, {I, I, L, L, I, I, I, L, L});
    game->getBoat()->setStatus(I);
    // Each arrival the sheep eats one cheese, the first in the list, and the left bank is spared; with the
    // cheeses gone it eats the cabbage.
    game->checkWin();
    EXPECT_TRUE(game->getPiece(7)->getIsDestroy());
    EXPECT_FALSE(game->getPiece(8)->getIsDestroy());
    EXPECT_FALSE(game->getPiece(3)->getIsDestroy());
    EXPECT_FALSE(game->isFinished());
    game->checkWin();
    EXPECT_TRUE(game->getPiece(8)->getIsDestroy());
    EXPECT_FALSE(game->getPiece(3)->getIsDestroy());
    EXPECT_FALSE(game->isFinished());
    game->checkWin();
    EXPECT_TRUE(game->getPiece(3)->getIsDestroy());
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("attack tag=2 target=7"), 1);
    EXPECT_EQ(count("attack tag=2 target=8"), 1);
    EXPECT_EQ(count("attack tag=2 target=3"), 1);
    scene->removeAllChildren();

    // Cheeses with cabbages only: nobody eats anything, at any arrival.
    game = openLevel<Game18>(20);
    ASSERT_NE(game, nullptr);
    placeAll(game, {I, I, I, L, L, I, I, L, L});
    game->getBoat()->setStatus(I);
    game->checkWin();
    game->checkWin();
    for (size_t i = 0; i < 9; ++i) EXPECT_FALSE(game->getPiece(i)->getIsDestroy()) << i;
    EXPECT_FALSE(game->isFinished());
}

}  // namespace
