// Actions and timers on the fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/action/OrbitCamera.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"

using namespace ferry;

namespace {

// A boat that carries its rear half and passenger: every action it runs is cloned onto both.
class TestBoat : public Node {
public:
    FERRY_CREATE_FUNC(TestBoat)
    Node* back = nullptr;
    // Plain pointers that own nothing; the test adds these nodes to the scene itself. A null one
    // is skipped in runAction, so a boat can run alone.
    Node* passenger = nullptr;
    // The boat runs the action it was given and each follower runs its own clone, so progress is
    // not shared between them. Stopping is not forwarded: the boat and its followers must each be
    // stopped, or the clones keep moving.
    Action* runAction(Action* action) override {
        Node::runAction(action);
        if (back) back->runAction(action->clone());
        if (passenger) passenger->runAction(action->clone());
        return action;
    }
};

class ActionsTest : public testsupport::HeadlessTest {
protected:
    // The scene holds the node once it is added, so the returned pointer is borrowed and must not
    // be used after the node leaves the scene.
    Node* addNode(Vec2 at) {
        Node* n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionsTest, BoatClonesMoveAllThreeAsOneAndStopFreezesThem) {
    TestBoat* boat = TestBoat::create();
    boat->setPosition(830, 250);
    scene->addChild(boat);
    boat->back = addNode({830, 250});
    boat->passenger = addNode({860, 190});
    // Turn, then cross: the clone of a sequence must be deep, each copy starting from its own node.
    boat->runAction(Sequence::create(OrbitCamera::create(0.5f, 1, 0, 0, 180, 0, 0), MoveBy::create(2.0f, {-350, 0})));
    // 1.5 s less the 0.5 s turn leaves 1 s of the 2 s crossing, so half of -350 is covered: the
    // boat is at 655 and the passenger, which began 30 further right, at 685.
    stepSeconds(1.5);  // half way through the crossing
    EXPECT_FLOAT_EQ(boat->getPositionX() - boat->back->getPositionX(), 0);
    EXPECT_FLOAT_EQ(boat->passenger->getPositionX() - boat->getPositionX(), 30);
    EXPECT_NEAR(boat->getPositionX(), 830 - 175, 0.01);
    EXPECT_FLOAT_EQ(boat->passenger->getOrbitAngle(), 180);

    // Freezing all three mid-river, as a loss does.
    for (Node* n : {static_cast<Node*>(boat), boat->back, boat->passenger}) n->stopAllActions();
    float x = boat->getPositionX();
    stepSeconds(1);
    EXPECT_FLOAT_EQ(boat->getPositionX(), x);
    EXPECT_FLOAT_EQ(boat->passenger->getPositionX(), x + 30);
}

TEST_F(ActionsTest, StoppingActionsCancelsPendingCalls) {
    Node* n = addNode({0, 0});
    Node* child = addNode({0, 0});
    int calls = 0, childCalls = 0;
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
    child->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++childCalls; })));
    // Ten frames are about 0.17 s, so both delays are still pending when one node is stopped; the
    // full second afterwards is ample for the surviving 0.5 s delay to end.
    step(10);
    n->stopAllActions();  // only this node: the other keeps its call
    stepSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(childCalls, 1);
}

