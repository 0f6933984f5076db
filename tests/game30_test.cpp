// The egg colour code: the scoring on its own (a table with repeats on either side, empty slots and the
// over-count of colour pegs), the board's rows and countdown, then the level played by taps with a fixed seed:
// the code typed from the level's state wins, ten wrong rows and the countdown lose, the refused taps and Go
// presses, and through the program the code read from one run and typed in the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "framework/CounterPlaque.h"
#include "puzzles/deduction/Game30.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Row = EggCodeBoard::Row;
using Status = EggCodeBoard::Status;

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(EggCodeBoard, Score_ExactThenColourPegs_WithRepeatsAndEmptySlots) {
    // Braces fill pegs as exact first, then colour. The why text goes into the scoped trace, so a
    // failing row is told by its reason rather than by its index.
    struct Case {
        Row secret, guess;
        EggPegs pegs;
        const char* why;
    };
    // A hidden egg matched in place is used up, but one left free answers any number of guess
    // slots. With 1,2,2,2 hidden and 2,1,1,1 guessed, nothing is in place; the lone 1 answers
    // three slots and a 2 answers the first, giving 0 and 4. With 1,1,2,3 hidden and 1,1,1,1
    // guessed, both hidden 1s are spent in place, so the other two slots earn nothing.
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {4, 0}, "the code itself"},
        {{1, 2, 3, 4}, {4, 3, 2, 1}, {0, 4}, "every colour in another slot"},
        {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0}, "no colour of the code"},
        {{1, 2, 3, 4}, {1, 5, 5, 2}, {1, 1}, "one in place, one elsewhere"},
        {{1, 2, 3, 4}, {5, 1, 1, 6}, {0, 2}, "one hidden egg answers two guess slots"},
        {{1, 2, 2, 2}, {2, 1, 1, 1}, {0, 4}, "a lone hidden colour answers three guess slots"},
        {{1, 1, 2, 3}, {1, 1, 1, 1}, {2, 0}, "the repeats in place use up both hidden ones"},
        {{1, 1, 2, 3}, {2, 1, 1, 1}, {1, 3}, "the free hidden 1 answers both other 1s"},
        {{7, 7, 7, 7}, {7, 0, 0, 0}, {1, 0}, "empty slots earn nothing"},
        {{7, 7, 7, 7}, {0, 0, 0, 0}, {0, 0}, "an empty row"},
        {{5, 5, 9, 9}, {9, 9, 5, 5}, {0, 4}, "repeats on both sides, all swapped"},
        {{3, 4, 5, 6}, {6, 0, 3, 0}, {0, 2}, "colours among empty slots"},
        {{9, 1, 9, 1}, {9, 9, 9, 9}, {2, 0}, "hidden 9s matched in place are not counted again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const EggPegs pegs = EggCodeBoard::score(c.secret, c.guess);
        EXPECT_EQ(pegs.exact, c.pegs.exact);
        EXPECT_EQ(pegs.colour, c.pegs.colour);
        // The over-count is on the hidden side only. A guess slot earns one peg at most, so the
        // two sorts together still fit in a row of four.
        EXPECT_LE(pegs.exact + pegs.colour, EggCodeBoard::kSlots);
    }
}

TEST(EggCodeBoard, PaletteFillsTheFirstEmptySlot_ASlotTapEmptiesIt_AFullRowTakesNoMore) {
    // place() returns the slot it filled, or -1 when it refuses; clear() returns true only if the
    // slot held an egg. Slots run from 0 to 3, so 4 and -1 are refused just like an empty slot.
    EggCodeBoard board({1, 2, 3, 4});
    EXPECT_EQ(board.place(6), 0);
    EXPECT_EQ(board.place(6), 1);
    EXPECT_EQ(board.place(2), 2);
    EXPECT_TRUE(board.clear(1));
    EXPECT_FALSE(board.clear(1)) << "already empty";
    EXPECT_FALSE(board.clear(4));
    EXPECT_FALSE(board.clear(-1));
    EXPECT_EQ(board.place(9), 1) << "the emptied slot is the first empty one again";
    EXPECT_EQ(board.place(3), 3);
    EXPECT_EQ(board.row(0), (Row{6, 9, 2, 3}));
    // The copy holds the whole state, so comparing it after the refused calls shows that nothing
    // else moved either, not just the row.
    const EggCodeBoard full = board;
    EXPECT_EQ(board.place(1), -1);
    EXPECT_EQ(board.place(0), -1);
    EXPECT_EQ(board.place(10), -1);
    EXPECT_EQ(board, full);
}

