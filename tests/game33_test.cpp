// Sliding blocks: the board's rules on their own (a small breadth-first solver confirms the worked answer and
// that the board stays with two free cells), and the level played by drags as a player's finger makes them:
// the threshold and its order, the long drag, the refused drags, a win that is not the worked answer, the
// countdown's loss, and the two guards a careless level lacks (a cancelled touch keeps nothing selected, a drag
// begun off every block moves nothing).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "puzzles/boards/Game33.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Status = SlidingBoard::Status;
using Cells = std::array<int, SlidingBoard::kSize * SlidingBoard::kSize>;

// The board row by row from the top, as the level's start layout is written; '.' a free cell.
Cells cellsOf(const char* top, const char* second, const char* third, const char* bottom) {
    Cells cells{};
    // Rows are listed bottom first because row 0 is the board's lowest. Cell (r, c) lands at r * 4
    // + c: in the start layout the bottom row "0.45" fills indices 0 to 3, and the 3 that opens
    // the top row lands at index 12.
    const char* rows[] = {bottom, third, second, top};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cells[size_t(r * 4 + c)] = rows[r][c] == '.' ? SlidingBoard::kFree : rows[r][c] - '0';
    return cells;
}

// ---------------------------------------------------------------------------------------------------------------
// A breadth-first solver over the board's positions. The six small blocks are alike to the eye, so positions
// that differ only in which small block stands where are one; the path it returns still names real blocks.

Cells shapeKey(const SlidingBoard& board) {
    // Works on a copy and folds blocks 0 to 5 into 0. Larger numbers and negative ones stay as
    // they are, so the wide, tall and big blocks still tell positions apart.
    Cells key = board.cells();
    for (int& cell : key)
        if (cell >= 0 && cell <= 5) cell = 0;
    return key;
}

// What one full search found. An empty shortestWin means no win was reached; alwaysTwoFree starts
// true and can only be cleared.
struct Search {
    std::vector<BlockSlide> shortestWin;
    size_t positions = 0;
    bool alwaysTwoFree = true;
};

