// Peg solitaire on both boards: the rules as a value on their own (the two layouts, each worked answer, the
// refused jumps, a dead end), then the levels played by drags as a player makes them: a win that is not the
// worked answer, a dead end that loses at once, refused drops that slide back and change nothing, a cancelled
// drag, a replayed step from a hole emptied by a capture, and the countdown running out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/text/Label.h"
#include "framework/CounterPlaque.h"
#include "puzzles/boards/Game31.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Status = PegBoard::Status;

PegJump jump(int r1, int c1, int r2, int c2) { return {{r1, c1}, {r2, c2}}; }

// The cross's worked answer mirrored left to right: another way to the single peg in the centre.
std::vector<PegJump> mirrored(std::span<const PegStep> answer) {
    std::vector<PegJump> out;
    for (const PegStep& step : answer) {
        PegJump j = step.jump();
        out.push_back(jump(j.from.row, 6 - j.from.col, j.to.row, 6 - j.to.col));
    }
    return out;
}

std::vector<PegJump> jumpsOf(std::span<const PegStep> answer) {
    std::vector<PegJump> out;
    for (const PegStep& step : answer) out.push_back(step.jump());
    return out;
}

// A peg dropped somewhere it may not go, after the board's opening jump.
struct Drop {
    const char* what;
    PegHole from;
    PegHole to;   // may lie off the board
};

struct Board {
    const char* name;
    bool octagon;                    // Game32
    int level;
    const PegLayout& layout;
    int holes;
    std::span<const PegStep> answer;
    PegHole answerEnd;               // where the worked answer's last peg stands
    std::vector<PegJump> otherWin;   // a winning game that is not the worked answer
    PegHole otherWinEnd;
    std::vector<PegJump> deadEnd;    // a short game with no jump left
    int deadEndPegs;
    PegJump opening;                 // a legal first jump
    std::vector<Drop> refused;       // after the opening
};

std::vector<PegJump> octagonOtherWin() {
    // The worked answer's first 23 jumps, then another ending, in the top row.
    std::vector<PegJump> out = jumpsOf(std::span(Game32::kWorkedAnswer).first(23));
    const PegJump rest[] = {jump(4, 4, 4, 2), jump(4, 6, 4, 4), jump(5, 4, 3, 4), jump(5, 2, 5, 4),
                            jump(3, 2, 5, 2), jump(5, 1, 5, 3), jump(6, 3, 4, 3), jump(6, 4, 4, 4),
                            jump(3, 4, 5, 4), jump(5, 5, 5, 3), jump(4, 3, 6, 3), jump(6, 2, 6, 4)};
    out.insert(out.end(), std::begin(rest), std::end(rest));
    return out;
}

const Board kBoards[] = {
    {"Cross33", false, 27, PegLayout::kCross33, 33, Game31::kWorkedAnswer, {3, 3},
     mirrored(Game31::kWorkedAnswer), {3, 3},
     {jump(1, 3, 3, 3), jump(4, 3, 2, 3), jump(6, 3, 4, 3), jump(3, 1, 3, 3), jump(3, 4, 3, 2), jump(3, 6, 3, 4)},
     26,
     jump(3, 5, 3, 3),
     {{"diagonal", {5, 3}, {3, 5}},
      {"over an empty hole", {3, 6}, {3, 4}},
      {"onto a filled hole", {3, 1}, {3, 3}},
      {"one hole along", {3, 6}, {3, 5}},
      {"off the board", {2, 4}, {3, -3}},
      {"onto a corner with no hole", {2, 2}, {0, 0}}}},
    {"Octagon37", true, 32, PegLayout::kOctagon37, 37, Game32::kWorkedAnswer, {3, 1}, octagonOtherWin(), {6, 4},
     {jump(2, 2, 0, 2), jump(4, 2, 2, 2), jump(1, 4, 1, 2), jump(1, 2, 3, 2), jump(3, 3, 1, 3), jump(5, 3, 3, 3),
      jump(2, 5, 2, 3), jump(4, 5, 4, 3), jump(5, 1, 5, 3), jump(3, 1, 5, 1), jump(1, 1, 3, 1), jump(5, 4, 5, 2),
      jump(5, 1, 5, 3)},
     23,
     jump(0, 4, 0, 2),
     {{"diagonal", {2, 2}, {0, 4}},
      {"over an empty hole", {0, 2}, {0, 4}},
      {"onto a filled hole", {2, 2}, {0, 2}},
      {"one hole along", {1, 4}, {0, 4}},
      {"off the board", {1, 1}, {3, -3}},
      {"onto a corner with no hole", {2, 1}, {0, 0}}}},
};

std::string boardName(const ::testing::TestParamInfo<Board>& info) { return info.param.name; }