TEST(EggCodeBoard, EveryGoUsesARow_TheEmptyOneToo_TenWithoutTheCodeLose) {
    EggCodeBoard board({8, 8, 1, 2});
    ASSERT_EQ(board.submit(), (EggPegs{0, 0})) << "an empty row is scored, with no pegs";
    EXPECT_EQ(board.currentRow(), 1);
    // This single 8 stays in slot 0 of row 1, which the first pass of the loop submits. Against
    // 8,8,1,2 it is one egg in place and three empty slots, hence the 1 and 0 expected below.
    EXPECT_EQ(board.place(8), 0) << "the next row fills now";
    // Row 0 is already spent, so nine more submissions follow. The status is checked before each
    // one, so the loss may come with the tenth and no sooner.
    for (int row = 1; row < EggCodeBoard::kRows; ++row) {
        ASSERT_EQ(board.status(), Status::Playing);
        ASSERT_TRUE(board.submit().has_value());
    }
    EXPECT_EQ(board.pegs(1), (EggPegs{1, 0}));
    // After the last row the index stands one past the end, so it must not be used to look up a
    // row once the board is lost.
    EXPECT_EQ(board.currentRow(), EggCodeBoard::kRows);
    EXPECT_EQ(board.status(), Status::Lost);
    const EggCodeBoard lost = board;
    EXPECT_FALSE(board.submit().has_value());
    EXPECT_EQ(board.place(1), -1);
    EXPECT_FALSE(board.tick());
    EXPECT_EQ(board, lost);
}

TEST(EggCodeBoard, TheCodeOnTheLastRowWins_AndAWonBoardTakesNothingMore) {
    EggCodeBoard board({4, 4, 4, 4});
    // Nine empty rows leave only the last one. The winning row then also uses up the board, and
    // the code must count as a win before the lack of rows counts as a loss.
    for (int row = 0; row + 1 < EggCodeBoard::kRows; ++row) ASSERT_TRUE(board.submit().has_value());
    for (int i = 0; i < EggCodeBoard::kSlots; ++i) board.place(4);
    ASSERT_EQ(board.submit(), (EggPegs{4, 0}));
    EXPECT_EQ(board.status(), Status::Won);
    const EggCodeBoard won = board;
    EXPECT_FALSE(board.tick());
    EXPECT_FALSE(board.submit().has_value());
    EXPECT_EQ(board, won);
}

