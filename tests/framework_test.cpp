// The puzzle framework, driven through the small test puzzle: the rules that carry money and progress (wins,
// scores, the answer purchase, the hint, the sound and help boxes), the pieces' jumps and the boat, and the
// answer replay (it never scores, exit and restart, the level inert under it).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "services/ScreenManager.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/OrbitCamera.h"
#include "engine/base/EventLog.h"
#include "engine/platform/UserDefault.h"
#include "engine/runner/Runner.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "framework/AnswerAutoplay.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "tests/support/GameTest.h"
#include "tests/support/TestPuzzle.h"

using namespace ferry;
using ferry::ui::Helper;
using testsupport::TestPiece;
using testsupport::TestPuzzle;

namespace {

// Replaces the level table so that each playable level is the small test puzzle, and offers two
// ways in: `open` puts a level straight into the scene, while some tests go through ScreenManager
// when a restart has to build the next level.
class FrameworkTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Every puzzle row opens the test puzzle, so any level index can be played.
        rows = kListGameBrinmoor;
        // Starts at 1 because row 0 holds no puzzle; the last test relies on that when it expects
        // AnswerAutoplay::start(0) to fail.
        for (int level = 1; level <= GameScr::kLastLevel; ++level) rows[size_t(level)].factory = sceneOf<TestPuzzle>;
        ScreenManager::getInstance()->setLevelTableForTests(rows);
    }

    static BuyGCoins* wallet() { return BuyGCoins::getInstance(); }
    // The cast is unchecked. It holds because SetUp makes each level row create a TestPuzzle, and
    // a replay is built from the same kind.
    static TestPuzzle* asPuzzle(GameScr* layer) { return static_cast<TestPuzzle*>(layer); }
    static std::string bestKey(int level) { return "bestscore_" + std::to_string(level); }

    // What the next run would read: the store drops its memory and reads the file again.
    bool storedBool(const std::string& key) {
        // Reloading first means that a flag set in memory but never flushed reads as false.
        store()->reload();
        return store()->getBoolForKey(key, false);
    }

    // The level's layer as ScreenManager would put it on stage (it reads its level index on entering).
    TestPuzzle* open(int level) {
        // The index is static and must be set before the puzzle enters the scene, or it would play
        // the level of the previous test step.
        GameScr::m_stt = level;
        TestPuzzle* puzzle = TestPuzzle::create();
        scene->addChild(puzzle);
        return puzzle;
    }
    // Returns the replay that the press brought up, or null when the answer could not be paid for.
    GameScr* openReplay(TestPuzzle* puzzle) {
        press(puzzle->answerBox());
        return puzzle->getGuidePartner();
    }
    // The texts on the overlay (the score lines), in the order they were added.
    static std::vector<std::string> linesUnder(Node* overlay) {
        // Children that are not labels are skipped, so pictures on the overlay do not disturb the
        // comparison.
        std::vector<std::string> out;
        for (Node* child : overlay->getChildren())
            if (auto* label = dynamic_cast<Label*>(child))
                out.push_back(label->getString());
        return out;
    }
    // Recognises the count-in by its z order of 9999, as the replay has other children too. Null
    // means that no count-in is showing.
    static Label* countIn(GameScr* replay) {
        for (Node* child : replay->getChildren())
            if (auto* label = dynamic_cast<Label*>(child); label && label->getLocalZOrder() == 9999) return label;
        return nullptr;
    }

    // A member, so the table lives as long as the fixture whose levels are opened from it.
    std::array<LevelEntry, kLevelCount> rows;
};

// ---------------------------------------------------------------------------------------------------------------
// Progress, scores and coins

