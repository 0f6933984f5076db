// The square walk: the board's rules on their own (the grid, the slides from a table, the end, every slide of the
// grid against a plain walk over it, and a search showing the worked answer's walk is the only win), then the level
// played by taps: another tapping of the winning walk, a dead end, taps during a slide, and the replay.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/platform/Device.h"
#include "framework/HelpCard.h"
#include "puzzles/walks/Game37.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Path = std::vector<int>;

// A board after these taps, each of which must be accepted.
SquareWalk walked(const std::vector<int>& taps) {
    SquareWalk board;
    for (int tap : taps) EXPECT_TRUE(board.apply(tap)) << "tap on " << tap;
    return board;
}

// Taps as a player types them, each followed by time for the longest slide.
std::string tapsScript(const std::vector<int>& taps, double wait = 1.3) {
    std::string script;
    for (int square : taps)
        script += "tap-tag " + std::to_string(Game37::kSquareTag + square) + "\nwait " + std::to_string(wait) + "\n";
    return script;
}

// The only winning walk tapped on the first square of every run, so each slide of two or more squares passes
// the square tapped.
const std::vector<int> kFirstOfEachRun = {17, 11, 12, 9, 3, 8, 7, 2, 1, 5, 23, 18, 19, 26, 25, 30, 29};
// Down the left column, along the bottom, up the third column, then into a pocket of visited squares.
const std::vector<int> kDeadEnd = {22, 16, 1, 6, 27, 23};

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(SquareWalk, TheGridHas31SquaresRowByRowFromTheBottom_WithItsHoles) {
    EXPECT_EQ(SquareWalk::placeOf(0), (GridPlace{0, 0}));
    EXPECT_EQ(SquareWalk::placeOf(3), (GridPlace{0, 4}));
    EXPECT_EQ(SquareWalk::placeOf(5), (GridPlace{1, 0}));
    EXPECT_EQ(SquareWalk::placeOf(6), (GridPlace{1, 2}));
    EXPECT_EQ(SquareWalk::placeOf(16), (GridPlace{3, 0}));
    EXPECT_EQ(SquareWalk::placeOf(25), (GridPlace{4, 4}));
    EXPECT_EQ(SquareWalk::placeOf(27), (GridPlace{5, 1}));
    EXPECT_EQ(SquareWalk::placeOf(30), (GridPlace{5, 4}));
    for (GridPlace hole : {GridPlace{0, 3}, GridPlace{1, 1}, GridPlace{4, 3}, GridPlace{5, 0}, GridPlace{5, 5}})
        EXPECT_EQ(SquareWalk::squareAt(hole.row, hole.col), SquareWalk::kNone);
    EXPECT_EQ(SquareWalk::squareAt(-1, 0), SquareWalk::kNone);
    EXPECT_EQ(SquareWalk::squareAt(0, 6), SquareWalk::kNone);
    for (int square = 0; square < SquareWalk::kCount; ++square) {
        GridPlace at = SquareWalk::placeOf(square);
        EXPECT_EQ(SquareWalk::squareAt(at.row, at.col), square);
    }
    EXPECT_EQ(SquareWalk::placeOf(31), (GridPlace{-1, -1}));
}

