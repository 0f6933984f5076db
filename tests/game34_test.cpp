// The lights: the board's rules on their own (a press toggles a cross, an odd count of presses never cancels,
// a won or lost board takes nothing more), then the level played by taps with a fixed seed: the logged scramble,
// a win in another order, the countdown's loss, and the replay that must stop pressing once its board is solved.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <string>
#include <vector>

#include "engine/text/Label.h"
#include "framework/AnswerAutoplay.h"
#include "puzzles/boards/Game34.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Status = LightsBoard::Status;

// The lights that are off.
std::set<int> offLights(const LightsBoard& board) {
    std::set<int> off;
    for (int index = 0; index < LightsBoard::kCount; ++index)
        if (!board.isOn(index)) off.insert(index);
    return off;
}

std::vector<int> cellsOf(const std::string& line) {
    std::vector<int> cells;
    size_t at = line.find("cells=");
    if (at == std::string::npos) return cells;
    std::string list = line.substr(at + 6, line.find(' ', at) - at - 6);
    for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(',', start);
        cells.push_back(std::stoi(list.substr(start, comma - start)));
        start = comma == std::string::npos ? list.size() : comma + 1;
    }
    return cells;
}

std::string tapsOf(const std::vector<int>& cells) {
    std::string script;
    for (int cell : cells) script += "tap-tag " + std::to_string(Game34::kLightTag + cell) + "\nwait 0.2\n";
    return script;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(LightsBoard, APressTogglesTheLightAndItsNeighbours_ThreeAtACornerFourOnAnEdgeFiveInside) {
    struct Case {
        int col, row;
        std::set<int> toggled;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 5}},                 // bottom left corner
        {4, 4, {24, 23, 19}},              // top right corner
        {0, 2, {2, 3, 1, 7}},              // left edge
        {3, 0, {15, 16, 20, 10}},          // bottom edge
        {2, 2, {12, 13, 11, 17, 7}},       // the centre
        {1, 3, {8, 9, 7, 13, 3}},          // inside, off centre
    };
    for (const Case& c : cases) {
        const int index = LightsBoard::indexOf(c.col, c.row);
        SCOPED_TRACE("column " + std::to_string(c.col) + ", row " + std::to_string(c.row));
        LightsBoard pressed = LightsBoard::scrambled({index});
        EXPECT_EQ(offLights(pressed), c.toggled);
        EXPECT_EQ(pressed.litCount(), LightsBoard::kCount - int(c.toggled.size()));
    }
    // Above, below, right, left; the board's edge leaves gaps, not wrapped lights.
    EXPECT_EQ(LightsBoard::neighbours(LightsBoard::indexOf(2, 2)), (std::vector<int>{13, 11, 17, 7}));
    EXPECT_EQ(LightsBoard::neighbours(LightsBoard::indexOf(0, 4)), (std::vector<int>{3, 9}));
    EXPECT_TRUE(LightsBoard::neighbours(25).empty());
    EXPECT_TRUE(LightsBoard::neighbours(-1).empty());
}

TEST(LightsBoard, PressingALightTwiceRestoresTheBoard_AndTheScrambleInAnyOrderWins) {
    const std::vector<int> scramble{6, 4, 21, 11, 21, 11, 6};   // pairs cancel: only 4 is left pressed
    LightsBoard board = LightsBoard::scrambled(scramble);
    EXPECT_EQ(board, LightsBoard::scrambled({4}));
    LightsBoard before = board;
    ASSERT_TRUE(board.apply(12));
    ASSERT_TRUE(board.apply(12));
    EXPECT_EQ(board, before);

    // Seven different lights: every order of them wins on the last press, and none sooner.
    std::vector<int> presses{3, 17, 0, 24, 12, 8, 19};
    LightsBoard start = LightsBoard::scrambled(presses);
    ASSERT_EQ(start.status(), Status::Playing);
    std::sort(presses.begin(), presses.end());
    int orders = 0;
    do {
        LightsBoard played = start;
        for (size_t i = 0; i < presses.size(); ++i) {
            ASSERT_EQ(played.status(), Status::Playing);
            ASSERT_TRUE(played.apply(presses[i]));
        }
        ASSERT_EQ(played.status(), Status::Won);
        ++orders;
    } while (std::next_permutation(presses.begin(), presses.end()));
    EXPECT_EQ(orders, 5040);
}