TEST_F(FrameworkTest, Win_MovesProgressOnlyFromTheHighestLevel_AndPaysFromLevelThree) {
    struct Case {
        int level, gameLevel, gameLevelAfter, coinsPaid;
    };
    // Level 5 at progress 5 moves on to 6 and pays a coin. Level 2 moves on but is below level
    // three, so it pays nothing. Level 4 at progress 9 was passed before: no step forward and no
    // coin.
    for (const Case& c : {Case{5, 5, 6, 1}, Case{2, 2, 3, 0}, Case{4, 9, 9, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        setInt("gamelevel", c.gameLevel);
        // The balance carries over from row to row, so the payment is measured as a difference.
        int before = wallet()->getAllGCoins();
        TestPuzzle* puzzle = open(c.level);
        puzzle->winNow();
        EXPECT_EQ(storedInt("gamelevel"), c.gameLevelAfter);
        EXPECT_EQ(wallet()->getAllGCoins() - before, c.coinsPaid);
        EXPECT_EQ(storedInt(bestKey(c.level)), GameScr::kStartSeconds);  // the best is kept even below "gamelevel"
        puzzle->removeFromParent();
    }
    EXPECT_EQ(count("coins "), 1);
}

TEST_F(FrameworkTest, CountdownRunsOut_StopsAtZero_AndAWinScoresZeroKeepingTheBest) {
    // A best above the coming score of 0, to show that a worse result does not overwrite it.
    setInt(bestKey(7), 120);
    TestPuzzle* puzzle = open(7);
    // The countdown starts at 300, so 299 seconds leave 1.
    stepSeconds(GameScr::kStartSeconds - 1);
    EXPECT_EQ(puzzle->getTimeRanks(), 1);
    stepSeconds(1);
    EXPECT_EQ(puzzle->getTimeRanks(), 0);
    stepSeconds(5);
    EXPECT_EQ(puzzle->getTimeRanks(), 0);
    // The timer takes itself off at zero; if it went on, the five extra seconds would push the
    // value below it.
    EXPECT_FALSE(puzzle->isScheduled("updateTimeRanks"));
    EXPECT_FALSE(puzzle->isFinished());  // running out of time does not end the level

    puzzle->winNow();
    EXPECT_EQ(linesUnder(puzzle->effectOverlay()), (std::vector<std::string>{"Score : 0", "Best : 120"}));
    EXPECT_EQ(storedInt(bestKey(7)), 120);
    EXPECT_EQ(count("win level=7 score=0"), 1);
}

TEST_F(FrameworkTest, ScoreLines_SeparateThousandsInTheScoreButNotTheBest) {
    struct Case {
        int score;
        const char* text;
    };
    // Dots go in groups of three counted from the right: 299 has none, 1234 becomes 1.234 and
    // 1234567 becomes 1.234.567.
    for (const Case& c : {Case{0, "0"}, Case{299, "299"}, Case{1234, "1.234"}, Case{100000, "100.000"},
                          Case{1234567, "1.234.567"}})
        EXPECT_EQ(GameScr::formatScore(c.score), c.text);

    TestPuzzle* puzzle = open(9);
    // One second of play makes the score 300 - 1 = 299, and with no earlier best it becomes the
    // best as well.
    stepSeconds(1);
    puzzle->winNow();
    EXPECT_EQ(linesUnder(puzzle->effectOverlay()), (std::vector<std::string>{"Score : 299", "Best : 299"}));
    for (Node* line : puzzle->effectOverlay()->getChildren()) {
        if (!dynamic_cast<Label*>(line)) continue;
        // Accepts either of the two line positions for each label, so the check does not say which
        // line stands higher.
        EXPECT_TRUE(line->getPosition() == Vec2(640, 380) || line->getPosition() == Vec2(640, 320));
    }

    TestPuzzle* big = open(10);
    // The score is the time left, which play cannot bring above 300; setting it directly reaches
    // the range where separators appear.
    big->setTimeRanks(1234567);
    big->winNow();
    EXPECT_EQ(linesUnder(big->effectOverlay()), (std::vector<std::string>{"Score : 1.234.567", "Best : 1234567"}));
}

TEST_F(FrameworkTest, Win_ShowsResetAndNext_HidesTheRest) {
    TestPuzzle* puzzle = open(5);
    puzzle->winNow();
    EXPECT_TRUE(puzzle->nextButton()->isVisible());
    // The button is made visible at once but fully transparent, then fades in; half a second later
    // its opacity is 255.
    EXPECT_EQ(puzzle->nextButton()->getOpacity(), 0);
    EXPECT_FALSE(puzzle->goButton()->isVisible());
    EXPECT_FALSE(puzzle->answerBox()->isVisible());
    EXPECT_FALSE(puzzle->timePlaque()->isVisible());
    stepSeconds(0.5);
    EXPECT_EQ(puzzle->nextButton()->getOpacity(), 255);
    EXPECT_EQ(puzzle->resetButton()->getOpacity(), 255);
    EXPECT_EQ(puzzle->effectOverlay()->getOpacity(), 255);
}

TEST_F(FrameworkTest, Loss_ShowsResetAndBack_AndStoresNothing) {
    setInt("gamelevel", 5);
    TestPuzzle* puzzle = open(5);
    puzzle->loseNow();
    stepSeconds(0.5);
    EXPECT_FALSE(puzzle->nextButton()->isVisible());
    EXPECT_FALSE(puzzle->goButton()->isVisible());
    EXPECT_EQ(puzzle->resetButton()->getOpacity(), 255);
    EXPECT_EQ(puzzle->effectOverlay()->getOpacity(), 255);
    EXPECT_EQ(storedInt("gamelevel"), 5);
    // A missing key reads as the default 0, so this holds when the loss wrote no best.
    EXPECT_EQ(storedInt(bestKey(5), 0), 0);
    EXPECT_EQ(count("loss level=5"), 1);
}

TEST_F(FrameworkTest, Win_OpensRateForMultiplesOfThree_ElseShareForMultiplesOfFour_HalfASecondLater) {
    store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);  // the dialogs only offer after a first purchase
    struct Case {
        int level;
        std::vector<std::string> dialogs;
    };
    // Twelve is a multiple of both three and four and opens the rate dialog alone, which shows
    // that three is tested first. Seven is a multiple of neither and opens nothing.
    for (const Case& c : {Case{6, {"dialog name=UIRateMe"}}, Case{8, {"dialog name=UIShareMe"}},
                          Case{12, {"dialog name=UIRateMe"}}, Case{7, {}}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        events.clear();
        open(c.level)->winNow();
        // The delay is 30 frames: nothing may show after 29, and the dialog must be there one
        // frame later.
        step(29);
        EXPECT_EQ(count("dialog "), 0);
        step(1);
        std::vector<std::string> dialogs;
        for (const auto& e : events)
            if (e.rfind("dialog ", 0) == 0) dialogs.push_back(e);
        EXPECT_EQ(dialogs, c.dialogs);
    }
}

TEST_F(FrameworkTest, GetStages_CountsLevelsPassed_CappedAt38) {
    struct Case {
        int gameLevel, stages, storedAfter;
    };
    // "gamelevel" is the level to play next, so the levels passed are one fewer: 1 gives 0 and 39
    // gives 38. Zero stays 0 and does not become -1. A value of 45 is above the range: it counts
    // as 38, and the call also writes 39 back to the settings.
    for (const Case& c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{39, 38, 39}, Case{45, 38, 39}}) {
        SCOPED_TRACE("gamelevel " + std::to_string(c.gameLevel));
        setInt("gamelevel", c.gameLevel);
        EXPECT_EQ(GameScr::getStages(), c.stages);
        EXPECT_EQ(storedInt("gamelevel"), c.storedAfter);
    }
}

TEST_F(FrameworkTest, GetRankScores_AddsThreeHundredPerStageAndTheBestsUpToIt) {
    setInt("gamelevel", 3);
    setInt(bestKey(1), 120);
    setInt(bestKey(2), 250);
    setInt(bestKey(3), 99);  // the level being played is beyond the stages passed
    // Progress 3 means two stages passed, so the sum is 600 + 120 + 250 = 970 and the 99 of level
    // 3 is left out.
    EXPECT_EQ(GameScr::getRankScores(), 300 * 2 + 120 + 250);
}

// ---------------------------------------------------------------------------------------------------------------
// The answer purchase, the hint, sound and help

TEST_F(FrameworkTest, BuyAnswerWithTenCoins_SpendsTenOnce_AndLaterPressesReplayFree) {
    TestPuzzle* puzzle = open(5);
    events.clear();
    // A fresh wallet holds 10 coins, exactly the price, so this press both buys the answer and
    // opens its replay.
    GameScr* replay = openReplay(puzzle);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(wallet()->getAllGCoins(), 0);
    EXPECT_TRUE(storedBool("Dapan1"));
    EXPECT_EQ(count("coins from=10 to=0"), 1);
    EXPECT_EQ(count("toast "), 1);
    EXPECT_EQ(count("replay-open level=5"), 1);
    EXPECT_FALSE(puzzle->answerBox()->isSelected());  // ready to be pressed again
    EXPECT_FALSE(puzzle->tutAnswer()->isVisible());
    EXPECT_FALSE(puzzle->helpPicture()->isVisible());

    // Lets the replay finish sliding in before its exit button is pressed; the half second after
    // the press lets it slide out again.
    stepSeconds(0.75);
    press("exitVideo1");
    stepSeconds(0.5);
    // The exit hid the unfinished replay without destroying it, so this press brings back the same
    // object. It logs a second opening but no second coin change.
    EXPECT_EQ(openReplay(puzzle), replay);
    EXPECT_EQ(count("coins "), 1);
    EXPECT_EQ(count("replay-open level=5"), 2);
    EXPECT_EQ(wallet()->getAllGCoins(), 0);
}

TEST_F(FrameworkTest, BuyAnswerWithNineCoins_UnselectsTheBox_ChargesAndStoresNothing) {
    // One coin short of the price.
    setInt(BuyGCoins::kBalanceKey, 9);
    TestPuzzle* puzzle = open(5);
    events.clear();
    press(puzzle->answerBox());
    // The press selected the box; the refusal has to undo that, or the box would look as if an
    // answer were open.
    EXPECT_FALSE(puzzle->answerBox()->isSelected());
    EXPECT_EQ(wallet()->getAllGCoins(), 9);
    EXPECT_FALSE(storedBool("Dapan1"));
    EXPECT_EQ(puzzle->getGuidePartner(), nullptr);
    EXPECT_EQ(count("coins "), 0);
    EXPECT_EQ(count("replay-open"), 0);
    EXPECT_EQ(count("dialog name=UIBuyGCoins"), 1);  // the player is offered ways to get coins
}

TEST_F(FrameworkTest, CoinLabel_FollowsTheBalance) {
    TestPuzzle* puzzle = open(5);
    EXPECT_EQ(puzzle->coinsLabel()->getString(), "10");
    // The label must follow a payment made while the level is open, with no touch or restart: 10 +
    // 3 = 13.
    wallet()->addGcoinsInvite(3, false);
    EXPECT_EQ(puzzle->coinsLabel()->getString(), "13");
}

TEST_F(FrameworkTest, AnswerHint_ShowsForANewPlayer_ForTenSeconds) {
    TestPuzzle* puzzle = open(5);
    EXPECT_TRUE(puzzle->tutAnswer()->isVisible());
    stepSeconds(9.9);
    EXPECT_TRUE(puzzle->tutAnswer()->isVisible());
    // Completes the ten seconds: 9.9 + 0.1.
    stepSeconds(0.1);
    EXPECT_FALSE(puzzle->tutAnswer()->isVisible());
}

// Within the hint's ten seconds, either end leaves no bubble over the banner, pointing at a box that is gone.
TEST_F(FrameworkTest, AnswerHint_GoesWithEitherEndOfTheLevel) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        TestPuzzle* puzzle = open(5);
        stepSeconds(2);
        ASSERT_TRUE(puzzle->tutAnswer()->isVisible());
        // Found by name because the bubble is a node apart from the one that tutAnswer returns;
        // hiding one of them does not prove the other hidden.
        Node* bubble = Helper::seekNodeByName(puzzle, GameScr::kHintBubbleName);
        ASSERT_NE(bubble, nullptr);
        if (win) puzzle->winNow();
        else puzzle->loseNow();
        // Only three of the hint's ten seconds have passed by now, so it is the end of the level
        // that hides it and not its own timer.
        stepSeconds(1);
        EXPECT_FALSE(puzzle->tutAnswer()->isVisible());
        EXPECT_FALSE(bubble->isVisible());
        puzzle->removeFromParent();
    }
}