// The queue hands out positions in order of their distance from the start, so the first won board
// taken from it ends a shortest game. The search goes on after that win until the queue is empty,
// because the count of positions needs all of them.
Search solve() {
    // How a position was first reached: the key it came from and the slide that led here. The
    // start is entered as its own parent with a blank slide, which the walk back never reads
    // because it stops at the start's key.
    struct Seen {
        Cells parent;
        BlockSlide slide;
    };
    Search out;
    SlidingBoard start;
    std::map<Cells, Seen> seen{{shapeKey(start), {shapeKey(start), {}}}};
    std::map<Cells, SlidingBoard> boards{{shapeKey(start), start}};
    std::queue<SlidingBoard> frontier;
    frontier.push(start);
    while (!frontier.empty()) {
        // A copy, not a reference: pop destroys the front element, and the board is still needed
        // below.
        SlidingBoard board = frontier.front();
        frontier.pop();
        if (board.freeCount() != 2) out.alwaysTwoFree = false;
        // The empty check keeps the first win, since later ones can't be shorter. The walk runs
        // from the win back to the start, so each slide goes in at the front to leave the path in
        // playing order.
        if (board.status() == Status::Won && out.shortestWin.empty()) {
            for (Cells at = shapeKey(board); at != shapeKey(start); at = seen[at].parent)
                out.shortestWin.insert(out.shortestWin.begin(), seen[at].slide);
        }
        // Counts on the directions being consecutive numbers from left to down: 0 left, 1 right, 2
        // up, 3 down, the same order as the tables in offset().
        for (int block = 0; block < SlidingBoard::kBlockCount; ++block)
            for (int direction = G33_LEFT; direction <= G33_DOWN; ++direction) {
                // A fresh copy for each try, so every slide starts from the same position.
                SlidingBoard next = board;
                if (!next.apply({block, direction})) continue;
                // emplace adds nothing when the key is known, so each position is queued once, at
                // its shortest distance. The board queued is the very one the recorded slides lead
                // to, which is why the path can be played with real block numbers although the key
                // blurs them.
                if (seen.emplace(shapeKey(next), Seen{shapeKey(board), {block, direction}}).second) frontier.push(next);
            }
    }
    out.positions = seen.size();
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(SlidingBoard, StartsWithTheLayoutOfTheLevel_TwoFreeCells_AndTheBigBlockTopRight) {
    SlidingBoard board;
    EXPECT_EQ(board.cells(), cellsOf("3788",
                                     "2788",
                                     ".166",
                                     "0.45"));
    EXPECT_EQ(board.freeCount(), 2);
    // Row and column name a block's lower left cell, followed by width and height: from (2, 2) the
    // big block reaches (3, 3), the top right corner.
    EXPECT_EQ(board.block(SlidingBoard::kBigBlock), (SlidingBoard::Block{2, 2, 2, 2}));
    EXPECT_EQ(board.status(), Status::Playing);
    // The arguments are row, then column: the first probe is just below the board, the second just
    // right of it.
    EXPECT_EQ(board.at(-1, 0), SlidingBoard::kOffBoard);
    EXPECT_EQ(board.at(0, 4), SlidingBoard::kOffBoard);
}

TEST(SlidingBoard, ASlideNeedsEveryCellItEnters_FreeAndOnTheBoard) {
    struct Case {
        const char* before;   // slides from the start that set the board up, as block and direction digits
        BlockSlide slide;
        bool legal;
        const char* why;
    };
    // Direction digits in `before` are 0 left, 1 right, 2 up, 3 down. So "13" moves block 1 down
    // from (1, 1) to (0, 1), which leaves (1, 0) and (1, 1) as the two free cells.
    const Case cases[] = {
        {"", {1, G33_LEFT}, true, "a small block into the free cell beside it"},
        {"", {1, G33_DOWN}, true, "and below it"},
        {"", {1, G33_RIGHT}, false, "onto the wide block"},
        {"", {1, G33_UP}, false, "onto the tall block"},
        {"", {0, G33_LEFT}, false, "off the board at the left"},
        {"", {0, G33_DOWN}, false, "off the board at the bottom"},
        {"", {5, G33_RIGHT}, false, "off the board at the right"},
        {"", {3, G33_UP}, false, "off the board at the top"},
        {"", {8, G33_LEFT}, false, "the big block is held at the start"},
        {"", {8, G33_DOWN}, false, "the big block is held at the start, downwards too"},
        {"", {7, G33_DOWN}, false, "the tall block needs the cell below its lower half"},
        {"", {6, G33_LEFT}, false, "the wide block needs the cell left of its left half"},
        {"13", {6, G33_LEFT}, true, "which block 1 has left"},
        {"13", {7, G33_DOWN}, true, "and the tall block's cell below"},
        {"1360", {6, G33_LEFT}, true, "on along the row, into the cell the first slide freed"},
        {"13", {8, G33_DOWN}, false, "the big block needs both cells below it; one is the wide block's"},
        {"", {9, G33_LEFT}, false, "no block 9"},
        {"", {-1, G33_LEFT}, false, "no block -1"},
        {"", {1, 4}, false, "no direction 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SlidingBoard board;
        // Reads two characters per slide, so the digits must come in pairs. A setup slide that is
        // refused stops the test, because the case would then be tried on the wrong board.
        for (const char* p = c.before; *p; p += 2) ASSERT_TRUE(board.apply({p[0] - '0', p[1] - '0'}));
        SlidingBoard copy = board;
        // The question comes before the move on the same copy; after a successful apply it would
        // be asked about a different position.
        EXPECT_EQ(copy.canSlide(c.slide), c.legal);
        EXPECT_EQ(copy.apply(c.slide), c.legal);
        if (c.legal) {
            const SlidingBoard::Block& was = board.block(c.slide.block);
            const SlidingBoard::Block& now = copy.block(c.slide.block);
            // A slide changes either row or column by one, so the two differences add up to -1 for
            // left and down and +1 for right and up. Block 1 going left from (1, 1) to (1, 0)
            // gives 0 - 1 = -1.
            EXPECT_EQ(now.row - was.row + now.col - was.col, c.slide.direction == G33_LEFT || c.slide.direction == G33_DOWN ? -1 : 1);
            EXPECT_EQ(copy.freeCount(), 2);
        } else {
            EXPECT_EQ(copy, board) << "a refused slide changes nothing";
        }
    }
}

TEST(SlidingBoard, WorkedAnswer_IsLegalAtEveryStep_AndWinsOnlyWithItsLastSlide) {
    SlidingBoard board;
    for (size_t i = 0; i < Game33::kWorkedAnswer.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Asked before each slide, so a win that came before the last one would fail here.
        ASSERT_EQ(board.status(), Status::Playing);
        ASSERT_TRUE(board.apply(Game33::kWorkedAnswer[i]));
        EXPECT_EQ(board.freeCount(), 2);
    }
    EXPECT_EQ(board.status(), Status::Won);
    EXPECT_EQ(board.block(SlidingBoard::kBigBlock), (SlidingBoard::Block{0, 0, 2, 2}));
    SlidingBoard won = board;
    EXPECT_FALSE(board.apply({0, G33_UP})) << "a won board takes no more slides";
    EXPECT_EQ(board, won);
}

TEST(SlidingBoard, EveryReachablePositionHasTwoFreeCells_AndTheShortestWinTakes49Slides) {
    Search search = solve();
    EXPECT_TRUE(search.alwaysTwoFree);
    // Counted with the small blocks alike, and none beyond a win.
    EXPECT_EQ(search.positions, 3586u);
    ASSERT_EQ(search.shortestWin.size(), 49u);
    // No legal game can be shorter than the shortest one; a worked answer under 49 slides would
    // mean the search had missed something.
    EXPECT_LE(search.shortestWin.size(), Game33::kWorkedAnswer.size());
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by drags

class Game33Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game33>(33);
        // A fatal failure in SetUp keeps the test body from running, so the tests use game without
        // checking it.
        ASSERT_NE(game, nullptr);
    }

    // Where a block rests, on screen.
    ferry::Vec2 restOf(int block) const {
        // Uses the resting point rather than the current position, so the result is the same while
        // the picture is still sliding. It is kept in the parent's coordinates and touches are on
        // screen, hence the conversion.
        G33_BOX* box = game->box(block);
        return box->getParent()->convertToWorldSpace(box->getPrePoint());
    }
    static std::string at(const ferry::Vec2& p) {
        // Rounds to the nearest whole number, where a bare cast would cut 109.6 down to 109.
        return std::to_string(int(std::lround(p.x))) + " " + std::to_string(int(std::lround(p.y)));
    }
    static ferry::Vec2 offset(int direction, float length) {
        // Indexed by direction, which must be 0 to 3; y grows upwards.
        const float dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, 1, -1};
        return {dx[direction] * length, dy[direction] * length};
    }
    // A drag from the middle of the block, `length` in a direction, as one swipe.
    void drag(int block, int direction, float length = 130) {
        // The default 130 passes the threshold of about 110 once. After the slide the finger is
        // only some 20 past the new rest, too little for a second.
        ferry::Vec2 from = restOf(block);
        play("swipe " + at(from) + " " + at(from + offset(direction, length)) + " 0.2\nwait 0.2\n");
    }
    void expectCellsFollowTheBoard() {
        int free = 0;
        for (const auto& cell : game->posBoxes()) {
            EXPECT_EQ(cell->getIsFree(), game->board().isFree(cell->getROW(), cell->getCOL()))
                << "cell " << cell->getROW() << "," << cell->getCOL();
            free += cell->getIsFree() ? 1 : 0;
        }
        EXPECT_EQ(free, 2);
        for (int block = 0; block < SlidingBoard::kBlockCount; ++block) {
            // The centre is counted in cell sizes, with column 0 and row 0 one size in from the
            // frame's corner. The wide block at row 1, column 2 has its centre at 1 + 2 + 0.5 =
            // 3.5 across and 2 up. Dividing by 2.0f keeps the half that integer division would
            // drop.
            const SlidingBoard::Block& b = game->board().block(block);
            ferry::Vec2 centre(Game33::kCellSize * (1 + b.col + (b.width - 1) / 2.0f),
                               Game33::kCellSize * (1 + b.row + (b.height - 1) / 2.0f));
            EXPECT_EQ(game->box(block)->getCenterPoint(), centre) << "block " << block;
            EXPECT_EQ(game->box(block)->getPrePoint(), centre) << "block " << block;
        }
    }

    Game33* game = nullptr;
};

