// The knights swap: the board's rules on their own (confirmed by a small breadth-first solver), and the level
// played by taps: selection and markers, a swap that is not the worked answer, the budget running out, and the
// three guards a careless level lacks (no moves after the end, no second tap during a move, markers from the
// horse's own cell).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/platform/UserDefault.h"
#include "engine/runner/Runner.h"
#include "engine/text/Label.h"
#include "engine/ui/CheckBox.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "puzzles/boards/Game10.h"
#include "tests/support/PuzzleTest.h"

using namespace ferry;
using Status = KnightsBoard::Status;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// A breadth-first solver over the board's positions: the shortest swap, move by move. It meets the swap at depth
// 16, long before the budget could refuse a move on its way.

std::vector<KnightsMove> shortestSwap() {
    using Cells = std::array<int, 9>;
    struct Seen {
        Cells parent;
        KnightsMove move;
    };
    KnightsBoard start;
    std::map<Cells, Seen> seen{{start.cells(), {start.cells(), {}}}};
    std::queue<KnightsBoard> frontier;
    frontier.push(start);
    while (!frontier.empty()) {
        KnightsBoard board = frontier.front();
        frontier.pop();
        if (board.isSwapped()) {
            std::vector<KnightsMove> path;
            for (Cells at = board.cells(); at != start.cells(); at = seen[at].parent) path.insert(path.begin(), seen[at].move);
            return path;
        }
        for (int from = 0; from < 9; ++from) {
            for (KnightsCell to : board.targets(KnightsCell::fromIndex(from))) {
                KnightsBoard next = board;
                KnightsMove move{KnightsCell::fromIndex(from), to};
                if (board.at(move.from) == KnightsBoard::kEmpty || !next.apply(move)) continue;
                if (seen.emplace(next.cells(), Seen{board.cells(), move}).second) frontier.push(next);
            }
        }
    }
    return {};
}

// One horse shuttling between (0, 0) and (1, 2): moves that never win.
KnightsMove shuttle(int i) {
    KnightsCell corner{0, 0}, side{1, 2};
    return i % 2 == 0 ? KnightsMove{corner, side} : KnightsMove{side, corner};
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(KnightsBoard, StartsWithBrownLeftBlackRightAndTheFullBudget) {
    KnightsBoard board;
    EXPECT_EQ(board.cells(), (std::array<int, 9>{1, 0, 2, 0, 0, 0, 1, 0, 2}));
    EXPECT_EQ(board.movesLeft(), 25);
    EXPECT_EQ(board.status(), Status::Playing);
}

TEST(KnightsBoard, HorsesJumpOnlyLikeKnightsOntoEmptyCellsOfTheBoard) {
    KnightsBoard board;
    struct Case {
        KnightsCell from, to;
        bool legal;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0}, {1, 2}, true, "one up, two across"},
        {{0, 0}, {2, 1}, true, "two up, one across"},
        {{0, 0}, {2, 2}, false, "diagonal"},
        {{0, 0}, {0, 1}, false, "a step"},
        {{0, 0}, {2, 0}, false, "a step of two, onto a horse"},
        {{2, 2}, {0, 1}, true, "downwards"},
        {{0, 2}, {2, 1}, true, "black too"},
        {{0, 2}, {1, 0}, true, "across to the left"},
        {{0, 1}, {2, 0}, false, "a knight's move onto a horse"},
        {{0, 2}, {1, 4}, false, "off the board"},
        {{1, 1}, {-1, 2}, false, "off the board below"},
        {{1, 0}, {0, 2}, false, "from an empty cell"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board.isLegal({c.from, c.to}), c.legal) << c.why;
        KnightsBoard copy = board;
        EXPECT_EQ(copy.apply({c.from, c.to}), c.legal) << c.why;
        if (!c.legal) {
            EXPECT_EQ(copy, board) << c.why << ": a refused move changes nothing";
        }
    }
}