TEST(SquareWalk, ASlideGoesPastItsTargetUntilAHoleAnEdgeOrAVisitedSquare_AndIsRefusedOtherwise) {
    struct Case {
        const char* what;
        std::vector<int> before;   // accepted taps, the first placing the walker
        int tap;
        Path path;                 // empty: refused
    };
    const Case cases[] = {
        {"one down, to a hole", {17}, 11, {11}},
        {"past the target to the edge", {17}, 19, {18, 19, 20, 21}},
        {"up past the target to the top", {17}, 23, {23, 27}},
        {"along the bottom to a hole", {0}, 2, {1, 2}},
        {"down the left column to the bottom edge", {22}, 0, {16, 10, 5, 0}},
        {"to the grid's right edge", {10}, 15, {11, 12, 13, 14, 15}},
        {"stops below a visited square", {13, 15, 4, 3}, 8, {8}},
        {"out of line", {17}, 28, {}},
        {"a hole on the way", {1}, 23, {}},
        {"a visited square on the way", {17, 11}, 23, {}},
        {"the target itself visited", {16, 21}, 16, {}},
        {"the walker's own square", {17}, 17, {}},
        {"no such square", {17}, 31, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SquareWalk board = walked(c.before);
        EXPECT_EQ(board.slideFor(c.tap), c.path);
        SquareWalk after = board;
        EXPECT_EQ(after.apply(c.tap), !c.path.empty());
        if (c.path.empty()) {
            EXPECT_EQ(after, board);
            continue;
        }
        EXPECT_EQ(after.current(), c.path.back());
        for (int square : c.path) EXPECT_TRUE(after.isVisited(square));
        EXPECT_EQ(after.visitedCount(), board.visitedCount() + int(c.path.size()));
    }
}

TEST(SquareWalk, TheFirstTapPlacesAnywhereAndVisits_NoSlideBefore) {
    SquareWalk board;
    EXPECT_TRUE(board.slideFor(5).empty());
    EXPECT_EQ(board.status(), WalkStatus::Playing);
    EXPECT_FALSE(board.apply(-1));
    EXPECT_FALSE(board.apply(31));
    ASSERT_TRUE(board.apply(30));
    EXPECT_EQ(board.current(), 30);
    EXPECT_TRUE(board.isVisited(30));
    EXPECT_EQ(board.visitedCount(), 1);
}

// Every slide from every square of the fresh grid, against a plain walk over the rows and columns: the slide is
// accepted exactly when the way to the target is clear, and runs on to the last square before a gap or the edge.
// Slides that end in the edge rows and columns (the places a rounded position once missed) are among them.
TEST(SquareWalk, EverySlideOfTheGridMatchesAWalkOverRowsAndColumns) {
    int accepted = 0, toAnEdge = 0;
    for (int from = 0; from < SquareWalk::kCount; ++from) {
        SquareWalk board = walked({from});
        const GridPlace a = SquareWalk::placeOf(from);
        for (int target = 0; target < SquareWalk::kCount; ++target) {
            const GridPlace b = SquareWalk::placeOf(target);
            Path expected;
            if (target != from && (a.row == b.row || a.col == b.col)) {
                int dr = (b.row > a.row) - (b.row < a.row), dc = (b.col > a.col) - (b.col < a.col);
                bool reached = false;
                for (int r = a.row + dr, c = a.col + dc; SquareWalk::squareAt(r, c) != SquareWalk::kNone; r += dr, c += dc) {
                    expected.push_back(SquareWalk::squareAt(r, c));
                    reached = reached || expected.back() == target;
                }
                if (!reached) expected.clear();
            }
            EXPECT_EQ(board.slideFor(target), expected) << from << " to " << target;
            if (expected.empty()) continue;
            ++accepted;
            GridPlace end = SquareWalk::placeOf(expected.back());
            toAnEdge += end.row == 0 || end.row == 5 || end.col == 0 || end.col == 5;
        }
    }
    EXPECT_GT(accepted, 100);
    EXPECT_GT(toAnEdge, 50);
}

TEST(SquareWalk, ADeadEndLoses_AndTheLostBoardTakesNoMoreTaps) {
    SquareWalk board = walked({kDeadEnd.begin(), kDeadEnd.end() - 1});
    EXPECT_EQ(board.status(), WalkStatus::Playing);
    ASSERT_TRUE(board.apply(kDeadEnd.back()));
    EXPECT_EQ(board.current(), 11);
    EXPECT_FALSE(board.hasUnvisitedNeighbour(11));
    EXPECT_EQ(board.status(), WalkStatus::Lost);
    EXPECT_LT(board.visitedCount(), SquareWalk::kCount);
    SquareWalk lost = board;
    EXPECT_FALSE(board.apply(13));
    EXPECT_EQ(board, lost);
}

TEST(SquareWalk, TheWorkedAnswerSlidesAsRecorded_AndWins) {
    SquareWalk board;
    int squares = 0;
    for (size_t i = 0; i < Game37::kWorkedAnswer.size(); ++i) {
        const Game37::AnswerStep& step = Game37::kWorkedAnswer[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        if (i > 0) {
            EXPECT_EQ(int(board.slideFor(step.square).size()), step.squares);
        }
        EXPECT_EQ(board.status(), WalkStatus::Playing);
        ASSERT_TRUE(board.apply(step.square));
        squares += step.squares;
    }
    EXPECT_EQ(squares, SquareWalk::kCount);
    EXPECT_EQ(board.status(), WalkStatus::Won);
    EXPECT_EQ(board.current(), 27);
    // Square 15 down to 4: both lie on the grid's edge, the step a rounded position once refused.
    EXPECT_EQ(walked({17, 11, 15}).slideFor(4), (Path{9, 4}));
}

// Every walk, from every square, by a search over the four slide directions: only one wins, the worked answer's.
TEST(SquareWalk, ASearchFindsOneWinningWalk_TheWorkedAnswers) {
    std::vector<std::vector<int>> wins;
    std::vector<int> ends;
    std::function<void(const SquareWalk&)> search = [&](const SquareWalk& board) {
        if (board.status() == WalkStatus::Won) wins.push_back(ends);
        if (board.status() != WalkStatus::Playing) return;
        const GridPlace at = SquareWalk::placeOf(board.current());
        for (GridPlace d : {GridPlace{1, 0}, GridPlace{-1, 0}, GridPlace{0, 1}, GridPlace{0, -1}}) {
            int beside = SquareWalk::squareAt(at.row + d.row, at.col + d.col);
            if (beside == SquareWalk::kNone || board.isVisited(beside)) continue;
            SquareWalk next = board;
            ASSERT_TRUE(next.apply(beside));
            ends.push_back(next.current());
            search(next);
            ends.pop_back();
        }
    };
    for (int start = 0; start < SquareWalk::kCount; ++start) {
        ends = {start};
        search(walked({start}));
    }
    ASSERT_EQ(wins.size(), 1u);
    std::vector<int> answer;
    for (const Game37::AnswerStep& step : Game37::kWorkedAnswer) answer.push_back(step.square);
    EXPECT_EQ(wins.front(), answer);
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by taps

class Game37Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game37>(29);
        ASSERT_NE(game, nullptr);
    }
    Bridges_norTile* square(int index) const { return game->tileOf(index); }

    Game37* game = nullptr;
};

TEST_F(Game37Test, SquaresStandOnTheirGridPlaces_FreeAndTagged_TheWalkerHidden) {
    for (int index = 0; index < SquareWalk::kCount; ++index) {
        Bridges_norTile* tile = square(index);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getTag(), Game37::kSquareTag + index);
        EXPECT_EQ(tile->getIndex(), index);
        EXPECT_EQ(tile->getRow(), SquareWalk::placeOf(index).row);
        EXPECT_EQ(tile->getCol(), SquareWalk::placeOf(index).col);
        EXPECT_EQ(tile->getOpacity(), Bridges_norTile::kFreeOpacity);
        EXPECT_GT(tile->getContentSize().width, 80);
        EXPECT_LT(tile->getContentSize().width, Bridges_norTile::kSquarePitch);
    }
    EXPECT_EQ(square(7)->getPosition() - square(6)->getPosition(), ferry::Vec2(Bridges_norTile::kSquarePitch, 0));
    EXPECT_EQ(square(11)->getPosition() - square(17)->getPosition(), ferry::Vec2(0, -Bridges_norTile::kSquarePitch));
    EXPECT_FALSE(game->getWalker()->isVisible());
    EXPECT_EQ(Bridges_norTile::initTile(Bridges_norTile::kSquareLevel, 31), nullptr);
    EXPECT_EQ(Bridges_norTile::initTile(2, 0), nullptr);
}

