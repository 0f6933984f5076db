// The number line: the board's rules on their own (which pairs clear, what a line takes with it, when the board is
// stuck, the countdown), every layout cleared to the end, then the level played by drags with fixed seeds: the
// logged layout, lines that clear or not, a bend, the win, the loss of a stuck board and of the countdown, and
// once through the program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/Label.h"
#include "puzzles/boards/Game35.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Board = NumberLineBoard;
using Status = NumberLineBoard::Status;

// Boxes are numbered up the columns, nine to a column: (2, 3) is 2 * 9 + 3 = 21, (2, 4) is 22 and
// (3, 3) is 30. The tests speak in columns and rows, and index() turns them into what the board's
// calls take.
struct Cell {
    int col, row;
    int index() const { return Board::indexOf(col, row); }
};
using Line = std::pair<Cell, Cell>;

// A clearing of each layout to the last box, found by a search over the boards.
const std::vector<Line> kClearings[Board::kLayoutCount] = {
    {{{0, 2}, {8, 2}}, {{1, 3}, {8, 3}}, {{0, 7}, {7, 7}}, {{0, 0}, {7, 0}}, {{1, 6}, {7, 6}}, {{0, 1}, {0, 8}},
     {{8, 0}, {8, 6}}, {{3, 1}, {7, 1}}, {{4, 5}, {7, 5}}, {{4, 4}, {7, 4}}, {{2, 1}, {2, 8}}, {{1, 8}, {7, 8}},
     {{1, 1}, {1, 5}}, {{8, 7}, {8, 8}}, {{3, 4}, {3, 5}}},
    {{{0, 7}, {0, 8}}, {{0, 0}, {1, 0}}, {{0, 3}, {0, 5}}, {{0, 6}, {6, 6}}, {{5, 2}, {7, 2}}, {{7, 6}, {7, 8}},
     {{8, 6}, {8, 8}}, {{6, 7}, {6, 8}}, {{2, 8}, {3, 8}}, {{3, 1}, {3, 7}}, {{4, 8}, {5, 8}}, {{4, 1}, {8, 1}},
     {{8, 0}, {8, 5}}, {{6, 0}, {6, 5}}, {{2, 0}, {2, 7}}, {{0, 1}, {0, 2}}, {{3, 0}, {5, 0}}, {{4, 3}, {5, 3}},
     {{7, 0}, {7, 5}}, {{1, 1}, {1, 8}}, {{4, 2}, {4, 7}}, {{5, 4}, {5, 7}}},
    {{{7, 0}, {7, 8}}, {{3, 1}, {3, 8}}, {{5, 2}, {5, 8}}, {{8, 0}, {8, 5}}, {{0, 2}, {0, 6}}, {{4, 2}, {4, 5}},
     {{0, 0}, {3, 0}}, {{8, 6}, {8, 8}}, {{6, 6}, {6, 8}}, {{4, 0}, {6, 0}}, {{1, 5}, {6, 5}}, {{1, 3}, {6, 3}},
     {{6, 1}, {6, 4}}, {{2, 8}, {4, 8}}, {{2, 7}, {4, 7}}, {{2, 6}, {4, 6}}, {{1, 4}, {1, 6}}, {{1, 2}, {2, 2}},
     {{2, 1}, {2, 4}}, {{0, 1}, {5, 1}}, {{0, 8}, {1, 8}}, {{0, 7}, {1, 7}}},
    {{{1, 2}, {1, 8}}, {{3, 4}, {3, 5}}, {{5, 7}, {8, 7}}, {{2, 3}, {2, 7}}, {{2, 1}, {2, 2}}, {{3, 6}, {3, 8}},
     {{0, 8}, {6, 8}}, {{0, 4}, {0, 7}}, {{0, 1}, {0, 3}}, {{1, 1}, {3, 1}}, {{5, 1}, {5, 6}}, {{7, 1}, {7, 8}},
     {{3, 3}, {6, 3}}, {{6, 1}, {6, 6}}, {{3, 0}, {3, 2}}, {{4, 0}, {4, 7}}, {{8, 1}, {8, 8}}, {{0, 0}, {8, 0}}},
};
// Layouts are numbered from 0 and named from A, so D is 3. It indexes kClearings as well as
// Board::ofLayout.
constexpr int kLayoutD = 3;
// Layout D played into a dead end: sixteen boxes stay on, no two of one number in a row or column.
const std::vector<Line> kStuckD = {{{0, 1}, {8, 1}}, {{0, 3}, {8, 3}}, {{0, 0}, {8, 0}}, {{0, 5}, {7, 5}},
                                   {{1, 8}, {8, 8}}, {{1, 4}, {8, 4}}, {{0, 4}, {0, 8}}, {{3, 2}, {6, 2}},
                                   {{5, 6}, {6, 6}}, {{5, 7}, {8, 7}}};