TEST(KnightsBoard, TargetsAreTheKnightCellsThatAreFree) {
    KnightsBoard board;
    EXPECT_EQ(board.targets({0, 0}), (std::vector<KnightsCell>{{1, 2}, {2, 1}}));
    EXPECT_EQ(board.targets({2, 2}), (std::vector<KnightsCell>{{0, 1}, {1, 0}}));
    EXPECT_TRUE(board.targets({1, 1}).empty()) << "no knight's move leaves the centre of a 3 x 3 board";
    EXPECT_TRUE(board.targets({0, 1}).empty()) << "both targets of (0, 1) are the top corners, occupied";
}

TEST(KnightsBoard, TwentyFifthMoveThatDoesNotWin_Loses_AndNothingMovesAfter) {
    KnightsBoard board;
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(board.apply(shuttle(i))) << "move " << i + 1;
    EXPECT_EQ(board.status(), Status::Playing);
    EXPECT_EQ(board.movesLeft(), 1);
    ASSERT_TRUE(board.apply(shuttle(24)));
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_EQ(board.movesLeft(), 0);
    KnightsBoard lost = board;
    EXPECT_FALSE(board.apply(shuttle(25)));
    EXPECT_EQ(board, lost);
}

TEST(KnightsBoard, ShortestSwapTakesSixteenMoves_WithinTheBudget) {
    std::vector<KnightsMove> path = shortestSwap();
    ASSERT_EQ(path.size(), 16u);
    EXPECT_LE(path.size(), size_t(KnightsBoard::kBudget));
}

TEST(KnightsBoard, WorkedAnswerIsAShortestSwap_WinningWithTenMovesLeft) {
    KnightsBoard board;
    for (size_t i = 0; i < Game10::kWorkedAnswer.size(); ++i) {
        ASSERT_EQ(board.status(), Status::Playing) << "won early, before move " << i + 1;
        ASSERT_TRUE(board.apply(Game10::kWorkedAnswer[i])) << "move " << i + 1 << " is not legal";
    }
    EXPECT_EQ(board.status(), Status::Won);
    EXPECT_EQ(board.movesLeft(), 10) << "the winning move does not use up the budget";
    EXPECT_EQ(Game10::kWorkedAnswer.size(), shortestSwap().size());
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by taps

class Game10Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        // A returning buyer sees no answer hint, whose bubble would take taps over the board's left column.
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
        game = open<Game10>(12);
        ASSERT_NE(game, nullptr);
    }

    Vec2 centre(KnightsCell cell) const { return game->indexToPosition(cell.row, cell.col); }
    void tapCell(KnightsCell cell) { tap(centre(cell).x, centre(cell).y); }
    // A tap on the horse, a tap on its target, and the 0.25 s run to the new cell.
    void play(const KnightsMove& move) {
        tapCell(move.from);
        tapCell(move.to);
        stepSeconds(0.3);
    }
    // The cells where the markers are shown, in marker order.
    std::vector<KnightsCell> markedCells() const {
        std::vector<KnightsCell> out;
        for (int i = 0; i < 2; ++i)
            if (game->marker(i)->isVisible()) out.push_back(game->positionToIndex(game->marker(i)->getPosition()));
        return out;
    }
    // Every horse stands on the centre of a cell that the board gives to its colour, and no cell has two.
    void expectPicturesMatchTheBoard() const {
        std::array<int, 9> drawn{};
        for (int h = 0; h < 4; ++h) {
            Vec2 at = game->horse(h)->getPosition();
            KnightsCell cell = game->positionToIndex(at);
            ASSERT_TRUE(cell.onBoard());
            EXPECT_EQ(at, centre(cell)) << "horse " << h << " is between cells";
            drawn[size_t(cell.index())] = h / 2 + 1;
        }
        EXPECT_EQ(drawn, game->board().cells());
    }
    Game10* game = nullptr;
};

