// The cheese bait ferry: the rules of an arrival alone (a table of cases), a breadth-first search over the rules'
// state (the worked answer is a legal path that wins within the 32 stops, and no win takes fewer), scripted play
// through the runner program (each loss and the win, their moment and who ate whom), and the scene in-process for
// the ferry's turn, the counter and refused taps.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/Label.h"
#include "framework/CounterPlaque.h"
#include "puzzles/crossings/Game29.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

constexpr double kArrowWait = 2.5;   // longer than the 2 s trip

// A line of moves as a player types them: a digit taps the piece of that list index (0 the danger cheese, 1 the
// cabbage, 2 the tiger, 3 the buffalo, 4 and 5 the golden cheeses) and waits 0.7 s; L and R press an arrow and
// wait 2.5 s; W waits 2.5 s more (a cheese being eaten).
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    if (move == 'L') return {"press g16_left_1", kArrowWait};
    if (move == 'R') return {"press g16_right_1", kArrowWait};
    if (move == 'W') return {"", kArrowWait};
    return {"tap-tag " + std::string(1, move), 0.7};
});

const std::string kWorkedAnswer = "0LL03RR31LL1R4L4R5L5RR3L3R2LL20RW03L3RW0L";   // 20 stops

// ---------------------------------------------------------------------------------------------------------------
// One arrival alone

using Pieces = Game29::Pieces;
constexpr int L = Ferry::kLeft, I = Ferry::kIsland, R = Ferry::kRight;

// The pieces at the given stops, by list index (danger cheese, cabbage, tiger, buffalo, cheese A, cheese B).
Pieces at(int danger, int cabbage, int tiger, int buffalo, int cheeseA, int cheeseB) {
    Pieces pieces = Game29::startPieces();
    const int stops[] = {danger, cabbage, tiger, buffalo, cheeseA, cheeseB};
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i].stop = stops[i];
    return pieces;
}

