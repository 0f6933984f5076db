// The worked answers: every level of the level table that sells one opens headless, buys its answer, and its
// replay plays the recorded steps with the puzzle's own rules to the win, at the moment the steps add up to,
// leaving the level's stored best score and "gamelevel" as they were. The template level runs the same way
// through a test-only row.
//
// The list of levels is the level table itself: a row whose factory builds a puzzle and whose answer key has
// a worked answer in configString.xml is replayed. The moment of the win is read from the recorded steps (the
// 4 s count-in, the delays of every step before the last, and the last step's own move as the level reports
// it), so a new level needs no line here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "engine/platform/Dictionary.h"
#include "framework/AnswerAutoplay.h"
#include "framework/GameScr.h"
#include "puzzles/template/GameTemplate.h"
#include "services/ScreenManager.h"
#include "tests/support/GameTest.h"
#include "tests/support/Program.h"

namespace {

// The template level's test-only row: a more-games index of the real table.
constexpr int kTemplateRow = 39;

// The real table with the template level in its test-only row.
const std::array<LevelEntry, kLevelCount>& tableWithTemplate() {
    static const std::array<LevelEntry, kLevelCount> rows = [] {
        std::array<LevelEntry, kLevelCount> copy = kListGameBrinmoor;
        copy[kTemplateRow] = {"selectChapter/framecomingsoon.png", sceneOf<GameTemplate>};
        return copy;
    }();
    return rows;
}

GameScr* puzzleOf(ferry::Scene* scene) {
    if (!scene) return nullptr;
    for (ferry::Node* child : scene->getChildren())
        if (auto* puzzle = dynamic_cast<GameScr*>(child)) return puzzle;
    return nullptr;
}

bool sellsAnswer(GameScr* puzzle) {
    return !puzzle->getGuideSteps().empty() &&
           !ferry::Dictionary::valueForKey("configString.xml", puzzle->getIDAnswer()).empty();
}

// The rows to replay, found by building every row of the table once, when the tests are listed (before any
// test runs, so in a game of its own).
const std::vector<int>& levelsWithAnAnswer() {
    static const std::vector<int> levels = [] {
        std::vector<int> found;
        testsupport::TempDir dir;
        ferry::Scene* running = testsupport::GameTest::startGame(dir.path());
        for (int level = 0; level < kLevelCount; ++level) {
            const LevelEntry& row = tableWithTemplate()[size_t(level)];
            ferry::Scene* built = row.factory ? row.factory() : nullptr;
            GameScr* puzzle = puzzleOf(built);
            if (puzzle && sellsAnswer(puzzle)) found.push_back(level);
            // On stage and off again, as a level the player leaves, so nothing it scheduled outlives the listing.
            if (built) {
                running->addChild(built);
                built->removeFromParent();
            }
        }
        testsupport::GameTest::stopGame();
        testsupport::HeadlessTest::releaseEngine();
        return found;
    }();
    return levels;
}

// From the purchase to the replay's win.
double winSecondsOf(const GameScr* played) {
    const std::vector<GuideGame>& steps = played->getGuideSteps();
    double delays = std::accumulate(steps.begin(), steps.end() - 1, 0.0,
                                    [](double sum, const GuideGame& step) { return sum + step.m_delay; });
    return GameScr::kGuideCountInSeconds + delays + played->lastGuideMoveSeconds();
}

constexpr double kTolerance = 2.0 / 60;   // two frames

class WorkedAnswerReplay : public testsupport::GameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ScreenManager::getInstance()->setLevelTableForTests(tableWithTemplate());
    }
};

TEST_P(WorkedAnswerReplay, BoughtAnswer_ReplaysToTheWinOnTime_WithoutScoreOrProgress) {
    const int level = GetParam();
    const std::string bestKey = "bestscore_" + std::to_string(level);
    // Both would change if the replay scored: the level is the highest unlocked and its best is below 300.
    setInt("gamelevel", level);
    setInt(bestKey, 120);

    ASSERT_TRUE(AnswerAutoplay::start(level));
    GameScr* played = AnswerAutoplay::playedLevel();
    ASSERT_NE(played, nullptr);
    const double winSeconds = winSecondsOf(played);

    const int lastFrame = int(std::lround((winSeconds + kTolerance) * 60));
    int frames = 0;
    while (!AnswerAutoplay::replayWon() && frames < lastFrame) {
        step();
        ++frames;
    }
    ASSERT_TRUE(AnswerAutoplay::replayWon()) << played->className() << ": no win within " << winSeconds << " s";
    EXPECT_NEAR(frames / 60.0, winSeconds, kTolerance) << played->className();
    EXPECT_EQ(count("replay-win level=" + std::to_string(level)), 1);

    EXPECT_FALSE(played->isFinished());
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(storedInt("gamelevel"), level);
    EXPECT_EQ(storedInt(bestKey), 120);
}

INSTANTIATE_TEST_SUITE_P(Levels, WorkedAnswerReplay, ::testing::ValuesIn(levelsWithAnAnswer()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kTemplateRow ? std::string("template")
                                                               : "level" + std::to_string(info.param);
                         });

// And through the program, as a player (or a script) runs it: `--play-answer N` ends on the replay's win.
class WorkedAnswerProgram : public ::testing::TestWithParam<int> {};

TEST_P(WorkedAnswerProgram, PlayAnswer_EndsWithTheReplaysWin) {
    testsupport::ProgramRun r = testsupport::runProgram("--play-answer " + std::to_string(GetParam()));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=" + std::to_string(GetParam())), std::string::npos)
        << r.out;
}

// The template level is in no row of the game's own table, so the program cannot open it.
std::vector<int> gameLevelsWithAnAnswer() {
    std::vector<int> levels = levelsWithAnAnswer();
    levels.erase(std::remove(levels.begin(), levels.end(), kTemplateRow), levels.end());
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, WorkedAnswerProgram, ::testing::ValuesIn(gameLevelsWithAnAnswer()),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

// The suite must not shrink silently: the five levels built before the table drove it, and the template.
TEST(WorkedAnswerList, HoldsTheKnownLevelsAndTheTemplate) {
    const std::vector<int>& levels = levelsWithAnAnswer();
    for (int level : {1, 2, 4, 5, 12, kTemplateRow})
        EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end()) << "level " << level;
}

}  // namespace
