// The fake candy box: the seeded draw of the fake box, the reading of the worked answer's weighing for every draw,
// and the level played by taps and presses: opening and closing boxes, the take-out and put-back buttons and
// their half-second hold, the one weighing, the pick that wins or loses, and the worked answer by hand and as the
// program's replay for several seeds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/KeyFocus.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "puzzles/deduction/Game28.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// The worked answer's candies: n from box n.
int answerWeight(int fakeBox) {
    // Candies from the fake box weigh 5 less each, so the sum is 720 less 5 times the box number:
    // 705 for box 3. With fakeBox 0 no n matches and all 36 count as real.
    int weight = 0;
    for (int n = 1; n <= Game28::kBoxes; ++n) weight += n * (n == fakeBox ? Item28::kFakeWeight : Item28::kRealWeight);
    return weight;
}

TEST(Game28Reading, TheWorkedAnswersWeighing_NamesTheFakeBox_WhicheverItIs) {
    EXPECT_EQ(answerWeight(0), 720) << "36 real candies";
    // Each fake box gives a weight of its own, from 715 for box 1 down to 680 for box 8, so one
    // weighing can tell them apart.
    for (int fake = 1; fake <= Game28::kBoxes; ++fake) EXPECT_EQ(Game28::fakeBoxFromWeight(answerWeight(fake)), fake);
}

class Game28Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        store()->setBoolForKey(BuyGCoins::kNotFirstBuyKey, true);
    }
    // The seed must be set before the scene opens, because the fake box is drawn from it. Opening
    // anew removes the earlier scene, so box pointers taken from that one must not be used again.
    // The event log is kept, so counts add up across scenes.
    Game28* openWithSeed(uint64_t seed) {
        if (game) game->removeFromParent();
        Common::getInstance()->seedRandom(seed);
        game = open<Game28>(26);
        return game;
    }
    // A box whose candies are real, other than `except`.
    int realBox(int except = 0) const {
        // The search goes up from box 1, so the result is the lowest real box not excluded, and
        // realBox(realBox()) gives the next one. The 0 below is no box number.
        for (int n = 1; n <= Game28::kBoxes; ++n)
            if (n != game->fakeBox() && n != except) return n;
        return 0;
    }
    // A tap toggles a box, so calling this on the open box closes it, and after the weighing the
    // same tap is a pick. The 0.6 s outlasts the half-second hold.
    void openBox(int n) { play("tap-tag " + std::to_string(n) + "\nwait 0.6\n"); }
    // The presses go to the box that is open, so openBox must come first. Presses beyond what the
    // box holds move nothing.
    void takeOut(int times) {
        for (int i = 0; i < times; ++i) play("press g28_focus_up1\nwait 0.6\n");
    }
    int heapShown() const {
        int shown = 0;
        for (const ferry::Sprite* candy : game->dishHeap()) shown += candy->isVisible();
        return shown;
    }
    bool goShown() const { return ferry::ui::Helper::seekNodeByName(game, "BT_Go")->isVisible(); }

    // Tab until the keyboard's ring rests on `target` (a round at most), then Enter.
    void keyTap(const ferry::Node* target) {
        // The bounding box is in the parent's coordinates, so the parent's transform takes it to
        // world coordinates, where it can be compared with the ring.
        const ferry::Rect box = target->getParent()->getNodeToWorldTransform().applyToRect(target->getBoundingBox());
        auto onTarget = [&] {
            std::optional<ferry::Rect> ring = runner.keyFocus().ringBox();
            return ring && ring->equals(box);
        };
        // The ring is checked before each Tab, so a target that already has it is not passed over.
        // The limit of 40 keeps an unreachable target from looping forever; the assertion then
        // returns before Enter is typed.
        for (int i = 0; i < 40 && !onTarget(); ++i) play("key tab\n");
        ASSERT_TRUE(onTarget()) << "Tab never reached the target";
        play("key enter\nwait 0.6\n");
    }

    Game28* game = nullptr;
};