// Gives the indices as an ordered set, so the boxes a line switched off can be compared without
// regard to the direction it was drawn in.
std::set<int> onBoxes(const Board& board) {
    std::set<int> on;
    for (int index = 0; index < Board::kCount; ++index)
        if (board.isOn(index)) on.insert(index);
    return on;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(NumberLineBoard, LayoutsReadAsDrawn_RowEightOnTop_AAndBAreTenAndEleven_AndTheDrawSplitsZeroToHundred) {
    // One box of one layout and the number it must hold.
    struct Case {
        int layout;
        Cell cell;
        int value;
    };
    // The corners of layout A show which way the table is read. Upside down, (0, 8) would give the
    // 4 that stands at (0, 0); with columns and rows swapped, it would give the 10 of (8, 0). The
    // other boxes are mostly 10s and 11s, which are written as letters.
    const Case cases[] = {
        {0, {0, 8}, 1}, {0, {8, 8}, 4}, {0, {4, 0}, 11}, {0, {8, 0}, 10}, {0, {5, 6}, 10}, {0, {6, 6}, 11},
        {1, {0, 0}, 9}, {1, {3, 2}, 11}, {1, {8, 1}, 11}, {1, {2, 4}, 10},
        {2, {2, 4}, 11}, {2, {7, 5}, 10}, {2, {8, 8}, 6}, {2, {8, 0}, 5},
        {3, {7, 6}, 10}, {3, {8, 2}, 10}, {3, {3, 0}, 9}, {3, {0, 8}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " column " + std::to_string(c.cell.col) + " row " +
                     std::to_string(c.cell.row));
        EXPECT_EQ(Board::ofLayout(c.layout).value(c.cell.index()), c.value);
    }
    // What holds for a fresh board of each layout: all 81 boxes on, the full countdown, still in
    // play, and no number outside 1 to 11.
    for (int layout = 0; layout < Board::kLayoutCount; ++layout) {
        Board board = Board::ofLayout(layout);
        EXPECT_EQ(board.onCount(), Board::kCount);
        EXPECT_EQ(board.secondsLeft(), Board::kStartSeconds);
        EXPECT_EQ(board.status(), Status::Playing);
        for (int index = 0; index < Board::kCount; ++index) {
            EXPECT_GE(board.value(index), 1);
            EXPECT_LE(board.value(index), 11);
        }
    }
    EXPECT_EQ(Board::ofLayout(7), Board::ofLayout(0)) << "an unknown layout falls back to A";

    // The draw runs from 0 to 100 with both ends included, which is 101 values and does not split
    // evenly by four: 25 + 25 + 25 + 26. The tally is indexed by the result itself, so
    // layoutOfDraw must stay within 0 to 3 here.
    int drawsOf[Board::kLayoutCount] = {};
    for (int draw = 0; draw <= 100; ++draw) ++drawsOf[Board::layoutOfDraw(draw)];
    EXPECT_EQ(drawsOf[0], 25);
    EXPECT_EQ(drawsOf[1], 25);
    EXPECT_EQ(drawsOf[2], 25);
    EXPECT_EQ(drawsOf[3], 26);
}

TEST(NumberLineBoard, LineCellsRunFromEndToEnd_OnlyAlongARowOrAColumn) {
    // Takes cells and hands back indices, so the expected lists show the steps: 1 within a column,
    // 9 along a row.
    auto cells = [](Cell a, Cell b) { return Board::lineCells(a.index(), b.index()); };
    // The list starts at the first box given, so the same line drawn backwards comes out reversed
    // and is not sorted.
    EXPECT_EQ(cells({2, 3}, {2, 6}), (std::vector<int>{21, 22, 23, 24}));
    EXPECT_EQ(cells({2, 6}, {2, 3}), (std::vector<int>{24, 23, 22, 21}));
    // Along row 4 each step to the right adds a whole column: 4, 13, 22, 31.
    EXPECT_EQ(cells({0, 4}, {3, 4}), (std::vector<int>{4, 13, 22, 31}));
    EXPECT_EQ(cells({8, 0}, {7, 0}), (std::vector<int>{72, 63}));
    EXPECT_TRUE(cells({2, 3}, {3, 4}).empty()) << "a diagonal";
    EXPECT_TRUE(cells({2, 3}, {4, 4}).empty());
    EXPECT_TRUE(cells({5, 5}, {5, 5}).empty()) << "one box is no line";
    // An end off the board gives an empty line. The last box is 80, so 81 is the first index past
    // it, even though 80 and 81 look like neighbours.
    EXPECT_TRUE(Board::lineCells(-1, 3).empty());
    EXPECT_TRUE(Board::lineCells(80, 81).empty());
}

TEST(NumberLineBoard, ALineClearsWhenItsEndsAreOnAndEqual_TakingEveryBoxBetween) {
    // Layout A: row 8 reads 1 2 3 4 5 5 6 2 4, column 0 from the bottom 4 1 9 4 7 2 7 3 1.
    struct Case {
        const char* what;
        std::vector<Line> before;   // cleared first
        Line line;
        // The answer expected of both canClear and apply.
        bool clears;
        std::vector<Cell> off;      // the boxes the line switches off
    };
    // The off lists name only boxes that this line itself switches off. For the 4s at (3, 8) and
    // (8, 8), the 5s at columns 4 and 5 went with the earlier line, so just columns 3, 6, 7 and 8
    // are expected.
    const Case cases[] = {
        {"two equal neighbours", {}, {{4, 8}, {5, 8}}, true, {{4, 8}, {5, 8}}},
        {"equal ends across other numbers", {}, {{1, 8}, {7, 8}}, true,
         {{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}}},
        {"drawn the other way", {}, {{7, 8}, {1, 8}}, true,
         {{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}}},
        {"along a column", {}, {{0, 0}, {0, 3}}, true, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"across boxes already off", {{{4, 8}, {5, 8}}}, {{3, 8}, {8, 8}}, true,
         {{3, 8}, {6, 8}, {7, 8}, {8, 8}}},
        {"ends that differ", {}, {{0, 8}, {1, 8}}, false, {}},
        {"equal ends on a diagonal", {}, {{0, 0}, {1, 1}}, false, {}},   // 4 and 4
        // Row 1 holds 1s at columns 0, 3 and 7: once 0 to 3 is off, the 1 at 3 no longer ends a line.
        {"a start already off with a far end that matches", {{{0, 1}, {3, 1}}}, {{3, 1}, {7, 1}}, false, {}},
        {"a far end already off", {{{0, 1}, {3, 1}}}, {{7, 1}, {3, 1}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board board = Board::ofLayout(0);
        // A setup line that failed to clear would make the case test a different board, so it ends
        // the test.
        for (const Line& l : c.before) ASSERT_TRUE(board.apply(l.first.index(), l.second.index()));
        // Taken after the setup lines, so boxes they switched off are not counted as this line's
        // doing.
        const std::set<int> onBefore = onBoxes(board);
        // canClear has to be asked first: once apply has cleared the line its ends are off, and
        // the answer would be false.
        EXPECT_EQ(board.canClear(c.line.first.index(), c.line.second.index()), c.clears);
        EXPECT_EQ(board.apply(c.line.first.index(), c.line.second.index()), c.clears);
        // The boxes that were on before and are off now. For a refused line this must be empty,
        // which shows that apply changed no box when it returned false.
        std::set<int> switchedOff;
        for (int index : onBefore)
            if (!board.isOn(index)) switchedOff.insert(index);
        std::set<int> expected;
        for (Cell cell : c.off) expected.insert(cell.index());
        EXPECT_EQ(switchedOff, expected);
    }
}

TEST(NumberLineBoard, EveryLayoutCanBeClearedToTheLastBox_WonOnlyThen_ThenTakesNothingMore) {
    for (int layout = 0; layout < Board::kLayoutCount; ++layout) {
        SCOPED_TRACE(std::string("layout ") + Board::layoutName(layout));
        Board board = Board::ofLayout(layout);
        // The lines are played in the listed order, and the status is checked before each one, so
        // a win or a loss that comes before the last line fails here.
        for (const Line& l : kClearings[layout]) {
            ASSERT_EQ(board.status(), Status::Playing);
            ASSERT_TRUE(board.apply(l.first.index(), l.second.index()))
                << l.first.col << "," << l.first.row << " to " << l.second.col << "," << l.second.row;
        }
        EXPECT_EQ(board.onCount(), 0);
        EXPECT_EQ(board.status(), Status::Won);
        // A copy to compare with: tick must return false and also leave the finished board as it
        // was.
        Board won = board;
        EXPECT_FALSE(board.tick());
        EXPECT_EQ(board, won);
    }
}

TEST(NumberLineBoard, NoPairLeftInARowOrColumn_IsLost_EvenWithEqualNumbersElsewhere) {
    Board board = Board::ofLayout(kLayoutD);
    // Checking for Playing before each of the ten lines pins the loss to the last one. No tick is
    // made in this test, so the countdown cannot be what ends the board.
    for (size_t i = 0; i < kStuckD.size(); ++i) {
        ASSERT_EQ(board.status(), Status::Playing) << "before line " << i;
        ASSERT_TRUE(board.apply(kStuckD[i].first.index(), kStuckD[i].second.index())) << "line " << i;
    }
    // The ten lines switch off 65 of the 81 boxes. Left on are five in row 2, one in row 5, six in
    // row 6 and four in row 7, which makes 16.
    EXPECT_EQ(board.onCount(), 16);
    EXPECT_FALSE(board.hasPair());
    EXPECT_EQ(board.status(), Status::Lost);
    // Two 9s are still on, at (4, 6) and (7, 2): equal, but in no common row or column.
    EXPECT_TRUE(board.isOn(Cell{4, 6}.index()) && board.isOn(Cell{7, 2}.index()));
    EXPECT_EQ(board.value(Cell{4, 6}.index()), 9);
    EXPECT_EQ(board.value(Cell{7, 2}.index()), 9);
    Board lost = board;
    // This line has two reasons to be refused: the board is already lost, and its ends share
    // neither row nor column.
    EXPECT_FALSE(board.apply(Cell{4, 6}.index(), Cell{7, 2}.index()));
    EXPECT_FALSE(board.tick());
    EXPECT_EQ(board, lost);
}

TEST(NumberLineBoard, CountdownEndsInALoss_ALineInTheLastSecondStillCounts) {
    Board board = Board::ofLayout(1);
    // Starting at 1, the loop ticks once less than kStartSeconds, which leaves exactly one second
    // on the clock.
    for (int second = 1; second < Board::kStartSeconds; ++second) ASSERT_TRUE(board.tick());
    EXPECT_EQ(board.secondsLeft(), 1);
    // The first line of layout B's clearing, so its ends are known to match.
    ASSERT_TRUE(board.apply(Cell{0, 7}.index(), Cell{0, 8}.index()));
    // The tick that reaches zero still returns true, because it took a second off. The loss shows
    // in the status, and only the next tick returns false.
    ASSERT_TRUE(board.tick());
    EXPECT_EQ(board.secondsLeft(), 0);
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_FALSE(board.tick());
    // The second line of layout B's clearing, which would clear on a board still in play after the
    // line above. Its refusal therefore comes from the loss and not from the numbers.
    EXPECT_FALSE(board.apply(Cell{0, 0}.index(), Cell{1, 0}.index()));
    EXPECT_EQ(board.secondsLeft(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played in-process

std::string at(Cell cell) {
    // The script text for a box's centre, "x y", cut to whole numbers.
    ferry::Vec2 p = Game35::boxCentre(cell.col, cell.row);
    return std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
}

// A drag from one box to another along its row or column, through every box between.
std::string dragOf(Cell from, Cell to) {
    // For (0, 1) to (3, 1) this writes a down on (0, 1), moves to (1, 1), (2, 1) and (3, 1), an up
    // on (3, 1) and a short wait. With equal ends there are no moves, and the drag is a tap.
    std::string script = "down " + at(from) + "\n";
    // Each difference of comparisons gives the direction as 1, 0 or -1.
    const int dc = (to.col > from.col) - (to.col < from.col), dr = (to.row > from.row) - (to.row < from.row);
    // The ends must share a row or a column. The loop stops only when it lands on the far box, and
    // from (0, 0) towards (1, 2) it would step to (1, 1), then (2, 2), and never meet it.
    for (Cell c = from; c.col != to.col || c.row != to.row;) {
        c = {c.col + dc, c.row + dr};
        // One move for each box on the way, since the level drops a line that skips a box.
        script += "move " + at(c) + "\n";
    }
    return script + "up " + at(to) + "\nwait 0.1\n";
}

// Joins the drags in the order given. The lists here are played as sequences, so that order must
// be kept.
std::string dragsOf(const std::vector<Line>& lines) {
    std::string script;
    for (const Line& l : lines) script += dragOf(l.first, l.second);
    return script;
}

// Opens the level on a chosen layout by finding a seed that draws it, and compares what the boxes
// show with the board.
class Game35Test : public testsupport::PuzzleTest {
protected:
    // The first seed from 1 on that draws the layout.
    static uint64_t seedFor(int layout) {
        // Repeats the draw that picks the layout, straight after seeding. This matches the level
        // only as long as the layout is the first number it draws, with the same range. The search
        // leaves the shared generator seeded and one draw on.
        for (uint64_t seed = 1; seed < 1000; ++seed) {
            Common::getInstance()->seedRandom(seed);
            if (Board::layoutOfDraw(Common::getInstance()->ZOrandom(0, 100)) == layout) return seed;
        }
        // Seeds are tried from 1, so 0 is free to mean that none was found.
        return 0;
    }
    Game35* openLayout(int layout) {
        const uint64_t seed = seedFor(layout);
        if (seed == 0) return nullptr;
        // The search has already used a number from this seed, so the generator is seeded again.
        // Without this the level would start from the second draw and could get another layout.
        Common::getInstance()->seedRandom(seed);
        // The class is numbered 35 but the level opens as 36, which is why the events and the
        // program's arguments below say level 36.
        return open<Game35>(36);
    }
    // Every box's picture agrees with the board.
    void expectPicturesShowTheBoard(const Game35* game) {
        for (int index = 0; index < Board::kCount; ++index) {
            G35_BOX* box = game->box(index);
            // A fatal check in a helper leaves only the helper; the calling test runs on.
            ASSERT_NE(box, nullptr);
            const bool on = game->board().isOn(index);
            EXPECT_EQ(box->getIsOn(), on) << "box " << index;
            EXPECT_EQ(box->valueLabel()->isVisible(), on) << "box " << index;
            // The cover is the opposite of the number: exactly one of the two is visible on a box.
            EXPECT_EQ(box->offCover()->isVisible(), !on) << "box " << index;
            // No box may be selected, so call this only when no line is being drawn, such as after
            // the finger is up.
            EXPECT_FALSE(box->isSelected()) << "box " << index;
        }
    }
};

TEST_F(Game35Test, EachLayoutIsDrawnBySomeSeed_LoggedOnce_AndTheBoxesShowItsNumbers) {
    for (int layout = 0; layout < Board::kLayoutCount; ++layout) {
        SCOPED_TRACE(std::string("layout ") + Board::layoutName(layout));
        // The events gather over the whole test, so they are cleared for each layout to let the
        // count below be exactly one.
        events.clear();
        Game35* game = openLayout(layout);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->layout(), layout);
        EXPECT_EQ(game->board(), Board::ofLayout(layout));
        EXPECT_EQ(count(std::string("layout name=") + Board::layoutName(layout)), 1);
        expectPicturesShowTheBoard(game);
        // The bottom left corner, the centre and the top right corner, then two boxes that bring
        // in the letters: (4, 0) holds 11 in layout A and (8, 2) holds 10 in layout D.
        for (int index : {0, 40, 80, Cell{4, 0}.index(), Cell{8, 2}.index()}) {
            const int value = game->board().value(index);
            // The two numbers above 9 are shown as a single letter.
            const std::string text = value == 10 ? "a" : value == 11 ? "b" : std::to_string(value);
            EXPECT_EQ(game->box(index)->valueLabel()->getString(), text);
            EXPECT_EQ(game->box(index)->getTag(), Game35::kBoxTag + index);
        }
        game->removeFromParent();
    }
}

TEST_F(Game35Test, DragBetweenEqualEnds_Clears_WhileOtherLinesOnlyLoseTheirSelection) {
    Game35* game = openLayout(0);
    ASSERT_NE(game, nullptr);
    // Down on the first 5 of row 8 and onto its neighbour: both boxes are selected while the finger is down.
    play("down " + at({4, 8}) + "\nmove " + at({5, 8}) + "\n");
    // The script ended without an up, so the finger is still down and the line can be looked at
    // half drawn. The next play goes on with the same touch.
    ASSERT_EQ(game->line().size(), 2u);
    EXPECT_TRUE(game->box(Cell{4, 8}.index())->isSelected());
    EXPECT_TRUE(game->box(Cell{5, 8}.index())->isSelected());
    play("up " + at({5, 8}) + "\nwait 0.1\n");
    EXPECT_FALSE(game->board().isOn(Cell{4, 8}.index()));
    EXPECT_FALSE(game->board().isOn(Cell{5, 8}.index()));
    EXPECT_EQ(count("move from=4,8 to=5,8"), 1);
    expectPicturesShowTheBoard(game);

    // A line of row 1 from 1 to 1 clears. Then ends that differ (1 and 3) clear nothing, nor does a line between
    // the 1 it left off and the 1 still on at (7, 1), drawn either way.
    play(dragOf({0, 1}, {3, 1}));
    EXPECT_EQ(count("move from=0,1 to=3,1"), 1);
    // Taken after the two lines that cleared, so the three refused drags can be checked against it
    // together.
    const Board before = game->board();
    play(dragOf({0, 8}, {2, 8}) + dragOf({3, 1}, {7, 1}) + dragOf({7, 1}, {3, 1}));
    EXPECT_EQ(game->board(), before);
    expectPicturesShowTheBoard(game);
    // Still the two lines that cleared: a refused drag logs no move.
    EXPECT_EQ(count("move "), 2);

    // A line across boxes already off and other numbers: the 4 at (3, 8) to the 4 at (8, 8).
    play(dragOf({3, 8}, {8, 8}));
    // Columns 4 and 5 were off before this line, and the rest went with it. The 3 at (2, 8), just
    // outside its end, must stay on.
    for (int col = 3; col <= 8; ++col) EXPECT_FALSE(game->board().isOn(Cell{col, 8}.index())) << col;
    EXPECT_TRUE(game->board().isOn(Cell{2, 8}.index()));
    expectPicturesShowTheBoard(game);
    EXPECT_EQ(count("move from=3,8 to=8,8"), 1);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game35Test, ABentOrBrokenLine_DropsItsSelection_AndClearsNothing) {
    Game35* game = openLayout(0);
    ASSERT_NE(game, nullptr);
    // None of the cases may change the board, so one copy serves them all, and each starts from
    // the same boxes.
    const Board start = game->board();
    struct Case {
        const char* what;
        std::string moves;   // after a down on (0, 1), a 1 whose row holds 1s at (3, 1) and (7, 1)
        Cell release;
    };
    // Each case starts on the 1 at (0, 1) and lets go on the 1 at (3, 1), a pair that clears when
    // drawn straight. Only the path can be the reason that nothing clears.
    const Case cases[] = {
        // Along row 1, then up at (2, 1): the bend drops the line; going on to the 1 at (3, 1) adds nothing.
        {"a bend", "move " + at({1, 1}) + "\nmove " + at({2, 1}) + "\nmove " + at({2, 2}) + "\nmove " + at({3, 2}) +
                       "\nmove " + at({3, 1}) + "\n",
         {3, 1}},
        // A box skipped: straight from (0, 1) to (2, 1) and on to (3, 1).
        {"a skipped box", "move " + at({2, 1}) + "\nmove " + at({3, 1}) + "\n", {3, 1}},
        // A step back along the line.
        {"a step back", "move " + at({1, 1}) + "\nmove " + at({2, 1}) + "\nmove " + at({1, 1}) + "\nmove " +
                            at({2, 1}) + "\nmove " + at({3, 1}) + "\n",
         {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play("down " + at({0, 1}) + "\n" + c.moves);
        // Checked before the up: the line is dropped while the finger is still moving, and coming
        // back to a matching box does not start it again.
        EXPECT_TRUE(game->line().empty());
        for (int index = 0; index < Board::kCount; ++index) EXPECT_FALSE(game->box(index)->isSelected()) << index;
        play("up " + at(c.release) + "\nwait 0.1\n");
        EXPECT_EQ(game->board(), start);
        expectPicturesShowTheBoard(game);
    }
    // The same line drawn straight clears.
    play(dragOf({0, 1}, {3, 1}));
    EXPECT_EQ(count("move from=0,1 to=3,1"), 1);
    // Counting all moves, not just this one, shows that the three dropped lines logged none.
    EXPECT_EQ(count("move "), 1);
    // A tap is a line of one box: nothing.
    const Board after = game->board();
    play("tap " + at({5, 5}) + "\nwait 0.1\n");
    EXPECT_EQ(game->board(), after);
    expectPicturesShowTheBoard(game);
}

TEST_F(Game35Test, EveryLayoutDraggedClear_Wins_AndTheCountdownStops_ThenDragsDoNothing) {
    for (int layout = 0; layout < Board::kLayoutCount; ++layout) {
        SCOPED_TRACE(std::string("layout ") + Board::layoutName(layout));
        events.clear();
        Game35* game = openLayout(layout);
        ASSERT_NE(game, nullptr);
        // The wait lets the countdown run for a second before the first drag.
        play("wait 1\n" + dragsOf(kClearings[layout]));
        ASSERT_TRUE(game->isFinished());
        EXPECT_EQ(game->board().onCount(), 0);
        EXPECT_EQ(count("win level=36"), 1);
        // One logged move for each line in the list, so no drag was refused or counted twice.
        EXPECT_EQ(count("move from="), int(kClearings[layout].size()));
        EXPECT_FALSE(game->countdownPanel()->isVisible());
        expectPicturesShowTheBoard(game);
        const int secondsAtWin = game->board().secondsLeft();
        // A countdown still running would lose three seconds here, and the seconds are compared
        // with those at the win.
        play("wait 3\n" + dragOf({0, 0}, {0, 8}));
        EXPECT_EQ(game->board().secondsLeft(), secondsAtWin);
        EXPECT_EQ(count("loss "), 0);
        game->removeFromParent();
    }
}

TEST_F(Game35Test, AStuckBoard_IsLostOnTheLineThatLeavesNoPair) {
    Game35* game = openLayout(kLayoutD);
    ASSERT_NE(game, nullptr);
    // The last line is held back, so the level can be seen still in play just before the line that
    // ends it.
    std::vector<Line> allButLast(kStuckD.begin(), kStuckD.end() - 1);
    play(dragsOf(allButLast));
    EXPECT_FALSE(game->isFinished());
    EXPECT_EQ(count("loss "), 0);
    play(dragOf(kStuckD.back().first, kStuckD.back().second));
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("loss level=36"), 1);
    EXPECT_FALSE(game->countdownPanel()->isVisible());
    expectPicturesShowTheBoard(game);
    const Board lost = game->board();
    // The first drag has equal ends and so is a tap. All three boxes touched are among the 16
    // still on, so the input does land on live boxes of the lost board.
    play("wait 2\n" + dragOf({0, 2}, {0, 2}) + dragOf({8, 5}, {8, 6}));
    EXPECT_EQ(game->board(), lost);
    EXPECT_EQ(count("win "), 0);
}

TEST_F(Game35Test, CountdownShowsTheSecondsLeft_AndAtZeroTheLossShows) {
    Game35* game = openLayout(2);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->timeLabel()->getString(), "300");
    // After 299.5 seconds 299 whole seconds are gone and the label reads 1. The 0.6 that follows
    // brings the total to 300.1, past the last tick.
    play("wait 299.5\n");
    EXPECT_EQ(game->timeLabel()->getString(), "1");
    EXPECT_FALSE(game->isFinished());
    play("wait 0.6\n");
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->timeLabel()->getString(), "0");
    EXPECT_EQ(count("loss level=36"), 1);
    // The first line of layout C's clearing would clear on a board in play, so the full count and
    // the absence of moves show that the loss blocks it.
    play(dragOf(kClearings[2][0].first, kClearings[2][0].second));
    EXPECT_EQ(game->board().onCount(), Board::kCount);
    EXPECT_EQ(count("move "), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program, as an outside check plays it: the layout read from one run, cleared in the next.

TEST(Game35Program, LoggedLayoutDraggedClear_WinsUnderTheSameSeed) {
    // A short run, needed only for the layout it logs.
    testsupport::ProgramRun first = testsupport::runProgram("--seed 11 --level 36 --seconds 1");
    ASSERT_EQ(first.status, 0) << first.out;
    size_t found = first.out.find(" layout name=");
    ASSERT_NE(found, std::string::npos) << first.out;
    // The searched text is 13 characters long with its leading space, so the layout's letter comes
    // right after it: A gives 0, D gives 3.
    const int layout = first.out[found + 13] - 'A';
    // Both bounds must hold before the number is used to pick a clearing, or the lookup would read
    // outside the array.
    ASSERT_GE(layout, 0);
    ASSERT_LT(layout, Board::kLayoutCount);

    // The same seed and level as the first run, so the layout read there is the one these drags
    // are meant for.
    testsupport::ProgramRun r =
        testsupport::runProgram("--seed 11 --level 36", "wait 1\n" + dragsOf(kClearings[layout]) + "wait 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // A time of zero or more means the event was logged, and a negative one that it was not: a win
    // must be there and a loss must not.
    EXPECT_GE(testsupport::timeOf(r.out, "win level=36 score="), 0) << r.out;
    EXPECT_LT(testsupport::timeOf(r.out, "loss "), 0) << r.out;
}

}  // namespace
