// Stick squares: the grid's judgement on its own (a table of stick sets with their complete squares and strays,
// the stages as a value, the worked answer, and a search showing every stage's goal can be met), then the level
// played by touches: a three-stage win that is not the worked answer with the blink between stages, the two
// losses, nothing judged before a stage's last stick, one stick per touch, the help card of each stage, and
// through the program the worked answer and Reset.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "framework/CounterPlaque.h"
#include "puzzles/lines/Game42.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Status = StickBoard::Status;

// The squares of a set, by number.
SquareSet squares(std::initializer_list<int> numbers) {
    // Square n is bit n, so bit 0 stays clear. Squares 1 and 2 give 0b110, and all fourteen give
    // (1 << 15) - 2.
    SquareSet set = 0;
    for (int n : numbers) set |= SquareSet(1) << n;
    return set;
}

// Turns stick tags into a set through StickBoard's own conversion, so the tests don't depend on a
// second copy of the bit layout.
StickSet sticks(const std::vector<int>& tags) { return StickBoard::of(tags); }

// A side shared by two squares is one bit and so counts once: squares 1 and 2 together are seven
// sticks, not eight.
StickSet unionOf(std::initializer_list<int> squareNumbers) {
    StickSet set = 0;
    for (int n : squareNumbers) set |= StickBoard::sidesOf(n);
    return set;
}

// A second answer, stage by stage, found by the search below: squares 1, 2, 5, 6 and 8; then 6, 7 and the lower
// right 2 x 2; then 3, 6 and the whole grid.
const std::vector<int> kOtherAnswer[] = {
    {3, 7, 10, 12, 14, 15, 22, 24},
    {1, 4, 5, 11, 12, 13, 14, 19, 21, 24},
    {4, 5, 7, 8, 16, 17, 18, 21},
};

// Every final grid that meets the goal: with no strays the sticks left are exactly the sides of the complete
// squares, so it is enough to go through every set of squares.
std::set<StickSet> solutionsOf(const StickBoard::Goal& goal) {
    // A set, because different choices of squares can give the same sticks. Squares 1, 2, 4 and 5
    // already contain all the sides of square 10, so adding 10 changes nothing.
    std::set<StickSet> found;
    // Tries all 16383 non-empty choices of the fourteen squares. In this loop square n is bit n -
    // 1, one place lower than in a SquareSet, so chosen must not be passed where a SquareSet is
    // expected.
    for (SquareSet chosen = 1; chosen < (SquareSet(1) << StickBoard::kSquareCount); ++chosen) {
        StickSet left = 0;
        for (int n = 1; n <= StickBoard::kSquareCount; ++n)
            if (chosen >> (n - 1) & 1) left |= StickBoard::sidesOf(n);
        // The goal says how many sticks go, while this counts those that stay: a goal that removes
        // 8 of 24 needs a union of exactly 16.
        if (StickBoard::count(left) != StickBoard::kStickCount - goal.sticksToRemove) continue;
        // The squares are counted again from the sticks, not taken from chosen, because a union
        // may complete a square that was not chosen. Units 1, 2, 4 and 5 count as five, since the
        // 2 x 2 around them is complete too.
        if (StickBoard::count(StickBoard::completeSquares(left)) != goal.squaresToLeave) continue;
        found.insert(left);
    }
    return found;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(StickBoard, StickSets_TheirCompleteSquaresAndStrays) {
    // Each row gives a raw stick set and the two results expected from it. The results are
    // independent: a set can hold complete squares and strays at once.
    struct Case {
        const char* name;
        StickSet sticks;
        SquareSet complete;
        StickSet strays;
    };
    const StickSet all = StickBoard::kAllSticks;
    // The expected squares include larger ones that arise from smaller ones, as with 10 in the
    // third row. The last row sets bits outside 1 to 24, which must show up neither as squares nor
    // as strays.
    const Case cases[] = {
        {"the full grid: all fourteen", all, (SquareSet(1) << 15) - 2, 0},
        {"no stick", 0, 0, 0},
        {"a 2 x 2 with its inner cross counts five", unionOf({1, 2, 4, 5}), squares({1, 2, 4, 5, 10}), 0},
        {"a 2 x 2 frame alone counts one", StickBoard::sidesOf(10), squares({10}), 0},
        {"the outer frame", StickBoard::sidesOf(14), squares({14}), 0},
        {"the frame and an inner stick that closes nothing", StickBoard::sidesOf(14) | sticks({4}), squares({14}),
         sticks({4})},
        {"a unit square and a stick beside it", StickBoard::sidesOf(5) | sticks({1}), squares({5}), sticks({1})},
        {"three sides: no square, all strays", sticks({1, 4, 13}), 0, sticks({1, 4, 13})},
        {"a cross of five", unionOf({2, 4, 5, 6, 8}), squares({2, 4, 5, 6, 8}), 0},
        {"two unit squares and a 2 x 2", unionOf({2, 3, 12}), squares({2, 3, 12}), 0},
        {"two corners in the frame", unionOf({7, 9, 14}), squares({7, 9, 14}), 0},
        {"bit 0 and bits past 24 are no sticks", StickSet(1) | (StickSet(1) << 25) | StickBoard::sidesOf(1),
         squares({1}), 0},
    };
    // The name is added to any failure in this pass, which is the only way to tell which row went
    // wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StickBoard::completeSquares(c.sticks), c.complete);
        EXPECT_EQ(StickBoard::strays(c.sticks), c.strays);
    }
}