TEST(Game29Rules, OneArrival_TheRulesInTheirOrder) {
    struct Case {
        const char* name;
        Pieces pieces;
        int ferry, stopsLeft;
        Arrival29::Outcome outcome;
        int eater, food;
    };
    Pieces cheeseAEaten = at(I, L, L, L, L, L);
    cheeseAEaten[Game29::kCheeseA].eaten = true;
    const Case cases[] = {
        {"the start, the ferry still at the right bank", Game29::startPieces(), R, 32, Arrival29::kSafe, -1, -1},
        {"the empty ferry to the island: the tiger eats the danger cheese", Game29::startPieces(), I, 32,
         Arrival29::kEaten, Game29::kTiger, Game29::kDanger},
        {"the stop where the ferry lies is never judged", at(L, L, L, L, I, I), L, 10, Arrival29::kWin, -1, -1},
        {"everything with the ferry but the win", at(R, I, I, I, I, I), I, 10, Arrival29::kSafe, -1, -1},
        {"one tiger and one buffalo are safe", at(R, L, I, I, L, L), R, 10, Arrival29::kSafe, -1, -1},
        {"the buffalo eats the cabbage", at(L, I, R, I, L, L), L, 10, Arrival29::kEaten, Game29::kBuffalo,
         Game29::kCabbage},
        {"the cabbage eats no cheese", at(L, I, L, L, I, I), L, 10, Arrival29::kSafe, -1, -1},
        {"the buffalo eats the danger cheese", at(L, R, R, L, I, I), I, 10, Arrival29::kEaten, Game29::kBuffalo,
         Game29::kDanger},
        {"the danger cheese before a golden one", at(L, R, L, R, L, I), R, 10, Arrival29::kEaten, Game29::kTiger,
         Game29::kDanger},
        {"a golden cheese is bait: nothing else is judged, not even the buffalo with the cabbage",
         at(I, L, L, L, L, L), I, 10, Arrival29::kBait, Game29::kTiger, Game29::kCheeseA},
        {"bait at one stop spares the buffalo with the cabbage at the other", at(R, I, L, I, L, I), R, 10,
         Arrival29::kBait, Game29::kTiger, Game29::kCheeseA},
        {"the cabbage first, then the tiger's bait before the buffalo's", at(R, I, I, I, I, I), L, 10,
         Arrival29::kBait, Game29::kTiger, Game29::kCheeseA},
        {"an eaten cheese is gone: the second one is bait", cheeseAEaten, I, 10, Arrival29::kBait, Game29::kTiger,
         Game29::kCheeseB},
        {"the last stop used without the win loses", Game29::startPieces(), R, 1, Arrival29::kOutOfStops, -1, -1},
        {"the last stop loses before anything is eaten", Game29::startPieces(), I, 1, Arrival29::kOutOfStops, -1,
         -1},
        {"a win on the last stop still wins (judged first)", at(L, L, L, L, I, I), L, 1, Arrival29::kWin, -1, -1},
        {"the win counts seated pieces, whatever the cheeses", at(L, L, L, L, R, I), L, 5, Arrival29::kWin, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arrival29 arrival = Game29::judgeArrival(c.pieces, c.ferry, c.stopsLeft);
        EXPECT_EQ(arrival.outcome, c.outcome);
        EXPECT_EQ(arrival.eater, c.eater);
        EXPECT_EQ(arrival.food, c.food);
        EXPECT_EQ(arrival.stopsLeft, c.outcome == Arrival29::kWin ? c.stopsLeft : c.stopsLeft - 1);
    }
}

TEST(Game29Rules, FoodTable_AsTheLevelsOfTheFoodChainHaveIt) {
    using T = Item29::Type;
    EXPECT_EQ(Item29::foodsOf(T::kSnake), (std::array<int, 4>{T::kSheep, T::kWolf, T::kTiger, T::kBuffalo}));
    EXPECT_EQ(Item29::foodsOf(T::kTiger), (std::array<int, 4>{T::kSheep, T::kBuffalo}));
    EXPECT_EQ(Item29::foodsOf(T::kBuffalo), (std::array<int, 4>{T::kCabbage}));
    EXPECT_EQ(Item29::foodsOf(T::kCabbage), (std::array<int, 4>{}));
    EXPECT_EQ(Item29::foodsOf(T::kDangerCheese), (std::array<int, 4>{}));
    EXPECT_STREQ(Item29::pictureOf(T::kDangerCheese), "gameLayer/g29_phomat_danger.png");
    EXPECT_STREQ(Item29::pictureOf(42), "gameLayer/g17_bapcai.png");
}

// ---------------------------------------------------------------------------------------------------------------
// The rules' state, searched

// The level as its rules see it: the pieces, the ferry's stop, who sits in its one seat, the stops left, and how
// it ended. Taps and arrows follow the scene's gates.
struct Model {
    Pieces pieces = Game29::startPieces();
    int ferry = R;
    int seat = -1;
    int stopsLeft = Game29::kStopLimit;
    Arrival29::Outcome end = Arrival29::kSafe;   // kWin, kEaten or kOutOfStops once over

    bool over() const { return end != Arrival29::kSafe; }
    bool tap(int i) {
        if (over() || i < 0 || i >= Game29::kPieceCount) return false;
        const Piece29& piece = pieces[size_t(i)];
        if (piece.eaten || piece.stop != ferry || (seat >= 0 && seat != i)) return false;
        seat = seat == i ? -1 : i;
        return true;
    }
    bool arrow(int direction) {
        int to = ferry + direction;
        if (over() || to < L || to > R) return false;
        ferry = to;
        if (seat >= 0) pieces[size_t(seat)].stop = to;
        Arrival29 arrival = Game29::judgeArrival(pieces, ferry, stopsLeft);
        stopsLeft = arrival.stopsLeft;
        if (arrival.outcome == Arrival29::kBait) pieces[size_t(arrival.food)].eaten = true;
        else if (arrival.outcome != Arrival29::kSafe) end = arrival.outcome;
        return true;
    }
    bool play(char move) {
        if (move == 'L') return arrow(-1);
        if (move == 'R') return arrow(1);
        if (move == 'W') return true;
        return tap(move - '0');
    }
    // Everything but the stops left, which the search counts itself.
    int key() const {
        int k = ferry + 1;
        for (const Piece29& p : pieces) k = k * 6 + (p.stop + 1) * 2 + p.eaten;
        return k * 8 + seat + 1;
    }
};

TEST(Game29Search, TheWorkedAnswer_IsLegal_WinsIn20Stops_AndNoWinIsShorter) {
    Model answer;
    int arrows = 0;
    for (char move : kWorkedAnswer) {
        ASSERT_FALSE(answer.over()) << "over before " << move;
        ASSERT_TRUE(answer.play(move)) << "refused: " << move;
        arrows += move == 'L' || move == 'R';
    }
    EXPECT_EQ(answer.end, Arrival29::kWin);
    EXPECT_EQ(arrows, 20);
    EXPECT_EQ(answer.stopsLeft, Game29::kStopLimit - 19);   // the winning arrival uses no stop
    EXPECT_TRUE(answer.pieces[Game29::kCheeseA].eaten && answer.pieces[Game29::kCheeseB].eaten);

    // Breadth first by stops used; a tap costs none.
    std::unordered_map<int, int> seen;
    std::deque<std::pair<Model, int>> queue{{Model{}, 0}};
    int shortest = -1;
    size_t explored = 0;
    while (!queue.empty()) {
        auto [model, used] = queue.front();
        queue.pop_front();
        auto [it, fresh] = seen.emplace(model.key(), used);
        if (!fresh && it->second <= used && explored > 0) continue;
        it->second = used;
        ++explored;
        for (int i = 0; i < Game29::kPieceCount; ++i) {
            Model next = model;
            if (next.tap(i) && !seen.count(next.key())) queue.emplace_front(next, used);
        }
        for (int direction : {-1, 1}) {
            Model next = model;
            if (!next.arrow(direction)) continue;
            if (next.end == Arrival29::kWin) {
                if (shortest < 0 || used + 1 < shortest) shortest = used + 1;
                continue;
            }
            if (!next.over() && !seen.count(next.key())) queue.emplace_back(next, used + 1);
        }
        if (shortest >= 0 && !queue.empty() && queue.front().second >= shortest) break;
    }
    ASSERT_GT(shortest, 0) << "no win within the limit";
    EXPECT_EQ(shortest, arrows);
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::runProgram;
using testsupport::timeOf;

struct Scenario {
    const char* name;
    std::string moves;            // after the level has opened
    const char* outcome;          // the event that ends it
    const char* meal;             // who ate whom, or null
    double outcomeAfterLastMove;  // seconds from the last move to the outcome
};

class Game29Program : public ::testing::TestWithParam<Scenario> {};

TEST_P(Game29Program, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(22, kMoves, s.moves, 3.5);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_GE(timeOf(r.out, "scene name=Game29 level=22"), 0) << r.out;
    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    if (s.meal) {
        EXPECT_EQ(r.out.rfind("attack "), r.out.find(s.meal)) << "the last meal\n" << r.out;
    }
    const char* other = std::string(s.outcome).rfind("win", 0) == 0 ? "loss " : "win ";
    EXPECT_LT(timeOf(r.out, other), 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Game29Program,
    ::testing::Values(
        // Both golden cheeses go as bait to the tiger on the way; the last trip wins on arrival.
        Scenario{"WorkedAnswerTypedAsTaps_Wins", kWorkedAnswer, "win level=22 score=", "attack tag=2 target=5", 2},
        // The empty ferry leaves the tiger with the danger cheese; the loss shows a second after the arrival.
        Scenario{"TigerLeftWithTheDangerCheese_EatsIt", "L", "loss level=22", "attack tag=2 target=0", 3},
        // The danger cheese left with the buffalo on the left bank.
        Scenario{"BuffaloLeftWithTheDangerCheese_EatsIt", "0LL0R", "loss level=22", "attack tag=3 target=0", 3},
        // The tiger eats both cheeses on the island as bait, then the buffalo meets the cabbage there.
        Scenario{"BuffaloLeftWithTheCabbage_EatsIt", "2L2L3R3R1L1L", "loss level=22", "attack tag=3 target=1", 3},
        // The danger cheese rides to and fro: every stop is safe, and the 32nd loses at once on arrival.
        Scenario{"ThirtyTwoStopsWithoutTheWin_Lose",
                 "0LRLRLRLRLRLRLRLRLRLRLRLRLRLRLRLR", "loss level=22",
                 nullptr, 2}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process

class Game29Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game29>(22);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(kMoves.script(line)); }
    Item29* piece(size_t i) const { return game->getPiece(i); }

    Game29* game = nullptr;
};

TEST_F(Game29Test, Start_ThePiecesWhereTheyBegin_TheFerryMirroredFacingRight_32StopsCaptioned) {
    Pieces start = Game29::startPieces();
    for (size_t i = 0; i < Game29::kPieceCount; ++i) {
        ASSERT_NE(piece(i), nullptr);
        EXPECT_EQ(piece(i)->getTag(), int(i));
        EXPECT_EQ(piece(i)->getStatus(), start[i].stop);
        EXPECT_EQ(piece(i)->getTypeAnimal(), start[i].type);
        EXPECT_EQ(piece(i)->getPosition(), piece(i)->placeAt(start[i].stop));
    }
    EXPECT_EQ(piece(Game29::kDanger)->getPosition(), ferry::Vec2(2175, 225));
    EXPECT_EQ(game->getBoat()->getStatus(), R);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat29::kStops.right);
    EXPECT_EQ(game->getBoat()->seatCount(), 1u);
    EXPECT_TRUE(game->getBoat()->isFlippedX());
    EXPECT_EQ(game->getBoat()->getAnchorBoat(), 1);
    ASSERT_NE(game->getStopsPlaque(), nullptr);
    EXPECT_EQ(game->getStopsPlaque()->getLabel()->getString(), "32");
    EXPECT_NE(game->getStopsPlaque()->getCaption(), nullptr);
    EXPECT_TRUE(game->isArrowOn(Game29::kLeftArrow));
    EXPECT_FALSE(game->isArrowOn(Game29::kRightArrow));
}

TEST_F(Game29Test, OneSeat_ASecondRiderIsRefused_AndAPieceAtAnotherStopToo) {
    moves("0");
    EXPECT_EQ(game->getBoat()->getItemOnBoat(), piece(0));
    EXPECT_EQ(piece(0)->getPosition(), Boat29::kStops.right + ferry::Vec2(0, -60));
    moves("13");   // the seat is taken; the buffalo is on the left bank
    EXPECT_EQ(piece(1)->getPosition(), piece(1)->placeAt(R));
    EXPECT_FALSE(piece(1)->getIsOnBoat());
    EXPECT_EQ(piece(3)->getPosition(), piece(3)->placeAt(L));
    EXPECT_TRUE(game->isReadyToTouch());
}

TEST_F(Game29Test, Ferry_TurnsOnlyWhenItChangesItsWay_AndEveryTripEndsAtItsStopIn2Seconds) {
    moves("0L");
    EXPECT_EQ(game->getBoat()->getAnchorBoat(), -1);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat29::kStops.mid);
    EXPECT_EQ(piece(0)->getPosition(), Boat29::kStops.mid + ferry::Vec2(0, -60));
    EXPECT_EQ(game->getStopsLeft(), 31);
    // The second press the same way does not turn: the ferry is at its stop when the arrival is judged.
    play("press g16_left_1\nwait 2.0\n");
    EXPECT_EQ(game->getBoat()->getPosition(), Boat29::kStops.left);
    EXPECT_EQ(game->getBoat()->getAnchorBoat(), -1);
    play("wait 0.5\n");
    // Turning back: the turn comes out of the 2 s, so the ferry is at the island when the arrows return.
    play("press g16_right_1\nwait 2.0\n");
    EXPECT_EQ(game->getBoat()->getAnchorBoat(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Boat29::kStops.mid);
    EXPECT_EQ(piece(0)->getPosition(), Boat29::kStops.mid + ferry::Vec2(0, -60));
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(game->getStopsPlaque()->getLabel()->getString(), "29");
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game29Test, Bait_TheCheeseIsEatenAndStaysGone_TheLevelGoesOn) {
    moves("2L2L");   // the tiger left on the island with both cheeses
    EXPECT_TRUE(piece(Game29::kCheeseA)->getIsDestroy());
    EXPECT_FALSE(piece(Game29::kCheeseB)->getIsDestroy());
    EXPECT_FALSE(game->isFinished());
    play("tap-tag 4\nwait 0.7\n");   // an eaten cheese never moves
    EXPECT_TRUE(game->isReadyToTouch());
    moves("3R");     // the ferry at the island: the tiger is not judged, the left bank is empty
    EXPECT_FALSE(piece(Game29::kCheeseB)->getIsDestroy());
    EXPECT_EQ(game->getStopsLeft(), 29);
    EXPECT_FALSE(game->isFinished());
}

}  // namespace
