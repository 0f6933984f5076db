// The one-stroke figure: its rules on the value alone (the worked answer, and a search that finds a complete walk
// of its own), then the level played by taps: a different complete walk that wins, a walker stuck at point 6,
// the refused taps, a red line turning blue and then disappearing, and the quick tap back that must not walk a
// line twice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/DrawNode.h"
#include "puzzles/lines/Game41.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

using Status = StrokeFigure::Status;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// A depth-first search for a walk that uses up every life, trying the points in index order. It drops a walk as
// soon as the lines left are no longer joined to the walker, or some point has more one-way lines in than it
// can ever leave by (or the other way round), and remembers the positions it has found hopeless.

struct Search {
    explicit Search(std::vector<int> avoid = {}) : avoid(std::move(avoid)) {}

    std::vector<int> from(int start) {
        StrokeFigure figure;
        figure.apply(start);
        walk = {start};
        return go(figure) ? walk : std::vector<int>{};
    }

private:
    static uint64_t packed(const StrokeFigure& figure) {
        uint64_t key = 0;
        for (int lives : figure.lives()) key = key << 2 | uint64_t(lives);
        return key * 31 + uint64_t(figure.walkerAt());
    }
    // Every line with a life left can still be reached from the walker.
    static bool joined(const StrokeFigure& figure) {
        std::vector<bool> reached(StrokeFigure::kPointCount, false);
        reached[size_t(figure.walkerAt())] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (int line = 0; line < StrokeFigure::kLineCount; ++line) {
                const StrokeLine& l = StrokeFigure::kLines[size_t(line)];
                if (figure.livesOf(line) > 0 && reached[size_t(l.a)] != reached[size_t(l.b)]) {
                    reached[size_t(l.a)] = reached[size_t(l.b)] = true;
                    grew = true;
                }
            }
        }
        for (int line = 0; line < StrokeFigure::kLineCount; ++line)
            if (figure.livesOf(line) > 0 && !reached[size_t(StrokeFigure::kLines[size_t(line)].a)]) return false;
        return true;
    }
    // A point other than the ends is left as often as it is entered.
    static bool balanced(const StrokeFigure& figure) {
        int inMinusOut[StrokeFigure::kPointCount] = {}, bothWays[StrokeFigure::kPointCount] = {};
        for (int line = 0; line < StrokeFigure::kLineCount; ++line) {
            const StrokeLine& l = StrokeFigure::kLines[size_t(line)];
            int lives = figure.livesOf(line);
            if (l.direct == G41Direct::kBoth) {
                bothWays[l.a] += lives;
                bothWays[l.b] += lives;
            } else {
                int into = l.direct == G41Direct::kAToB ? l.b : l.a;
                inMinusOut[into] += lives;
                inMinusOut[l.a + l.b - into] -= lives;
            }
        }
        // Only the walker's point and the point the walk ends at may be one walk out of balance.
        int offBalance = 0;
        for (int k = 0; k < StrokeFigure::kPointCount; ++k) {
            int excess = std::abs(inMinusOut[k]) - bothWays[k];
            if (excess > 1) return false;
            if (excess == 1 && k != figure.walkerAt()) ++offBalance;
        }
        return offBalance <= 1;
    }
    bool go(const StrokeFigure& figure) {
        if (figure.status() == Status::Won) return walk != avoid;
        if (hopeless.count(packed(figure))) return false;
        for (int to = 0; to < StrokeFigure::kPointCount; ++to) {
            if (figure.getLine(figure.walkerAt(), to) == StrokeFigure::kNoLine) continue;
            StrokeFigure next = figure;
            if (!next.apply(to) || !joined(next) || !balanced(next)) continue;
            walk.push_back(to);
            if (go(next)) return true;
            walk.pop_back();
        }
        hopeless.insert(packed(figure));
        return false;
    }

    std::vector<int> avoid;
    std::vector<int> walk;
    std::unordered_set<uint64_t> hopeless;
};

const std::vector<int> kWorkedAnswer(Game41::kWorkedAnswer.begin(), Game41::kWorkedAnswer.end());
// Round point 6 and back into it along the one-way line from 7, with both its other lines used up.
const std::vector<int> kStuckAtSix = {0, 6, 14, 11, 7, 6};

// A complete walk from point 10 other than the worked answer: the search's first, found once for all tests.
const std::vector<int>& otherCompleteWalk() {
    static const std::vector<int> walk = Search(kWorkedAnswer).from(10);
    return walk;
}