TEST_F(ActionsTest, ToActionsLandExactlyAndCallsRunInTheFrameTheyComplete) {
    struct Case {
        const char* name;
        // A plain function pointer needs the lambda's return type to match exactly, hence the
        // casts to Action* in the rows. Each call builds a fresh action for that row's node.
        Action* (*make)();
        Vec2 end;
    };
    const Case cases[] = {
        {"MoveTo", [] { return static_cast<Action*>(MoveTo::create(0.15f, {333.3f, 12.7f})); }, {333.3f, 12.7f}},
        {"JumpTo", [] { return static_cast<Action*>(JumpTo::create(0.5f, {901.1f, 287.3f}, 150, 1)); }, {901.1f, 287.3f}},
        {"JumpTo zero jumps", [] { return static_cast<Action*>(JumpTo::create(1.0f, {10, 20}, 150, 0)); }, {10, 20}},
        {"frog JumpTo", [] { return static_cast<Action*>(JumpTo::create(0.12f, {77.7f, 5.5f}, 40, 1)); }, {77.7f, 5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode({100, 100});
        Vec2 seenAtCall;
        // The callback captures locals of this loop pass by reference, so it must run before the
        // pass ends. Stepping 1.5 s ensures that, as the longest action in the table takes 1 s.
        n->runAction(Sequence::create(static_cast<ActionInterval*>(c.make()), CallFunc::create([&] { seenAtCall = n->getPosition(); })));
        stepSeconds(1.5);
        EXPECT_EQ(n->getPosition(), c.end);
        EXPECT_EQ(seenAtCall, c.end);
    }
    // The call after a 0.5 s jump runs in frame 30 exactly, with the piece already landed.
    Node* n = addNode({0, 0});
    // Starts at -1 so that a call which never runs cannot be mistaken for one in an early frame.
    int callFrame = -1;
    int frame = 0;
    n->runAction(Sequence::create(JumpTo::create(0.5f, {50, 0}, 100, 1), CallFunc::create([&] { callFrame = frame; })));
    // Uses the outer variable that the callback captured, and sets it before each step, so the
    // callback reads the number of the frame being run, counted from 1.
    for (frame = 1; frame <= 40; ++frame) step();
    EXPECT_EQ(callFrame, 30);
}

TEST_F(ActionsTest, ActionsRunBeforeTimersInTheSameFrame) {
    Node* n = addNode({0, 0});
    std::vector<std::string> order;
    n->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { order.push_back("arrival"); })));
    n->schedule([&](float) { order.push_back("tick"); }, 1.0f, "tick");
    // Both the delay and the timer are due at 1 s, which is frame 60. After 59 frames neither may
    // have fired; the next step fires both, and the order of the two entries shows which system
    // ran first.
    step(59);
    EXPECT_TRUE(order.empty());
    step();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "arrival");
    EXPECT_EQ(order[1], "tick");
}

TEST_F(ActionsTest, FirstTickComesOneIntervalAfterSchedulingAndSelfUnscheduleWorks) {
    Node* n = addNode({0, 0});
    step(7);  // schedule mid-run, not at frame 0
    std::vector<uint64_t> ticks;
    n->schedule([&](float) {
        // Records the director's own frame number, which is why the expected values below include
        // the 7 frames stepped before scheduling.
        ticks.push_back(Director::getInstance()->getFrameCount());
        // The timer removes itself from inside its own callback. Over the 3 s that follow, a 0.5 s
        // timer left running would tick six times, so a count of three proves the removal took
        // effect.
        if (ticks.size() == 3) n->unschedule("pie");
    }, 0.5f, "pie");
    stepSeconds(3);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 7u + 30);
    EXPECT_EQ(ticks[1], 7u + 60);
    EXPECT_EQ(ticks[2], 7u + 90);
}

TEST_F(ActionsTest, PausedAndOffStageNodesHoldActionsAndTimers) {
    Node* n = addNode({0, 0});
    int ticks = 0;
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    n->schedule([&](float) { ++ticks; }, 1.0f, "t");
    step(30);
    n->pause();
    // Two paused seconds are longer than both the move and the timer interval. Were they counted,
    // the node would be past 30 or the timer would have ticked; instead both resume at the half
    // second they had reached.
    step(120);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);
    EXPECT_EQ(ticks, 0);
    n->resume();
    step(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(ticks, 1);

    Node* offStage = Node::create();
    // Retained by hand because no parent holds the node while frames run. The matching release
    // comes after the scene has taken it as a child.
    offStage->retain();
    offStage->runAction(MoveBy::create(1.0f, {60, 0}));
    // These 60 frames equal the whole length of the move, yet the position stays 0; the move then
    // plays in full during the 60 frames after the node is added.
    step(60);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 0);
    scene->addChild(offStage);
    step(60);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 60);
    offStage->release();
}