TEST(EggCodeBoard, CountdownLosesAtZero_AndAWinInTheLastSecondStopsIt) {
    EggCodeBoard board({1, 2, 3, 4});
    // Starting at 1 makes this one tick fewer than the full countdown, which leaves exactly one
    // second.
    for (int second = 1; second < EggCodeBoard::kStartSeconds; ++second) ASSERT_TRUE(board.tick());
    EXPECT_EQ(board.secondsLeft(), 1);
    // The copy splits the game at its last second: this one types the code and keeps its second,
    // while the original ticks on to zero.
    EggCodeBoard last = board;
    for (int colour : {1, 2, 3, 4}) last.place(colour);
    ASSERT_EQ(last.submit(), (EggPegs{4, 0}));
    EXPECT_FALSE(last.tick());
    EXPECT_EQ(last.secondsLeft(), 1);

    // The tick that reaches zero still returns true, because it did count down. Only a board that
    // is already won or lost answers false.
    ASSERT_TRUE(board.tick());
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_EQ(board.place(1), -1);
    EXPECT_FALSE(board.submit().has_value());
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played in-process

// A row typed as a player does: each colour's palette egg, then Go. Waits outlast the 0.25 s lock.
std::string rowScript(const Row& colours) {
    // A 0 types nothing, and eggs always go to the first empty slot, so zeros belong at the end:
    // 1,0,2,0 would arrive as 1,2,0,0. An all-zero row is just a press of Go. The current row must
    // be empty beforehand.
    std::string script;
    for (int colour : colours)
        if (colour) script += "tap-tag " + std::to_string(colour) + "\nwait 0.3\n";
    return script + "press " + Game30::kGoName + "\nwait 0.3\n";
}

// Ten tags are set aside per row, so row 1, slot 1 is kSlotTag + 11 and four slots never run into
// the next row.
std::string slotTag(int row, int slot) { return std::to_string(Game30::kSlotTag + 10 * row + slot); }

// A guess that shares no colour with the code.
Row wrongRow(const Row& secret) {
    Row guess{};
    // The colour does not move on after a slot is filled, so all four slots get the same one: a
    // code of 1,2,5,5 gives 3,3,3,3. A code has at most four different colours, so the search ends
    // at 5 or earlier.
    int colour = 1;
    for (int& slot : guess) {
        while (std::find(secret.begin(), secret.end(), colour) != secret.end()) ++colour;
        slot = colour;
    }
    return guess;
}

// Nothing is opened in SetUp, unlike a fixture with a fixed level: each test picks its seed first
// and opens the level itself.
class Game30Test : public testsupport::PuzzleTest {
protected:
    // The seed has to be set before the level opens, since the code is already drawn when open()
    // returns. Callers check the result for null before using it.
    Game30* openWithSeed(uint64_t seed) {
        Common::getInstance()->seedRandom(seed);
        game = open<Game30>(35);
        return game;
    }
    // True only for a complete reveal: one invisible egg or one cover still in view is enough to
    // make it false.
    bool secretShown() const {
        for (const auto& egg : game->secretRow()->getEggs())
            if (!egg->isVisible()) return false;
        for (ferry::Sprite* cover : game->secretCovers())
            if (cover->isVisible()) return false;
        return true;
    }
    // Every slot's picture agrees with the board.
    void expectPicturesShowTheBoard() {
        // An empty slot is compared too: the board holds 0 there and the picture must report type
        // 0.
        for (int row = 0; row < EggCodeBoard::kRows; ++row)
            for (int slot = 0; slot < EggCodeBoard::kSlots; ++slot)
                EXPECT_EQ(game->rows()[size_t(row)]->egg(slot)->getTypeEgg(), game->board().row(row)[size_t(slot)])
                    << "row " << row << ", slot " << slot;
    }

    // Null until openWithSeed(), then the level opened last. Whatever is needed from an earlier
    // level has to be copied out before the next is opened.
    Game30* game = nullptr;
};

TEST_F(Game30Test, Opens_WithASeededHiddenCode_NoAnswerToSell_AndItsOwnGoUnderTheFirstColumn) {
    ASSERT_NE(openWithSeed(3), nullptr);
    const Row secret = game->board().secret();
    for (int slot = 0; slot < EggCodeBoard::kSlots; ++slot) {
        EXPECT_GE(secret[size_t(slot)], 1);
        EXPECT_LE(secret[size_t(slot)], EggCodeBoard::kColours);
        // The hidden row carries its true colours from the start, so only visibility keeps the
        // code from the player.
        EXPECT_EQ(game->secretRow()->egg(slot)->getTypeEgg(), secret[size_t(slot)]);
    }
    EXPECT_FALSE(secretShown());
    EXPECT_EQ(count("secret "), 0) << "nothing tells the code while it is hidden";
    play("wait 1\n");
    EXPECT_FALSE(ferry::ui::Helper::seekNodeByName(game, "BT_DapAn")->isVisible());
    EXPECT_FALSE(ferry::ui::Helper::seekNodeByName(game, "BT_Go")->isVisible());
    EXPECT_TRUE(game->getGuideSteps().empty());
    EXPECT_TRUE(game->goButton()->isVisible());
    EXPECT_FLOAT_EQ(game->goButton()->getPositionX(), game->rows()[0]->getPositionX());
    EXPECT_TRUE(game->rows()[0]->hasFocus());
    EXPECT_FALSE(game->rows()[1]->hasFocus());
    // rowScript() relies on this: it taps a colour by using the colour number as the tag.
    for (int colour = 1; colour <= EggCodeBoard::kColours; ++colour) EXPECT_EQ(game->paletteEgg(colour)->getTag(), colour);

    game->removeFromParent();
    EXPECT_EQ(openWithSeed(3)->board().secret(), secret) << "the same seed hides the same code";
    int differ = 0;
    // Two seeds may happen to draw the same code, so one difference among the four is enough.
    for (uint64_t seed : {4u, 5u, 6u, 7u}) differ += openWithSeed(seed)->board().secret() != secret;
    EXPECT_GT(differ, 0);
}

TEST_F(Game30Test, TheCodeTypedOnRowThree_Wins_AfterTheHighlightAndGoMoveOn_ThenGoHidesAndTheCodeShows) {
    ASSERT_NE(openWithSeed(11), nullptr);
    const Row secret = game->board().secret();
    // A wrong row, an empty one and another wrong one use up rows 0 to 2, so the code goes into
    // row 3.
    play("wait 1\n" + rowScript(wrongRow(secret)) + rowScript({}) + rowScript(wrongRow(secret)));
    ASSERT_EQ(game->board().currentRow(), 3);
    EXPECT_FALSE(game->isFinished());
    play(rowScript(secret));
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("win level=35"), 1);
    EXPECT_EQ(count("loss "), 0);
    // The winning Go moves on like any other: the highlight, the Go button and the current check
    // row all stand at index 4, although nothing more can be typed there.
    EXPECT_TRUE(game->rows()[4]->hasFocus());
    EXPECT_FALSE(game->rows()[3]->hasFocus());
    EXPECT_FLOAT_EQ(game->goButton()->getPositionX(), game->rows()[4]->getPositionX());
    EXPECT_EQ(game->currentCheck(), game->checkRows()[4].get());
    EXPECT_FALSE(game->goButton()->isVisible());
    EXPECT_TRUE(secretShown());
    EXPECT_EQ(game->checkRows()[3]->countOf(G30CheckEgg::kExact), 4);
    EXPECT_EQ(count("pegs row=3 exact=4 colour=0"), 1);
    std::string colours;
    for (int colour : secret) colours += (colours.empty() ? "" : ",") + std::to_string(colour);
    EXPECT_EQ(count("secret colours=" + colours), 1);
    expectPicturesShowTheBoard();

    // Over: taps, Go and the countdown change nothing more.
    const EggCodeBoard won = game->board();
    play("tap-tag 1\nwait 0.3\npress BT_Go\nwait 3\n");
    EXPECT_EQ(game->board(), won);
    // Four eggs in each of the two wrong rows, none in the empty one and four for the code make
    // 12. The tap after the win would have been the thirteenth.
    EXPECT_EQ(count("move "), 12);
}