TEST_F(Game10Test, StartBoard_HorsesInTheCornersOfTheGrid_BudgetShown_NoGo) {
    // The grid the board picture draws: x 338-938, y 57-657, below the top bar.
    EXPECT_EQ(centre({0, 0}), Vec2(438, 157));
    EXPECT_EQ(centre({2, 2}), Vec2(838, 557));
    EXPECT_EQ(game->positionToIndex({938 - 1, 657 - 1}), (KnightsCell{2, 2}));
    expectPicturesMatchTheBoard();
    for (int h = 0; h < 4; ++h) {
        EXPECT_EQ(game->horse(h)->getTag(), Game10::kHorseTag + h);
        EXPECT_GT(game->horse(h)->getContentSize().width, 80) << "a finger must be able to hit a horse";
        EXPECT_LE(game->horse(h)->getContentSize().width, Game10::kCellSize);
    }
    EXPECT_TRUE(markedCells().empty());
    EXPECT_EQ(game->movesLeftLabel()->getString(), "25");
    EXPECT_FALSE(findVisibleNodeByName(scene, "BT_Go"));
}

TEST_F(Game10Test, TapHorse_SelectsItAndMarksItsTargets_TappingAnotherSwitches) {
    tapCell({0, 0});
    EXPECT_EQ(game->selectedHorse(), 0);
    EXPECT_EQ(game->horse(0)->getFileName(), "chapter10/brownhorse1.png");
    EXPECT_EQ(markedCells(), (std::vector<KnightsCell>{{1, 2}, {2, 1}}));
    EXPECT_EQ(count("sound id=3"), 1);

    tapCell({0, 0});
    EXPECT_EQ(game->selectedHorse(), 0) << "a second tap keeps the selection";
    EXPECT_EQ(markedCells(), (std::vector<KnightsCell>{{1, 2}, {2, 1}}));

    tapCell({2, 2});
    EXPECT_EQ(game->selectedHorse(), 3);
    EXPECT_EQ(game->horse(0)->getFileName(), "chapter10/brownhorse.png");
    EXPECT_EQ(game->horse(3)->getFileName(), "chapter10/blackhorse1.png");
    EXPECT_EQ(markedCells(), (std::vector<KnightsCell>{{0, 1}, {1, 0}}));

    tapCell({1, 1});
    EXPECT_EQ(markedCells().size(), 2u) << "a tap on an empty, unmarked cell is ignored";
    EXPECT_EQ(game->board(), KnightsBoard());
}

TEST_F(Game10Test, TapMarker_HorseRunsThereIn025s_MarkersHide_BudgetDropsAtTheEnd) {
    tapCell({0, 0});
    tapCell({2, 1});
    EXPECT_TRUE(markedCells().empty());
    EXPECT_EQ(game->horse(0)->getFileName(), "chapter10/brownhorse.png");
    EXPECT_EQ(game->board().at({2, 1}), KnightsBoard::kBrown);
    step(14);
    EXPECT_NE(game->horse(0)->getPosition(), centre({2, 1}));
    EXPECT_EQ(game->movesLeftLabel()->getString(), "25");
    step(1);
    EXPECT_EQ(game->horse(0)->getPosition(), centre({2, 1}));
    EXPECT_EQ(game->movesLeftLabel()->getString(), "24");
    EXPECT_EQ(count("move from=0 to=7"), 1);
    expectPicturesMatchTheBoard();
}

TEST_F(Game10Test, SixteenMoveSwapThatIsNotTheWorkedAnswer_Wins_WithTenLeft) {
    std::vector<KnightsMove> swap = shortestSwap();
    ASSERT_EQ(swap.size(), 16u);
    ASSERT_NE(std::vector<KnightsMove>(Game10::kWorkedAnswer.begin(), Game10::kWorkedAnswer.end()), swap);
    for (const KnightsMove& move : swap) play(move);
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(game->movesLeftLabel()->getString(), "10");
    EXPECT_EQ(count("win level=12"), 1);
    EXPECT_EQ(count("loss"), 0);
    expectPicturesMatchTheBoard();

    // The board is over: a tap no longer selects.
    tapCell({0, 0});
    EXPECT_TRUE(markedCells().empty());
}