TEST(StickBoard, SquareTable_UnitsHaveFourSides_TwoByTwosEight_TheGridTwelve_AndEveryStickIsASide) {
    // Gathers the sides of every square, to compare with the whole grid at the end. A stick
    // missing from the table could never be anything but a stray.
    StickSet used = 0;
    for (int n = 1; n <= StickBoard::kSquareCount; ++n) {
        int sides = StickBoard::count(StickBoard::sidesOf(n));
        // Squares 1 to 9 are units, 10 to 13 the 2 x 2 ones and 14 the whole grid, so the
        // perimeters are 4, 8 and 12 sticks.
        EXPECT_EQ(sides, n <= 9 ? 4 : n <= 13 ? 8 : 12) << "square " << n;
        // A bit set hides a side listed twice, so its count is compared with the length of the
        // table row. The row for square n is at index n - 1.
        EXPECT_EQ(size_t(sides), StickBoard::kSquareSides[size_t(n - 1)].size()) << "square " << n << " repeats a side";
        used |= StickBoard::sidesOf(n);
    }
    EXPECT_EQ(used, StickBoard::kAllSticks);
    // Numbers just outside 1 to 14 give an empty set rather than a read beyond the table.
    EXPECT_EQ(StickBoard::sidesOf(0), 0u);
    EXPECT_EQ(StickBoard::sidesOf(15), 0u);
}

TEST(StickBoard, RemovingSticks_RefusesAbsentOnesAndOffGridTags_AndJudgesOnlyAtTheStagesLastStick) {
    StickBoard board;
    EXPECT_EQ(board.stage(), 1);
    EXPECT_EQ(board.sticksToRemove(), 8);
    EXPECT_EQ(board.goal().squaresToLeave, 5);
    // Tags just below and above the valid range, and a negative one. Each refusal must leave the
    // board equal to a new one, so a refused stick does not use up a removal.
    for (int tag : {0, 25, -1}) {
        EXPECT_FALSE(board.apply(tag)) << tag;
        EXPECT_EQ(board, StickBoard());
    }
    ASSERT_TRUE(board.apply(1));
    // A copy taken after the first removal, so the repeated apply(1) can be shown to change
    // nothing, the count of sticks still to remove included.
    StickBoard once = board;
    EXPECT_FALSE(board.apply(1)) << "a stick is taken once";
    EXPECT_EQ(board, once);

    // Seven sticks of the worked answer leave the cross and stick 3: five squares already, and a stray, but the
    // stage has one stick to go and nothing is judged.
    for (int tag : {13, 15, 10, 12, 24, 22}) ASSERT_TRUE(board.apply(tag));
    EXPECT_EQ(StickBoard::count(StickBoard::completeSquares(board.sticks())), 5);
    EXPECT_EQ(board.sticksToRemove(), 1);
    EXPECT_EQ(board.status(), Status::Playing);
    // The next stage is refused while this one is still in play, even though the number of squares
    // is already right.
    EXPECT_FALSE(board.nextStage());
}