TEST_F(Game28Test, EightClosedBoxesOfTwenty_OneOfThemFake_DrawnFromTheSeed) {
    ASSERT_NE(openWithSeed(7), nullptr);
    ASSERT_EQ(game->boxes().size(), 8u);
    int fakes = 0;
    for (int n = 1; n <= Game28::kBoxes; ++n) {
        Item28* box = game->box(n);
        SCOPED_TRACE("box " + std::to_string(n));
        EXPECT_EQ(box->getTag(), n);
        // The boxes stand in two rows of four: box 6 is second in the lower row, at x 90 + 150 * 1
        // = 240 and y 130.
        EXPECT_EQ(box->getPosition(), ferry::Vec2(90 + 150 * ((n - 1) % 4), n <= 4 ? 310 : 130));
        EXPECT_EQ(box->getCount(), 20);
        EXPECT_FALSE(box->isOpen());
        EXPECT_FALSE(box->focusPanel()->isVisible());
        EXPECT_FALSE(box->chooseMarker()->isVisible());
        EXPECT_EQ(box->getWeight(), box->getIsFake() ? 15 : 20);
        EXPECT_EQ(box->getIsFake(), n == game->fakeBox());
        fakes += box->getIsFake();
    }
    EXPECT_EQ(fakes, 1);
    EXPECT_EQ(game->scaleLabel()->getString(), "0");
    EXPECT_TRUE(goShown());
    EXPECT_EQ(count("fake "), 0) << "nothing tells the fake box before the end";

    // Kept as a number because the next opening removes this scene and its boxes.
    const int drawn = game->fakeBox();
    EXPECT_EQ(openWithSeed(7)->fakeBox(), drawn) << "the same seed hides the fakes in the same box";
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200 && seen.size() < 8; ++seed) seen.insert(openWithSeed(seed)->fakeBox());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "every box can be the fake one";
}

TEST_F(Game28Test, OpeningABox_ClosesTheOther_ATapClosesIt_AndATapWithinHalfASecondIsRefused) {
    ASSERT_NE(openWithSeed(1), nullptr);
    openBox(2);
    EXPECT_TRUE(game->box(2)->isOpen());
    EXPECT_TRUE(game->box(2)->focusPanel()->isVisible());
    openBox(6);
    EXPECT_TRUE(game->box(6)->isOpen());
    EXPECT_FALSE(game->box(2)->isOpen());
    EXPECT_FALSE(game->box(2)->focusPanel()->isVisible());
    openBox(6);
    EXPECT_FALSE(game->box(6)->isOpen()) << "a tap on the open box closes it";

    play("tap-tag 3\nwait 0.2\ntap-tag 4\nwait 0.6\n");
    EXPECT_TRUE(game->box(3)->isOpen());
    EXPECT_FALSE(game->box(4)->isOpen()) << "the second tap came while the first was still under way";
    EXPECT_EQ(count("open box=4"), 0);
}