TEST_F(Game30Test, TenRowsWithoutTheCode_Lose_AndShowTheCode_EveryRowWithItsPegs) {
    ASSERT_NE(openWithSeed(21), nullptr);
    const Row secret = game->board().secret();
    // Row 0 holds the code turned round by one slot: every colour is there, in place only where it repeats.
    const Row turned{secret[1], secret[2], secret[3], secret[0]};
    // This needs a code that is not four of one colour, or the turned row would be the code itself
    // and win at once. The fixed seed keeps that settled from run to run.
    std::string script = "wait 1\n" + rowScript(turned);
    for (int row = 1; row < EggCodeBoard::kRows; ++row) script += rowScript(wrongRow(secret));
    play(script);
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("loss level=35"), 1);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(count("pegs "), EggCodeBoard::kRows);
    EXPECT_TRUE(secretShown());
    EXPECT_FALSE(game->goButton()->isVisible());
    EXPECT_TRUE(game->rows()[9]->hasFocus()) << "the last row keeps the highlight";
    const EggPegs first = EggCodeBoard::score(secret, turned);
    // The sum is 4 whatever the repeats, since both rows hold the same eggs: a code of 1,1,2,3
    // turned to 1,2,3,1 has one in place and three elsewhere.
    EXPECT_EQ(first.exact + first.colour, 4);
    EXPECT_EQ(game->checkRows()[0]->countOf(G30CheckEgg::kExact), first.exact);
    EXPECT_EQ(game->checkRows()[0]->countOf(G30CheckEgg::kColour), first.colour);
    for (int row = 1; row < EggCodeBoard::kRows; ++row)
        EXPECT_EQ(game->checkRows()[size_t(row)]->countOf(G30CheckEgg::kBlank), 4) << "row " << row;
    expectPicturesShowTheBoard();
}

TEST_F(Game30Test, CountdownAt0_Loses_AndShowsTheCode) {
    ASSERT_NE(openWithSeed(5), nullptr);
    play("wait 1\ntap-tag 3\nwait 0.3\n");
    // The waits add up to 1.3 s here, to 268.8 s at the next reading and to 269.3 s at the last,
    // so the label drops by one at each whole second: 268, 1, 0.
    EXPECT_EQ(game->timePanel()->getLabel()->getString(), "268");
    play("wait 267.5\n");
    EXPECT_EQ(game->timePanel()->getLabel()->getString(), "1");
    EXPECT_FALSE(game->isFinished());
    EXPECT_FALSE(secretShown());
    play("wait 0.5\n");
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->timePanel()->getLabel()->getString(), "0");
    EXPECT_EQ(count("loss level=35"), 1);
    EXPECT_TRUE(secretShown());
    EXPECT_EQ(count("secret colours="), 1);
    // Typed in time this row would win, so the absence of both a win and any pegs shows that the
    // lost level ignores taps and Go.
    play(rowScript(game->board().secret()) + "wait 2\n");
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(count("pegs "), 0);
}