TEST(StickBoard, JudgedStage_StraysLose_AWrongCountLoses_AndNothingMovesAfter) {
    // Each row removes exactly eight sticks, stage 1's full number, so the status read afterwards
    // is a judgement and not Playing.
    struct Case {
        const char* name;
        std::vector<int> removed;
        Status status;
    };
    const Case cases[] = {
        {"left edge and top line gone: strays", {13, 14, 15, 10, 11, 12, 1, 2}, Status::Strays},
        {"the right count with a stray", {1, 13, 15, 10, 12, 24, 22, 9}, Status::Strays},
        {"no strays, three squares for five", {4, 5, 6, 16, 17, 19, 20, 8}, Status::WrongCount},
        {"the worked answer's first stage", Game42::kWorkedAnswer[0], Status::StageCleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StickBoard board;
        for (int tag : c.removed) ASSERT_TRUE(board.apply(tag)) << tag;
        EXPECT_EQ(board.sticksToRemove(), 0);
        EXPECT_EQ(board.status(), c.status);
        StickBoard judged = board;
        // Stick 16 is still in the grid in the two stray cases and in the cleared one, so there
        // only the judgement can be the reason for the refusal.
        EXPECT_FALSE(board.apply(16)) << "no stick is taken once the stage is judged";
        EXPECT_EQ(board, judged);
        // Only lost boards are asked for the next stage here. A cleared board would accept it and
        // no longer equal the copy.
        if (c.status != Status::StageCleared) {
            EXPECT_FALSE(board.nextStage());
            EXPECT_EQ(board, judged);
        }
    }
}

TEST(StickBoard, WorkedAnswer_ClearsTwoStagesWithTheGridBackEachTime_AndWinsTheThird) {
    // The squares left by each stage's answer. In the third, the frame's 12 sticks and two corner
    // squares of 4 share four sides, which leaves 16 sticks: 24 less the 8 removed.
    const SquareSet remains[] = {squares({2, 4, 5, 6, 8}), squares({2, 3, 12}), squares({7, 9, 14})};
    StickBoard board;
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_EQ(board.stage(), stage);
        // From the second pass on, this shows that nextStage put back every stick taken in the
        // stage before.
        EXPECT_EQ(board.sticks(), StickBoard::kAllSticks);
        const std::vector<int>& removed = Game42::kWorkedAnswer[size_t(stage - 1)];
        EXPECT_EQ(int(removed.size()), board.goal().sticksToRemove);
        for (size_t i = 0; i < removed.size(); ++i) {
            // Checked before each removal, so a judgement that came too soon is reported with the
            // stick at which it was noticed.
            ASSERT_EQ(board.status(), Status::Playing) << "judged early, before stick " << removed[i];
            ASSERT_TRUE(board.apply(removed[i])) << removed[i];
        }
        EXPECT_EQ(StickBoard::completeSquares(board.sticks()), remains[stage - 1]);
        EXPECT_EQ(board.status(), stage < 3 ? Status::StageCleared : Status::Won);
        // The third stage ends in Won instead of StageCleared, so there is no stage to move on to
        // and the refusal is checked after the loop.
        if (stage < 3) {
            EXPECT_TRUE(board.nextStage());
        }
    }
    EXPECT_FALSE(board.nextStage()) << "there is no fourth stage";
    EXPECT_EQ(board.stage(), 3);
}