TEST_F(Game33Test, Opens_WithSixteenCellsTheGoalBottomLeft_BlocksOnTheirCells_AndTheCountdownAt200) {
    ASSERT_EQ(game->posBoxes().size(), 16u);
    // Column by column, from the bottom.
    EXPECT_EQ(game->posBoxes()[1]->getROW(), 1);
    // Index 4 is row 0 of column 1, so this list runs col * 4 + row while the board's cells run
    // row * 4 + col. An index into one does not fit the other.
    EXPECT_EQ(game->posBoxes()[4]->getCOL(), 1);
    for (const auto& cell : game->posBoxes()) {
        EXPECT_EQ(cell->getIsWin(), cell->getROW() <= 1 && cell->getCOL() <= 1);
        EXPECT_EQ(cell->getPosition(), ferry::Vec2(110 + 110 * cell->getCOL(), 110 + 110 * cell->getROW()));
    }
    expectCellsFollowTheBoard();
    for (int block = 0; block < SlidingBoard::kBlockCount; ++block)
        EXPECT_EQ(game->box(block)->getPosition(), game->box(block)->getPrePoint());
    EXPECT_EQ(game->boxFrame()->getPosition(), ferry::Vec2(810, 400));
    EXPECT_FLOAT_EQ(game->dragThreshold(), game->box(0)->getContentSize().width);
    // The threshold follows the size of the small block's picture, so it is only held near 110.
    // Drags in these tests leave room for that: 105 stays short of it and 120 or more passes it.
    EXPECT_NEAR(game->dragThreshold(), 110, 4);
    EXPECT_EQ(game->timeLabel()->getString(), "200");
    EXPECT_EQ(game->getGuideSteps().size(), 61u);
}

