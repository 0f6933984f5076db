// The hourglasses, both levels (Game25: glasses of 5 and 7, 16 minutes to measure; Game26: 7 and 11, 24). The
// clock's rules alone, with a small breadth-first search over turns and runs; then scripted play in-process, the
// moves typed as a player's taps (`tap-tag <minutes>`, `press BT_Go`), where the glasses, their numbers, the
// minutes counter and the boat are at hand.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/text/Label.h"
#include "framework/Boat.h"
#include "framework/CounterPlaque.h"
#include "puzzles/timing/Game25.h"
#include "puzzles/timing/Game26.h"
#include "tests/support/PuzzleTest.h"

namespace {

// Checks the hourglass clock first by itself and then through the two levels that play by it. A
// clock is stepped by hand: turns are made while it is stopped, a start begins a run, and ticks
// follow until one returns false, which marks the stop and is the moment a win or loss is judged.
// The search copies stopped clocks and tries the turns possible before a further run. The scene
// tests share a fixture that opens a level, waits out the help card and clears the event log;
// after that, typed moves need waits long enough for a hop or a run to finish.
constexpr int A = 0, B = 1;
using Tops = std::array<int, 2>;

// ---------------------------------------------------------------------------------------------------------------
// The clock alone

// Plays steps (a glass to turn, or kGo for a whole run) and returns the clock with time stopped.
HourglassClock clockAfter(const HourglassClock::Rules& rules, const std::vector<int>& steps) {
    // The result of a turn is ignored, so a refused one leaves the clock as it was and the list
    // goes on. A refused start skips the tick loop.
    HourglassClock clock(rules);
    for (int s : steps) {
        if (s != HourglassStep::kGo) {
            clock.turn(s);
        } else if (clock.start()) {
            while (clock.tick()) {
            }
        }
    }
    return clock;
}

Tops tops(const HourglassClock& clock) { return {clock.upper(A), clock.upper(B)}; }

// A step list mixes this mark with glass indexes, so its value must be neither A nor B.
constexpr int Go = HourglassStep::kGo;

TEST(HourglassClock, Runs_StopAtTheFirstRunningGlassThatIsEmpty) {
    struct Case {
        const char* name;
        std::vector<int> steps;
        Tops after;
        int elapsed;
    };
    // Traced for {Go, A, Go, A, Go}: 5 minutes leave {0, 2}, the turn gives {5, 2}, 2 minutes
    // leave {3, 0} at 7, the turn brings up the 2 from below, and 2 more minutes end at 9.
    const Case cases[] = {
        {"Go at the start: both until the 5 is empty", {Go}, {0, 2}, 5},
        {"the 5 empty: the 7 runs alone", {Go, Go}, {0, 0}, 7},
        {"an empty-topped glass turned: all its sand on top", {Go, A}, {5, 2}, 5},
        {"the 5 turned with 2 on top runs alone", {Go, A, Go, A, Go}, {0, 0}, 9},
        {"equal tops (5 and 5) run together and empty together", {Go, A, B, Go}, {0, 0}, 10},
        {"a turn of a full glass puts its sand below", {A}, {0, 7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HourglassClock clock = clockAfter(Game25::kLevel.rules, c.steps);
        EXPECT_EQ(tops(clock), c.after);
        EXPECT_EQ(clock.elapsed(), c.elapsed);
        EXPECT_FALSE(clock.isRunning());
        // Sand only moves between the two halves of its glass, so top and bottom must add up to
        // the capacity after these turns and runs.
        for (int g : {A, B}) EXPECT_EQ(clock.upper(g) + clock.lower(g), clock.capacity(g));
    }
}

TEST(HourglassClock, GoWithBothTopsEmpty_RunsNothing_AndTurnsWaitForTheEndOfARun) {
    // 5 then the 7 alone: both tops empty.
    HourglassClock clock = clockAfter(Game25::kLevel.rules, {Go, Go});
    EXPECT_FALSE(clock.start());
    EXPECT_FALSE(clock.tick());
    EXPECT_EQ(clock.elapsed(), 7);

    HourglassClock running(Game25::kLevel.rules);
    ASSERT_TRUE(running.start());
    EXPECT_FALSE(running.start());
    EXPECT_TRUE(running.runs(A));
    EXPECT_TRUE(running.runs(B));
    EXPECT_FALSE(running.canTurn(A));
    EXPECT_FALSE(running.turn(B));
    EXPECT_TRUE(running.tick());
    // One minute leaves 5 - 1 and 7 - 1. Had the refused turn of the 7 gone through, its empty
    // lower half would have come up instead.
    EXPECT_EQ(tops(running), (Tops{4, 6}));
    EXPECT_FALSE(running.turn(2));
    EXPECT_FALSE(running.turn(-1));
}

TEST(HourglassClock, OnlyStoppedTimeIsJudged_TheTargetWins_BeyondItLoses_AndNothingMovesAfter) {
    // 7 alone from the start would be 7 + ... : the 5 turned away (0 on top), the 7 runs alone to 7, turned, 14,
    // then the 5 turned full runs alone: time passes 16 on the way to 19.
    HourglassClock clock = clockAfter(Game25::kLevel.rules, {A, Go, B, Go, A});
    ASSERT_EQ(clock.elapsed(), 14);
    ASSERT_TRUE(clock.start());
    // The loop passes 16 while sand is still running, so the target is crossed without a win, and
    // 17 to 19 are not yet a loss.
    for (int minute = 15; minute <= 19; ++minute) {
        ASSERT_TRUE(clock.tick());
        EXPECT_EQ(clock.status(), HourglassClock::Status::Playing) << "minute " << minute;
    }
    // The closing tick adds no minute: it finds the 5 empty, ends the run and settles the status,
    // which is why elapsed stays at 19.
    EXPECT_FALSE(clock.tick());
    EXPECT_EQ(clock.elapsed(), 19);
    EXPECT_EQ(clock.status(), HourglassClock::Status::Lost);
    EXPECT_FALSE(clock.canTurn(A));
    EXPECT_FALSE(clock.start());

    HourglassClock won = clockAfter(Game25::kLevel.rules, {Go, A, Go, A, Go, B, Go});
    EXPECT_EQ(won.elapsed(), 16);
    EXPECT_EQ(won.status(), HourglassClock::Status::Won);
    EXPECT_FALSE(won.turn(A));
    EXPECT_FALSE(won.start());
}

// Every elapsed time at which a run can stop, up to the target, from the start (turns are free between runs).
std::set<int> reachableStops(const HourglassClock::Rules& rules) {
    // The bottoms follow from the tops and the capacities, so the tops and the elapsed time
    // identify a stopped clock. The time belongs in the key because the same tops at a later
    // minute lead to other stops.
    std::set<std::tuple<int, int, int>> seen;
    std::deque<HourglassClock> queue{HourglassClock(rules)};
    std::set<int> stops;
    while (!queue.empty()) {
        HourglassClock clock = queue.front();
        queue.pop_front();
        if (!seen.emplace(clock.upper(A), clock.upper(B), clock.elapsed()).second) continue;
        // Time never runs back, so a clock past the target can be dropped. This also keeps the
        // states finite and lets the search end.
        if (clock.elapsed() > rules.target) continue;
        stops.insert(clock.elapsed());
        // Bit 0 turns A and bit 1 turns B, so 0 to 3 cover no turn, either glass, and both. More
        // turns between two runs add nothing, since a second turn of a glass undoes the first.
        for (int turns = 0; turns < 4; ++turns) {
            HourglassClock next = clock;
            if (turns & 1) next.turn(A);
            if (turns & 2) next.turn(B);
            // A start is refused with both tops empty, and also once the clock has won, so the
            // target is recorded above but not expanded.
            if (!next.start()) continue;
            while (next.tick()) {
            }
            queue.push_back(next);
        }
    }
    return stops;
}

TEST(HourglassClock, BothTargetsCanBeMeasured_AndTheWorkedAnswersWinOnThem) {
    for (const HourglassLevel* level : {&Game25::kLevel, &Game26::kLevel}) {
        SCOPED_TRACE(level->answerKey);
        EXPECT_TRUE(reachableStops(level->rules).count(level->rules.target));
        std::vector<int> steps;
        for (const HourglassStep& s : level->workedAnswer) steps.push_back(s.glass);
        HourglassClock clock = clockAfter(level->rules, steps);
        EXPECT_EQ(clock.elapsed(), level->rules.target);
        EXPECT_EQ(clock.status(), HourglassClock::Status::Won);
    }
    // The answer of the 7 and 11, run by run, as its table has it.
    HourglassClock clock(Game26::kLevel.rules);
    // Each entry holds the turns made before a run, the tops at its stop and the total time. At 11
    // the 7 has 3 on top; the 11, turned full, runs 3 minutes beside it and keeps 8, so its next
    // turn brings up just 3.
    const std::vector<std::tuple<std::vector<int>, Tops, int>> runs = {
        {{}, {0, 4}, 7}, {{A}, {3, 0}, 11}, {{B}, {0, 8}, 14}, {{B}, {0, 0}, 17}, {{A}, {0, 0}, 24}};
    for (const auto& [turns, after, elapsed] : runs) {
        for (int g : turns) ASSERT_TRUE(clock.turn(g));
        ASSERT_TRUE(clock.start());
        while (clock.tick()) {
        }
        EXPECT_EQ(tops(clock), after);
        EXPECT_EQ(clock.elapsed(), elapsed);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Scripted play

// The help card covers the glasses for the first 11 s; the hint is gone after 10.
constexpr const char* kCardGone = "wait 11.5\n";
constexpr int kFrames = 60;   // frames a second

class HourglassTest : public testsupport::PuzzleTest {
protected:
    // Can be called again within a test: the old scene is taken out first, and the log is cleared
    // last, so that counts start from the first move in the new level.
    void openLevel(int index) {
        if (game) game->removeFromParent();
        level = index == 21 ? &Game25::kLevel : &Game26::kLevel;
        game = index == 21 ? open<Game25>(index) : open<Game26>(index);
        ASSERT_NE(game, nullptr);
        play(kCardGone);
        events.clear();
    }
    // A glass is tagged by its capacity, not its index, so tap(A) types 5 in Game25 and 7 in
    // Game26.
    std::string tap(int glass) const { return "tap-tag " + std::to_string(level->rules.capacity[size_t(glass)]) + "\n"; }
    std::string minutes() const { return game->minutesPlaque()->getLabel()->getString(); }
    std::vector<std::string> numbers() const {
        return {game->sandLabel(A)->getString(), game->sandLabel(B)->getString()};
    }
    // A run of `n` minutes, and the tick that stops it.
    std::string run(int n) const { return "press BT_Go\nwait " + std::to_string(0.5 * (n + 1) + 0.2) + "\n"; }

    const HourglassLevel* level = nullptr;
    Game25* game = nullptr;
};

class Game25Test : public HourglassTest {
protected:
    void SetUp() override {
        HourglassTest::SetUp();
        openLevel(21);
    }
};

class Game26Test : public HourglassTest {
protected:
    void SetUp() override {
        HourglassTest::SetUp();
        openLevel(24);
    }
};

TEST_F(Game25Test, Start_GlassesFullOnTop_TaggedByMinutes_OnTheirColumns_BoatAtTheStart) {
    for (int g : {A, B}) {
        Item25* glass = game->glass(g);
        EXPECT_EQ(glass->getTag(), level->rules.capacity[size_t(g)]);
        EXPECT_FLOAT_EQ(glass->getUpperSand()->getScaleY(), 1);
        EXPECT_FLOAT_EQ(glass->getLowerSand()->getScaleY(), 0);
        EXPECT_FLOAT_EQ(glass->getPosition().x, g == A ? 480 : 800);
    }
    EXPECT_EQ(numbers(), (std::vector<std::string>{"5", "7"}));
    EXPECT_EQ(minutes(), "0");
    EXPECT_EQ(game->boat()->getPosition(), Game25::kBoatStart);
    EXPECT_EQ(game->child()->getPosition(), Game25::kChildAt);
    EXPECT_EQ(game->minutesPlaque()->getPosition(), GameScr::kLevelCounterAt);
}

TEST_F(Game25Test, GoAtTheStart_RunsFiveMinutes_AMinuteEachHalfSecond_TheBoatAStepEach) {
    play("press BT_Go\n");
    EXPECT_EQ(count("go"), 1);
    step(kFrames / 2);
    EXPECT_EQ(minutes(), "1");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"4", "6"}));
    step(2 * kFrames);   // 2.5 s: the fifth minute
    EXPECT_EQ(minutes(), "5");
    EXPECT_EQ(count("stop "), 0);
    EXPECT_FALSE(game->canGo());
    step(kFrames / 2);   // the tick that finds the 5 empty
    EXPECT_EQ(count("stop minutes=5"), 1);
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(game->clock().elapsed(), 5);
    // The 350 wide crossing is split evenly over the 16 target minutes, 21.875 for each, so five
    // minutes put the boat at 589.375.
    EXPECT_NEAR(game->boat()->getPosition().x, 480 + 5 * 350.0 / 16, 0.01);
    EXPECT_NEAR(game->glass(A)->getUpperSand()->getScaleY(), 0, 1e-4);
    EXPECT_NEAR(game->glass(B)->getLowerSand()->getScaleY(), 5.0 / 7, 1e-4);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(count("loss "), 0);
}

TEST_F(Game25Test, ATurn_SwapsTheSand_HopsInPlace_AndTakesNoOtherTapUntilItLands) {
    // run(5) waits 3.2 s, just past the closing tick at 3 s. The tap on the 7 and the press then
    // come 0.2 s into the hop and must be dropped, not kept for later.
    play(run(5) + tap(A) + "wait 0.2\n" + tap(B) + "press BT_Go\n");
    EXPECT_EQ(count("turn glass=5 up=5"), 1);
    EXPECT_EQ(count("turn "), 1);
    EXPECT_EQ(count("go"), 1);   // the first run's only
    play("wait 0.4\n");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"5", "2"}));
    EXPECT_FLOAT_EQ(game->glass(A)->getUpperSand()->getScaleY(), 1);
    EXPECT_NEAR(game->glass(A)->getPosition().y, game->glass(B)->getPosition().y, 0.01);
    EXPECT_TRUE(game->isReadyToTouch());
    play(tap(B) + "wait 0.7\n");
    EXPECT_EQ(count("turn glass=7 up=5"), 1);
}

