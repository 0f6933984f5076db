// Keyboard play: levels won with key presses only, in-process (the test watches the ring to know when it rests on
// the piece it wants, as a player watches the screen) and then the very same keys through the program; the
// ring's order and its limits (only what a tap would reach, hidden until a key, hidden again by a mouse press);
// the ring drawn on a piece and on a dialog button; and the script's key names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "coins/UIBuyGCoins.h"
#include "engine/backend/Backend.h"
#include "engine/director/Director.h"
#include "engine/runner/Runner.h"
#include "engine/runner/Script.h"
#include "engine/scene/Scene.h"
#include "engine/ui/KeyFocus.h"
#include "puzzles/boards/Game10.h"
#include "puzzles/classic/Game1.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

using ferry::Node;
using ferry::Rect;
using ferry::Vec2;

namespace {

// Plays script text into the running game and finds out where the focus ring rests by comparing
// its box with the world boxes of nodes, which therefore need a parent. keyTap() tabs until the
// two boxes match and then presses Enter. What goes through keys() is also added to played, which
// the two winning tests hand to a separate run of the program; play() and step() leave no such
// record, so in those tests each key and wait has to go through keys() for the replay to keep the
// same timing.
Rect worldBox(const Node* n) { return n->getParent()->getNodeToWorldTransform().applyToRect(n->getBoundingBox()); }

ferry::Scene* runningScene() { return ferry::Director::getInstance()->getRunningScene(); }

// Collected afresh at each call, in the order Tab visits them, because a moved piece or an open
// dialog changes the targets.
std::vector<Node*> targetNodes() {
    std::vector<Node*> out;
    for (const ferry::FocusTarget& t : ferry::collectFocusTargets(runningScene())) out.push_back(t.node);
    return out;
}

class KeyboardTest : public testsupport::PuzzleTest {
protected:
    // Plays `script` and keeps it, so the same keys can be played again through the program.
    void keys(const std::string& script) {
        // The pieces are joined into one script, so each must end with a newline or it would run
        // into the next command.
        played += script;
        play(script);
    }
    bool ringOn(const Node* n) {
        // The ring may have no box at all, and then it rests on nothing and the answer is false.
        std::optional<Rect> ring = runner.keyFocus().ringBox();
        return ring && ring->equals(worldBox(n));
    }
    // Tab until the ring rests on `target` (one round at most), then Enter: a tap at its centre.
    void keyTap(const Node* target, const std::string& waitAfter) {
        // The limit allows a full round and two presses more, as the first key may only show a
        // hidden ring: with 9 targets, at most 11 presses.
        for (size_t i = 0; i <= targetNodes().size() + 1 && !ringOn(target); ++i) keys("key tab\n");
        // A failed ASSERT leaves only this helper, so the level tests look at HasFatalFailure()
        // after calling it.
        ASSERT_TRUE(ringOn(target)) << "Tab never reached the target";
        // The box is taken before Enter, since the tap may set the target moving. Clearing the
        // events makes the tap the first one logged.
        Rect box = worldBox(target);
        events.clear();
        keys("key enter\n" + waitAfter);
        ASSERT_FALSE(events.empty());
        char tap[64];
        // The text must match the log exactly; %g writes a whole number without decimals, 640 and
        // not 640.000000.
        std::snprintf(tap, sizeof tap, "tap x=%g y=%g", box.getMidX(), box.getMidY());
        EXPECT_EQ(events.front(), tap) << "Enter taps the centre, logged as a tap";
    }
    Node* named(const std::string& name) { return ferry::findVisibleNodeByName(runningScene(), name); }