TEST_F(Game33Test, RefusedDrags_MoveNothing_AndOnlyABlockedSlideLetsTheBlockGo) {
    struct Case {
        const char* why;
        int block;        // where the drag begins: the middle of this block, or of the free cell (1, 0) for -1
        ferry::Vec2 by;   // how far the finger goes
        bool keepsBlock;  // still held when the finger stops
    };
    const float t = 110;
    const Case cases[] = {
        {"short of a block width to the left", 1, {-(t - 5), 0}, true},
        {"short of it downwards, towards a free cell too", 1, {0, -(t - 5)}, true},
        {"short of it both ways at once", 1, {-(t - 5), -(t - 5)}, true},
        {"towards the wide block", 1, {t + 20, 0}, false},
        {"towards the tall block", 1, {0, t + 20}, false},
        {"off the board at the left", 0, {-(t + 20), 0}, false},
        {"off the board at the bottom", 4, {0, -(t + 20)}, false},
        {"the big block, held at the start", 8, {-(t + 20), 0}, false},
        {"begun on a free cell, towards a block", -1, {t + 20, 0}, false},
    };
    // Cell (1, 0) in the frame's own coordinates: 110 + 110 * 0 across, 110 + 110 * 1 up.
    const ferry::Vec2 freeCell = game->boxFrame()->convertToWorldSpace(ferry::Vec2(110, 220));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        events.clear();
        const ferry::Vec2 from = c.block >= 0 ? restOf(c.block) : freeCell;
        const SlidingBoard before = game->board();
        // The finger stays down here so that the selection can be looked at before the release.
        // Half of the longest drag is 65, under the threshold, so only the second move can try a
        // slide.
        play("down " + at(from) + "\nmove " + at(from + c.by * 0.5f) + "\nmove " + at(from + c.by) + "\n");
        EXPECT_EQ(game->selectedBox(), c.keepsBlock ? game->box(c.block) : nullptr);
        play("up " + at(from + c.by) + "\nwait 0.2\n");
        EXPECT_EQ(game->selectedBox(), nullptr);
        EXPECT_EQ(count("move "), 0);
        EXPECT_EQ(game->board(), before);
        for (int block = 0; block < SlidingBoard::kBlockCount; ++block)
            EXPECT_EQ(game->box(block)->getPosition(), game->box(block)->getPrePoint());
    }
}

