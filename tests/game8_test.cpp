// The ring piles: the pegs' rules on their own (with a breadth-first solver for the shortest pile and the
// budget), and the level played by drags: the win, the refused drops (a lower ring, a larger ring on a smaller,
// between pegs, back onto its own peg), the budget running out, and the worked answer.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/Label.h"
#include "puzzles/boards/Game8.h"
#include "tests/support/PuzzleTest.h"

using namespace ferry;
using Status = RingPiles::Status;

namespace {

using Piles = std::array<std::vector<int>, 3>;

Piles pilesOf(const RingPiles& board) { return {board.pile(0), board.pile(1), board.pile(2)}; }

// The shortest way from the start to the full destination peg, by breadth-first search over the positions.
std::vector<RingMove> shortestPile() {
    struct Seen {
        Piles parent;
        RingMove move;
    };
    RingPiles start;
    std::map<Piles, Seen> seen{{pilesOf(start), {pilesOf(start), {}}}};
    std::map<Piles, RingPiles> boards{{pilesOf(start), start}};
    std::queue<RingPiles> frontier;
    frontier.push(start);
    while (!frontier.empty()) {
        RingPiles board = frontier.front();
        frontier.pop();
        if (board.status() == Status::Won) {
            std::vector<RingMove> path;
            for (Piles at = pilesOf(board); at != pilesOf(start); at = seen[at].parent) path.insert(path.begin(), seen[at].move);
            return path;
        }
        for (int from = 0; from < 3; ++from)
            for (int to = 0; to < 3; ++to) {
                RingPiles next = board;
                if (!next.apply({from, to})) continue;
                if (seen.emplace(pilesOf(next), Seen{pilesOf(board), {from, to}}).second) frontier.push(next);
            }
    }
    return {};
}

// The worked answer as peg-to-peg moves, read against a board that follows it.
std::vector<RingMove> workedAnswerMoves() {
    RingPiles board;
    std::vector<RingMove> moves;
    for (const auto& [volume, to] : Game8::kWorkedAnswer) {
        RingMove move{board.pileOf(volume), to};
        moves.push_back(move);
        board.apply(move);
    }
    return moves;
}

// Ring 1 back and forth between pegs 0 and 1: moves that never win.
RingMove shuttle(int i) { return i % 2 == 0 ? RingMove{0, 1} : RingMove{1, 0}; }

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(RingPiles, StartsWithTheFivePiledOnTheFirstPeg_AndTheFullBudget) {
    RingPiles board;
    EXPECT_EQ(board.pile(0), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(board.pile(1).empty());
    EXPECT_TRUE(board.pile(2).empty());
    EXPECT_EQ(board.movesLeft(), 33);
    EXPECT_EQ(board.status(), Status::Playing);
}

TEST(RingPiles, OnlyATopRingMoves_OntoAnEmptyPegOrALargerRing) {
    RingPiles board;
    ASSERT_TRUE(board.apply({0, 2}));   // ring 1 to peg 2
    ASSERT_TRUE(board.apply({0, 1}));   // ring 2 to peg 1
    // Now: peg 0 holds 5 4 3, peg 1 holds 2, peg 2 holds 1.
    struct Case {
        RingMove move;
        bool legal;
        const char* why;
    };
    const Case cases[] = {
        {{2, 1}, true, "1 onto 2"},
        {{2, 0}, true, "1 onto 3"},
        {{1, 2}, false, "2 onto 1"},
        {{0, 1}, false, "3 onto 2"},
        {{0, 2}, false, "3 onto 1"},
        {{1, 0}, true, "2 onto 3"},
        {{1, 1}, false, "onto its own peg"},
        {{3, 0}, false, "no such peg"},
        {{0, -1}, false, "no such peg"},
    };
    for (const Case& c : cases) {
        RingPiles copy = board;
        EXPECT_EQ(copy.apply(c.move), c.legal) << c.why;
        if (!c.legal) EXPECT_EQ(copy, board) << c.why << ": a refused move changes nothing";
        else EXPECT_EQ(copy.movesLeft(), board.movesLeft() - 1) << c.why;
    }
    RingPiles empty = board;
    ASSERT_TRUE(empty.apply({1, 0}));   // peg 1 is empty now
    EXPECT_FALSE(empty.apply({1, 2})) << "nothing to take from an empty peg";
}

TEST(RingPiles, ShortestPileTakesThirtyOneMoves_TheWorkedAnswerIsOne_WithTwoLeft) {
    EXPECT_EQ(shortestPile().size(), 31u);
    RingPiles board;
    for (const RingMove& move : workedAnswerMoves()) {
        ASSERT_EQ(board.status(), Status::Playing);
        ASSERT_TRUE(board.apply(move)) << move.from << "->" << move.to;
    }
    EXPECT_EQ(board.status(), Status::Won);
    EXPECT_EQ(board.pile(2), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(board.movesLeft(), 2);
    EXPECT_FALSE(board.apply({2, 1})) << "no moves after the win";
}

TEST(RingPiles, ThirtyThirdMoveThatDoesNotComplete_Loses_AndNothingMovesAfter) {
    RingPiles board;
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(board.apply(shuttle(i)));
    EXPECT_EQ(board.status(), Status::Playing);
    ASSERT_TRUE(board.apply(shuttle(32)));
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_FALSE(board.apply(shuttle(33)));
}

TEST(RingPiles, MoveThatCompletesThePileWithTheLastOfTheBudget_Wins) {
    // Two wasted moves of ring 1, then the shortest pile: the 33rd move puts the last ring in place.
    RingPiles board;
    ASSERT_TRUE(board.apply({0, 1}));
    ASSERT_TRUE(board.apply({1, 0}));
    for (const RingMove& move : shortestPile()) ASSERT_TRUE(board.apply(move));
    EXPECT_EQ(board.movesLeft(), 0);
    EXPECT_EQ(board.status(), Status::Won);
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by drags

class Game8Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        // A returning buyer sees no answer hint.
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
        game = open<Game8>(10);
        ASSERT_NE(game, nullptr);
    }

    // Press at `from`, drag by way of the middle to `to`, let go, and wait out the slide.
    void drag(Vec2 from, Vec2 to) {
        Vec2 mid = (from + to) * 0.5f + Vec2(0, 120);
        play("down " + xy(from) + "\nmove " + xy(mid) + "\nmove " + xy(to) + "\nup " + xy(to) + "\nwait 0.3");
    }
    // The top ring of `move.from` dropped where that ring would rest on `move.to`.
    void dragRing(const RingMove& move) {
        Item8* ring = game->ring(game->board().top(move.from));
        ASSERT_NE(ring, nullptr);
        drag(ring->getPosition(), game->pilePosition(move.to) + Vec2(0, -80));
    }
    static std::string xy(Vec2 p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

    Game8* game = nullptr;
};

TEST_F(Game8Test, Start_FiveRingsPiledOnTheFirstPeg_BudgetShown_DestinationMarked_NoGo) {
    for (int volume = 1; volume <= 5; ++volume) {
        EXPECT_EQ(game->ring(volume)->getPosition(), game->restingPlace(0, 5 - volume)) << volume;
        EXPECT_EQ(game->ring(volume)->getTag(), volume);
    }
    EXPECT_EQ(game->ring(5)->getPosition().y, 152);
    EXPECT_EQ(game->ring(1)->getPosition().y, 332);
    EXPECT_EQ(game->movesLeftLabel()->getString(), "33");
    ASSERT_NE(game->destinationLabel(), nullptr);
    EXPECT_EQ(game->destinationLabel()->getString(), "Destination");
    EXPECT_LT(game->pilePosition(0).x, game->pilePosition(1).x);
    EXPECT_LT(game->pilePosition(1).x, game->pilePosition(2).x);
}

TEST_F(Game8Test, DraggedPileThatIsNotTheWorkedAnswer_Wins_WithTwoLeft) {
    std::vector<RingMove> moves = shortestPile();
    ASSERT_EQ(moves.size(), 31u);
    for (const RingMove& move : moves) dragRing(move);
    EXPECT_EQ(count("win level=10"), 1);
    EXPECT_EQ(count("loss"), 0);
    EXPECT_EQ(count("move from="), 31);
    EXPECT_EQ(game->movesLeftLabel()->getString(), "2");
    for (int volume = 1; volume <= 5; ++volume)
        EXPECT_EQ(game->ring(volume)->getPosition(), game->restingPlace(2, 5 - volume)) << volume;
}

TEST_F(Game8Test, ADroppedRingLogsItsMove_AndRestsOnTopOfItsNewPeg) {
    dragRing({0, 2});
    EXPECT_EQ(count("move from=0 to=2"), 1);
    EXPECT_EQ(game->ring(1)->getPosition(), game->restingPlace(2, 0));
    EXPECT_EQ(game->movesLeftLabel()->getString(), "32");
}

TEST_F(Game8Test, RefusedDrops_ReturnTheRingToItsPeg_AndCostNoMove) {
    dragRing({0, 1});   // ring 1 on peg 1: the one counted move
    const Vec2 ring2 = game->ring(2)->getPosition();

    // A larger ring onto a smaller one.
    dragRing({0, 1});
    EXPECT_EQ(game->ring(2)->getPosition(), ring2);
    // Between two pegs.
    drag(ring2, (game->pilePosition(1) + game->pilePosition(2)) * 0.5f);
    EXPECT_EQ(game->ring(2)->getPosition(), ring2);
    // Back onto its own peg, a little off.
    drag(ring2, ring2 + Vec2(30, 60));
    EXPECT_EQ(game->ring(2)->getPosition(), ring2);

    EXPECT_EQ(count("move from="), 1);
    EXPECT_EQ(game->movesLeftLabel()->getString(), "32");
    EXPECT_EQ(game->board().pile(0), (std::vector<int>{5, 4, 3, 2}));
}

TEST_F(Game8Test, ALowerRingDoesNotComeAway) {
    // The largest ring's rim, out past the ring above it.
    const Vec2 rim = game->ring(5)->getPosition() + Vec2(-120, 0);
    ASSERT_FALSE(game->ring(4)->getBoundingBox().containsPoint(rim));
    drag(rim, game->pilePosition(2) + Vec2(0, -80));
    EXPECT_EQ(game->ring(5)->getPosition(), game->restingPlace(0, 0));
    EXPECT_EQ(game->board().pile(0).size(), 5u);
    EXPECT_EQ(count("move"), 0);
    EXPECT_EQ(game->heldRing(), nullptr);
}

TEST_F(Game8Test, ThirtyThreeMovesThatDoNotComplete_Lose_AndAfterTheLossNoRingMoves) {
    for (int i = 0; i < 33; ++i) dragRing(shuttle(i));
    EXPECT_EQ(count("loss level=10"), 1);
    EXPECT_EQ(count("win"), 0);
    EXPECT_EQ(game->movesLeftLabel()->getString(), "0");
    const Vec2 top = game->ring(1)->getPosition();
    drag(top, game->pilePosition(2) + Vec2(0, -80));
    EXPECT_EQ(game->ring(1)->getPosition(), top);
    EXPECT_EQ(count("move from="), 33);
}

TEST_F(Game8Test, ARingHeldOffScreen_StaysWhollyOnScreen) {
    const Vec2 top = game->ring(1)->getPosition();
    play("down " + xy(top) + "\nmove -400 " + std::to_string(int(top.y)) + "\nmove -400 1200");
    Item8* held = game->heldRing();
    ASSERT_EQ(held, game->ring(1));
    Rect box = held->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxY(), 800);
    play("up -400 1200\nwait 0.3");
    EXPECT_EQ(game->ring(1)->getPosition(), top);
    EXPECT_EQ(game->heldRing(), nullptr);
}

TEST_F(Game8Test, WorkedAnswerSteps_WinOnTheThirtyFirstMove_WithTwoLeft) {
    const std::vector<GuideGame>& steps = game->getGuideSteps();
    ASSERT_EQ(steps.size(), 31u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_FALSE(game->isFinished()) << "finished before step " << i + 1;
        steps[i].m_action();
        stepSeconds(steps[i].m_delay);
    }
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(game->movesLeftLabel()->getString(), "2");
    EXPECT_EQ(count("move from="), 31);
}

}  // namespace