// ---------------------------------------------------------------------------------------------------------------
// The rules alone

class PegRules : public ::testing::TestWithParam<Board> {};

TEST_P(PegRules, Layout_HasItsHoles_AllFilledButTheEmptyOne) {
    const Board& b = GetParam();
    PegBoard board(b.layout);
    EXPECT_EQ(b.layout.holeCount(), b.holes);
    EXPECT_EQ(board.pegCount(), b.holes - 1);
    EXPECT_FALSE(board.isFilled(b.layout.empty()));
    EXPECT_TRUE(board.hasHole(b.layout.empty()));
    for (PegHole corner : {PegHole{0, 0}, PegHole{0, 6}, PegHole{6, 0}, PegHole{6, 6}, PegHole{1, 0}})
        EXPECT_FALSE(board.hasHole(corner)) << corner.name();
    EXPECT_EQ(board.hasHole({1, 1}), b.octagon);
    EXPECT_EQ(board.hasHole({5, 5}), b.octagon);
    EXPECT_FALSE(board.hasHole({3, 7}));
    EXPECT_FALSE(board.hasHole({-1, 3}));
    EXPECT_EQ(board.status(), Status::Playing);
}

TEST_P(PegRules, WorkedAnswer_EveryJumpLegal_EndsWithOnePegWhereItShould) {
    const Board& b = GetParam();
    PegBoard board(b.layout);
    for (size_t i = 0; i < b.answer.size(); ++i) {
        SCOPED_TRACE("jump " + std::to_string(i + 1));
        EXPECT_EQ(board.status(), Status::Playing);
        ASSERT_TRUE(board.apply(b.answer[i].jump()));
    }
    EXPECT_EQ(board.status(), Status::Won);
    EXPECT_EQ(board.pegs(), std::vector<PegHole>{b.answerEnd});
}

TEST_P(PegRules, RefusedJumps_ChangeNothing) {
    const Board& b = GetParam();
    PegBoard board(b.layout);
    ASSERT_TRUE(board.apply(b.opening));
    std::vector<Drop> cases = b.refused;
    // From the hole the opening emptied by taking, back over its moved peg: no peg jumps from an empty hole.
    cases.push_back({"from an empty hole", b.opening.over(), b.opening.from});
    for (const Drop& d : cases) {
        SCOPED_TRACE(d.what);
        PegBoard before = board;
        EXPECT_FALSE(board.isLegal({d.from, d.to}));
        EXPECT_FALSE(board.apply({d.from, d.to}));
        EXPECT_EQ(board, before);
    }
}

TEST_P(PegRules, DeadEnd_IsLostWithManyPegsLeft) {
    const Board& b = GetParam();
    PegBoard board(b.layout);
    for (const PegJump& j : b.deadEnd) {
        EXPECT_EQ(board.status(), Status::Playing);
        ASSERT_TRUE(board.apply(j)) << j.from.name() << " to " << j.to.name();
    }
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_TRUE(board.legalJumps().empty());
    EXPECT_EQ(board.pegCount(), b.deadEndPegs);
}

INSTANTIATE_TEST_SUITE_P(Boards, PegRules, ::testing::ValuesIn(kBoards), boardName);

// ---------------------------------------------------------------------------------------------------------------
// The levels, played by drags

constexpr float kDragSeconds = 0.2f;
constexpr int kSettleFrames = 12;   // 0.2 s: longer than a dropped peg's 0.15 s slide

class PegLevelTest : public testsupport::PuzzleTest, public ::testing::WithParamInterface<Board> {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        const Board& b = GetParam();
        game = b.octagon ? open<Game32>(b.level) : open<Game31>(b.level);
        ASSERT_NE(game, nullptr);
    }

    ferry::Vec2 at(PegHole hole) const { return game->holeOnScreen(hole.row, hole.col); }
    std::string dragScript(PegHole from, PegHole to) const {
        ferry::Vec2 a = at(from), b = at(to);
        return "swipe " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
               std::to_string(b.y) + " " + std::to_string(kDragSeconds) + "\nwait 0.2\n";
    }
    void drag(PegHole from, PegHole to) { play(dragScript(from, to)); }
    void dragAll(const std::vector<PegJump>& jumps) {
        std::string script;
        for (const PegJump& j : jumps) script += dragScript(j.from, j.to);
        play(script);
    }

    // Each hole links the peg standing in it exactly when the board says it is filled, that peg stands on the
    // hole, and every other peg is hidden and linked to nothing.
    void expectPicturesMatchBoard() const {
        int visible = 0;
        for (G31_POSBOX* hole : game->holes()) {
            SCOPED_TRACE(hole->getHole().name());
            G31_BOX* peg = hole->getBox();
            ASSERT_EQ(peg != nullptr, game->board().isFilled(hole->getHole()));
            if (!peg) continue;
            EXPECT_EQ(peg->getPosBox(), hole);
            EXPECT_TRUE(peg->isVisible());
            EXPECT_EQ(peg->getPosition(), hole->getPosition());
            EXPECT_EQ(peg->getScale(), 1);
        }
        for (G31_BOX* peg : game->pegs()) {
            if (peg->isVisible()) ++visible;
            else EXPECT_EQ(peg->getPosBox(), nullptr);
        }
        EXPECT_EQ(visible, game->board().pegCount());
        EXPECT_EQ(game->selectedBox(), nullptr);
    }

    Game31* game = nullptr;
};