TEST_F(Game33Test, DragPastTheThreshold_SlidesOneCell_SidewaysBeforeDown_AndLogsTheMove) {
    const ferry::Vec2 from = restOf(1);
    // Past the threshold both ways: left wins over down.
    play("down " + at(from) + "\nmove " + at(from + ferry::Vec2(-120, -120)) + "\n");
    // Cells are numbered row * 4 + col: (1, 1) is 5 and (1, 0) is 4.
    EXPECT_EQ(count("move block=1 dir=left from=5 to=4"), 1);
    EXPECT_EQ(game->board().block(1).col, 0);
    EXPECT_EQ(game->selectedBox(), game->box(1)) << "a block that moved stays in the finger";
    // It slides to its new resting point in 0.15 s, with the jump sound.
    EXPECT_EQ(count("sound id=3"), 1);
    // Eight frames are about 0.13 s, so the slide must still be under way; two more make about
    // 0.17 s, past its end.
    step(8);
    EXPECT_NE(game->box(1)->getPosition(), game->box(1)->getPrePoint());
    step(2);
    EXPECT_EQ(game->box(1)->getPosition(), game->box(1)->getPrePoint());
    // Measured from there now: the same finger point is 10 to the left of the new rest, and 120 below it.
    play("move " + at(from + ferry::Vec2(-120, -121)) + "\n");
    EXPECT_EQ(count("move block=1 dir=down from=4 to=0"), 0) << "(1, 0) below is block 0's";
    EXPECT_EQ(game->selectedBox(), nullptr);
    play("up 0 0\n");
    expectCellsFollowTheBoard();
}

TEST_F(Game33Test, OneLongDrag_SlidesTheWideBlockTwoCells_AndTheCellsFollowEveryMove) {
    // Clears (1, 1), so that row 1 has both cells the wide block needs for two slides left.
    drag(1, G33_DOWN);
    expectCellsFollowTheBoard();
    events.clear();
    // The first slide uses up 110 of the 240 and leaves 130, enough for a second; the 20 then left
    // is too short for a third.
    drag(6, G33_LEFT, 240);
    EXPECT_EQ(count("move block=6 dir=left"), 2);
    EXPECT_EQ(game->board().block(6), (SlidingBoard::Block{1, 0, 2, 1}));
    expectCellsFollowTheBoard();
    // Back and forth, the free cells stay consistent.
    for (int i = 0; i < 2; ++i) {
        drag(6, G33_RIGHT);
        drag(6, G33_LEFT);
    }
    // The two slides of the long drag plus two rounds of right and left.
    EXPECT_EQ(count("move block=6"), 6);
    expectCellsFollowTheBoard();
}

