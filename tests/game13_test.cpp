// The balance and the odd sheep: the scale's rules on their own, a plan that finds the odd sheep for every draw
// in the weighings allowed (the level is fair), and the level played by drags and taps: pans and places, the
// tilt, the choice only after the last weighing, the way into the second stage with the seconds left, a heavier
// odd sheep, a wrong choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "framework/CounterPlaque.h"
#include "puzzles/deduction/Game13.h"
#include "services/Common.h"
#include "tests/support/PuzzleTest.h"

using Pan = SheepScale::Pan;
using Tilt = SheepScale::Tilt;
using Status = SheepScale::Status;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// The rules

TEST(SheepScale, PlacesRunFromTheOuterEndInward_InWholeSteps) {
    EXPECT_EQ(SheepScale::placeDistance(4, Pan::Left, 0), -330);
    EXPECT_EQ(SheepScale::placeDistance(4, Pan::Left, 3), -105);
    EXPECT_EQ(SheepScale::placeDistance(4, Pan::Right, 1), 255);
    EXPECT_EQ(SheepScale::placeDistance(6, Pan::Right, 5), 80);
    EXPECT_EQ(SheepScale::placeDistance(6, Pan::Left, 1), -280);
}

TEST(SheepScale, APanFillsOutermostFirst_AMovedSheepFreesItsPlace_AFullPanSendsHome) {
    SheepScale scale(4, 0, SheepScale::kLighter);
    for (int sheep : {4, 5, 6}) ASSERT_TRUE(scale.put(sheep, Pan::Left));
    EXPECT_EQ(scale.placeOf(6), 2);
    ASSERT_TRUE(scale.put(5, Pan::Right));                  // off the left first: place 1 is free again
    EXPECT_EQ(scale.placeOf(5), 0);
    ASSERT_TRUE(scale.put(7, Pan::Left));
    EXPECT_EQ(scale.placeOf(7), 1);
    ASSERT_TRUE(scale.put(0, Pan::Left));
    EXPECT_EQ(scale.sheepOn(Pan::Left), (std::vector<int>{4, 7, 6, 0}));
    EXPECT_FALSE(scale.put(1, Pan::Left));                  // full
    EXPECT_EQ(scale.panOf(1), Pan::Home);
    ASSERT_TRUE(scale.put(4, Pan::Left));                   // within its own pan: still the outermost free place
    EXPECT_EQ(scale.placeOf(4), 0);
    ASSERT_TRUE(scale.put(7, Pan::Home));
    EXPECT_EQ(scale.placeOf(7), -1);
    EXPECT_EQ(scale.distanceOf(7), 0);
}

TEST(SheepScale, EmptyPansCostNothing_TheLastWeighingOpensTheChoice_WhichIsMadeOnce) {
    SheepScale scale(4, 2, SheepScale::kLighter);
    EXPECT_EQ(scale.weigh(), Tilt::Level);
    EXPECT_EQ(scale.weighingsLeft(), 2);
    EXPECT_FALSE(scale.choose(2));                          // not before the weighings are used up
    scale.put(2, Pan::Left);
    scale.put(3, Pan::Right);
    EXPECT_EQ(scale.weigh(), Tilt::RightDown);              // the lighter sheep rises
    scale.put(2, Pan::Right);
    EXPECT_EQ(scale.weigh(), Tilt::RightDown);              // one pan empty still weighs, and counts
    EXPECT_EQ(scale.status(), Status::Choosing);
    EXPECT_FALSE(scale.put(1, Pan::Left));                  // no more drags
    EXPECT_EQ(scale.weigh(), Tilt::Level);
    EXPECT_EQ(scale.weighingsLeft(), 0);
    EXPECT_FALSE(scale.choose(5));
    EXPECT_EQ(scale.status(), Status::Lost);
    EXPECT_FALSE(scale.choose(2));
    EXPECT_EQ(scale.status(), Status::Lost);

    SheepScale heavier(6, 9, SheepScale::kHeavier);
    heavier.put(9, Pan::Left);
    heavier.put(0, Pan::Right);
    EXPECT_EQ(heavier.weigh(), Tilt::LeftDown);
}