TEST(StickBoard, Search_EveryStagesGoalCanBeMet_AndBothAnswersAreAmongTheSolutions) {
    for (int stage = 0; stage < StickBoard::kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        // The solutions come from the goal's two numbers alone, without the board's own judgement,
        // so the two can be checked against each other below.
        std::set<StickSet> solutions = solutionsOf(StickBoard::kGoals[size_t(stage)]);
        EXPECT_FALSE(solutions.empty());
        for (const std::vector<int>& answer : {Game42::kWorkedAnswer[size_t(stage)], kOtherAnswer[stage]}) {
            // The answers list the sticks taken away, while the solutions hold the sticks left,
            // hence the complement within the grid.
            StickSet left = StickBoard::kAllSticks & ~sticks(answer);
            EXPECT_EQ(solutions.count(left), 1u);
            // And the judge agrees with the search.
            StickBoard board;
            // A board can reach a later stage only by clearing those before it, so the worked
            // answer is played up to the stage under test. For the first stage the loop does
            // nothing.
            for (int s = 0; s < stage; ++s) {
                for (int tag : Game42::kWorkedAnswer[size_t(s)]) board.apply(tag);
                ASSERT_TRUE(board.nextStage());
            }
            for (int tag : answer) ASSERT_TRUE(board.apply(tag));
            EXPECT_EQ(board.status(), stage < 2 ? Status::StageCleared : Status::Won);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by touches

std::string tapsOf(const std::vector<int>& tags) {
    // Each tap is followed by 0.4 s, the last one included. Tests that measure time from the last
    // stick either subtract that 0.4 s or write the final tap by hand without a wait.
    std::string script;
    for (int tag : tags) script += "tap-tag " + std::to_string(tag) + "\nwait 0.4\n";
    return script;
}

// Opens level 38 anew for each test. The helpers read the sticks and counters as displayed, so
// tests can compare the pictures with what the board holds.
class Game42Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game42>(38);
        ASSERT_NE(game, nullptr);
    }
    ferry::Sprite* stick(int tag) const { return game->stickByTag(tag); }
    std::string removeShown() const { return game->removePanel()->getLabel()->getString(); }
    std::string squaresShown() const { return game->squaresPanel()->getLabel()->getString(); }
    std::vector<int> wobbling() const {
        std::vector<int> out;
        // Any running action counts, not just a wobble, so the result means wobbling only at
        // moments when no stick has another action on it.
        for (int tag = 1; tag <= StickBoard::kStickCount; ++tag)
            if (stick(tag)->getNumberOfRunningActions() > 0) out.push_back(tag);
        return out;
    }
    // The board's sticks, as the pictures show them.
    StickSet shown() const {
        // Goes by visibility and not by opacity: a stick that is fading in from nothing already
        // counts as shown.
        StickSet set = 0;
        for (int tag = 1; tag <= StickBoard::kStickCount; ++tag)
            if (stick(tag)->isVisible()) set |= StickBoard::stick(tag);
        return set;
    }
    void clearStage(const std::vector<int>& tags) {
        // The 0.4 s after the last tap is part of this script, so the full wait that follows ends
        // 0.4 s after the next stage has begun.
        play(tapsOf(tags));
        stepSeconds(Game42::kNextStageSeconds);
    }

    // Set in SetUp. A test that opens another level has to keep its own pointer, because this one
    // is not updated.
    Game42* game = nullptr;
};

TEST_F(Game42Test, Start_TwentyFourSticksInTheGrid_OnScreenBelowTheTopBar_Stage1Shown_NoGo) {
    // The grid's corners.
    EXPECT_EQ(Game42::stickPosition(1), ferry::Vec2(575, 162.5f));
    // Neighbouring sticks are 165 apart, so from stick 1 the far corner is two columns right and
    // three lines up: 575 + 330 = 905 and 162.5 + 495 = 657.5.
    EXPECT_EQ(Game42::stickPosition(12), ferry::Vec2(905, 657.5f));
    EXPECT_EQ(Game42::stickPosition(13), ferry::Vec2(492.5f, 245));
    EXPECT_EQ(Game42::stickPosition(24), ferry::Vec2(987.5f, 575));
    for (int tag = 1; tag <= StickBoard::kStickCount; ++tag) {
        SCOPED_TRACE("stick " + std::to_string(tag));
        ferry::Sprite* s = stick(tag);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTag(), tag);
        EXPECT_EQ(s->getPosition(), Game42::stickPosition(tag));
        // Tags 1 to 12 lie flat and 13 to 24 stand. The picture itself is upright, so the flat
        // ones are turned by 90 degrees.
        EXPECT_EQ(s->getRotation(), tag <= 12 ? 90 : 0);
        EXPECT_NEAR(s->getContentSize().height, Game42::kSide, 10) << "a stick spans a square's side";
        // Held (1.1) and at the far end of a wobble, it keeps off the top bar (from 686) and the banner (to 110).
        s->setScale(Game42::kHeldScale);
        // Both ends of the swing and the middle are tried with the stick enlarged, since the
        // bounding box grows with scale and with rotation.
        for (float turn : {-Game42::kWobbleDegrees, 0.0f, Game42::kWobbleDegrees}) {
            s->setRotation((tag <= 12 ? 90 : 0) + turn);
            ferry::Rect box = s->getBoundingBox();
            EXPECT_GT(box.getMinY(), 110);
            EXPECT_LT(box.getMaxY(), 686);
            EXPECT_GT(box.getMinX(), 400);
            EXPECT_LT(box.getMaxX(), 1280);
        }
        s->setRotation(tag <= 12 ? 90 : 0);
        s->setScale(1);
    }
    EXPECT_EQ(removeShown(), "8");
    EXPECT_EQ(squaresShown(), "5");
    EXPECT_EQ(count("stage number=1 remove=8 leave=5"), 1);
    EXPECT_FALSE(ferry::findVisibleNodeByName(scene, "BT_Go"));
}

