// The worked answers: every level that offers one opens headless from the level table, buys its answer, and
// its replay plays the recorded steps with the puzzle's own rules to the win, at the moment the steps add up
// to, leaving the level's stored best score and "gamelevel" as they were.
//
// A level with a worked answer adds its row to kWorkedAnswers; the coverage test below fails until it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "services/ScreenManager.h"
#include "coins/BuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/platform/Dictionary.h"
#include "engine/platform/UserDefault.h"
#include "framework/AnswerAutoplay.h"
#include "framework/GameScr.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "tests/support/Headless.h"

namespace {

struct WorkedAnswer {
    int level;              // row of the level table
    const char* puzzle;     // the class that row opens
    // From the purchase to the replay's win: the 4 s count-in, the delays of every step before the last, and the
    // last step's own move (a jump lands 0.5 s after its tap, a crossing 2.5 s after Go).
    double winSeconds;
};

constexpr double kCountIn = GameScr::kGuideCountInSeconds;
constexpr double kTap = GameScr::kGuideTapDelay;

// One row per level with a worked answer, in level order.
constexpr WorkedAnswer kWorkedAnswers[] = {
    // 9 taps and 7 Go presses (3 s each) before the last tap, whose jump wins.
    {1, "Game1", kCountIn + 9 * kTap + 7 * 3 + 0.5},
    // 15 taps and 7 Go presses (2.5 s each) before the last tap, whose landing wins.
    {2, "Game12", kCountIn + 15 * kTap + 7 * 2.5 + 0.5},
    // 18 taps and 10 Go presses (2.5 s each) before the last Go, whose 2 s crossing wins on arrival.
    {4, "Game2", kCountIn + 18 * kTap + 10 * 2.5 + 2},
    // 12 taps and six Go presses (each its crossing and 0.5 s: 26 s) before the last Go, whose 6 s crossing wins.
    {5, "Game3", kCountIn + 12 * kTap + 26 + 6},
    // 31 taps of 1.25 s before the last, whose 0.25 s run completes the swap.
    {12, "Game10", kCountIn + 31 * 1.25 + 0.25},
};

constexpr double kTolerance = 2.0 / 60;   // two frames

class WorkedAnswerTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        store()->resetForTests(dir.path());
        BuyGCoins::resetForTests();
        ZoEngine::setHost(std::make_unique<ScriptedHost>());
        ScreenManager::getInstance()->setLevelTableForTests({});
        GameScr::m_stt = 0;
        GameScr::m_hiddenHelpWhenStart = false;
        GameScr::s_resetCount = 0;
        // Without the time: the tests count and compare what happened.
        ferry::EventLog::setSink(
            [this](const std::string& line) { events.push_back(line.substr(line.find(' ') + 1)); });
    }
    void TearDown() override {
        ferry::EventLog::setSink(nullptr);
        ZoEngine::setHost(nullptr);
        BuyGCoins::resetForTests();
        HeadlessTest::TearDown();
        store()->resetForTests("");
    }
    static ferry::UserDefault* store() { return ferry::UserDefault::getInstance(); }
    void setInt(const std::string& key, int value) {
        store()->setIntegerForKey(key, value);
        store()->flush();
    }
    // What the next run would read.
    int storedInt(const std::string& key) {
        store()->reload();
        return store()->getIntegerForKey(key, -1000);
    }
    int count(const std::string& prefix) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
    }

    testsupport::TempDir dir;
    std::vector<std::string> events;
};

class WorkedAnswerReplay : public WorkedAnswerTest, public ::testing::WithParamInterface<WorkedAnswer> {};

TEST_P(WorkedAnswerReplay, BoughtAnswer_ReplaysToTheWinOnTime_WithoutScoreOrProgress) {
    const WorkedAnswer& row = GetParam();
    const std::string bestKey = "bestscore_" + std::to_string(row.level);
    // Both would change if the replay scored: the level is the highest unlocked and its best is below 300.
    setInt("gamelevel", row.level);
    setInt(bestKey, 120);

    ASSERT_TRUE(ferry::Director::getInstance()->getRunningScene());
    ASSERT_TRUE(AnswerAutoplay::start(row.level));
    GameScr* played = AnswerAutoplay::playedLevel();
    ASSERT_NE(played, nullptr);
    EXPECT_STREQ(played->className(), row.puzzle);

    const int dueFrames = int(std::lround(row.winSeconds * 60));
    const int lastFrame = dueFrames + int(std::lround(kTolerance * 60));
    int frames = 0;
    while (!AnswerAutoplay::replayWon() && frames < lastFrame) {
        step();
        ++frames;
    }
    ASSERT_TRUE(AnswerAutoplay::replayWon()) << row.puzzle << ": no win within " << row.winSeconds << " s";
    EXPECT_NEAR(frames / 60.0, row.winSeconds, kTolerance);
    EXPECT_EQ(count("replay-win level=" + std::to_string(row.level)), 1);

    EXPECT_FALSE(played->isFinished());
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(storedInt("gamelevel"), row.level);
    EXPECT_EQ(storedInt(bestKey), 120);
}

INSTANTIATE_TEST_SUITE_P(Levels, WorkedAnswerReplay, ::testing::ValuesIn(kWorkedAnswers),
                         [](const ::testing::TestParamInfo<WorkedAnswer>& info) {
                             return std::string(info.param.puzzle) + "_level" + std::to_string(info.param.level);
                         });

// A level that sells a worked answer but has no row would never be replayed by the suite.
TEST_F(WorkedAnswerTest, EveryLevelThatSellsAnAnswer_HasARow) {
    for (int level = 0; level < kLevelCount; ++level) {
        const LevelEntry& entry = kListGameBrinmoor[size_t(level)];
        ferry::Scene* built = entry.factory ? entry.factory() : nullptr;
        if (!built) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        GameScr* puzzle = nullptr;
        for (ferry::Node* child : built->getChildren())
            if ((puzzle = dynamic_cast<GameScr*>(child))) break;
        ASSERT_NE(puzzle, nullptr);
        bool sells = !puzzle->getGuideSteps().empty() &&
                     !ferry::Dictionary::valueForKey("configString.xml", puzzle->getIDAnswer()).empty();
        bool hasRow = std::any_of(std::begin(kWorkedAnswers), std::end(kWorkedAnswers),
                                  [&](const WorkedAnswer& row) { return row.level == level; });
        EXPECT_EQ(hasRow, sells) << puzzle->className();
    }
}

}  // namespace