TEST_F(Game33Test, ShortestWinByDrags_NotTheWorkedAnswer_WinsOnItsLastSlide_AndStopsTheCountdown) {
    std::vector<BlockSlide> path = solve().shortestWin;
    ASSERT_EQ(path.size(), 49u);
    for (size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE("slide " + std::to_string(i + 1));
        ASSERT_EQ(count("win "), 0);
        drag(path[i].block, path[i].direction);
        // The expected count is this slide plus the earlier ones of the same block in the path. A
        // refused drag would leave it one short, a double slide one over.
        ASSERT_EQ(count("move block=" + std::to_string(path[i].block) + " "), 1 + [&] {
            int before = 0;
            for (size_t j = 0; j < i; ++j) before += path[j].block == path[i].block;
            return before;
        }());
    }
    EXPECT_EQ(count("move "), 49);
    EXPECT_EQ(count("win level=33"), 1);
    EXPECT_TRUE(game->isFinished());
    const int left = game->timeLeft();
    // Shows that the clock ran during the game, so the unchanged time five seconds later means it
    // stopped.
    EXPECT_LT(left, 200);
    stepSeconds(5);
    EXPECT_EQ(game->timeLeft(), left);
    EXPECT_EQ(game->timeLabel()->getString(), std::to_string(left));
    events.clear();
    drag(0, G33_RIGHT);
    EXPECT_EQ(count("move "), 0) << "a won level takes no more drags";
}

TEST_F(Game33Test, CountdownRunsOut_TheLossShows_AndNoDragMovesABlockAfterIt) {
    stepSeconds(199);
    EXPECT_EQ(game->timeLabel()->getString(), "1");
    EXPECT_EQ(count("loss "), 0);
    stepSeconds(1);
    EXPECT_EQ(game->timeLabel()->getString(), "0");
    EXPECT_EQ(count("loss level=33"), 1);
    EXPECT_TRUE(game->isFinished());
    // The cell left of block 1 is free and this slide is legal from the start, so only the end of
    // the game can refuse it.
    drag(1, G33_LEFT);
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(game->board(), SlidingBoard());
    // Further seconds must neither report the loss again nor take the clock below zero.
    stepSeconds(3);
    EXPECT_EQ(count("loss "), 1);
    EXPECT_EQ(game->timeLabel()->getString(), "0");
}

TEST_F(Game33Test, CancelledTouch_EndsTheDrag_SoADragBegunOnAFreeCellMovesNothing) {
    ferry::EventDispatcher* input = ferry::Director::getInstance()->getEventDispatcher();
    const ferry::Vec2 block1 = restOf(1);
    input->touchBegan(0, block1);
    ASSERT_EQ(game->selectedBox(), game->box(1));
    input->touchCancelled(0, block1);
    EXPECT_EQ(game->selectedBox(), nullptr);

    // On the free cell left of block 1, then 135 left of block 1's middle: block 1 would slide if still held.
    const ferry::Vec2 freeCell = game->boxFrame()->convertToWorldSpace(ferry::Vec2(110, 220));
    input->touchBegan(0, freeCell);
    input->touchMoved(0, block1 + ferry::Vec2(-135, 0));
    input->touchEnded(0, block1 + ferry::Vec2(-135, 0));
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(game->board(), SlidingBoard());
}

TEST_F(Game33Test, HelpCard_CarriesTheRulesInBothLanguages_BelowItsPicture) {
    for (const char* language : {"en", "vi"}) {
        SCOPED_TRACE(language);
        // The language is set before the level opens, so that its help card is made in the
        // language of this pass.
        ferry::Device::setLanguageOverride(language);
        Common::resetForTests();
        Game33* level = open<Game33>(33);
        auto* card = dynamic_cast<ferry::Sprite*>(level->getHelpPicture());
        ASSERT_NE(card, nullptr);
        ferry::Label* text = HelpCard::textOf(card);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), Common::getInstance()->getStringforKey("Dapan33"));
        // A lookup that merely handed back its key would pass the comparison above, but not this
        // one.
        EXPECT_NE(text->getString(), "Dapan33");
        const ferry::Size& cardSize = card->getContentSize();
        const ferry::Size& textSize = text->getContentSize();
        constexpr float kFrame = 30;
        EXPECT_LE(textSize.width, cardSize.width - 2 * kFrame);
        // The card's top 235 carry the picture of the aim.
        EXPECT_LE(text->getPositionY() + textSize.height / 2, cardSize.height - 235);
        // The label's position is its middle, so half its height is taken off to find the lower
        // edge.
        EXPECT_GE(text->getPositionY() - textSize.height / 2, kFrame);
        level->removeFromParent();
    }
}

}  // namespace