TEST_F(Game42Test, Touch_HoldsTheStickLarger_LettingGoTakesItAway_AndAMissTakesNothing) {
    const ferry::Vec2 at = stick(5)->getPosition();
    ferry::EventDispatcher* touches = ferry::Director::getInstance()->getEventDispatcher();
    touches->touchBegan(0, at);
    EXPECT_EQ(game->touchedStick(), stick(5));
    EXPECT_FLOAT_EQ(stick(5)->getScale(), Game42::kHeldScale);
    // The sound belongs to picking the stick up. The removal and its log line come only when the
    // finger lifts.
    EXPECT_EQ(count("sound id=3"), 1);
    touches->touchEnded(0, at);
    EXPECT_EQ(game->touchedStick(), nullptr);
    EXPECT_FLOAT_EQ(stick(5)->getScale(), 1);
    EXPECT_FALSE(stick(5)->isVisible());
    EXPECT_FALSE(game->board().has(5));
    EXPECT_EQ(count("move stick=5 left=7"), 1);
    EXPECT_EQ(removeShown(), "7");

    play("tap-tag 5\n");   // where it was: nothing there now
    tap(740, 410);         // the middle of the centre square
    // Still one move after two more taps: neither the empty place nor the middle of a square took
    // a stick, and no new sound was played.
    EXPECT_EQ(count("move "), 1);
    EXPECT_EQ(count("sound id=3"), 1);

    // A cancelled touch puts the stick down again.
    touches->touchBegan(0, stick(6)->getPosition());
    touches->touchCancelled(0, stick(6)->getPosition());
    EXPECT_TRUE(stick(6)->isVisible());
    EXPECT_FLOAT_EQ(stick(6)->getScale(), 1);
    EXPECT_EQ(game->touchedStick(), nullptr);
    EXPECT_EQ(removeShown(), "7");
}

TEST_F(Game42Test, SecondTouchWhileAStickIsHeld_IsRefused_OneTouchTakesOneStick) {
    ferry::EventDispatcher* touches = ferry::Director::getInstance()->getEventDispatcher();
    touches->touchBegan(0, stick(2)->getPosition());
    touches->touchBegan(1, stick(3)->getPosition());
    EXPECT_EQ(game->touchedStick(), stick(2));
    EXPECT_FLOAT_EQ(stick(3)->getScale(), 1);
    // The refused touch ends first, while stick 2 is still held. Its end must neither take stick 3
    // nor let go of stick 2.
    touches->touchEnded(1, stick(3)->getPosition());
    touches->touchEnded(0, stick(2)->getPosition());
    EXPECT_FALSE(stick(2)->isVisible());
    EXPECT_TRUE(stick(3)->isVisible());
    EXPECT_EQ(game->board().sticksToRemove(), 7);
    EXPECT_EQ(count("move "), 1);
    // Compares the pictures with the board, so a stick hidden without being removed, or removed
    // without being hidden, would show here.
    EXPECT_EQ(shown(), game->board().sticks());
}