StrokeFigure walked(const std::vector<int>& taps) {
    StrokeFigure figure;
    for (int point : taps) EXPECT_TRUE(figure.apply(point)) << "tap on " << point;
    return figure;
}

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(StrokeFigure, StartsWithThirtyTwoLinesNeedingFortyEightWalks_FiveOfThemOneWay_NoWalker) {
    StrokeFigure figure;
    EXPECT_EQ(figure.walksLeft(), 48);
    EXPECT_EQ(figure.walkerAt(), StrokeFigure::kNoPoint);
    EXPECT_EQ(figure.status(), Status::Playing);
    std::vector<std::pair<int, int>> oneWay;
    for (const StrokeLine& l : StrokeFigure::kLines)
        if (l.direct != G41Direct::kBoth) oneWay.emplace_back(l.a, l.b);
    EXPECT_EQ(oneWay, (std::vector<std::pair<int, int>>{{7, 6}, {9, 10}, {8, 4}, {8, 11}, {8, 13}}));
}

TEST(StrokeFigure, ATapWalksOnlyAlongAUsableLine_ARefusedTapChangesNothing) {
    struct Case {
        int start, to;
        bool walks;
        const char* why;
    };
    const Case cases[] = {
        {10, 2, true, "a blue line, both ways"},
        {2, 10, true, "the same line the other way"},
        {10, 0, false, "no line joins them"},
        {10, 8, false, "joined only through point 9"},
        {9, 10, true, "a one-way line, with its arrow"},
        {10, 9, false, "a one-way line against its arrow"},
        {8, 4, true, "a red one-way line, with its arrow"},
        {4, 8, false, "against its arrow though it has two walks left"},
        {10, 10, false, "the walker's own point"},
        {10, 17, false, "off the figure"},
        {10, -1, false, "off the figure"},
    };
    for (const Case& c : cases) {
        StrokeFigure figure;
        ASSERT_TRUE(figure.apply(c.start)) << c.why;
        StrokeFigure before = figure;
        EXPECT_EQ(figure.apply(c.to), c.walks) << c.why;
        if (c.walks) {
            EXPECT_EQ(figure.walkerAt(), c.to) << c.why;
            EXPECT_EQ(figure.walksLeft(), 47) << c.why;
        } else {
            EXPECT_EQ(figure, before) << c.why;
        }
    }
}

TEST(StrokeFigure, ARedLineTakesTwoWalks_ThenIsGoneAndRefusesAThird) {
    StrokeFigure figure = walked({0, 1});
    EXPECT_EQ(figure.livesOf(0), 1);
    ASSERT_TRUE(figure.apply(0));
    EXPECT_EQ(figure.livesOf(0), 0);
    EXPECT_EQ(figure.getLine(0, 1), StrokeFigure::kNoLine);
    EXPECT_FALSE(figure.apply(1)) << "0 and 1 are joined by that line only";
    EXPECT_EQ(figure.livesOf(0), 0);
}

TEST(StrokeFigure, AWalkerStuckAtSixLoses_WithLinesLeft_AndTakesNoMoreTaps) {
    StrokeFigure figure;
    for (size_t i = 0; i < kStuckAtSix.size(); ++i) {
        EXPECT_EQ(figure.status(), Status::Playing) << "before tap " << i + 1;
        ASSERT_TRUE(figure.apply(kStuckAtSix[i]));
    }
    EXPECT_EQ(figure.status(), Status::Lost);
    EXPECT_EQ(figure.walksLeft(), 43);
    EXPECT_EQ(figure.getLine(7, 6), StrokeFigure::kNoLine);
    StrokeFigure lost = figure;
    EXPECT_FALSE(figure.apply(7));
    EXPECT_EQ(figure, lost);
}

TEST(StrokeFigure, WorkedAnswer_UsesUpEveryLife_AndWinsOnlyOnItsLastWalk) {
    StrokeFigure figure;
    for (size_t i = 0; i < kWorkedAnswer.size(); ++i) {
        ASSERT_EQ(figure.status(), Status::Playing) << "ended before tap " << i + 1;
        ASSERT_TRUE(figure.apply(kWorkedAnswer[i])) << "tap " << i + 1 << " on " << kWorkedAnswer[i] << " is refused";
    }
    EXPECT_EQ(figure.status(), Status::Won);
    EXPECT_EQ(figure.walksLeft(), 0);
    EXPECT_EQ(figure.walkerAt(), 6);
}

TEST(StrokeFigure, SearchFromPointTen_FindsACompleteWalkOtherThanTheWorkedAnswer) {
    const std::vector<int>& other = otherCompleteWalk();
    ASSERT_EQ(other.size(), 49u);
    EXPECT_NE(other, kWorkedAnswer);
    EXPECT_EQ(walked(other).status(), Status::Won);
    EXPECT_EQ(other.back(), 6) << "like the worked answer, it ends where the one-way line from 7 leads";
}