struct Weighing {
    std::vector<int> left, right;
};
struct Move {
    int sheep;
    Pan to;
};

// A plan that finds the odd sheep in the weighings allowed, for every draw: the level is always fair. Sheep are
// numbered from 0; the first half starts on the left.
//
// Eight sheep, one lighter: 0 1 2 against 4 5 6; if they balance, 0 1 3 against 4 5 7 (3 against 7), else 0 4
// against 1 5, which names the lighter of 0 1 2 or of 4 5 6, whichever side rose.
// Twelve, one lighter or heavier: 0 1 2 3 against 6 7 8 9. Level: 4 5 10 (with 0) against four good ones, then 4
// against 5 (11 if the second was level too). Not level: 0 1 6 against 2 3 7, then 0 against 1 if the same side
// went down again (7 if they balance), 2 against 3 if the other side did (6 if they balance), and 8 against 9 if
// it was level.

Weighing plannedWeighing(int perSide, const std::vector<Tilt>& results) {
    const size_t k = results.size();
    if (perSide <= 4) {
        if (k == 0) return {{0, 1, 2}, {4, 5, 6}};
        if (results[0] == Tilt::Level) return {{0, 1, 3}, {4, 5, 7}};
        return {{0, 4}, {1, 5}};
    }
    if (k == 0) return {{0, 1, 2, 3}, {6, 7, 8, 9}};
    if (results[0] == Tilt::Level) {
        if (k == 1) return {{0, 4, 5, 10}, {6, 7, 8, 9}};
        return {{0, 4}, {6, 5}};
    }
    if (k == 1) return {{0, 1, 6}, {2, 3, 7}};
    if (results[1] == results[0]) return {{0, 6}, {1, 2}};
    if (results[1] == Tilt::Level) return {{0, 1, 6, 8}, {2, 3, 7, 9}};
    return {{0, 2}, {3, 7}};
}

Tilt tiltOf(const Weighing& weighing, int oddSheep, int oddWeight) {
    auto sum = [&](const std::vector<int>& pan) {
        int total = 0;
        for (int sheep : pan) total += sheep == oddSheep ? oddWeight : SheepScale::kOrdinary;
        return total;
    };
    int left = sum(weighing.left), right = sum(weighing.right);
    return right < left ? Tilt::LeftDown : left < right ? Tilt::RightDown : Tilt::Level;
}

int oddSheepAfter(int perSide, const std::vector<Tilt>& results) {
    int found = -1;
    for (int sheep = 0; sheep < 2 * perSide; ++sheep) {
        for (int weight : {SheepScale::kLighter, SheepScale::kHeavier}) {
            if (weight == SheepScale::kHeavier && perSide <= 4) continue;   // the first stage's odd sheep is always lighter
            bool fits = true;
            for (size_t k = 0; k < results.size() && fits; ++k) {
                std::vector<Tilt> before(results.begin(), results.begin() + long(k));
                fits = tiltOf(plannedWeighing(perSide, before), sheep, weight) == results[k];
            }
            if (!fits) continue;
            if (found >= 0 && found != sheep) return -1;
            found = sheep;
        }
    }
    return found;
}

std::vector<Move> movesBetween(const Weighing& from, const Weighing& to) {
    auto has = [](const std::vector<int>& pan, int sheep) { return std::find(pan.begin(), pan.end(), sheep) != pan.end(); };
    std::vector<Move> moves;
    for (const std::vector<int>* pan : {&from.left, &from.right})
        for (int sheep : *pan)
            if (!has(to.left, sheep) && !has(to.right, sheep)) moves.push_back({sheep, Pan::Home});
    for (int sheep : to.left)
        if (!has(from.left, sheep)) moves.push_back({sheep, Pan::Left});
    for (int sheep : to.right)
        if (!has(from.right, sheep)) moves.push_back({sheep, Pan::Right});
    return moves;
}