TEST_F(ActionsTest, ACallMayRemoveItsOwnNode) {
    Node* n = addNode({0, 0});
    bool after = false;
    // The removal falls around frame 6, in the middle of the node's own sequence. The node may be
    // freed at that point, so the checks go through the scene and a local flag and do not touch n
    // again.
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    step(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // clean-up on removal stops the rest of the sequence
}

// A finished call that held the last reference to another node, itself running actions: dropping the call
// frees that node, whose end stops its actions while the finished ones are being cleared away.
TEST_F(ActionsTest, AFinishedActionMayHoldTheLastReferenceToANodeWithActions) {
    Node* n = addNode({0, 0});
    for (int round = 0; round < 3; ++round) {
        // Never added to the scene: the RefPtr captured by the callback is what keeps this node
        // alive after the round's set-up. Its two 5 s actions are far from done when the
        // callback's sequence ends after about 3 frames.
        Node* held = Node::create();
        held->runAction(MoveBy::create(5.0f, Vec2(10, 0)));
        held->runAction(RotateBy::create(5.0f, 90));
        n->runAction(Sequence::create(DelayTime::create(0.05f),
                                      CallFunc::create([keep = RefPtr<Node>(held)] { keep->setVisible(false); })));
        // Delays from 0 to 0.07 s end over roughly the first five frames, so other finished
        // actions of n are being cleared around the moment the held node is freed.
        for (int k = 0; k < 8; ++k) n->runAction(DelayTime::create(0.01f * float(k)));   // finish in the same frames
        step(10);
    }
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(n), 0u);
}

TEST_F(ActionsTest, BackEasingOvershoots) {
    EaseBackOut* out = EaseBackOut::create(MoveTo::create(1, {100, 0}));
    EaseBackIn* in = EaseBackIn::create(MoveTo::create(1, {100, 0}));
    // The curves are called directly with a fraction of the duration, without running the actions:
    // 0 is the start and 1 the end. A result above 1 is past the target and one below 0 is behind
    // the start.
    EXPECT_FLOAT_EQ(out->ease(0), 0);
    EXPECT_FLOAT_EQ(out->ease(1), 1);
    EXPECT_GT(out->ease(0.7f), 1.0f);   // passes the end and settles back
    EXPECT_FLOAT_EQ(in->ease(1), 1);
    EXPECT_LT(in->ease(0.2f), 0.0f);    // first moves slightly backwards
    Node* n = addNode({0, 0});
    n->runAction(EaseBackOut::create(MoveTo::create(0.75f, {0, 800})));
    // Frame 30 is two thirds of the 45 frames that 0.75 s takes, when the node is already above
    // 800; the remaining 15 bring it back down to exactly the target.
    step(30);
    EXPECT_GT(n->getPositionY(), 800);
    step(15);
    EXPECT_FLOAT_EQ(n->getPositionY(), 800);
}

TEST_F(ActionsTest, RotationRules) {
    // The walker turns for ever: to 180, then to 360, repeated; it must keep going one way.
    Node* walker = addNode({0, 0});
    walker->runAction(RepeatForever::create(Sequence::create(RotateTo::create(1, 180), RotateTo::create(1, 360))));
    float last = 0;
    float total = 0;
    for (int i = 0; i < 360; ++i) {
        step();
        // Adding 720 before the remainder keeps small negative angles in the range 0 to 360.
        float r = std::fmod(walker->getRotation() + 720.0f, 360.0f);
        // Measures the forward turn since the last frame across the wrap: from 357 to 0 gives 3,
        // the expected 180 degrees over 60 frames. A backward turn of 3 would give 357 and fail
        // the limit of 10.
        float d = std::fmod(r - last + 720.0f, 360.0f);
        EXPECT_LT(d, 10.0f) << "frame " << i;
        total += d;
        last = r;
    }
    // 360 frames are 6 s, or three passes of the 2 s sequence, each a full turn.
    EXPECT_NEAR(total, 3 * 360, 1);
    // RotateBy accumulates across jumps.
    Node* piece = addNode({0, 0});
    piece->runAction(Sequence::create(RotateBy::create(0.5f, 360), RotateBy::create(0.5f, 360)));
    step(60);
    // The stored rotation is not reduced to one turn, so two full turns read 720 and not 0.
    EXPECT_FLOAT_EQ(piece->getRotation(), 720);
}