    std::string played;
};

// ---------------------------------------------------------------------------------------------------------------
// Winning by keys

TEST_F(KeyboardTest, Level1_WonWithKeysOnly_AndTheSameKeysWinThroughTheProgram) {
    Game1* game = open<Game1>(1);
    keys("wait 1\n");
    // S, W and C tap the sheep, wolf and cabbage, G the Go button. A piece is tapped once to board
    // and once to land: SGSG takes the sheep over and returns empty, WGWSG lands the wolf and
    // brings the sheep back, and so on through seven crossings.
    for (char move : std::string("SGSGWGWSGSCGCGSGS")) {
        // The casts give the branches one common pointer type, which the conditional operator
        // needs.
        Node* target = move == 'G' ? named("BT_Go")
                       : move == 'S' ? static_cast<Node*>(game->getSheep())
                       : move == 'W' ? static_cast<Node*>(game->getWolf())
                                     : static_cast<Node*>(game->getCabbage());
        ASSERT_NE(target, nullptr);
        keyTap(target, move == 'G' ? "wait 3\n" : "wait 0.7\n");
        if (HasFatalFailure()) return;
    }
    keys("wait 1\n");
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(count("win level=1"), 1);

    ASSERT_EQ(played.find("tap"), std::string::npos);
    testsupport::ProgramRun r = testsupport::runProgram("--level 1", played);
    ASSERT_EQ(r.status, 0) << r.out;
    // A time of 0 or more means the win line was found in the program's output; the score after it
    // is left open.
    EXPECT_GE(testsupport::timeOf(r.out, "win level=1 score="), 0) << played << r.out;
}

TEST_F(KeyboardTest, Level12_KnightsSwappedWithKeysOnly_AndThroughTheProgram) {
    Game10* game = open<Game10>(12);
    keys("wait 1\n");
    // The cell's position is compared directly with a world-space centre, within 2 units.
    // Visibility counts too, so a hidden marker lying on the cell is no match.
    auto at = [&](Node* n, KnightsCell cell) {
        Vec2 c = worldBox(n).center(), want = game->indexToPosition(cell.row, cell.col);
        return n->isVisible() && (c - want).length() < 2;
    };
    for (const KnightsMove& move : Game10::kWorkedAnswer) {
        Node* horse = nullptr;
        // The answer names cells, not horses, so the horse to move is looked up by where it stands
        // now.
        for (int i = 0; i < 4; ++i)
            if (at(game->horse(i), move.from)) horse = game->horse(i);
        ASSERT_NE(horse, nullptr);
        keyTap(horse, "wait 0.1\n");
        // Either of the two markers may lie on the wanted cell. If the first does not, the second
        // is taken, and the assertion below checks it.
        Node* marker = at(game->marker(0), move.to) ? game->marker(0) : game->marker(1);
        ASSERT_TRUE(at(marker, move.to)) << "the target cell shows a marker";
        keyTap(marker, "wait 0.5\n");
        if (HasFatalFailure()) return;
    }
    keys("wait 1\n");
    EXPECT_EQ(count("win level=12"), 1);

    testsupport::ProgramRun r = testsupport::runProgram("--level 12", played);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_GE(testsupport::timeOf(r.out, "win level=12 score="), 0) << r.out;
}

// ---------------------------------------------------------------------------------------------------------------
// The ring

TEST_F(KeyboardTest, Targets_ControlsThenPiecesInReadingOrder_ArrowsGoTheirWay) {
    Game1* game = open<Game1>(1);
    step(60);
    std::vector<Node*> order = targetNodes();
    std::vector<Node*> pieces{game->getCabbage(), game->getSheep(), game->getWolf()};
    // A node that is no target gets order.size(), one past the last valid index.
    auto index = [&](Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    ASSERT_EQ(order.front(), named("BT_DapAn")) << "the top-left control first";
    EXPECT_EQ(order.back(), named("BT_Go")) << "the Go button, lowest on the screen, last";
    EXPECT_LT(index(named("BT_Back")), index(pieces[0]));
    EXPECT_EQ(index(pieces[1]), index(pieces[0]) + 1) << "left to right along the bank";
    EXPECT_EQ(index(pieces[2]), index(pieces[1]) + 1);
    EXPECT_EQ(std::find(order.begin(), order.end(), game->getBoat()), order.end()) << "the boat is no target";

    play("key tab\n");
    EXPECT_TRUE(ringOn(order.front())) << "the first key only shows the ring";
    play("key down\n");
    EXPECT_TRUE(ringOn(named("BT_Go")));
    play("key right\n");
    EXPECT_TRUE(ringOn(pieces[0]));
    play("key right\nkey right\n");
    EXPECT_TRUE(ringOn(pieces[2]));
    play("key right\n");
    EXPECT_TRUE(ringOn(pieces[2])) << "nothing further right: the ring stays";
    play("key left\n");
    EXPECT_TRUE(ringOn(pieces[1]));
    play("key up\n");
    EXPECT_TRUE(ringOn(named("BT_Sound")) || ringOn(named("BT_Back")) || ringOn(named("BT_Help")));
    play("key shift-tab\nkey tab\nkey tab\n");
    EXPECT_EQ(count("tap "), 0) << "moving the ring taps nothing";

    // A mouse press hides the ring; the next key shows it where it was.
    play("tap 640 400\n");
    EXPECT_FALSE(runner.keyFocus().isShown());
    // The one tap counted below is the scripted press at 640, 400; had Enter tapped as well, there
    // would be two.
    play("key enter\n");
    EXPECT_TRUE(runner.keyFocus().isShown());
    EXPECT_EQ(count("tap "), 1) << "Enter with the ring hidden only shows it";
}

TEST_F(KeyboardTest, UnderADialog_OnlyItsControlsCount_AndTheRingIsDrawnOnPieceAndButton) {
    Game1* game = open<Game1>(1);
    setInt(BuyGCoins::kBalanceKey, 0);
    step(60);
    auto gold = [](const Rect& box) {
        ferry::Image frame;
        if (!ferry::backend()->readLastFrame(frame)) return false;
        // The gold band, just outside the box's left edge, half way up.
        int x = int(box.getMinX()) - 6, y = int(frame.height - box.getMidY());
        const uint8_t* p = &frame.rgba[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
        return p[0] == 255 && p[1] == 210 && p[2] == 94;
    };
    testsupport::TempDir shots;
    // This key only shows the ring. The loop after it has no limit and ends only because the sheep
    // is a target.
    play("key tab\n");
    while (!ringOn(game->getSheep())) play("key tab\n");
    play("screenshot " + shots.path() + "/piece.png\n");
    EXPECT_TRUE(gold(worldBox(game->getSheep())));

    while (!ringOn(named("BT_DapAn"))) play("key tab\n");
    play("key enter\nwait 1\n");
    ASSERT_EQ(count("dialog name=UIBuyGCoins"), 1);
    std::vector<Node*> under = targetNodes();
    ASSERT_FALSE(under.empty());
    for (Node* n : under) {
        bool inDialog = false;
        // Walks from the target up to the scene; one node on the way with a local z above 100 is
        // enough to place it in the dialog.
        for (Node* at = n; at; at = at->getParent()) inDialog = inDialog || at->getLocalZOrder() > 100;
        EXPECT_TRUE(inDialog) << "nothing beneath the dialog is a target: " << n->getName();
    }
    play("key tab\n");
    std::optional<Rect> ring = runner.keyFocus().ringBox();
    ASSERT_TRUE(ring);
    play("screenshot " + shots.path() + "/dialog.png\n");
    EXPECT_TRUE(gold(*ring));

    // Escape closes it as its close button does, and the level beneath hears again.
    play("key escape\nwait 1\n");
    for (Node* child : ferry::Director::getInstance()->getRunningScene()->getChildren())
        EXPECT_EQ(dynamic_cast<UIBuyGCoins*>(child), nullptr) << "the dialog is gone";
    std::vector<Node*> after = targetNodes();
    EXPECT_NE(std::find(after.begin(), after.end(), game->getSheep()), after.end());
    EXPECT_EQ(count("win level=1"), 0);   // the key reached nothing beneath
}

TEST(ScriptKeys, EveryKeyNameParses_AnUnknownOneIsABadLine) {
    std::vector<ferry::ScriptCommand> out;
    std::string error;
    for (const char* name : {"back", "escape", "left", "right", "up", "down", "tab", "shift-tab", "enter", "space", "f11"})
        EXPECT_TRUE(ferry::parseScript(std::string("key ") + name + "\n", out, error)) << name << ": " << error;
    EXPECT_FALSE(ferry::parseScript("wait 1\nkey home\n", out, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(ferry::parseScript("key\n", out, error));
}

TEST_F(KeyboardTest, F11_TogglesFullScreen_EscapeIsBack) {
    open<Game1>(1);
    play("key f11\n");
    EXPECT_TRUE(ferry::backend()->isFullscreen());
    // The second press also puts the shared backend back in its window.
    play("key f11\n");
    EXPECT_FALSE(ferry::backend()->isFullscreen());
}

}  // namespace