TEST_P(PegLevelTest, Holes_StandWhereScriptsFindThem) {
    const Board& b = GetParam();
    EXPECT_EQ(game->holes().size(), size_t(b.holes));
    EXPECT_EQ(game->pegs().size(), size_t(b.holes - 1));
    for (G31_POSBOX* hole : game->holes())
        EXPECT_EQ(hole->boundingBox().getMidX(), 553 + 79 * hole->getCOL());
    EXPECT_EQ(at({0, 0}), ferry::Vec2(553, 115));
    EXPECT_EQ(at({6, 6}), ferry::Vec2(1027, 685));
    EXPECT_EQ(game->timePanel()->getLabel()->getString(), "169");
    expectPicturesMatchBoard();
}

TEST_P(PegLevelTest, AnotherWinningGame_EndsWithOnePegAndTheWin) {
    const Board& b = GetParam();
    dragAll(b.otherWin);
    EXPECT_EQ(count("move "), int(b.otherWin.size()));
    EXPECT_EQ(count("move from=" + b.otherWin[0].from.name() + " to=" + b.otherWin[0].to.name()), 1);
    EXPECT_EQ(count("win level=" + std::to_string(b.level)), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(game->board().pegs(), std::vector<PegHole>{b.otherWinEnd});
    expectPicturesMatchBoard();
}

TEST_P(PegLevelTest, DeadEnd_LosesAtTheLastDrop_AndTakesNoMoreDrags) {
    const Board& b = GetParam();
    std::vector<PegJump> allButLast(b.deadEnd.begin(), b.deadEnd.end() - 1);
    dragAll(allButLast);
    EXPECT_EQ(count("loss "), 0);
    ferry::Vec2 from = at(b.deadEnd.back().from), to = at(b.deadEnd.back().to);
    play("swipe " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
         std::to_string(to.y) + " 0.2\n");
    EXPECT_EQ(count("loss level=" + std::to_string(b.level)), 1);   // at the drop, before the peg has settled
    step(kSettleFrames);
    EXPECT_EQ(game->board().pegCount(), b.deadEndPegs);
    EXPECT_TRUE(game->isFinished());
    expectPicturesMatchBoard();

    const PegBoard lost = game->board();
    drag(b.opening.from, b.opening.to);   // whatever stands there now, nothing moves
    EXPECT_EQ(game->board(), lost);
    EXPECT_EQ(count("move "), int(b.deadEnd.size()));
    expectPicturesMatchBoard();
}

TEST_P(PegLevelTest, RefusedDrops_SlideBack_AndChangeNothingElse) {
    const Board& b = GetParam();
    drag(b.opening.from, b.opening.to);
    ASSERT_EQ(count("move "), 1);
    for (const Drop& d : b.refused) {
        SCOPED_TRACE(d.what);
        const PegBoard before = game->board();
        G31_BOX* peg = game->findBoxbyRowCol(d.from.row, d.from.col)->getBox();
        ASSERT_NE(peg, nullptr);
        drag(d.from, d.to);
        EXPECT_EQ(game->board(), before);
        EXPECT_EQ(game->findBoxbyRowCol(d.from.row, d.from.col)->getBox(), peg);
        expectPicturesMatchBoard();
    }
    EXPECT_EQ(count("move "), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_FALSE(game->isFinished());
}

TEST_P(PegLevelTest, CancelledDrag_SlidesThePegBack_AndTheNextDragWorks) {
    const Board& b = GetParam();
    ferry::EventDispatcher* dispatcher = ferry::Director::getInstance()->getEventDispatcher();
    const ferry::Vec2 from = at(b.opening.from), to = at(b.opening.to);
    dispatcher->touchBegan(0, from);
    ASSERT_NE(game->selectedBox(), nullptr);
    for (int i = 1; i <= 10; ++i) {
        step();
        dispatcher->touchMoved(0, from + (to - from) * (float(i) / 10));
    }
    EXPECT_EQ(game->selectedBox()->getParent()->convertToWorldSpace(game->selectedBox()->getPosition()), to);
    dispatcher->touchCancelled(0, to);
    EXPECT_EQ(game->selectedBox(), nullptr);
    step(kSettleFrames);
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(game->board(), PegBoard(b.layout));
    expectPicturesMatchBoard();

    drag(b.opening.from, b.opening.to);
    EXPECT_EQ(count("move from=" + b.opening.from.name() + " to=" + b.opening.to.name()), 1);
    expectPicturesMatchBoard();
}

TEST_P(PegLevelTest, WorkedAnswerSteps_OnThePlayedLevel_WinWithTheLastPegInPlace) {
    // The steps the replay plays, run here on the level itself: the same drop as a drag's.
    const Board& b = GetParam();
    const std::vector<GuideGame>& steps = game->getGuideSteps();
    ASSERT_EQ(steps.size(), b.answer.size());
    for (const GuideGame& s : steps) {
        s.m_action();
        stepSeconds(s.m_delay);
    }
    EXPECT_EQ(count("win level=" + std::to_string(b.level)), 1);
    EXPECT_EQ(game->board().pegs(), std::vector<PegHole>{b.answerEnd});
    expectPicturesMatchBoard();
}

INSTANTIATE_TEST_SUITE_P(Boards, PegLevelTest, ::testing::ValuesIn(kBoards), boardName);

// ---------------------------------------------------------------------------------------------------------------
// One board is enough for these

class Game31Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game31>(27);
        ASSERT_NE(game, nullptr);
    }
    Game31* game = nullptr;
};

