// Touch delivery order, claiming and swallowing, listener pause snapshots, and the fade transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "tests/support/Headless.h"

using namespace ferry;

namespace {

// Sends touches and key releases through the Director's dispatcher and checks which listeners hear
// them, and in what order. addNode() builds nodes of 1280 by 800, and the listener helpers hang
// callbacks on them that write "name:began" or "name:ended" into heard, which the touch tests
// compare with the expected record. heard keeps growing within a test, so entries from an earlier
// tap stay in it until it is cleared.
class InputTest : public testsupport::HeadlessTest {
protected:
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Node* addNode(Node* parent, int z = 0) {
        Node* n = Node::create();
        n->setContentSize({1280, 800});
        parent->addChild(n, z);
        return n;
    }
    // The claim is what onTouchBegan returns. A listener that refuses gets no end of the touch, so
    // with claim false only ":began" is recorded. Name and claim are captured by value because the
    // callbacks outlive this call.
    EventListenerTouchOneByOne* oneByOne(Node* n, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            heard.push_back(name + ":began");
            return claim;
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + ":ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return l;
    }
    EventListenerTouchAllAtOnce* allAtOnce(Node* n, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this, name](const std::vector<Touch*>&, Event*) { heard.push_back(name + ":began"); };
        l->onTouchesEnded = [this, name](const std::vector<Touch*>&, Event*) { heard.push_back(name + ":ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return l;
    }
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// The refusal makes the button's swallow flag count for nothing: both pieces hear the touch, and
// the button records no end.
TEST_F(InputTest, OneByOneFirstThenEveryAllAtOnceListenerSeesAnUnclaimedTouch) {
    Node* layer = addNode(scene);
    Node* pieceA = addNode(layer);
    Node* pieceB = addNode(layer);
    Node* button = addNode(layer, 6);
    allAtOnce(pieceA, "A");
    allAtOnce(pieceB, "B");
    oneByOne(button, "button", false, true);  // refuses: the pieces still hear it
    tap(100, 100);
    // Top-most first: B was added after A at the same z, so it lies above.
    EXPECT_EQ(heard, (Heard{"button:began", "B:began", "A:began", "B:ended", "A:ended"}));
}

TEST_F(InputTest, ClaimedAndSwallowedTouchReachesNobodyBelow) {
    Node* layer = addNode(scene);
    allAtOnce(addNode(layer), "piece");
    oneByOne(layer, "layer", true, false);           // claims every touch, ranks below its children
    oneByOne(addNode(layer, 6), "button", true, true);
    tap(1, 1);
    // The parentheses around Heard{...} keep the macro from splitting its argument at the comma
    // inside the braces.
    EXPECT_EQ(heard, (Heard{"button:began", "button:ended"}));
    heard.clear();
    // Without swallowing, the claim still lets the rest hear the touch.
    Node* layer2 = addNode(scene);
    // layer2 joins the scene after layer at the same z and so lies above it, which puts label
    // ahead of button.
    oneByOne(addNode(layer2, 7), "label", true, false);
    tap(1, 1);
    EXPECT_EQ(heard.front(), "label:began");
    EXPECT_EQ(heard[1], "button:began");
}

// By the tree alone cover would come first, as its z of 10 beats the frame's 4. The global z of 15
// lifts go above it, and go swallows, so cover stays silent.
TEST_F(InputTest, GlobalZOverridesSceneGraphOrderForTouches) {
    Node* frame = addNode(scene, 4);
    Node* go = addNode(frame);
    go->setGlobalZOrder(15);
    Node* cover = addNode(scene, 10);
    oneByOne(cover, "cover", true, true);
    oneByOne(go, "go", true, true);
    tap(5, 5);
    EXPECT_EQ(heard, (Heard{"go:began", "go:ended"}));
}

TEST_F(InputTest, PauseIsASnapshotOfTheSubtreeAndResumeCoversEverythingInIt) {
    Node* level = addNode(scene);
    allAtOnce(addNode(level), "piece");
    // The pause holds back the listeners that are in the subtree now, here only piece. It leaves
    // no mark that would silence what joins the scene or the level later.
    dispatcher()->pauseEventListenersForTarget(scene, true);
    // A dialog added after the pause must work.
    Node* dialog = addNode(scene, 99999);
    oneByOne(dialog, "dialog", true, false);
    // A listener added later to a paused node's new child is live too.
    allAtOnce(addNode(level), "late");
    tap(1, 1);
    EXPECT_EQ(heard, (Heard{"dialog:began", "late:began", "dialog:ended", "late:ended"}));
    heard.clear();
    dialog->removeFromParent();
    dispatcher()->resumeEventListenersForTarget(scene, true);
    tap(1, 1);
    EXPECT_EQ(heard, (Heard{"late:began", "piece:began", "late:ended", "piece:ended"}));
}

TEST_F(InputTest, ListenersAddedOrRemovedDuringDispatch) {
    Node* top = addNode(scene, 2);
    Node* below = addNode(scene, 1);
    EventListenerTouchAllAtOnce* victim = allAtOnce(below, "below");
    auto* l = EventListenerTouchAllAtOnce::create();
    // victim is removed each time this runs, so the test begins one touch only; a second start
    // would pass the same listener to removeEventListener() again.
    l->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        heard.push_back("top:began");
        dispatcher()->removeEventListener(victim);                  // removed: not called afterwards
        allAtOnce(addNode(scene, 3), "newcomer");                  // added: does not hear this touch
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, top);
    dispatcher()->touchBegan(0, {1, 1});
    EXPECT_EQ(heard, (Heard{"top:began"}));
    // newcomer missed the start of this touch but is registered by now, so it hears the end; l has
    // no callback for the end.
    dispatcher()->touchEnded(0, {1, 1});
    EXPECT_EQ(heard.back(), "newcomer:ended");
}

TEST_F(InputTest, ClaimBringsMovedAndEndedOnlyToTheClaimant) {
    Node* n = addNode(scene);
    auto* l = EventListenerTouchOneByOne::create();
    Vec2 start, delta;
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        delta = t->getDelta();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    oneByOne(addNode(scene, -1), "refuser", false, false);
    dispatcher()->touchBegan(0, {10, 10});
    dispatcher()->touchMoved(0, {15, 12});
    dispatcher()->touchMoved(0, {25, 20});
    dispatcher()->touchEnded(0, {25, 20});
    // The start location stays at the first point through both moves, while the delta is measured
    // from the previous point: 25 - 15 = 10 and 20 - 12 = 8.
    EXPECT_EQ(start, Vec2(10, 10));
    EXPECT_EQ(delta, Vec2(10, 8));
    EXPECT_EQ(heard, (Heard{"refuser:began"}));
}

TEST_F(InputTest, FadeTransitionRunsTheIncomingSceneAtOnceAndTakesNoTouches) {
    Node* old = addNode(scene);
    oneByOne(old, "old", true, true);
    Scene* next = Scene::create();
    Node* incoming = Node::create();
    int ticks = 0;
    next->addChild(incoming);
    incoming->schedule([&](float) { ++ticks; }, 0.25f, "t");
    oneByOne(incoming, "new", true, true);
    Director::getInstance()->replaceScene(TransitionFade::create(0.75f, next, Color3B(0, 255, 255)));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);  // takes effect at the next frame
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_FALSE(old->isRunning());
    // Both scenes hold a listener that would claim this tap, so an empty record shows that neither
    // is reached during the fade.
    tap(1, 1);
    EXPECT_TRUE(heard.empty());
    // At 1/60 s a frame these 44 frames make 0.733 s, just short of the fade's 0.75 s, and hold
    // two timer ticks, at 0.25 and 0.5 s. One more frame ends the fade.
    step(44);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_EQ(ticks, 2);  // the incoming scene's timers run during the fade
    step();
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    tap(1, 1);
    EXPECT_EQ(heard, (Heard{"new:began", "new:ended"}));
}

TEST_F(InputTest, KeyboardBackReachesLiveListenersOnly) {
    Node* menu = addNode(scene);
    int backs = 0;
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](int code, Event*) {
        if (code == EventListenerKeyboard::kKeyBack) ++backs;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(k, menu);
    dispatcher()->keyReleased(6);
    dispatcher()->pauseEventListenersForTarget(scene, true);
    // The same release as before the pause: the first one counted, this one must not, so backs
    // ends at 1 and not 2.
    dispatcher()->keyReleased(6);
    EXPECT_EQ(backs, 1);
}

}  // namespace