TEST_F(Game42Test, AnotherThreeStageAnswer_Wins_WithTheBlinkTheRestoreAndTheNewNumbersBetweenStages) {
    // Level 38 is the highest unlocked: the win stores 39.
    setInt("gamelevel", 38);
    // Sticks to remove and squares to leave for stages 2 and 3. Row 0 is what should appear after
    // stage 1 is cleared.
    const int goals[][2] = {{10, 3}, {8, 3}};
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        play(tapsOf(kOtherAnswer[stage]));
        // 0.4 s after the last stick: judged at once; every stick is back, the removed ones fading in.
        EXPECT_TRUE(game->isFinished());
        EXPECT_EQ(shown(), StickBoard::kAllSticks);
        // The counter keeps the finished stage's zero during the blink. The new numbers come
        // together with the new stage.
        EXPECT_EQ(removeShown(), "0");
        EXPECT_EQ(count("stage number=" + std::to_string(stage + 2)), 0);
        play("tap-tag 16\n");
        EXPECT_TRUE(stick(16)->isVisible()) << "no stick is taken between stages";

        // Of the 0.55 s pause, 0.4 s went by in the script's last wait. This steps the remaining
        // 0.15 s and 0.05 s more.
        stepSeconds(Game42::kNextStageSeconds - 0.4 + 0.05);
        EXPECT_FALSE(game->isFinished());
        EXPECT_EQ(game->board().stage(), stage + 2);
        EXPECT_EQ(removeShown(), std::to_string(goals[stage][0]));
        EXPECT_EQ(squaresShown(), std::to_string(goals[stage][1]));
        EXPECT_EQ(count("stage number=" + std::to_string(stage + 2) + " remove=" + std::to_string(goals[stage][0]) +
                        " leave=" + std::to_string(goals[stage][1])),
                  1);
        for (int tag = 1; tag <= StickBoard::kStickCount; ++tag) EXPECT_EQ(stick(tag)->getOpacity(), 255) << tag;
    }
    play(tapsOf(kOtherAnswer[2]));
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(count("win level=38"), 1);
    EXPECT_EQ(count("loss "), 0);
    // The taps on stick 16 during the two pauses are not among the 26 moves, so they were refused
    // and not merely drawn as refused.
    EXPECT_EQ(count("move "), 8 + 10 + 8);
    EXPECT_FALSE(game->removePanel()->isVisible());
    EXPECT_FALSE(game->squaresPanel()->isVisible());
    EXPECT_EQ(storedInt("gamelevel"), 39);
    EXPECT_TRUE(wobbling().empty());
}

TEST_F(Game42Test, BlinkBetweenStages_KeptSticksFadeOutAndIn_RemovedOnesFadeInAfterAPause) {
    std::vector<int> removed = Game42::kWorkedAnswer[0];
    // The last stick is left out and tapped without a wait, so the steps below count from the
    // moment of judgement.
    play(tapsOf(std::vector<int>(removed.begin(), removed.end() - 1)));
    play("tap-tag 3\n");   // the last one: judged now
    step(1);
    EXPECT_LT(stick(2)->getOpacity(), 255) << "a kept stick fades out";
    EXPECT_EQ(stick(3)->getOpacity(), 0) << "a removed stick waits, unseen";
    // After one blink the kept sticks are at the bottom of their fade and the removed ones are
    // only starting theirs, so from here all of them brighten together.
    stepSeconds(Game42::kBlinkSeconds);
    EXPECT_LT(stick(2)->getOpacity(), 30);
    EXPECT_LT(stick(3)->getOpacity(), 30);
    stepSeconds(Game42::kBlinkSeconds);
    EXPECT_EQ(stick(2)->getOpacity(), 255);
    EXPECT_EQ(stick(3)->getOpacity(), 255);
    EXPECT_EQ(game->board().stage(), 1) << "the next goal comes at 0.55 s";
    // One step and two blinks stop just short of 0.55 s, and this carries the clock past it.
    stepSeconds(0.05);
    EXPECT_EQ(game->board().stage(), 2);
}