TEST_F(Game37Test, TheFirstTapPlacesAndDims_ASlideLogsEveryStepAndDimsEachSquareOnArrival) {
    play("tap-tag 116\n");
    EXPECT_TRUE(game->getWalker()->isVisible());
    EXPECT_EQ(game->getWalker()->getPosition(), square(16)->getPosition());
    EXPECT_EQ(square(16)->getOpacity(), Bridges_norTile::kUsedOpacity);
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(count("sound id=3"), 1);

    play("tap-tag 110\n");   // down, past 10 to the bottom edge
    EXPECT_TRUE(game->isMoving());
    EXPECT_EQ(count("move from=16 to=10"), 1);
    EXPECT_EQ(square(10)->getOpacity(), Bridges_norTile::kFreeOpacity);
    step(12);   // 0.2 s: on square 10
    EXPECT_EQ(square(10)->getOpacity(), Bridges_norTile::kUsedOpacity);
    EXPECT_EQ(count("move from=10 to=5"), 1);
    EXPECT_EQ(square(5)->getOpacity(), Bridges_norTile::kFreeOpacity);
    step(24);
    EXPECT_FALSE(game->isMoving());
    EXPECT_EQ(count("move "), 3);
    EXPECT_EQ(count("move from=5 to=0"), 1);
    EXPECT_EQ(game->getWalker()->getPosition(), square(0)->getPosition());
    EXPECT_EQ(square(0)->getOpacity(), Bridges_norTile::kUsedOpacity);
    EXPECT_EQ(count("sound id=3"), 2);
}