TEST(LightsBoard, NoOddCountOfPressesCancels_SoSevenNeverLeaveTheBoardAllOn) {
    // Presses that cancel in pairs leave a set of lights pressed once each; seven presses leave an odd set of at
    // most seven. Every such set, from the single presses' effects.
    std::vector<uint32_t> effect(LightsBoard::kCount);
    for (int index = 0; index < LightsBoard::kCount; ++index)
        for (int off : offLights(LightsBoard::scrambled({index}))) effect[size_t(index)] |= 1u << off;
    int sets = 0;
    for (int size : {1, 3, 5, 7}) {
        for (uint32_t set = (1u << size) - 1; set < (1u << LightsBoard::kCount);) {
            uint32_t toggled = 0;
            for (uint32_t rest = set; rest; rest &= rest - 1) toggled ^= effect[size_t(std::countr_zero(rest))];
            ASSERT_NE(toggled, 0u) << "pressing the set " << set << " cancels out";
            ++sets;
            uint32_t low = set & -set, ripple = set + low;   // the next set of the same size
            set = (((ripple ^ set) >> 2) / low) | ripple;
        }
    }
    EXPECT_EQ(sets, 25 + 2300 + 53130 + 480700);
}

TEST(LightsBoard, WonOrLostTakesNoMorePresses_AndTheCountdownStopsAtEither) {
    LightsBoard board = LightsBoard::scrambled({7});
    EXPECT_FALSE(board.apply(25));
    EXPECT_FALSE(board.apply(-1));
    for (int second = 1; second < LightsBoard::kStartSeconds; ++second) ASSERT_TRUE(board.tick());
    EXPECT_EQ(board.secondsLeft(), 1);
    EXPECT_EQ(board.status(), Status::Playing);
    LightsBoard last = board;
    ASSERT_TRUE(last.apply(7));   // a press in the last second still wins
    EXPECT_EQ(last.status(), Status::Won);
    EXPECT_FALSE(last.tick());
    EXPECT_EQ(last.secondsLeft(), 1);
    LightsBoard won = last;
    EXPECT_FALSE(last.apply(7));
    EXPECT_EQ(last, won);

    ASSERT_TRUE(board.tick());
    EXPECT_EQ(board.status(), Status::Lost);
    EXPECT_FALSE(board.tick());
    LightsBoard lost = board;
    EXPECT_FALSE(board.apply(7));
    EXPECT_EQ(board, lost);
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played in-process

class Game34Test : public testsupport::PuzzleTest {
protected:
    Game34* openWithSeed(uint64_t seed) {
        Common::getInstance()->seedRandom(seed);
        return open<Game34>(34);
    }
    // Every light's picture agrees with the board.
    void expectPicturesShowTheBoard(const Game34* game) {
        for (int index = 0; index < LightsBoard::kCount; ++index) {
            ASSERT_NE(game->light(index), nullptr);
            EXPECT_EQ(game->light(index)->getIsOn(), game->board().isOn(index)) << "light " << index;
            EXPECT_EQ(game->light(index)->litSprite()->isVisible(), game->board().isOn(index)) << "light " << index;
        }
    }
};

TEST_F(Game34Test, ScrambleIsSevenSeededPressesNeverTwiceInARow_LoggedOnce_AndNeverStartsSolved) {
    std::vector<int> first;
    for (uint64_t seed : {1u, 2u, 3u, 77u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        events.clear();
        Game34* game = openWithSeed(seed);
        ASSERT_NE(game, nullptr);
        const std::vector<int>& scramble = game->scramble();
        ASSERT_EQ(scramble.size(), size_t(Game34::kScramblePresses));
        for (size_t i = 0; i < scramble.size(); ++i) {
            EXPECT_TRUE(LightsBoard::onBoard(scramble[i]));
            if (i > 0) {
                EXPECT_NE(scramble[i], scramble[i - 1]);
            }
        }
        EXPECT_EQ(game->board(), LightsBoard::scrambled(scramble));
        EXPECT_EQ(game->board().status(), Status::Playing);
        expectPicturesShowTheBoard(game);
        ASSERT_EQ(count("scramble "), 1);
        EXPECT_EQ(cellsOf(*std::find_if(events.begin(), events.end(),
                                        [](const std::string& e) { return e.rfind("scramble ", 0) == 0; })),
                  scramble);
        if (seed == 1) first = scramble;
        game->removeFromParent();
    }
    EXPECT_EQ(openWithSeed(1)->scramble(), first) << "the same seed draws the same board";
}

TEST_F(Game34Test, TapAtALightsPlace_PressesIt_ThreeFourOrFiveLightsChange) {
    Game34* game = openWithSeed(5);
    ASSERT_NE(game, nullptr);
    struct Case {
        int col, row;
        size_t changed;
    };
    // The frame stands at (810, 375) and is 620 square: light (c, r) is at (594 + 108 c, 159 + 108 r) on screen.
    for (const Case& c : {Case{4, 0, 3}, Case{2, 4, 4}, Case{3, 2, 5}}) {
        LightsBoard before = game->board();
        play("tap " + std::to_string(594 + 108 * c.col) + " " + std::to_string(159 + 108 * c.row) + "\nwait 0.1\n");
        LightsBoard after = game->board();
        size_t changed = 0;
        for (int index = 0; index < LightsBoard::kCount; ++index) changed += before.isOn(index) != after.isOn(index);
        EXPECT_EQ(changed, c.changed) << "column " << c.col << ", row " << c.row;
        expectPicturesShowTheBoard(game);
    }
    EXPECT_EQ(count("move cell="), 3);
    // A tap on the frame's rim, or beside the frame, presses nothing.
    LightsBoard before = game->board();
    play("tap 520 375\nwait 0.1\ntap 810 675\nwait 0.1\ntap 200 400\nwait 0.1\n");
    EXPECT_EQ(game->board(), before);
}

TEST_F(Game34Test, TwoTapsOnOneLightRestoreTheBoard) {
    Game34* game = openWithSeed(9);
    ASSERT_NE(game, nullptr);
    LightsBoard before = game->board();
    play(tapsOf({12, 12}));
    EXPECT_EQ(game->board(), before);
    expectPicturesShowTheBoard(game);
    EXPECT_EQ(count("move cell=12"), 2);
}

TEST_F(Game34Test, ScrambleTappedInAnotherOrder_Wins_ThenTapsAndTicksChangeNothing) {
    Game34* game = openWithSeed(3);
    ASSERT_NE(game, nullptr);
    std::vector<int> presses = game->scramble();
    std::sort(presses.begin(), presses.end());
    play("wait 1\n" + tapsOf(presses));
    ASSERT_TRUE(game->isFinished());
    EXPECT_EQ(game->board().litCount(), LightsBoard::kCount);
    EXPECT_EQ(count("win level=34"), 1);
    const int secondsAtWin = game->board().secondsLeft();
    EXPECT_LT(secondsAtWin, LightsBoard::kStartSeconds);

    play(tapsOf({0, 12}) + "wait 3\n");
    EXPECT_EQ(game->board().litCount(), LightsBoard::kCount);
    expectPicturesShowTheBoard(game);
    EXPECT_EQ(game->board().secondsLeft(), secondsAtWin) << "a win stops the countdown";
    EXPECT_EQ(game->timeLabel()->getString(), std::to_string(secondsAtWin));
    EXPECT_EQ(count("move cell="), int(presses.size()));
    EXPECT_EQ(count("loss "), 0);
}

TEST_F(Game34Test, CountdownShowsTheSecondsLeft_AndAtZeroTheLossShows_ThenTapsDoNothing) {
    Game34* game = openWithSeed(4);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->timeLabel()->getString(), "120");
    play("wait 119.5\n");
    EXPECT_EQ(game->timeLabel()->getString(), "1");
    EXPECT_FALSE(game->isFinished());
    play("wait 0.6\n");
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->timeLabel()->getString(), "0");
    EXPECT_EQ(count("loss level=34"), 1);

    LightsBoard lost = game->board();
    play(tapsOf(game->scramble()) + "wait 2\n");
    EXPECT_EQ(game->board(), lost);
    EXPECT_EQ(count("move cell="), 0);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(game->timeLabel()->getString(), "0");
}