TEST_F(Game31Test, ReplayedStepFromAHoleEmptiedByACapture_MovesNothing) {
    // After six jumps of the answer, (2, 5) has lost its peg to a capture, (2, 4) holds one and (2, 3) is
    // empty: a step from (2, 5) to the left has no peg to move, and must not bring the taken one back.
    const std::vector<GuideGame> steps = game->getGuideSteps();
    for (size_t i = 0; i < 6; ++i) {
        steps[i].m_action();
        stepSeconds(steps[i].m_delay);
    }
    ASSERT_FALSE(game->board().isFilled({2, 5}));
    ASSERT_TRUE(game->board().isFilled({2, 4}));
    ASSERT_FALSE(game->board().isFilled({2, 3}));
    const PegBoard before = game->board();
    std::vector<ferry::Vec2> placesBefore;
    for (G31_BOX* peg : game->pegs()) placesBefore.push_back(peg->getPosition());

    game->createFuncMoveBox(2, 5, G31Guide::Left);
    game->getGuideSteps().back().m_action();
    stepSeconds(1);
    EXPECT_EQ(game->board(), before);
    EXPECT_EQ(count("move "), 6);
    EXPECT_EQ(game->findBoxbyRowCol(2, 3)->getBox(), nullptr);
    for (size_t i = 0; i < game->pegs().size(); ++i) {
        EXPECT_EQ(game->pegs()[i]->getPosition(), placesBefore[i]);
        EXPECT_EQ(game->pegs()[i]->isVisible(), game->pegs()[i]->getPosBox() != nullptr);
    }
}

TEST_F(Game31Test, Countdown_RunsOutAt169Seconds_ToALoss_AndStopsTheDrags) {
    stepSeconds(168.5);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(game->timeLeft(), 1);
    EXPECT_EQ(game->timePanel()->getLabel()->getString(), "1");

    // A peg in the hand when the time runs out goes home.
    ferry::EventDispatcher* dispatcher = ferry::Director::getInstance()->getEventDispatcher();
    const ferry::Vec2 from = game->holeOnScreen(3, 5);
    dispatcher->touchBegan(0, from);
    dispatcher->touchMoved(0, from - ferry::Vec2(60, 0));
    ASSERT_NE(game->selectedBox(), nullptr);
    stepSeconds(0.6);
    EXPECT_EQ(count("loss level=27"), 1);
    EXPECT_EQ(game->timeLeft(), 0);
    EXPECT_EQ(game->timePanel()->getLabel()->getString(), "0");
    EXPECT_EQ(game->selectedBox(), nullptr);
    dispatcher->touchEnded(0, from - ferry::Vec2(158, 0));
    step(kSettleFrames);
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(game->board(), PegBoard(PegLayout::kCross33));
    G31_POSBOX* home = game->findBoxbyRowCol(3, 5);
    EXPECT_EQ(home->getBox()->getPosition(), home->getPosition());

    stepSeconds(2);
    EXPECT_EQ(game->timeLeft(), 0);
    EXPECT_EQ(count("loss "), 1);
}

}  // namespace