// ---------------------------------------------------------------------------------------------------------------
// The level, played by taps

class Game41Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        // A returning buyer sees no answer hint.
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
        game = open<Game41>(37);
        ASSERT_NE(game, nullptr);
    }
    // Each tap, then long enough for its walk (0.3 s) to end.
    void walk(const std::vector<int>& taps) {
        std::string script;
        for (int point : taps) script += "tap-tag " + std::to_string(point) + "\nwait 0.35\n";
        play(script);
    }
    // What the line shows: 2 red, 1 blue, 0 nothing.
    int shownLives(int line) const {
        G41Line* l = game->line(line);
        bool red = l->strokeTwoLives()->isVisible(), blue = l->strokeOneLife()->isVisible();
        EXPECT_FALSE(red && blue) << "line " << line;
        return red ? 2 : blue ? 1 : 0;
    }
    void expectLinesShowTheFigure() const {
        for (int line = 0; line < StrokeFigure::kLineCount; ++line) {
            EXPECT_GE(game->figure().livesOf(line), 0) << "line " << line;
            EXPECT_EQ(shownLives(line), game->figure().livesOf(line)) << "line " << line;
        }
    }
    Game41* game = nullptr;
};

TEST_F(Game41Test, Start_PointsOnTheGrid_LinesRedAndBlue_ArrowsOnTheOneWayLines_NoWalkerNoGo) {
    for (int k = 0; k < StrokeFigure::kPointCount; ++k) {
        ferry::Sprite* p = game->point(k);
        EXPECT_EQ(p->getTag(), Game41::kFirstPointTag + k);
        EXPECT_EQ(p->getPosition(), Game41::pointPosition(k));
        ferry::Rect box = p->getBoundingBox();
        EXPECT_GE(box.size.width, 60) << "a finger must be able to hit a point";
        // Clear of the controls' bar above and of the help banner's corner below.
        EXPECT_GT(box.getMinY(), 110);
        EXPECT_LT(box.getMaxY(), 686);
    }
    EXPECT_EQ(Game41::pointPosition(0), ferry::Vec2(240, 160));
    EXPECT_EQ(Game41::pointPosition(8), ferry::Vec2(640, 400));
    EXPECT_EQ(Game41::pointPosition(16), ferry::Vec2(1040, 640));
    expectLinesShowTheFigure();
    int arrows = 0;
    for (int line = 0; line < StrokeFigure::kLineCount; ++line)
        arrows += int(game->line(line)->strokeTwoLives()->getChildrenCount() > 0);
    EXPECT_EQ(arrows, 5);
    EXPECT_FALSE(game->walker()->isVisible());
    EXPECT_FALSE(findVisibleNodeByName(scene, "BT_Go"));
}

TEST_F(Game41Test, ArrowsPointTheWayTheirLineIsWalked) {
    EXPECT_FLOAT_EQ(G41Line::getAngle({0, 1}, {1, 0}), 90);    // right: a quarter turn clockwise
    EXPECT_FLOAT_EQ(G41Line::getAngle({0, 1}, {-1, 0}), -90);
    EXPECT_FLOAT_EQ(G41Line::getAngle({0, 1}, {0, -1}), 180);
    // Line 30 runs down from 8 to 4; its arrow is turned upside down.
    ferry::Node* arrow = game->line(29)->strokeTwoLives()->getChildren().front();
    EXPECT_FLOAT_EQ(std::abs(arrow->getRotation()), 180);
    EXPECT_EQ(arrow->getPosition(), ferry::Vec2(640, 340));
}

TEST_F(Game41Test, FirstTapPlacesTheWalker_ThenARedLineTurnsBlueAndIsGoneAfterTheSecondWalk) {
    walk({0});
    EXPECT_TRUE(game->walker()->isVisible());
    EXPECT_EQ(game->walker()->getPosition(), Game41::pointPosition(0));
    EXPECT_EQ(count("move"), 0);

    play("tap-tag 1\nwait 0.2\n");
    EXPECT_EQ(shownLives(0), 2) << "the line shows its walk once the walker has arrived, 0.3 s after the tap";
    EXPECT_EQ(count("move from=0 to=1"), 1);
    play("wait 0.15\n");
    EXPECT_EQ(shownLives(0), 1);
    EXPECT_EQ(game->walker()->getPosition(), Game41::pointPosition(1));

    walk({0});
    EXPECT_EQ(shownLives(0), 0);
    EXPECT_EQ(count("move from=1 to=0"), 1);
    expectLinesShowTheFigure();
}