TEST_F(FrameworkTest, ThirdResetInARow_ShowsTheAnswerHintToAPastBuyer) {
    // A past buyer gets no hint when a level opens, so the one seen later can come from the resets
    // alone.
    store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
    ScreenManager::getInstance()->switchScreen(5, false);
    stepSeconds(1);
    // Looks the level up anew at each use: a reset replaces the layer, and a pointer kept from
    // before would refer to the old one.
    auto level = [] { return asPuzzle(AnswerAutoplay::playedLevel()); };
    ASSERT_NE(level(), nullptr);
    EXPECT_FALSE(level()->tutAnswer()->isVisible());
    EXPECT_TRUE(level()->helpPicture()->isVisible());
    for (int reset = 1; reset <= 3; ++reset) {
        SCOPED_TRACE("reset " + std::to_string(reset));
        press(level()->resetButton());
        stepSeconds(1);
        // The first and second restart must stay without the hint; the third shows it.
        EXPECT_EQ(level()->tutAnswer()->isVisible(), reset == 3);
        EXPECT_FALSE(level()->helpPicture()->isVisible());  // a restart starts with the card hidden
        EXPECT_EQ(level()->getLevel(), 5);
    }
    // The count starts again once the hint has been shown, so the next one takes another three
    // resets.
    EXPECT_EQ(GameScr::s_resetCount, 0);
    // One opening and three restarts, each building the scene of the same level.
    EXPECT_EQ(count("scene name=TestPuzzle level=5"), 4);
}