TEST_F(Game30Test, RefusedTaps_EarlierRowsTheHiddenRowAFullRow_AndTapsOrGoWithinTheLock) {
    ASSERT_NE(openWithSeed(8), nullptr);
    play("wait 1\n" + rowScript({1, 2, 0, 0}));   // an incomplete row is scored too, and uses up row 0
    ASSERT_EQ(game->board().currentRow(), 1);
    const Row row0 = game->board().row(0);

    // A slot of the scored row, and the hidden row's slots, take no tap.
    play("tap-tag " + slotTag(0, 0) + "\nwait 0.3\n");
    for (int slot = 0; slot < EggCodeBoard::kSlots; ++slot)
        play("tap-tag " + std::to_string(Game30::kSecretTag + slot) + "\nwait 0.3\n");
    EXPECT_EQ(game->board().row(0), row0);
    EXPECT_EQ(game->board().row(1), (Row{}));
    // Both moves are the palette taps of row 0; a refused tap is not reported as a move.
    EXPECT_EQ(count("move "), 2);
    EXPECT_FALSE(secretShown());

    // A fifth palette tap on a full row changes nothing; a tap on its own slot gives the egg back.
    play("tap-tag 4\nwait 0.3\ntap-tag 5\nwait 0.3\ntap-tag 6\nwait 0.3\ntap-tag 7\nwait 0.3\ntap-tag 8\nwait 0.3\n");
    EXPECT_EQ(game->board().row(1), (Row{4, 5, 6, 7}));
    play("tap-tag " + slotTag(1, 1) + "\nwait 0.3\n");
    // Emptying a slot leaves a gap and does not shift the eggs after it, so the 9 tapped next
    // lands between the 4 and the 6.
    EXPECT_EQ(game->board().row(1), (Row{4, 0, 6, 7}));

    // Within 0.25 s of an accepted tap, a second tap and Go are ignored.
    play("tap-tag 9\nwait 0.1\ntap-tag 3\nwait 0.05\npress g30_btgoup\nwait 0.3\n");
    EXPECT_EQ(game->board().row(1), (Row{4, 9, 6, 7}));
    EXPECT_EQ(game->board().currentRow(), 1);
    // Within 0.25 s of a Go, a second Go is ignored: only row 1 is scored.
    play("press g30_btgoup\nwait 0.1\npress g30_btgoup\nwait 0.3\n");
    EXPECT_EQ(game->board().currentRow(), 2);
    // One Go for row 0 and one for row 1: the presses refused by the lock are not reported.
    EXPECT_EQ(count("go"), 2);
    EXPECT_EQ(count("pegs "), 2);
    expectPicturesShowTheBoard();
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program, as an outside check plays it

// The code shown at the end of one run (ten empty rows), typed under the same seed in the next.
TEST(Game30Program, CodeShownAtTheLoss_TypedUnderTheSameSeed_Wins) {
    std::string emptyRows = "wait 1\n";
    for (int row = 0; row < EggCodeBoard::kRows; ++row) emptyRows += "press g30_btgoup\nwait 0.3\n";
    testsupport::ProgramRun first = testsupport::runProgram("--seed 17 --level 35", emptyRows);
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_GE(testsupport::timeOf(first.out, "loss level=35"), 0) << first.out;
    const size_t at = first.out.find(" secret colours=");
    ASSERT_NE(at, std::string::npos) << first.out;
    // 16 is the length of the searched text, including its leading space, so the list runs from
    // just after the equals sign to the end of that line.
    const std::string list = first.out.substr(at + 16, first.out.find('\n', at) - at - 16);
    Row secret{};
    ASSERT_EQ(std::sscanf(list.c_str(), "%d,%d,%d,%d", &secret[0], &secret[1], &secret[2], &secret[3]), 4) << list;

    // A separate run shares nothing with the first but the seed, so the code must come out the
    // same for the typed row to win.
    testsupport::ProgramRun r = testsupport::runProgram("--seed 17 --level 35", "wait 1\n" + rowScript(secret));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_GE(testsupport::timeOf(r.out, "win level=35 score="), 0) << r.out;
    // A missing secret line would give npos, the largest position, and so fail this comparison as
    // well.
    EXPECT_LT(r.out.find(" secret colours=" + list), r.out.find(" win level=35")) << "the code shows as the win does\n" << r.out;
    EXPECT_GE(testsupport::timeOf(r.out, "pegs row=0 exact=4 colour=0"), 0) << r.out;
}

TEST(Game30Program, PlayAnswer_Refused_NoReplayNoCoins) {
    // The fresh data directory keeps earlier saved state out of the run, and 2>&1 puts error
    // output into r.out, where the refusal is looked for.
    testsupport::ProgramRun r = testsupport::runCommand(std::string(BRINMOOR_BINARY) +
                                                        " --headless --events --data-dir \"$(mktemp -d)\" --play-answer 35 2>&1");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("level 35 has no worked answer"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("replay-open"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" coins "), std::string::npos) << r.out;
}

}  // namespace