TEST_F(Game25Test, DuringARun_TapsAndGoAreRefused_AndBothTopsEmpty_GoDoesNothing) {
    play("press BT_Go\nwait 1\n" + tap(A) + tap(B) + "press BT_Go\nwait 2.5\n");
    EXPECT_EQ(count("turn "), 0);
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(count("stop minutes=5"), 1);
    play(run(2));   // the 7 alone
    EXPECT_EQ(count("stop minutes=7"), 1);
    events.clear();
    play("press BT_Go\nwait 1\n");
    EXPECT_EQ(count("stop "), 0);
    EXPECT_EQ(minutes(), "7");
    EXPECT_TRUE(game->canGo());
}

TEST_F(Game25Test, ARunPastSixteen_GoesOnToItsEnd_TheBoatTurnsBackAtSeventeen_ThenTheLoss) {
    // The 7 alone twice (14), then the 5 alone: 19.
    play(tap(A) + "wait 0.7\n" + run(7) + tap(B) + "wait 0.7\n" + run(7) + tap(A) + "wait 0.7\n");
    ASSERT_EQ(minutes(), "14");
    play("press BT_Go\nwait 1.4\n");   // minute 16: the boat nearly at the far bank
    EXPECT_EQ(minutes(), "16");
    EXPECT_GT(game->boat()->getPosition().x, 820);
    EXPECT_EQ(count("win "), 0);
    play("wait 1.5\n");                // minute 17 turned it about, 18 and 19 brought it home
    EXPECT_EQ(minutes(), "19");
    // The nineteenth minute already shows 2.9 s after Go, but the tick that judges it comes at 3
    // s.
    EXPECT_EQ(count("loss "), 0);
    play("wait 0.3\n");
    EXPECT_EQ(count("stop minutes=19"), 1);
    EXPECT_EQ(count("loss level=21"), 1);
    EXPECT_EQ(count("win "), 0);
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->boat()->getPosition(), Game25::kBoatStart);
    play(tap(A) + "press BT_Go\nwait 1\n");
    EXPECT_EQ(count("turn "), 3);
    EXPECT_EQ(count("go"), 3);
}