TEST_F(FrameworkTest, SoundBox_SelectedMeansOff_ClicksOnlyWhenTurningOff_AndIsRemembered) {
    TestPuzzle* puzzle = open(5);
    EXPECT_FALSE(puzzle->soundBox()->isSelected());
    events.clear();
    press(puzzle->soundBox());
    EXPECT_TRUE(puzzle->soundBox()->isSelected());
    EXPECT_TRUE(Sound::getInstance()->getSoundOff());
    // The stored value has the sense of the box: true means that the sound is off.
    EXPECT_TRUE(storedBool("SOUND_ON_OFF"));
    EXPECT_EQ(count("sound id=0"), 1);

    events.clear();
    press(puzzle->soundBox());
    EXPECT_FALSE(Sound::getInstance()->getSoundOff());
    EXPECT_FALSE(storedBool("SOUND_ON_OFF"));
    EXPECT_EQ(count("sound "), 0);

    press(puzzle->soundBox());
    // Memory now says on while the settings still say off, as the press above stored it. The level
    // opened next has to side with the settings.
    Sound::getInstance()->setSoundOff(false);  // a fresh run: the level must restore it from the settings
    TestPuzzle* reopened = open(6);
    EXPECT_TRUE(reopened->soundBox()->isSelected());
    EXPECT_TRUE(Sound::getInstance()->getSoundOff());
    events.clear();
    reopened->piece()->processJumping();
    // The jump itself still happens and is logged; the sound setting silences just its noise.
    EXPECT_EQ(count("jump "), 1);
    EXPECT_EQ(count("sound "), 0);
}