TEST_F(Game10Test, TwentyFiveMovesThatDoNotWin_Lose_AndAfterTheLossNoHorseMoves) {
    for (int i = 0; i < 25; ++i) play(shuttle(i));
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("loss level=12"), 1);
    EXPECT_EQ(game->movesLeftLabel()->getString(), "0");
    KnightsBoard lost = game->board();

    // The shuttling horse stands on (1, 2); another horse still has a free target.
    tapCell({1, 2});
    tapCell({0, 0});
    tapCell({2, 2});
    tapCell({0, 1});
    stepSeconds(0.5);
    EXPECT_TRUE(markedCells().empty());
    EXPECT_EQ(game->board(), lost);
    expectPicturesMatchTheBoard();
    EXPECT_EQ(count("move"), 25);
    EXPECT_EQ(count("win"), 0);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("bestscore_12", 0), 0);
}

TEST_F(Game10Test, SecondTapWhileAHorseRuns_IsRefused_NoPhantomHorse) {
    tapCell({0, 0});
    tapCell({1, 2});
    step(2);
    // Where the other, now hidden, marker was: a legal move again from the cell the runner has just left.
    tapCell({2, 1});
    // Another horse, tapped mid-run.
    tapCell({2, 2});
    EXPECT_EQ(game->selectedHorse(), 0);
    stepSeconds(0.5);
    EXPECT_EQ(game->board().at({2, 1}), KnightsBoard::kEmpty);
    EXPECT_EQ(game->board().movesLeft(), 24);
    EXPECT_EQ(count("move"), 1);
    expectPicturesMatchTheBoard();

    // Once landed, the horse takes taps again.
    tapCell({1, 2});
    EXPECT_EQ(markedCells(), (std::vector<KnightsCell>{{0, 0}}));
}

TEST_F(Game10Test, TapOnAPartOfTheHorseInTheNextCell_MarksFromTheHorsesOwnCell) {
    // A picture wider than its cell spills into the neighbour on the right, cell (0, 1).
    game->horse(0)->setScale(1.3f);
    Vec2 spill = centre({0, 0}) + Vec2(Game10::kCellSize / 2 + 10, 0);
    ASSERT_EQ(game->positionToIndex(spill), (KnightsCell{0, 1}));
    ASSERT_EQ(game->checkTouch(spill), 0);
    tap(spill.x, spill.y);
    EXPECT_EQ(markedCells(), (std::vector<KnightsCell>{{1, 2}, {2, 1}}));
}

TEST_F(Game10Test, WorkedAnswerSteps_WinOnTheSixteenthMove_WithTenLeft) {
    const std::vector<GuideGame>& steps = game->getGuideSteps();
    ASSERT_EQ(steps.size(), 32u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_FALSE(game->isFinished()) << "finished before step " << i + 1;
        steps[i].m_action();
        stepSeconds(steps[i].m_delay);
    }
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(game->movesLeftLabel()->getString(), "10");
    EXPECT_EQ(count("move"), 16);
}

TEST_F(Game10Test, TheBoardHearsEveryTap_YetTheControlsStillHearTheirs) {
    Node* sound = findVisibleNodeByName(scene, "BT_Sound");
    ASSERT_NE(sound, nullptr);
    Vec2 at = sound->convertToWorldSpace(Vec2(sound->getContentSize().width / 2, sound->getContentSize().height / 2));
    tap(at.x, at.y);
    EXPECT_TRUE(static_cast<ui::CheckBox*>(sound)->isSelected());
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("SOUND_ON_OFF", false));
}

}  // namespace