// Every draw, played by the plan: each weighing puts as many sheep on each pan, never more than a pan holds, and
// the results leave exactly the odd sheep.
TEST(SheepScale, ThePlanNamesTheOddSheep_ForEveryDraw_InTheWeighingsAllowed) {
    struct Stage {
        int perSide;
        std::vector<int> weights;
    };
    for (const Stage& stage : {Stage{4, {SheepScale::kLighter}}, Stage{6, {SheepScale::kLighter, SheepScale::kHeavier}}}) {
        for (int odd = 0; odd < 2 * stage.perSide; ++odd) {
            for (int weight : stage.weights) {
                SCOPED_TRACE(std::to_string(stage.perSide) + " a side, odd " + std::to_string(odd) + " weighs " +
                             std::to_string(weight));
                SheepScale scale(stage.perSide, odd, weight);
                std::vector<Tilt> results;
                for (int k = 0; k < SheepScale::weighingsFor(stage.perSide); ++k) {
                    Weighing plan = plannedWeighing(stage.perSide, results);
                    ASSERT_EQ(plan.left.size(), plan.right.size());
                    ASSERT_LE(int(plan.left.size()), stage.perSide);
                    for (const Move& move : movesBetween({scale.sheepOn(Pan::Left), scale.sheepOn(Pan::Right)}, plan))
                        ASSERT_TRUE(scale.put(move.sheep, move.to));
                    ASSERT_EQ(scale.sheepOn(Pan::Left).size(), plan.left.size());
                    ASSERT_EQ(scale.sheepOn(Pan::Right).size(), plan.right.size());
                    results.push_back(scale.weigh());
                }
                EXPECT_EQ(oddSheepAfter(stage.perSide, results), odd);
                EXPECT_TRUE(scale.choose(odd));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level

// What the generator gives for `value` in a..b, as the game's ZOrandom maps it.
int32_t drawOf(int value, int a, int b) { return int32_t((value - a + 0.5) / (b - a + 1) * 2147483648.0); }

class Game13Test : public testsupport::PuzzleTest {
protected:
    void TearDown() override {
        Common::getInstance()->getRandom().setOverride(nullptr);
        Game13::m_Time_13_1 = 0;
        PuzzleTest::TearDown();
    }
    // The next levels built draw these values, in order, then the generator's own.
    void drawNext(std::vector<int32_t> values) {
        auto queue = std::make_shared<std::deque<int32_t>>(values.begin(), values.end());
        Common::getInstance()->getRandom().setOverride([queue] {
            if (queue->empty()) return int32_t(12345);
            int32_t value = queue->front();
            queue->pop_front();
            return value;
        });
    }
    Game13* openStage1(int odd) {
        drawNext({drawOf(odd, 0, 7)});
        return open<Game13>(13);
    }
    // A player's drag of a sheep to a point, a few steps at a time.
    static std::string drag(const Game13* level, int sheep, ferry::Vec2 to) {
        ferry::Vec2 from = level->sheep(sheep)->getPosition() + ferry::Vec2(0, 20);
        ferry::Vec2 mid = (from + to) * 0.5f;
        return ferry::format("down %g %g\nmove %g %g\nmove %g %g\nup %g %g\nwait 0.4\n", from.x, from.y, mid.x, mid.y,
                             to.x, to.y, to.x, to.y);
    }
    static std::string tapSheep(int sheep) { return "tap-tag " + std::to_string(Game13::kSheepTag + sheep) + "\n"; }
    static constexpr ferry::Vec2 kLeftPan{460, 420};
    static constexpr ferry::Vec2 kRightPan{820, 420};
    void weigh() { play("press BT_Go\nwait 2.1"); }
    Game13* runningLevel() {
        ferry::Scene* running = ferry::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (ferry::Node* child : running->getChildren())
            if (auto* level = dynamic_cast<Game13*>(child)) return level;
        return nullptr;
    }
};

TEST_F(Game13Test, DraggedSheep_TakeTheOuterPlaces_RideTheBeam_AndTheLighterSideRises) {
    Game13* level = openStage1(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->sheep(0)->getPosition(), ferry::Vec2(180, 222));
    EXPECT_TRUE(level->sheep(0)->isFlippedX());             // the left sheep face the middle
    EXPECT_FALSE(level->sheep(4)->isFlippedX());
    play(drag(level, 0, kLeftPan) + drag(level, 1, kLeftPan) + drag(level, 4, kRightPan) + drag(level, 5, {640, 120}));
    EXPECT_EQ(level->scale().sheepOn(Pan::Left), (std::vector<int>{0, 1}));
    EXPECT_EQ(level->scale().sheepOn(Pan::Right), (std::vector<int>{4}));
    EXPECT_EQ(level->sheep(5)->getPosition(), level->sheep(5)->getPointRoot());   // dropped off the pans: home
    EXPECT_NEAR(level->sheep(0)->getPositionX(), 310, 0.01);                      // the outermost left place
    EXPECT_NEAR(level->sheep(0)->getPositionY(), 340, 0.01);
    EXPECT_EQ(count("move sheep=6 to=home"), 1);

    play(drag(level, 0, kRightPan));                        // across: its left place is free again
    EXPECT_EQ(level->scale().sheepOn(Pan::Left), (std::vector<int>{1}));
    EXPECT_EQ(level->scale().placeOf(0), 1);

    // 1 (the lighter) against 0 and 4: the left pan rises, and the right sheep end on the tilted beam.
    weigh();
    EXPECT_EQ(count("weigh left=1 right=2 down=right"), 1);
    EXPECT_FLOAT_EQ(level->bridge()->getAngleCurrent(), 5);
    EXPECT_FLOAT_EQ(level->sheep(4)->getRotation(), 5);
    const ferry::Vec2 expected = level->bridge()->panPoint(level->scale().distanceOf(4));
    EXPECT_NEAR(level->sheep(4)->getPositionX(), expected.x, 0.01);
    EXPECT_NEAR(level->sheep(4)->getPositionY(), expected.y, 0.01);
    EXPECT_LT(level->sheep(4)->getPositionY(), 340);
    EXPECT_EQ(level->weighingsPlaque()->getLabel()->getString(), "1");

    // Empty pans weigh for nothing; the beam comes back level.
    play(drag(level, 0, {640, 120}) + drag(level, 1, {640, 120}) + drag(level, 4, {640, 120}));
    weigh();
    EXPECT_EQ(level->scale().weighingsLeft(), 1);
    EXPECT_FLOAT_EQ(level->bridge()->getAngleCurrent(), 0);
}

TEST_F(Game13Test, TapsBeforeTheLastWeighing_StartDrags_ThenTheRightChoiceOpensStageTwoWithTheSecondsLeft) {
    Game13* level = openStage1(6);
    play(tapSheep(6) + "wait 1");
    EXPECT_EQ(count("choose"), 0);
    play(drag(level, 6, kLeftPan) + drag(level, 7, kRightPan));
    play("press BT_Go\nwait 0.5\n" + tapSheep(7) + "wait 1.6");    // refused while the beam moves
    EXPECT_EQ(count("choose"), 0);
    EXPECT_EQ(count("weigh left=1 right=1 down=right"), 1);
    weigh();                                                // the second and last weighing
    EXPECT_TRUE(level->isChoosing());
    EXPECT_TRUE(level->choosingPanel()->isVisible());
    play("press BT_Go\nwait 0.1");                          // no more weighing
    EXPECT_EQ(count("weigh"), 2);

    const int secondsLeft = level->getTimeRanks();
    drawNext({drawOf(3, 0, 11), drawOf(80, 0, 100)});       // stage two: sheep 4, heavier
    play(tapSheep(6) + "wait 0.7");
    EXPECT_EQ(count("odd sheep=7 weight=lighter"), 1);
    EXPECT_FALSE(level->choosingPanel()->isVisible());
    play("wait 1.0");
    EXPECT_EQ(count("win "), 0);                            // only the second stage's win counts
    EXPECT_EQ(count("stage number=2"), 1);
    EXPECT_EQ(Game13::m_Time_13_1, secondsLeft);
    Game13* stage2 = runningLevel();
    ASSERT_NE(stage2, nullptr);
    EXPECT_EQ(stage2->perSide(), 6);
    EXPECT_EQ(stage2->getTimeRanks(), secondsLeft);
    EXPECT_EQ(stage2->scale().oddSheep(), 3);
    EXPECT_EQ(stage2->scale().weightOf(3), SheepScale::kHeavier);
    EXPECT_EQ(stage2->weighingsPlaque()->getLabel()->getString(), "3");
    ASSERT_NE(stage2->getHelpPicture(), nullptr);
    EXPECT_TRUE(stage2->getHelpPicture()->isVisible());     // the new stage's rules

    // The heavier sheep brings its pan down.
    play(drag(stage2, 3, kRightPan) + drag(stage2, 6, kLeftPan));
    weigh();
    EXPECT_EQ(count("weigh left=1 right=1 down=right"), 3);   // two of them in stage one
    weigh();
    weigh();
    EXPECT_EQ(count("weigh"), 5);
    EXPECT_TRUE(stage2->isChoosing());
    play(tapSheep(3) + "wait 1");
    EXPECT_EQ(count("win level=13 score="), 1);
    EXPECT_TRUE(stage2->hasWon());
    EXPECT_EQ(stage2->sheep(0)->getOpacity(), 170);         // all but the odd one dim
    EXPECT_EQ(stage2->sheep(3)->getOpacity(), 255);
}

TEST_F(Game13Test, AWrongChoice_LosesAndRevealsTheOddSheep) {
    Game13* level = openStage1(2);
    play(drag(level, 0, kLeftPan) + drag(level, 4, kRightPan));
    weigh();
    weigh();
    play(tapSheep(0) + "wait 1");
    EXPECT_EQ(count("loss level=13"), 1);
    EXPECT_EQ(count("odd sheep=3 weight=lighter"), 1);
    EXPECT_TRUE(level->isFinished());
    EXPECT_FALSE(level->sheep(2)->getNumberLabel()->isVisible());   // revealed
    play(drag(level, 1, kLeftPan));                         // nothing moves after the end
    EXPECT_EQ(level->scale().panOf(1), Pan::Home);
}

// One sheep at a time: a second finger takes nothing from the held sheep, and a drag cut short sends it home.
TEST_F(Game13Test, ASecondTouchWhileASheepIsHeld_TakesNothing_AndACancelledDragGoesHome) {
    Game13* level = openStage1(0);
    ferry::EventDispatcher* touches = ferry::Director::getInstance()->getEventDispatcher();
    const ferry::Vec2 first = level->sheep(0)->getPosition() + ferry::Vec2(0, 20);
    const ferry::Vec2 second = level->sheep(4)->getPosition() + ferry::Vec2(0, 20);
    touches->touchBegan(0, first);
    touches->touchBegan(1, second);
    touches->touchMoved(0, kLeftPan);
    touches->touchEnded(1, kRightPan);
    touches->touchEnded(0, kLeftPan);
    step(30);
    EXPECT_EQ(level->scale().sheepOn(Pan::Left), (std::vector<int>{0}));
    EXPECT_TRUE(level->scale().sheepOn(Pan::Right).empty());
    EXPECT_TRUE(level->isReadyToTouch());

    touches->touchBegan(0, second);
    touches->touchMoved(0, kRightPan);
    touches->touchCancelled(0, kRightPan);
    step(30);
    EXPECT_EQ(level->scale().panOf(4), Pan::Home);
    EXPECT_EQ(level->sheep(4)->getPosition(), level->sheep(4)->getPointRoot());
    EXPECT_TRUE(level->isReadyToTouch());
}

TEST_F(Game13Test, StageTwoStartedWithNoSecondsLeft_ShowsNoCountdown) {
    Game13::m_Time_13_1 = 0;
    drawNext({drawOf(0, 0, 11), drawOf(0, 0, 100)});
    Game13* level = Game13::create(6);
    ASSERT_NE(level, nullptr);
    scene->addChild(level);
    play("wait 1.5");
    EXPECT_EQ(level->getTimeRanks(), 0);
    EXPECT_FALSE(level->getTimeRanksPlaque()->isVisible());
}

}  // namespace