TEST_F(Game42Test, StageLeftWithStrays_TheyWobbleForEver_AndTheLevelIsLost) {
    play(tapsOf({13, 14, 15, 10, 11, 12, 1}) + "tap-tag 2\n");
    EXPECT_EQ(count("loss level=38"), 1);
    EXPECT_TRUE(game->isFinished());
    std::vector<int> strays;
    for (int tag = 1; tag <= StickBoard::kStickCount; ++tag)
        if (StickBoard::strays(game->board().sticks()) & StickBoard::stick(tag)) strays.push_back(tag);
    // The 16 sticks left complete squares 3, 5 and 6, which use 10 sticks because sticks 6 and 20
    // are shared. The other 6 are these strays.
    EXPECT_EQ(strays, (std::vector<int>{4, 7, 16, 18, 21, 24}));
    EXPECT_EQ(wobbling(), strays);
    // Each way by 8 degrees, 0.2 s a half, and again.
    const float horizontal = stick(4)->getRotation(), upright = stick(16)->getRotation();
    stepSeconds(0.2);
    EXPECT_NEAR(stick(4)->getRotation(), horizontal + 8, 0.5);
    EXPECT_NEAR(stick(16)->getRotation(), upright + 8, 0.5);
    stepSeconds(0.2);
    EXPECT_NEAR(stick(16)->getRotation(), upright - 8, 0.5);
    // Several more swings go by, and the same sticks must still be moving: the wobble repeats and
    // does not run out.
    stepSeconds(2);
    EXPECT_EQ(wobbling(), strays);
    EXPECT_EQ(stick(3)->getRotation(), 90) << "a side of a complete square stays still";
    EXPECT_FALSE(game->removePanel()->isVisible());

    play(tapsOf({3}));
    EXPECT_TRUE(stick(3)->isVisible()) << "a lost level takes no stick";
    EXPECT_EQ(count("move "), 8);
}

TEST_F(Game42Test, NoStraysButTheWrongNumberOfSquares_LosesWithoutWobble) {
    // This leaves the outer frame with squares 7 and 9 in its corners. The same grid would win the
    // third stage, which wants three squares, but the first wants five.
    play(tapsOf({4, 5, 6, 16, 17, 19, 20, 8}));
    EXPECT_EQ(count("loss level=38"), 1);
    EXPECT_TRUE(wobbling().empty());
    EXPECT_EQ(count("win "), 0);
}

TEST_F(Game42Test, RightNumberOfSquaresBeforeTheLastRemoval_JudgesNothing) {
    std::vector<int> removed = Game42::kWorkedAnswer[0];
    play(tapsOf(std::vector<int>(removed.begin(), removed.end() - 1)));
    ASSERT_EQ(StickBoard::count(StickBoard::completeSquares(game->board().sticks())), 5);
    // Gives a late judgement a full second to appear before the checks that nothing was judged.
    stepSeconds(1);
    EXPECT_FALSE(game->isFinished());
    EXPECT_TRUE(wobbling().empty()) << "stick 3 is a stray, but the stage is not over";
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(removeShown(), "1");
    play(tapsOf({3}));
    EXPECT_TRUE(game->isFinished());
    // A finished level without a loss is also the state between stages, and that is what the
    // eighth removal leads to here.
    EXPECT_EQ(count("loss "), 0);
}