TEST_F(Game34Test, WorkedAnswerIsTheScrambleReversed_OneStepAPress) {
    Game34* game = openWithSeed(6);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getGuideSteps().size(), size_t(Game34::kScramblePresses));
    for (const GuideGame& step : game->getGuideSteps()) EXPECT_FLOAT_EQ(step.m_delay, Game34::kGuidePressDelay);
    // Run on the played level, the steps press the scramble from its last press to its first.
    for (const GuideGame& step : game->getGuideSteps()) step.m_action();
    std::vector<std::string> moves;
    for (const std::string& e : events)
        if (e.rfind("move cell=", 0) == 0) moves.push_back(e.substr(10));
    std::vector<std::string> reversed;
    for (auto press = game->scramble().rbegin(); press != game->scramble().rend(); ++press)
        reversed.push_back(std::to_string(*press));
    // An early win (a scramble that pairs off) ends the list sooner.
    ASSERT_LE(moves.size(), reversed.size());
    EXPECT_TRUE(std::equal(moves.begin(), moves.end(), reversed.begin()));
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(game->board().status(), Status::Won);
}

// A replay whose own scramble pairs off (a, b, a, b, ...) is solved before its seventh step: the steps left
// must not toggle lights behind the win overlay.
TEST_F(Game34Test, ReplaySolvedBeforeItsLastStep_StaysAllOn) {
    for (uint64_t seed = 1; seed < 400; ++seed) {
        events.clear();
        Common::getInstance()->seedRandom(seed);
        ASSERT_TRUE(AnswerAutoplay::start(34));
        auto* replay = dynamic_cast<Game34*>(AnswerAutoplay::playedLevel()->getGuidePartner());
        ASSERT_NE(replay, nullptr);
        const std::vector<int>& scramble = replay->scramble();
        bool pairsOff = false;
        for (size_t prefix = 2; prefix < scramble.size(); ++prefix)
            pairsOff |= LightsBoard::scrambled({scramble.begin(), scramble.begin() + long(prefix)}).status() == Status::Won;
        if (!pairsOff) continue;

        SCOPED_TRACE("seed " + std::to_string(seed));
        play("wait " + std::to_string(GameScr::kGuideCountInSeconds + 7 * Game34::kGuidePressDelay + 1) + "\n");
        EXPECT_TRUE(AnswerAutoplay::replayWon());
        EXPECT_EQ(replay->board().litCount(), LightsBoard::kCount);
        expectPicturesShowTheBoard(replay);
        EXPECT_LT(count("move cell="), Game34::kScramblePresses);
        EXPECT_EQ(count("replay-win level=34"), 1);
        return;
    }
    FAIL() << "no seed below 400 draws a replay scramble that pairs off";
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program, as an outside check plays it: the scramble read from one run, tapped in the next.

TEST(Game34Program, LoggedScrambleTappedInAnotherOrder_WinsUnderTheSameSeed) {
    testsupport::ProgramRun first = testsupport::runProgram("--seed 11 --level 34 --seconds 1");
    ASSERT_EQ(first.status, 0) << first.out;
    size_t at = first.out.find(" scramble cells=");
    ASSERT_NE(at, std::string::npos) << first.out;
    std::vector<int> cells = cellsOf(first.out.substr(at, first.out.find('\n', at) - at));
    ASSERT_EQ(cells.size(), 7u);
    std::reverse(cells.begin(), cells.end());
    std::rotate(cells.begin(), cells.begin() + 3, cells.end());

    testsupport::ProgramRun r = testsupport::runProgram("--seed 11 --level 34", "wait 1\n" + tapsOf(cells) + "wait 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_GE(testsupport::timeOf(r.out, "win level=34 score="), 0) << r.out;
    EXPECT_LT(testsupport::timeOf(r.out, "loss "), 0) << r.out;
}

TEST(Game34Program, PlayAnswer_EndsWithTheReplaysWin_ForSeveralSeeds) {
    for (int seed : {1, 2, 42}) {
        testsupport::ProgramRun r = testsupport::runProgram("--seed " + std::to_string(seed) + " --play-answer 34");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=34"), std::string::npos) << r.out;
    }
}

}  // namespace