TEST_F(Game41Test, RefusedTaps_ANotJoinedPoint_AOneWayLineAgainstItsArrow_TheWalkersOwnPoint) {
    walk({10, 0, 9, 10, 8});
    EXPECT_EQ(game->figure().walkerAt(), 10);
    EXPECT_EQ(game->walker()->getPosition(), Game41::pointPosition(10));
    EXPECT_EQ(count("move"), 0);
    EXPECT_EQ(game->path(), std::vector<int>{10});
    EXPECT_EQ(game->figure().walksLeft(), 48);
    EXPECT_FALSE(game->isFinished());
    // Round to point 9, and along the one-way line the way its arrow points.
    walk({2, 5, 9, 10});
    EXPECT_EQ(count("move"), 4);
    EXPECT_EQ(count("move from=9 to=10"), 1);
    EXPECT_EQ(game->figure().walkerAt(), 10);
}

TEST_F(Game41Test, AQuickTapBackAlongALineJustWalked_IsRefused_AndNoLineGoesBelowZero) {
    // Line 4 (0 to 3) has one walk; the tap back comes while the walker is still on its way.
    play("tap-tag 0\nwait 0.1\ntap-tag 3\nwait 0.05\ntap-tag 0\nwait 0.5\n");
    EXPECT_EQ(count("move"), 1);
    EXPECT_EQ(game->figure().walkerAt(), 3);
    EXPECT_EQ(game->figure().livesOf(3), 0);
    expectLinesShowTheFigure();
    // Once the walk is over, the way back is gone for good.
    walk({0});
    EXPECT_EQ(count("move"), 1);
    // A red line: the quick tap back is refused too, the slow one walks it a second time.
    play("tap-tag 4\nwait 0.1\ntap-tag 3\nwait 0.5\n");
    EXPECT_EQ(game->figure().livesOf(14), 1);
    walk({3});
    EXPECT_EQ(game->figure().livesOf(14), 0);
    expectLinesShowTheFigure();
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game41Test, StuckAtSixWithLinesLeft_LosesAsTheLastLineIsUsedUp_AndTakesNoMoreTaps) {
    std::vector<int> firstTaps(kStuckAtSix.begin(), kStuckAtSix.end() - 1);
    walk(firstTaps);
    play("tap-tag 6\nwait 0.25\n");
    EXPECT_FALSE(game->isFinished()) << "judged when the walk has used up its line";
    play("wait 0.1\n");
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("loss level=37"), 1);
    EXPECT_EQ(game->figure().walksLeft(), 43);
    walk({0, 14});
    EXPECT_EQ(count("move"), 5);
    EXPECT_EQ(count("win"), 0);
    expectLinesShowTheFigure();
}

TEST_F(Game41Test, ACompleteWalkOtherThanTheWorkedAnswer_WinsOnItsLastTap_EveryLineGone) {
    const std::vector<int>& other = otherCompleteWalk();
    ASSERT_EQ(other.size(), 49u);
    std::vector<int> allButLast(other.begin(), other.end() - 1);
    walk(allButLast);
    EXPECT_FALSE(game->isFinished());
    walk({other.back()});
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(count("win level=37"), 1);
    EXPECT_EQ(count("move"), 48);
    EXPECT_EQ(count("loss"), 0);
    expectLinesShowTheFigure();
    EXPECT_EQ(game->path(), other);
}

TEST_F(Game41Test, WorkedAnswerSteps_WinOnTheLastWalk_WithEveryLineGone) {
    const std::vector<GuideGame>& steps = game->getGuideSteps();
    ASSERT_EQ(steps.size(), 49u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_FALSE(game->isFinished()) << "finished before step " << i + 1;
        steps[i].m_action();
        stepSeconds(steps[i].m_delay);
    }
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(game->path(), kWorkedAnswer);
    expectLinesShowTheFigure();
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program: taps at the points' places, and the bought answer

TEST(Game41Program, TapsAtThePointsPlaces_WalkerStuckAtSix_LosesAThirdOfASecondAfterTheLastTap) {
    std::string script = "wait 1\n";
    for (int point : kStuckAtSix) {
        ferry::Vec2 at = Game41::pointPosition(point);
        script += "tap " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "\nwait 0.5\n";
    }
    testsupport::ProgramRun r = testsupport::runProgram("--level 37", script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NEAR(testsupport::timeOf(r.out, "loss level=37"), 1 + 5 * 0.5 + 0.3, 0.02) << r.out;
    EXPECT_GE(testsupport::timeOf(r.out, "move from=7 to=6"), 0) << r.out;
}

TEST(Game41Program, PlayAnswer_EndsWithTheReplaysWin) {
    testsupport::ProgramRun r = testsupport::runProgram("--play-answer 37");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=37"), std::string::npos) << r.out;
}

}  // namespace