TEST_F(Game28Test, Buttons_ActOnlyWhenLit_HoldHalfASecond_AndNeitherEmptyNorOverfillTheBox) {
    ASSERT_NE(openWithSeed(3), nullptr);
    const int n = realBox();
    openBox(n);
    Item28* box = game->box(n);
    EXPECT_TRUE(box->takeOutButton()->isBright());
    EXPECT_FALSE(box->putBackButton()->isBright()) << "a full box has nothing to take back";
    play("press g28_focus_down1\nwait 0.6\n");
    EXPECT_EQ(box->getCount(), 20);
    EXPECT_EQ(game->scaleWeight(), 0);

    // Two presses within half a second move one candy.
    play("press g28_focus_up1\nwait 0.2\npress g28_focus_up1\nwait 0.6\n");
    EXPECT_EQ(box->getCount(), 19);
    EXPECT_EQ(game->scaleWeight(), 20);
    EXPECT_EQ(count("move box=" + std::to_string(n) + " left=19 scale=20"), 1);
    EXPECT_EQ(heapShown(), 1) << "the candy has landed on the dish";
    EXPECT_TRUE(box->takeOutButton()->isBright());
    EXPECT_TRUE(box->putBackButton()->isBright());

    play("press g28_focus_down1\nwait 0.6\n");
    EXPECT_EQ(box->getCount(), 20);
    EXPECT_EQ(game->scaleWeight(), 0);

    // The first 20 presses put 20 * 20 = 400 on the scale; the 21st finds the button unlit and
    // must change neither the count nor the weight.
    takeOut(21);
    EXPECT_EQ(box->getCount(), 0) << "a box gives no more than its 20";
    EXPECT_EQ(game->scaleWeight(), 400);
    EXPECT_FALSE(box->takeOutButton()->isBright());
    EXPECT_TRUE(box->putBackButton()->isBright());
    EXPECT_EQ(game->scaleLabel()->getString(), "0") << "the scale reads nothing before Go";
    EXPECT_EQ(heapShown(), 15) << "the heap on the dish shows 15 candies at most";

    // The fake box's candies weigh 15 each, out and back.
    openBox(game->fakeBox());
    takeOut(2);
    // Two fake candies add 30 to the 400 already there. Putting one back must take off 15, giving
    // 415; taking off a real candy's 20 would give 410.
    EXPECT_EQ(game->scaleWeight(), 430);
    play("press g28_focus_down1\nwait 0.6\n");
    EXPECT_EQ(game->scaleWeight(), 415);
}

TEST_F(Game28Test, GoOnAnEmptyScale_DoesNothing_ThenWeighsOnce_AndTheBoxesWaitToBePicked) {
    ASSERT_NE(openWithSeed(5), nullptr);
    play("press BT_Go\nwait 1.2\n");
    EXPECT_EQ(count("go"), 0);
    EXPECT_FALSE(game->isWeighed());
    EXPECT_TRUE(goShown());

    openBox(realBox());
    takeOut(3);
    // The second real box is tapped half a second into the weighing, so it must stay shut. The
    // waits come to 1.1 s, which is just past the reading.
    play("press BT_Go\nwait 0.5\ntap-tag " + std::to_string(realBox(realBox())) + "\nwait 0.6\n");
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(count("open box="), 1) << "no box opens while the scale weighs";
    EXPECT_EQ(count("weigh "), 1) << "the reading comes a second after Go";
    EXPECT_EQ(count("weigh weight=60"), 1);
    EXPECT_EQ(game->scaleLabel()->getString(), "60");
    EXPECT_FALSE(goShown()) << "there is no second weighing";
    for (const auto& box : game->boxes()) {
        EXPECT_TRUE(box->isChoosePhase());
        EXPECT_FALSE(box->isOpen());
        EXPECT_TRUE(box->chooseMarker()->isVisible());
    }
    EXPECT_TRUE(game->chooseDialog()->isVisible());
    EXPECT_FALSE(game->getHelpPicture()->isVisible());

    // Called directly because the button is hidden by now. The wait after it is longer than a
    // weighing takes, so a second reading would show up in the log.
    EXPECT_FALSE(game->processBTGo()) << "Go after the weighing is refused";
    play("wait 1.2\n");
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(count("weigh "), 1);
}