TEST_F(ActionsTest, OrbitTurnPersistsAndNeverTouchesTheBox) {
    Sprite* boat = Sprite::create();
    boat->setContentSize({280, 120});
    boat->setPosition(830, 250);
    scene->addChild(boat);
    Rect before = boat->getBoundingBox();
    boat->runAction(OrbitCamera::create(0.5f, 1, 0, 0, 180, 0, 0));
    // 15 of the 30 frames bring half of the 180 degree turn. The box is compared at this point,
    // where a projected width would differ most from the original.
    step(15);
    EXPECT_NEAR(boat->getOrbitAngle(), 90, 0.01);
    EXPECT_TRUE(boat->getBoundingBox().equals(before));
    step(30);
    EXPECT_FLOAT_EQ(boat->getOrbitAngle(), 180);  // stays turned at the far bank
    // The next crossing starts from the absolute angle it is given, not from the node's angle.
    boat->runAction(OrbitCamera::create(0.5f, 1, 0, -180, -180, 0, 0));
    // One frame adds -180/30 = -6 to the given start, making about -186. Had the turn begun at the
    // node's current 180, the angle would still be positive here.
    step();
    EXPECT_LT(boat->getOrbitAngle(), -180);
    step(30);
    EXPECT_FLOAT_EQ(boat->getOrbitAngle(), -360);
    EXPECT_EQ(boat->getPosition(), Vec2(830, 250));
    EXPECT_FALSE(boat->isFlippedX());
}

TEST_F(ActionsTest, JumpByBobReturnsToStartAndRepeatRestarts) {
    Node* hint = addNode({300, 400});
    hint->runAction(RepeatForever::create(JumpBy::create(0.75f, {0, 0}, 20, 1)));
    for (int i = 1; i <= 4; ++i) {
        // One bob of 0.75 s is exactly 45 frames, so each check falls on a landing. Any height or
        // offset carried into the next repeat would build up over the four rounds.
        step(45);
        EXPECT_EQ(hint->getPosition(), Vec2(300, 400)) << "after bob " << i;
    }
    Node* sheep = addNode({0, 0});
    sheep->runAction(JumpBy::create(1.0f, {0, 40}, 40, 3));
    step(10);  // a third of the way: top of the first hop plus a third of the rise
    EXPECT_NEAR(sheep->getPositionY(), 40.0f / 6 + 40 * 4 * 0.5f * 0.5f, 0.6);
    // Completes the 60 frames, which hold three hops of 20 frames each. The hop height is back to
    // zero at the end, leaving just the rise of 40.
    step(50);
    EXPECT_EQ(sheep->getPosition(), Vec2(0, 40));
}

TEST_F(ActionsTest, FadesStartFromCurrentOpacityAndSpawnRunsSideBySide) {
    Node* n = addNode({0, 0});
    n->setOpacity(100);
    n->runAction(Spawn::create(FadeIn::create(0.5f), ScaleTo::create(1.0f, 2.0f)));
    step(15);
    // Half of the fade covers half of the 155 between 100 and 255, giving about 178; a fade that
    // began at 0 would read about 128.
    EXPECT_NEAR(n->getOpacity(), 178, 1);
    step(15);
    EXPECT_EQ(n->getOpacity(), 255);
    // The fade is over at frame 30 while the scale is half way from 1 to 2. The shorter part
    // ending must neither stop the longer one nor disturb the finished opacity.
    EXPECT_FLOAT_EQ(n->getScale(), 1.5f);
    step(30);
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, FrameAnimationSetsPictureAndSizeAndKeepsTheLastFrame) {
    Sprite* s = Sprite::create();
    scene->addChild(s);
    EXPECT_EQ(s->getBoundingBox().size, Size());  // no picture: an empty box
    Animation* anim = Animation::create();
    Image a, b;
    // The pixel buffer must hold width * height * 4 bytes to match the stated size. The two
    // pictures differ in both dimensions, so the sprite's size tells which one is showing.
    a.width = 10; a.height = 20; a.rgba.assign(10 * 20 * 4, 255);
    b.width = 30; b.height = 40; b.rgba.assign(30 * 40 * 4, 255);
    anim->addSpriteFrame(SpriteFrame::createWithTexture(Texture2D::createWithImage(a, "a"), {0, 0, 10, 20}));
    anim->addSpriteFrame(SpriteFrame::createWithTexture(Texture2D::createWithImage(b, "b"), {0, 0, 30, 40}));
    anim->setDelayPerUnit(0.2f);
    s->runAction(Animate::create(anim));
    step();
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    // At 0.2 s per picture each lasts 12 frames. With the first step this makes 13, just inside
    // the second picture; the later 60 frames run well past the animation's end at frame 24.
    step(12);
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    step(60);
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
}

}  // namespace