TEST_F(Game25Test, WorkedAnswerTypedAsTaps_WinsAtSixteen_AndTheChildRidesHome) {
    play(run(5) + tap(A) + "wait 0.7\n" + run(2) + tap(A) + "wait 0.7\n" + run(2) + tap(B) + "wait 0.7\n" +
         "press BT_Go\n");
    // The last run is 7 minutes and the closing tick, 8 half seconds or 240 frames. Checking 3
    // frames before and 3 after ties the win to that tick.
    step(4 * kFrames - 3);
    EXPECT_EQ(count("win "), 0);
    step(6);
    EXPECT_EQ(count("win level=21 score="), 1);
    EXPECT_EQ(count("stop minutes=16"), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_TRUE(game->isFinished());
    play("wait 1.6\n");
    EXPECT_EQ(game->boat()->getPosition(), Game25::kBoatStart);
    EXPECT_LT(game->child()->getPosition().x, 640);   // aboard, at the near side
}

TEST_F(Game26Test, GoAtTheStart_RunsSeven_LeavingFourOnTheEleven_AndPlayGoesOn) {
    EXPECT_EQ(numbers(), (std::vector<std::string>{"7", "11"}));
    EXPECT_EQ(game->glass(A)->getTag(), 7);
    EXPECT_EQ(game->glass(B)->getTag(), 11);
    play(run(7));
    EXPECT_EQ(count("stop minutes=7"), 1);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0", "4"}));
    // The same 350 wide crossing is divided by 24 here, so the boat's step is about 14.58 and
    // seven minutes bring it to about 582.08.
    EXPECT_NEAR(game->boat()->getPosition().x, 480 + 7 * 350.0 / 24, 0.01);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game26Test, WorkedAnswerTypedAsTaps_WinsAtTwentyFour_AndARunPastItLoses) {
    play(run(7) + tap(A) + "wait 0.7\n" + run(4) + tap(B) + "wait 0.7\n" + run(3) + tap(B) + "wait 0.7\n" + run(3) +
         tap(A) + "wait 0.7\n" + run(7));
    EXPECT_EQ(count("win level=24 score="), 1);
    EXPECT_EQ(minutes(), "24");

    // The 11 alone twice: 22, then the 7 alone: 29.
    openLevel(24);
    // Turning the 7 at the start empties its top and leaves the 11 to run alone. The 11 is turned
    // at 11 and empty again at 22; the 7, turned back to full, then runs past 24 to 29.
    play(tap(A) + "wait 0.7\n" + run(11) + tap(B) + "wait 0.7\n" + run(11) + tap(A) + "wait 0.7\n" + run(7));
    EXPECT_EQ(count("stop minutes=29"), 1);
    EXPECT_EQ(count("loss level=24"), 1);
    EXPECT_EQ(count("win "), 0);
}

}  // namespace
