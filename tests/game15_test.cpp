// The pie numbers: the table's rules on their own (the picked pair, the buttons' availability, the early stops,
// the presses, when a pie counts as in range), the worked answer on the value alone and a small search for the
// fewest presses, and the level played by presses: the start, the ticks, the refused moves, a loss and the win.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/CounterPlaque.h"
#include "puzzles/boards/Game15.h"
#include "tests/support/PuzzleTest.h"

using Direction = PieBoard::Direction;
using Status = PieBoard::Status;

namespace {

// Picks the pair {a, b} (either order), as a player would: taps on whichever of the two is not picked yet.
void pick(PieBoard& board, int a, int b) {
    for (int taps = 0; taps < 3 && !(board.isSelected(a) && board.isSelected(b)); ++taps)
        EXPECT_TRUE(board.select(board.isSelected(a) ? b : a));
}

// Presses and runs the movement to its end; the number of steps it took.
int move(PieBoard& board, Direction direction) {
    EXPECT_TRUE(board.press(direction));
    int steps = 1;
    while (board.tick()) ++steps;
    return steps;
}

PieBoard table() { return PieBoard(Game15::kDefaultNumbers, Game15::kDefaultPresses); }

// The worked answer, pie numbers from 0: a pick pair, then presses.
struct AnswerStep {
    int a, b;
    Direction direction;
};
const std::vector<AnswerStep> kAnswer = {
    {3, 0, Direction::Up}, {3, 0, Direction::Down}, {2, 4, Direction::Up}, {2, 4, Direction::Down},
    {4, 3, Direction::Up}, {2, 0, Direction::Down}, {2, 0, Direction::Up}, {1, 2, Direction::Up},
};

// Breadth first over presses: the fewest that win from `start`, or -1 within `limit`. Picks are free, so every pie
// is picked once first: from then on a pie counts as in range exactly when its number is.
int fewestPressesToWin(const PieBoard& start, int limit) {
    PieBoard judged = start;
    for (int pie : {2, 3, 4, 0, 1}) judged.select(pie);
    std::vector<PieBoard> level{judged};
    std::map<std::pair<PieBoard::Numbers, int>, bool> seen;
    for (int presses = 1; presses <= limit; ++presses) {
        std::vector<PieBoard> next;
        for (const PieBoard& board : level)
            for (int a = 0; a < PieBoard::kPies; ++a)
                for (int b = a + 1; b < PieBoard::kPies; ++b)
                    for (Direction direction : {Direction::Up, Direction::Down}) {
                        PieBoard after = board;
                        pick(after, a, b);
                        if (!after.press(direction)) continue;
                        while (after.tick()) {
                        }
                        if (after.status() == Status::Won) return presses;
                        if (after.status() != Status::Idle) continue;
                        int finished = 0;
                        for (int pie = 0; pie < PieBoard::kPies; ++pie) finished |= after.isFinished(pie) << pie;
                        if (seen.emplace(std::make_pair(after.numbers(), finished), true).second) next.push_back(after);
                    }
        level.swap(next);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(PieBoard, Start_PiesOneAndTwoPicked_BothButtonsFree_NothingInRangeYet) {
    PieBoard board(PieBoard::Numbers{23, 50, 0, 21, 25}, 9);   // even numbers that are in range, or past the ends
    EXPECT_EQ(board.older(), 0);
    EXPECT_EQ(board.newer(), 1);
    EXPECT_TRUE(board.canPress(Direction::Up));
    EXPECT_TRUE(board.canPress(Direction::Down));
    for (int pie = 0; pie < PieBoard::kPies; ++pie) EXPECT_FALSE(board.isFinished(pie)) << pie;
    EXPECT_EQ(board.status(), Status::Idle);
}

TEST(PieBoard, APick_LetsTheOlderGo_AndJudgesOnlyThePickedPair) {
    PieBoard board(PieBoard::Numbers{23, 24, 22, 30, 21}, 9);
    // Pie 0, in range from the start, is let go by the first pick before any judgement included it.
    ASSERT_TRUE(board.select(2));
    EXPECT_EQ(board.older(), 1);
    EXPECT_EQ(board.newer(), 2);
    EXPECT_FALSE(board.isSelected(0));
    EXPECT_FALSE(board.isFinished(0));
    EXPECT_TRUE(board.isFinished(1));
    EXPECT_TRUE(board.isFinished(2));
    EXPECT_FALSE(board.isFinished(4)) << "never picked, never judged";
    // A picked pie is refused, and so is a pie off the table; picks cost nothing.
    EXPECT_FALSE(board.select(2));
    EXPECT_FALSE(board.select(1));
    EXPECT_FALSE(board.select(5));
    EXPECT_FALSE(board.select(-1));
    EXPECT_TRUE(board.select(3));
    EXPECT_FALSE(board.isFinished(3));
    EXPECT_EQ(board.pressesLeft(), 9);
}

TEST(PieBoard, ButtonsFollowThePickedPair_TheFirstRuleThatFitsDecides) {
    struct Case {
        int a, b;
        bool up, down;
    } cases[] = {
        {49, 30, false, true}, {49, 1, false, true}, {49, -3, false, true}, {60, 20, false, true},
        {48, 1, true, false},  {30, 1, true, false}, {0, 20, true, false},  {48, 2, true, true},
        {20, 30, true, true},
    };
    for (const Case& c : cases) {
        PieBoard board(PieBoard::Numbers{c.a, c.b, 22, 22, 22}, 9);
        ASSERT_TRUE(board.select(2));   // judged with pie 1 and 2; pick pie 0 back to judge 1 and 0
        ASSERT_TRUE(board.select(0));
        ASSERT_TRUE(board.select(1));   // pair (0, 1) again
        EXPECT_EQ(board.canPress(Direction::Up), c.up) << c.a << " and " << c.b;
        EXPECT_EQ(board.canPress(Direction::Down), c.down) << c.a << " and " << c.b;
        EXPECT_EQ(board.press(Direction::Up), c.up);
    }
}

TEST(PieBoard, FullMovements_UpEightStepsDownThirteen_AndEachPressCostsOne) {
    PieBoard board = table();
    EXPECT_EQ(move(board, Direction::Up), PieBoard::kUpSteps);
    EXPECT_EQ(board.number(0), 41);
    EXPECT_EQ(board.number(1), 24);
    EXPECT_EQ(board.pressesLeft(), 8);
    EXPECT_EQ(move(board, Direction::Down), PieBoard::kDownSteps);
    EXPECT_EQ(board.number(0), 28);
    EXPECT_EQ(board.number(1), 11);
    EXPECT_EQ(board.pressesLeft(), 7);
    EXPECT_EQ(board.number(2), 26) << "pies not picked stay";
}

TEST(PieBoard, MovementsStopAtTheEnds) {
    // Up with a number at 48: one step, then only Down.
    PieBoard up(PieBoard::Numbers{48, 20, 22, 22, 22}, 9);
    EXPECT_EQ(move(up, Direction::Up), 1);
    EXPECT_EQ(up.number(0), 49);
    EXPECT_EQ(up.number(1), 21);
    EXPECT_FALSE(up.canPress(Direction::Up));
    EXPECT_TRUE(up.canPress(Direction::Down));
    // Down with a number at 2: one step, then only Up...
    PieBoard down(PieBoard::Numbers{2, 30, 22, 22, 22}, 9);
    EXPECT_EQ(move(down, Direction::Down), 1);
    EXPECT_EQ(down.number(0), 1);
    EXPECT_FALSE(down.canPress(Direction::Down));
    EXPECT_TRUE(down.canPress(Direction::Up));
    // ...unless the other number is 49 or more.
    PieBoard both(PieBoard::Numbers{2, 50, 22, 22, 22}, 9);
    EXPECT_EQ(move(both, Direction::Down), 1);
    EXPECT_EQ(both.number(1), 49);
    EXPECT_TRUE(both.canPress(Direction::Down));
    EXPECT_FALSE(both.canPress(Direction::Up));
}

TEST(PieBoard, DuringAMovement_NoPickNoPress_AndNoTickWithoutOne) {
    PieBoard board = table();
    EXPECT_FALSE(board.tick());
    ASSERT_TRUE(board.press(Direction::Down));
    EXPECT_EQ(board.status(), Status::Moving);
    EXPECT_FALSE(board.canPress(Direction::Up));
    EXPECT_FALSE(board.press(Direction::Up));
    EXPECT_FALSE(board.press(Direction::None));
    EXPECT_FALSE(board.select(3));
    EXPECT_EQ(board.pressesLeft(), 8);
    EXPECT_TRUE(board.tick());
    EXPECT_EQ(board.number(0), 32);
}

TEST(PieBoard, TheLastPress_Loses_EvenWithEveryPieInRange) {
    // Every pie reaches 21..25 with the one press left: the press spends it, and that loses.
    PieBoard board(PieBoard::Numbers{15, 14, 22, 23, 21}, 1);
    pick(board, 2, 3);
    pick(board, 4, 0);
    pick(board, 0, 1);
    move(board, Direction::Up);
    for (int pie = 0; pie < PieBoard::kPies; ++pie) EXPECT_TRUE(board.isFinished(pie)) << pie;
    EXPECT_EQ(board.pressesLeft(), 0);
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_FALSE(board.press(Direction::Down)) << "nothing after the end";
    EXPECT_FALSE(board.select(3));
    // The same movement with a press to spare wins.
    PieBoard spare(PieBoard::Numbers{15, 14, 22, 23, 21}, 2);
    pick(spare, 2, 3);
    pick(spare, 4, 0);
    pick(spare, 0, 1);
    move(spare, Direction::Up);
    EXPECT_EQ(spare.status(), Status::Won);
    EXPECT_EQ(spare.pressesLeft(), 1);
    EXPECT_FALSE(spare.press(Direction::Down));
}

TEST(PieBoard, TheWorkedAnswer_WinsWithEveryMovementAtFullLength_AndSevenPressesIsTheFewest) {
    PieBoard board = table();
    for (size_t i = 0; i < kAnswer.size(); ++i) {
        const AnswerStep& step = kAnswer[i];
        pick(board, step.a, step.b);
        const int steps = move(board, step.direction);
        EXPECT_EQ(steps, step.direction == Direction::Up ? PieBoard::kUpSteps : PieBoard::kDownSteps) << "press " << i;
        EXPECT_EQ(board.status(), i + 1 < kAnswer.size() ? Status::Idle : Status::Won) << "press " << i;
    }
    EXPECT_EQ(board.numbers(), (PieBoard::Numbers{23, 24, 24, 22, 23}));
    EXPECT_EQ(board.pressesLeft(), 1);
    // Seven presses is the fewest: the nine the table gives leave the best answer two to spare.
    EXPECT_EQ(fewestPressesToWin(table(), 7), 7);
}

// ---------------------------------------------------------------------------------------------------------------
// The level

class Game15Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
        game = open<Game15>(23);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->pies().size(), 5u);
    }
    void pickPie(int pie) { play("press g15_bt_pie" + std::to_string(pie) + "\nwait 0.1\n"); }
    Item15* pie(int i) const { return game->pies()[size_t(i - 1)].get(); }