TEST_F(FrameworkTest, HelpBox_FollowsTheCard_WhichFadesAfterElevenSeconds) {
    TestPuzzle* puzzle = open(5);
    EXPECT_TRUE(puzzle->helpBox()->isSelected());
    EXPECT_TRUE(puzzle->helpPicture()->isVisible());
    // Eleven seconds of showing and a little more for the fade to reach zero.
    stepSeconds(11.3);
    EXPECT_EQ(puzzle->helpPicture()->getOpacity(), 0);
    EXPECT_FALSE(puzzle->helpBox()->isSelected());

    press(puzzle->helpBox());
    EXPECT_TRUE(puzzle->helpBox()->isSelected());
    EXPECT_TRUE(puzzle->helpPicture()->isVisible());
    // The fade left the card at opacity 0, so the box has to restore it; being visible alone would
    // show nothing.
    EXPECT_EQ(puzzle->helpPicture()->getOpacity(), 255);
    press(puzzle->helpBox());
    EXPECT_FALSE(puzzle->helpPicture()->isVisible());

    // The static flag that makes a level open with its card hidden, set here by hand in place of a
    // restart.
    GameScr::m_hiddenHelpWhenStart = true;
    TestPuzzle* restarted = open(5);
    EXPECT_FALSE(restarted->helpPicture()->isVisible());
    EXPECT_FALSE(restarted->helpBox()->isSelected());
}