TEST_F(Game37Test, TapsDuringASlideAreIgnored_AndRefusedTapsDoNothing) {
    play("tap-tag 122\nwait 0.3\ntap-tag 116\nwait 0.1\ntap-tag 105\ntap-tag 123\nwait 0.3\ntap-tag 101\n");
    step(40);
    EXPECT_EQ(game->board().current(), 0);
    EXPECT_EQ(count("move "), 4);
    EXPECT_EQ(count("sound id=3"), 2);

    events.clear();
    // Out of line, visited, the walker's own square, and a hole.
    play("tap-tag 117\ntap-tag 110\ntap-tag 100\ntap 494 270\n");
    step(30);
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(count("sound "), 0);
    EXPECT_EQ(game->board().visitedCount(), 5);
}

TEST_F(Game37Test, TheWinningWalkTappedOnTheFirstSquareOfEachRun_Wins) {
    play(tapsScript(kFirstOfEachRun));
    EXPECT_EQ(count("win level=29 score="), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(count("move "), SquareWalk::kCount - 1);
    EXPECT_TRUE(game->isFinished());
    for (int index = 0; index < SquareWalk::kCount; ++index)
        EXPECT_EQ(square(index)->getOpacity(), Bridges_norTile::kUsedOpacity) << index;
}

TEST_F(Game37Test, ADeadEndLosesWhenTheWalkerStops_AndTheLevelTakesNoMoreTaps) {
    play(tapsScript({kDeadEnd.begin(), kDeadEnd.end() - 1}));
    ASSERT_EQ(count("loss "), 0);
    play("tap-tag 123\n");
    step(35);   // 23, 17 and then 11, at 0.6 s
    EXPECT_EQ(count("loss "), 0);
    step(1);
    EXPECT_EQ(count("loss level=29"), 1);
    EXPECT_TRUE(game->isFinished());
    events.clear();
    play("tap-tag 112\nwait 1\n");
    EXPECT_EQ(count("move "), 0);
}

TEST_F(Game37Test, TheBannerCarriesTheRulesInBothLanguages_InTwoLinesInsideIt) {
    for (const char* language : {"en", "vi"}) {
        SCOPED_TRACE(language);
        ferry::Device::setLanguageOverride(language);
        Common::resetForTests();
        for (const char* key : {"Dapan37", "Dapan38"}) {
            ferry::Sprite* card = HelpCard::create(WalkScr::kHelpPicture, key);
            ASSERT_NE(card, nullptr);
            ferry::Label* text = HelpCard::textOf(card);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), Common::getInstance()->getStringforKey(key));
            EXPECT_FALSE(text->getString().empty());
            EXPECT_LE(text->getContentSize().width, card->getContentSize().width - 2 * HelpCard::kTextInset) << key;
            EXPECT_LE(text->getContentSize().height, card->getContentSize().height - 10) << key;
        }
    }
}

TEST(Game37Program, PlayAnswer_EndsWithTheReplaysWin) {
    testsupport::ProgramRun r = testsupport::runProgram("--play-answer 29");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=29"), std::string::npos) << r.out;
}

}  // namespace