    Game15* game = nullptr;
};

TEST_F(Game15Test, Start_TheLayoutsTable_PiesOneAndTwoPicked_EveryPieOutOfRange) {
    EXPECT_EQ(game->board().numbers(), Game15::kDefaultNumbers) << "the layout gives the table the answer is for";
    EXPECT_EQ(game->board().pressesLeft(), 9);
    EXPECT_EQ(game->counter()->getLabel()->getString(), "9");
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pie(i)->getTag(), i);
        EXPECT_EQ(pie(i)->getTextInSide()->getString(), std::to_string(Game15::kDefaultNumbers[size_t(i - 1)]));
        EXPECT_TRUE(pie(i)->outOfRangeLook()->isVisible());
        EXPECT_FALSE(pie(i)->inRangeLook()->isVisible());
        EXPECT_EQ(pie(i)->selectedLook()->isVisible(), i <= 2);
        EXPECT_EQ(pie(i)->getPosition(), pie(i)->getButtonInSide()->getPosition());
    }
    // Available buttons are the ones that are not bright.
    EXPECT_FALSE(game->upButton()->isBright());
    EXPECT_FALSE(game->downButton()->isBright());
    EXPECT_EQ(game->man()->getPosition(), ferry::Vec2(1000, 235));
}

TEST_F(Game15Test, APress_StepsEveryHalfSecond_AndTakesNoPickOrPressMeanwhile) {
    pickPie(4);   // picked: 2, 4
    EXPECT_EQ(count("move pie=4"), 1);
    EXPECT_TRUE(pie(3)->outOfRangeLook()->isVisible());
    EXPECT_FALSE(pie(1)->selectedLook()->isVisible());
    play("press g15_bt_up\nwait 0.45\n");
    EXPECT_EQ(count("move dir=up left=8"), 1);
    EXPECT_EQ(game->counter()->getLabel()->getString(), "8") << "the press is paid at once";
    EXPECT_TRUE(game->upButton()->isBright());
    EXPECT_TRUE(game->downButton()->isBright());
    EXPECT_EQ(pie(2)->getTextInSide()->getString(), "16");
    play("wait 0.1\n");
    EXPECT_EQ(pie(2)->getTextInSide()->getString(), "17");
    EXPECT_EQ(pie(4)->getTextInSide()->getString(), "20");
    // Mid-movement: a pick and both buttons are refused.
    play("press g15_bt_pie5\npress g15_bt_down\npress g15_bt_up\nwait 3.0\n");
    EXPECT_EQ(count("move"), 2);
    EXPECT_EQ(count("pies"), 0);
    play("wait 0.5\n");   // the eighth step, 4 s after the press
    EXPECT_EQ(count("pies numbers=33,24,26,27,20 left=8"), 1);
    EXPECT_FALSE(game->upButton()->isBright());
    // Pie 2 ended in range and shows it once let go.
    pickPie(1);
    pickPie(5);
    EXPECT_TRUE(pie(2)->inRangeLook()->isVisible());
    EXPECT_FALSE(pie(2)->outOfRangeLook()->isVisible());
    EXPECT_EQ(game->board().pressesLeft(), 8) << "picks are free";
}