TEST_F(FrameworkTest, Go_IsAcceptedOnlyWhenNothingMoves) {
    TestPuzzle* puzzle = open(5);
    puzzle->piece()->processJumping();
    events.clear();
    press(puzzle->goButton());
    EXPECT_EQ(count("go"), 0);  // a piece is in the air
    // A jump takes 30 frames, half a second, so the piece has landed on the boat and the next
    // press is accepted.
    stepSeconds(0.5);
    press(puzzle->goButton());
    EXPECT_EQ(count("go"), 1);
    press(puzzle->goButton());
    EXPECT_EQ(count("go"), 1);  // the boat is crossing
    stepSeconds(TestPuzzle::kCrossingSeconds);
    EXPECT_TRUE(puzzle->isFinished());  // landed on the left with the piece aboard
    press(puzzle->goButton());
    // A finished level must ignore the button as well, so the count stays at 1.
    EXPECT_EQ(count("go"), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Pieces and the boat

TEST_F(FrameworkTest, PieceTap_JumpsByItsStatusTable) {
    const Vec2 start(500, 400);
    const Vec2 boatPoint = TestPuzzle::kBoatRight - Vec2(0, 70);
    const Vec2 seat = boatPoint + Vec2(0, 50);  // raised by half the piece's height
    const Vec2 left = TestPuzzle::kPieceLeft, right = TestPuzzle::kPieceRight;
    struct Case {
        // The status before the tap; `end` is the landing point, `height` the arc's rise, `spin`
        // the whole turn in degrees and `after` the status that follows.
        int status;
        Vec2 end;
        float height, spin;
        int after;
    };
    // The sign is the side, negative for left. With 2 on the bank and 1 aboard, a tap on 2 leads
    // to the seat and gives 1, and a tap on 1 leads back to the bank and gives 2. Statuses 3, -3
    // and 4 land on the lower boat point and 5 and 6 on the right bank, without a change of
    // status. Statuses 0 and 7 stay in place but still count as a jump.
    const Case cases[] = {
        {-2, seat, 150, 360, -1},     {-1, left, 150, -360, -2},     {1, right, 150, 360, 2},
        {2, seat, 150, -360, 1},      {0, start, 0, 0, 0},           {3, boatPoint, 250, -360, 3},
        {-3, boatPoint, 250, 360, -3}, {4, boatPoint, 250, 0, 4},    {5, right, 250, 0, 5},
        {6, right, 250, 0, 6},        {7, start, 0, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status));
        TestPuzzle* puzzle = open(5);
        // Sets the boat's side to match the piece. Its position does not change, so the rows with
        // a negative status land at the same boat point as the others.
        puzzle->boat()->setStatus(c.status < 0 ? -1 : 1);
        // The right bank is passed before the left one; swapping them would exchange the landing
        // points of the bank rows.
        TestPiece* piece = TestPiece::create(puzzle, 7, c.status, right, left);
        piece->setPosition(start);
        puzzle->addChild(piece, 4);
        events.clear();

        piece->processJumping();
        // The status changes at take-off, so code that runs during the flight already sees the new
        // one.
        EXPECT_EQ(piece->getStatus(), c.after);  // at once, before the landing
        EXPECT_EQ(count("sound id=3"), 1);
        EXPECT_EQ(count("jump tag=7 status=" + std::to_string(c.after)), 1);
        step(15);
        // Frame 15 of 30 is the top of the arc: half way between start and landing, plus the full
        // height. For status 0 that is (400 + 400) / 2 + 0 = 400.
        EXPECT_NEAR(piece->getPositionY(), (start.y + c.end.y) / 2 + c.height, 0.01);
        EXPECT_NEAR(piece->getRotation(), c.spin / 2, 0.01);
        // This makes 29 frames, one short of the landing, so the finish call must not have come
        // yet.
        step(14);
        EXPECT_EQ(puzzle->jumpFinishCalls(), 0);
        step(1);
        EXPECT_EQ(puzzle->jumpFinishCalls(), 1);
        EXPECT_TRUE(piece->getPosition().fuzzyEquals(c.end, 0.01f));
        EXPECT_NEAR(piece->getRotation(), c.spin, 0.01);
        puzzle->removeFromParent();
    }
}

TEST_F(FrameworkTest, RefusedTap_DoesNothingAtAll) {
    TestPuzzle* puzzle = open(5);
    puzzle->boat()->setStatus(-1);  // the piece is on the other side
    events.clear();
    press(puzzle->piece());
    stepSeconds(1);
    EXPECT_EQ(puzzle->piece()->getStatus(), 2);
    EXPECT_EQ(puzzle->piece()->getPosition(), TestPuzzle::kPieceRight);
    EXPECT_EQ(puzzle->jumpFinishCalls(), 0);
    // A refused tap has no landing to follow it, so the level must be ready for the next touch
    // straight away.
    EXPECT_TRUE(puzzle->isReadyToTouch());
    EXPECT_EQ(count("sound "), 0);
    EXPECT_EQ(count("jump "), 0);
}

TEST_F(FrameworkTest, TwoPiecesUnderOneTouch_TheFirstJumpBlocksTheSecond) {
    TestPuzzle* puzzle = open(5);
    // Same place and same status as the puzzle's own piece, so one touch hits both and either
    // would be allowed to jump.
    TestPiece* twin = TestPiece::create(puzzle, 2, 2, TestPuzzle::kPieceRight, TestPuzzle::kPieceLeft);
    puzzle->addChild(twin, 4);
    events.clear();
    press(puzzle->piece());
    EXPECT_EQ(count("jump "), 1);
    // Adds two truth values, so exactly one piece has gone aboard; which of them answers first is
    // left open.
    EXPECT_EQ((puzzle->piece()->getStatus() == 1) + (twin->getStatus() == 1), 1);
    stepSeconds(0.5);
    EXPECT_EQ(puzzle->jumpFinishCalls(), 1);
}

TEST_F(FrameworkTest, Boat_CopiesItsMovesToTheRearHalfAndThePassenger_AndStopsThemTogether) {
    TestPuzzle* puzzle = open(5);
    Boat* boat = puzzle->boat();
    Sprite* back = boat->getBoatBack();
    Item* passenger = puzzle->piece();
    passenger->setPosition(830, 230);
    // The passenger has to be aboard before the boat's action starts, so that it receives the
    // copy.
    boat->setItemOnBoat(passenger);
    const Vec2 boat0 = boat->getPosition(), back0 = back->getPosition(), passenger0 = passenger->getPosition();

    boat->runAction(Sequence::create(OrbitCamera::create(0.5f, 1, 0, 0, 180, 0, 0),
                                     MoveBy::create(2, Vec2(-350, 0))));
    // Half of the 0.5 s orbit of 180 degrees, hence 90 for the boat, its rear half and the
    // passenger.
    stepSeconds(0.25);
    EXPECT_NEAR(boat->getOrbitAngle(), 90, 0.01);
    EXPECT_NEAR(back->getOrbitAngle(), 90, 0.01);
    EXPECT_NEAR(passenger->getOrbitAngle(), 90, 0.01);
    // Now at 1.5 s: the orbit took 0.5 s, which leaves 1 s of the 2 s move, and half of -350 is
    // -175.
    stepSeconds(1.25);
    for (Node* n : {static_cast<Node*>(boat), static_cast<Node*>(back), static_cast<Node*>(passenger)})
        EXPECT_NEAR(n->getPositionX(), (n == boat ? boat0 : n == back ? back0 : passenger0).x - 175, 0.01);

    // Stopped half way: a copy still running would carry its node on by another 175 during the
    // next second.
    boat->stopZOAllAction();
    const Vec2 boatStop = boat->getPosition(), passengerStop = passenger->getPosition();
    stepSeconds(1);
    EXPECT_EQ(boat->getPosition(), boatStop);
    EXPECT_EQ(passenger->getPosition(), passengerStop);
    EXPECT_EQ(back->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(passenger->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------------------------------------------------------
// The answer replay

TEST_F(FrameworkTest, Replay_CountsIn_PlaysTheSteps_AndWinsWithoutTouchingScoresOrProgress) {
    setInt("gamelevel", 5);
    setInt(bestKey(5), 120);
    TestPuzzle* puzzle = open(5);
    events.clear();
    GameScr* replay = openReplay(puzzle);
    ASSERT_NE(replay, nullptr);
    TestPuzzle* guide = asPuzzle(replay);
    Node* frame = replay->getParent();
    EXPECT_EQ(frame->getParent(), scene);
    // The frame starts one screen height, 800, below the view and slides up to (0, 0) within the
    // first 0.75 s.
    EXPECT_EQ(frame->getPosition(), Vec2(0, -800));
    EXPECT_EQ(guide->timePlaque(), nullptr);  // no countdown on a replay

    // A single frame is enough for the count-in to begin, so "3" shows while the frame is still
    // sliding.
    step(1);
    ASSERT_NE(countIn(replay), nullptr);
    EXPECT_EQ(countIn(replay)->getString(), "3");
    stepSeconds(0.75);
    EXPECT_EQ(frame->getPosition(), Vec2(0, 0));
    for (const char* text : {"2", "1", "Let's Go"}) {
        // The 0.75 s already waited plus 0.25 reach the "2" at 1 s; the later texts follow at 2 s
        // and 3 s.
        stepSeconds(text[0] == '2' ? 0.25 : 1);
        EXPECT_EQ(countIn(replay)->getString(), text);
    }
    // During the count-in no step of the answer may be played, so the piece is still on the right
    // bank.
    EXPECT_EQ(guide->piece()->getStatus(), 2);
    stepSeconds(1.1);
    EXPECT_EQ(countIn(replay), nullptr);
    EXPECT_EQ(guide->piece()->getStatus(), 1);  // the first step, a tap, at 4 s
    EXPECT_EQ(count("jump tag=1 status=1"), 1);

    // About 8.1 s after opening: time enough for the remaining steps and the crossing.
    stepSeconds(4);
    EXPECT_TRUE(guide->hasWon());
    EXPECT_EQ(count("replay-win level=5"), 1);
    EXPECT_FALSE(guide->pauseBox()->isVisible());
    // Events are matched from their start, so "replay-win" does not count here; an entry would
    // mean that the replay had scored like a played level.
    EXPECT_EQ(count("win "), 0);
    EXPECT_FALSE(puzzle->isFinished());
    EXPECT_EQ(storedInt("gamelevel"), 5);
    EXPECT_EQ(storedInt(bestKey(5)), 120);
    EXPECT_EQ(count("coins "), 1);  // the purchase only
}

TEST_F(FrameworkTest, ReplayExit_HidesItPaused_AndTheNextPressShowsItAtTheSameStep) {
    TestPuzzle* puzzle = open(5);
    GameScr* replay = openReplay(puzzle);
    TestPuzzle* guide = asPuzzle(replay);
    // The first step is a tap at 4 s and a jump lasts half a second, so 4.25 s is about the middle
    // of the flight.
    stepSeconds(4.25);  // the replay's piece is in the air
    const Vec2 midJump = guide->piece()->getPosition();
    // Makes sure that the piece has really left the bank; otherwise the later comparisons with
    // `midJump` would hold for a replay that never moved.
    ASSERT_NE(midJump, TestPuzzle::kPieceRight);

    press("exitVideo1");
    EXPECT_TRUE(guide->pauseBox()->isSelected());
    stepSeconds(0.5);
    EXPECT_EQ(replay->getParent()->getPosition(), Vec2(0, -800));
    stepSeconds(3);
    // Three seconds hidden, and the piece still hangs at the same point: the pause freezes a jump
    // under way, not just the steps to come.
    EXPECT_EQ(guide->piece()->getPosition(), midJump);

    press(puzzle->piece());  // the level plays again while the replay is away
    EXPECT_EQ(puzzle->piece()->getStatus(), 1);
    stepSeconds(0.5);

    EXPECT_EQ(openReplay(puzzle), replay);
    stepSeconds(0.75);
    EXPECT_EQ(replay->getParent()->getPosition(), Vec2(0, 0));
    // Showing the replay again does not resume it; that takes a press on its pause box, as further
    // down.
    EXPECT_TRUE(guide->pauseBox()->isSelected());
    EXPECT_EQ(guide->piece()->getPosition(), midJump);
    press(puzzle->piece());
    // The piece went aboard while the replay was away. Had this tap been taken, it would have
    // jumped back to the bank and read 2.
    EXPECT_EQ(puzzle->piece()->getStatus(), 1);  // inert while the replay is up

    press("pauseVideo2");
    EXPECT_FALSE(guide->pauseBox()->isSelected());
    // The clock goes on from 4.25 s, so four more seconds cover the rest of the answer.
    stepSeconds(4);
    EXPECT_TRUE(guide->hasWon());
}

TEST_F(FrameworkTest, ReplayExitAfterItsWin_RemovesIt_AndTheNextPressStartsAFreshOne) {
    TestPuzzle* puzzle = open(5);
    GameScr* replay = openReplay(puzzle);
    stepSeconds(9);
    ASSERT_TRUE(replay->hasWon());
    // Holds the frame after the scene lets it go, so that its parent can still be asked for below.
    RefPtr<Node> frame(replay->getParent());
    press("exitVideo1");
    stepSeconds(0.5);
    EXPECT_EQ(frame->getParent(), nullptr);
    // A finished replay is dropped on exit, unlike an unfinished one. With no partner left, the
    // next press has to build a new replay.
    EXPECT_EQ(puzzle->getGuidePartner(), nullptr);

    GameScr* fresh = openReplay(puzzle);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->hasWon());
    EXPECT_EQ(asPuzzle(fresh)->piece()->getStatus(), 2);
    EXPECT_EQ(wallet()->getAllGCoins(), 0);  // still bought
    stepSeconds(9);
    EXPECT_TRUE(fresh->hasWon());
}

TEST_F(FrameworkTest, ReplayRestart_ShowsAFreshReplay_AndRemovesTheOldOneThreeQuartersOfASecondLater) {
    TestPuzzle* puzzle = open(5);
    GameScr* old = openReplay(puzzle);
    // Past the first step at 4 s, so a piece found at status 2 afterwards must belong to a replay
    // that started over.
    stepSeconds(5);
    RefPtr<Node> oldFrame(old->getParent());
    events.clear();
    press("stopVideo1");
    GameScr* fresh = puzzle->getGuidePartner();
    ASSERT_NE(fresh, nullptr);
    // The old frame is still held here, so its layer has not been freed and a new address really
    // means a new replay.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(asPuzzle(fresh)->piece()->getStatus(), 2);
    EXPECT_EQ(count("replay-open level=5"), 1);
    // The old frame stays for 45 frames, three quarters of a second: it must be there after 44 and
    // gone after the next.
    step(44);
    EXPECT_EQ(oldFrame->getParent(), scene);
    step(1);
    EXPECT_EQ(oldFrame->getParent(), nullptr);
    press(puzzle->piece());
    EXPECT_EQ(puzzle->piece()->getStatus(), 2);  // the level stays inert under the new replay
}

TEST_F(FrameworkTest, Replay_TheLevelBelowTakesNoTouches_AndTheReplayPiecesIgnoreThePlayer) {
    TestPuzzle* puzzle = open(5);
    GameScr* replay = openReplay(puzzle);
    stepSeconds(1);
    events.clear();
    // The card may be shown or hidden by now, so the test compares with the state found here; a
    // press that got through would flip it.
    bool helpShown = puzzle->helpBox()->isSelected();
    press(puzzle->piece());  // the replay's piece lies at the same place
    press(puzzle->goButton());
    press(puzzle->helpBox());
    stepSeconds(1);
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("go"), 0);
    EXPECT_EQ(puzzle->helpBox()->isSelected(), helpShown);
    // The replay's own first step comes at 4 s, so a change this early could come from the touch
    // alone.
    EXPECT_EQ(asPuzzle(replay)->piece()->getStatus(), 2);
    // The level is still the one being played, though the replay lies above it and is built from
    // the same class.
    EXPECT_EQ(AnswerAutoplay::playedLevel(), puzzle);
}

TEST_F(FrameworkTest, AnswerAutoplay_OpensTheLevel_PaysIfNeeded_AndPlaysToTheWin) {
    // Three coins do not cover the price of ten, so the autoplay has to see to the missing ones
    // itself; the stored flag below shows that the answer was bought.
    setInt(BuyGCoins::kBalanceKey, 3);
    ASSERT_TRUE(AnswerAutoplay::start(5));
    EXPECT_EQ(AnswerAutoplay::playedLevel()->getLevel(), 5);
    EXPECT_TRUE(storedBool("Dapan1"));
    EXPECT_FALSE(AnswerAutoplay::replayWon());
    // Covers the slide, the count-in and the whole answer, as in the replay tests above.
    stepSeconds(9);
    EXPECT_TRUE(AnswerAutoplay::replayWon());
    EXPECT_FALSE(AnswerAutoplay::start(0));  // more games: no puzzle
}

}  // namespace