TEST_F(Game42Test, EachStagesGoal_OnTheHelpCard_WhichOpensAgainAndKeepsItsFullTime) {
    ferry::Node* card = game->getHelpPicture();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(game->helpLabel()->getString().find("8"), std::string::npos);
    // The help text has ## where its numbers go, so none may remain once the stage's goal is
    // filled in.
    EXPECT_EQ(game->helpLabel()->getString().find("##"), std::string::npos);
    stepSeconds(5);
    // Eight taps at 0.4 s and the 0.55 s pause make 3.75 s after the first 5 s. The second stage
    // itself began 0.4 s before this returns.
    clearStage(Game42::kWorkedAnswer[0]);   // at 8.75 s
    const std::string stage2 = game->helpLabel()->getString();
    EXPECT_NE(stage2.find("10"), std::string::npos);
    EXPECT_NE(stage2.find("3"), std::string::npos);
    // The first stage's card would have faded out by 11.3 s: this one stays for its own 11 s.
    stepSeconds(6);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->getOpacity(), 255);
    // Brings the time since clearStage returned to 11.35 s, just past the 11.3 s by which a card
    // has faded out.
    stepSeconds(11.3 - 6 + 0.05);
    EXPECT_EQ(card->getOpacity(), 0);
}

TEST_F(Game42Test, HelpText_FitsTheBannerInTwoLines_AtEveryStage_InBothLanguages) {
    for (const char* language : {"en", "vi"}) {
        // The language has to be set before the reset and before the level opens, so that the
        // level is built with it.
        ferry::Device::setLanguageOverride(language);
        Common::resetForTests();
        Game42* level = open<Game42>(38);
        for (int stage = 1; stage <= 3; ++stage) {
            SCOPED_TRACE(std::string(language) + ", stage " + std::to_string(stage));
            const std::string text = level->helpLabel()->getString();
            EXPECT_EQ(text.find("##"), std::string::npos);
            EXPECT_NE(text.find(std::to_string(level->board().goal().sticksToRemove)), std::string::npos);
            const ferry::Size card = level->getHelpPicture()->getContentSize();
            const ferry::Size words = level->helpLabel()->getContentSize();
            EXPECT_LE(words.width, card.width - 60);
            EXPECT_LE(words.height, card.height) << "more than two lines";
            // The third stage's text is measured but its sticks are not played, so the level never
            // ends in a win during this test.
            if (stage < 3) {
                for (int tag : Game42::kWorkedAnswer[size_t(stage - 1)]) {
                    // Hands the stick straight to this level. The fixture's game still points at
                    // the level SetUp opened, so helpers that use it would not follow the play
                    // here.
                    level->onTouchPoint(level->stickByTag(tag));
                    stepSeconds(0.4);
                }
                stepSeconds(Game42::kNextStageSeconds);
                ASSERT_EQ(level->board().stage(), stage + 1);
            }
        }
        // Takes this level away before the next language opens its own.
        level->removeFromParent();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

TEST(Game42Program, PlayAnswer_ChangesStageTwice_AndEndsWithTheReplaysWin) {
    testsupport::ProgramRun r = testsupport::runProgram("--play-answer 38");
    EXPECT_EQ(r.status, 0) << r.out;
    // A time of 0 or more means the line was logged. The replay=1 at its end ties the stage change
    // to the replayed answer and not to a player's taps.
    EXPECT_GE(testsupport::timeOf(r.out, "stage number=2 remove=10 leave=3 replay=1"), 0) << r.out;
    EXPECT_GE(testsupport::timeOf(r.out, "stage number=3 remove=8 leave=3 replay=1"), 0) << r.out;
    EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=38"), std::string::npos) << r.out;
}

TEST(Game42Program, ResetInTheSecondStage_RestartsAtStage1) {
    testsupport::ProgramRun r =
        testsupport::runProgram("--level 38", "wait 1\n" + tapsOf(Game42::kWorkedAnswer[0]) + "wait 1\n"
                                              "press BT_Reset\nwait 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t second = r.out.find("stage number=2 remove=10 leave=3");
    ASSERT_NE(second, std::string::npos) << r.out;
    // The search starts at the second stage's line, because the program's first opening of the
    // level comes earlier in the output and must not match.
    const size_t reopened = r.out.find("scene name=Game42 level=38", second);
    ASSERT_NE(reopened, std::string::npos) << r.out;
    // Stage 1 is also announced when the level first opens, so the last such line is looked for:
    // it has to come after the second stage's.
    EXPECT_GT(r.out.rfind("stage number=1 remove=8 leave=5"), second) << r.out;
}

}  // namespace