TEST_F(Game15Test, ThePressesRunOut_Loses) {
    for (int press = 0; press < 9; ++press) play(press % 2 == 0 ? "press g15_bt_up\nwait 4.1\n" : "press g15_bt_down\nwait 6.6\n");
    EXPECT_EQ(count("move dir="), 9);
    EXPECT_EQ(count("loss level=23"), 1);
    EXPECT_EQ(count("win"), 0);
    EXPECT_EQ(game->counter()->getLabel()->getString(), "0");
    play("press g15_bt_down\nwait 7\n");
    pickPie(3);
    EXPECT_EQ(count("move"), 9) << "nothing after the end";
}

TEST_F(Game15Test, TheWorkedAnswerPressed_Wins_AndTheBakerWalksToTheTable) {
    for (const AnswerStep& step : kAnswer) {
        for (int taps = 0; taps < 3 && !(game->board().isSelected(step.a) && game->board().isSelected(step.b)); ++taps)
            pickPie((game->board().isSelected(step.a) ? step.b : step.a) + 1);
        play(step.direction == Direction::Up ? "press g15_bt_up\nwait 4.1\n" : "press g15_bt_down\nwait 6.6\n");
    }
    EXPECT_EQ(count("win level=23"), 1);
    EXPECT_EQ(count("loss"), 0);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(pie(i)->inRangeLook()->isVisible()) << i;
        EXPECT_FALSE(pie(i)->selectedLook()->isVisible()) << i;
    }
    EXPECT_TRUE(game->man()->getChildByTag(Game15::kEffectTag)->isVisible());
    play("wait 0.6\n");
    EXPECT_EQ(game->man()->getPosition(), ferry::Vec2(280, 235));
    pickPie(1);
    EXPECT_FALSE(pie(1)->selectedLook()->isVisible()) << "no pick after the win";
}

}  // namespace