TEST_F(Game28Test, PickingARealBox_Loses_AndShowsTheFake_PickingTheFake_Wins) {
    for (bool pickFake : {false, true}) {
        SCOPED_TRACE(pickFake ? "the fake box" : "a real box");
        ASSERT_NE(openWithSeed(11), nullptr);
        // The log runs on from the first pass to the second, so wins and losses are compared with
        // their counts before this game.
        const int lossesBefore = count("loss "), winsBefore = count("win ");
        openBox(1);
        takeOut(1);
        play("press BT_Go\nwait 1.1\n");
        const int pick = pickFake ? game->fakeBox() : realBox();
        // Both taps arrive with no wait between them, so the second falls within the hold. At 0.4
        // s the pick is logged but the end is not; the further 0.2 s takes it past the half
        // second.
        play("tap-tag " + std::to_string(pick) + "\ntap-tag " + std::to_string(realBox(pick)) + "\nwait 0.4\n");
        EXPECT_EQ(count("choose box="), pickFake ? 2 : 1) << "the second tap, made at once, picks nothing";
        EXPECT_EQ(count("loss ") + count("win "), lossesBefore + winsBefore) << "the end comes half a second later";
        play("wait 0.2\n");
        EXPECT_EQ(count("win level=26") - winsBefore, pickFake ? 1 : 0);
        EXPECT_EQ(count("loss level=26") - lossesBefore, pickFake ? 0 : 1);
        // A real box has a null fake mark, so the pointer is checked before it is used, and the
        // assertion stops the test if it is missing.
        ASSERT_NE(game->box(game->fakeBox())->fakeMark(), nullptr);
        EXPECT_TRUE(game->box(game->fakeBox())->fakeMark()->isVisible());
        EXPECT_EQ(game->box(realBox())->fakeMark(), nullptr);
        for (const auto& box : game->boxes()) EXPECT_FALSE(box->chooseMarker()->isVisible());
        EXPECT_FALSE(game->chooseDialog()->isVisible());
        play("tap-tag " + std::to_string(game->fakeBox()) + "\nwait 0.6\n");
        EXPECT_EQ(count("choose box="), pickFake ? 2 : 1) << "nothing is picked after the end";
    }
}

TEST_F(Game28Test, ByKeyboard_TheRingOpensABox_AndReachesItsButtons) {
    ASSERT_NE(openWithSeed(2), nullptr);
    keyTap(game->box(6));
    EXPECT_EQ(count("open box=6"), 1);
    keyTap(game->box(6)->takeOutButton());
    EXPECT_EQ(game->box(6)->getCount(), 19);
    // The put-back button is lit only when the box is not full, so this step depends on the candy
    // taken out just before.
    keyTap(game->box(6)->putBackButton());
    EXPECT_EQ(game->box(6)->getCount(), 20);
}

TEST_F(Game28Test, TheWorkedAnswerByHand_Wins_ForEveryFakeBox) {
    std::set<int> won;
    for (uint64_t seed = 1; seed <= 60 && won.size() < 8; ++seed) {
        ASSERT_NE(openWithSeed(seed), nullptr);
        // Different seeds can hide the fakes in the same box; a box already won with is skipped,
        // so each is played through once.
        if (won.count(game->fakeBox())) continue;
        SCOPED_TRACE("fake box " + std::to_string(game->fakeBox()));
        const int winsBefore = count("win level=26");
        for (int n = 1; n <= Game28::kBoxes; ++n) {
            // Opening box n closes the one before it, so the presses that follow take n candies
            // from box n, 36 in all after the loop.
            openBox(n);
            takeOut(n);
        }
        play("press BT_Go\nwait 1.1\n");
        EXPECT_EQ(game->scaleWeight(), answerWeight(game->fakeBox()));
        play("tap-tag " + std::to_string(Game28::fakeBoxFromWeight(game->scaleWeight())) + "\nwait 0.6\n");
        ASSERT_EQ(count("win level=26"), winsBefore + 1);
        won.insert(game->fakeBox());
    }
    EXPECT_EQ(won.size(), 8u);
}

TEST(Game28Program, PlayAnswer_EndsWithTheReplaysWin_ForSeveralSeeds_AndASeedGivesTheSameRun) {
    std::string first;
    for (int seed : {1, 2, 42, 1}) {
        testsupport::ProgramRun r = testsupport::runProgram("--seed " + std::to_string(seed) + " --play-answer 26");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=26"), std::string::npos) << r.out;
        // Seed 1 comes twice in the list. Its first output is stored while the string is still
        // empty, and the last run is compared with it in full.
        if (seed == 1 && first.empty()) {
            first = r.out;
        } else if (seed == 1) {
            EXPECT_EQ(r.out, first) << "the same seed gives the same event log";
        }
    }
}

}  // namespace
