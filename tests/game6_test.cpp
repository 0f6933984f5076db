// The water jugs, both levels (Game6: 3, 5 and 8 litres, 4 within 10 pours; Game27: 6, 11 and 16, 8 within 14).
// The rack's rules alone, with a small breadth-first solver for the budgets; then scripted play in-process, the
// moves typed as a player's taps (`tap-tag <capacity>`, `press BT_Go`), where the jugs and the pours counter are
// at hand; and the bought answers replayed to their wins.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/LayoutReader.h"
#include "framework/AnswerAutoplay.h"
#include "framework/HelpCard.h"
#include "puzzles/frogs_jugs/Game27.h"
#include "framework/CounterPlaque.h"
#include "puzzles/frogs_jugs/Game6.h"
#include "services/Common.h"
#include "services/ScreenManager.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

// Indices into Volumes and into a level's capacities, in order of size: 3, 5 and 8 litres for
// Game6, 6, 11 and 16 for Game27. Volumes are written in this order throughout, so {0, 5, 3} is an
// empty 3, a full 5 and 3 litres in the 8.
constexpr int S = 0, M = 1, L = 2;
using Volumes = std::array<int, 3>;

// ---------------------------------------------------------------------------------------------------------------
// The rack alone

JugRack rackAfter(const JugRack::Rules& rules, const std::vector<JugPour>& pours) {
    JugRack rack(rules);
    // The amount moved is not checked here. An impossible pour in the list leaves the rack as it
    // was, and shows up later as wrong volumes or a wrong count of pours left.
    for (const JugPour& p : pours) rack.apply(p);
    return rack;
}

TEST(JugRack, Start_LargeJugFull_OthersEmpty_FullBudget) {
    for (const JugLevel* level : {&Game6::kLevel, &Game27::kLevel}) {
        JugRack rack(level->rules);
        EXPECT_EQ(rack.volumes(), (Volumes{0, 0, level->rules.capacity[L]}));
        EXPECT_EQ(rack.poursLeft(), level->rules.pours);
        EXPECT_EQ(rack.status(), JugRack::Status::Playing);
    }
}

// Each case replays its earlier pours on a fresh rack and then tries one more, checking the amount
// moved, the volumes after it and the price. A pour moves the smaller of what the source holds and
// the room left in the target.
TEST(JugRack, APour_MovesUntilTheSourceIsEmptyOrTheTargetFull_AndAnImpossibleOneCostsNothing) {
    struct Case {
        const char* name;
        std::vector<JugPour> before;
        JugPour pour;
        // Litres moved; 0 stands for a refused pour, for which canPour must be false and the
        // budget must stay as it was.
        int moved;
        Volumes after;
    };
    // The fourth case traced: 0,0,8 goes to 0,5,3, then 3,2,3, then 0,2,6, then 2,0,6, then 2,5,1.
    // The 3 now has room for 1, so the 5 keeps 4 and the rack ends at 3,4,1. In the last case jug
    // 3 is one past the last index, and has to be refused like any other impossible pour.
    const Case cases[] = {
        {"8 into the empty 5: the target fills, 3 stay", {}, {L, M}, 5, {0, 5, 3}},
        {"5 into the empty 3: the target fills, 2 stay", {{L, M}}, {M, S}, 3, {3, 2, 3}},
        {"3 into the 8 holding 3: all of it goes", {{L, M}, {M, S}}, {S, L}, 3, {0, 2, 6}},
        {"5 into the 3 holding 2: only 1 goes", {{L, M}, {M, S}, {S, L}, {M, S}, {L, M}}, {M, S}, 1, {3, 4, 1}},
        {"from an empty jug", {}, {S, M}, 0, {0, 0, 8}},
        {"into a full jug", {}, {M, L}, 0, {0, 0, 8}},
        {"a jug into itself", {}, {L, L}, 0, {0, 0, 8}},
        {"no such jug", {}, {L, 3}, 0, {0, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JugRack rack = rackAfter(Game6::kLevel.rules, c.before);
        // Read before the pour, since the earlier pours have already used part of the budget.
        const int left = rack.poursLeft();
        EXPECT_EQ(rack.canPour(c.pour), c.moved > 0);
        EXPECT_EQ(rack.apply(c.pour), c.moved);
        EXPECT_EQ(rack.volumes(), c.after);
        EXPECT_EQ(rack.poursLeft(), left - (c.moved > 0 ? 1 : 0));
    }
}

TEST(JugRack, GoalOnTheLastAllowedPour_Wins_AndAMissedOneLoses_AndNothingPoursAfterTheEnd) {
    // The worked answers with no pour to spare.
    for (const JugLevel* level : {&Game6::kLevel, &Game27::kLevel}) {
        JugRack::Rules tight = level->rules;
        // The budget is cut to the answer's own length, 6 pours for Game6 and 13 for Game27, so
        // the goal and the empty budget arrive with the same pour. The goal has to be judged first
        // for this to be a win.
        tight.pours = int(level->workedAnswer.size());
        JugRack rack = rackAfter(tight, {level->workedAnswer.begin(), level->workedAnswer.end()});
        EXPECT_EQ(rack.status(), JugRack::Status::Won);
        EXPECT_EQ(rack.poursLeft(), 0);
        // This pour has both water and room: Game6 ends at 3,4,1, where 1 litre would fit, and
        // Game27 at 6,2,8, where all 6 would. The 0 therefore comes from the game being over.
        EXPECT_EQ(rack.apply({S, M}), 0);
    }
    // Back and forth between the 8 and the 5 never makes 4.
    JugRack rack(Game6::kLevel.rules);
    // Even turns move 5 litres out of the 8 and odd turns bring them back, so the volumes
    // alternate between 0,5,3 and 0,0,8. Ten such pours use up the whole budget and end where they
    // began.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(rack.status(), JugRack::Status::Playing) << "pour " << i + 1;
        EXPECT_GT(rack.apply(i % 2 ? JugPour{M, L} : JugPour{L, M}), 0);
    }
    EXPECT_EQ(rack.status(), JugRack::Status::Lost);
    // The 8 is full and the 5 empty, so the refusal comes from the lost game and not from the
    // volumes.
    EXPECT_FALSE(rack.canPour({L, M}));
    EXPECT_EQ(rack.apply({L, M}), 0);
    EXPECT_EQ(rack.volumes(), (Volumes{0, 0, 8}));
}

// The fewest pours that reach the goal, with an unlimited budget.
int fewestPours(const JugRack::Rules& rules) {
    JugRack::Rules free = rules;
    // Large enough that the budget never ends a line. The total is constant, so the two smaller
    // jugs fix the state: at most 7 * 12 = 84 states for Game27, and no shortest path is longer
    // than that.
    free.pours = 1000;
    // Keyed by volumes alone. Racks that differ just in pours left count as one state, and the
    // first to arrive has the smallest depth.
    std::map<Volumes, int> seen{{JugRack(free).volumes(), 0}};
    std::deque<JugRack> queue{JugRack(free)};
    while (!queue.empty()) {
        JugRack rack = queue.front();
        queue.pop_front();
        int depth = seen[rack.volumes()];
        if (rack.status() == JugRack::Status::Won) return depth;
        for (int from = 0; from < 3; ++from)
            for (int to = 0; to < 3; ++to) {
                JugRack next = rack;
                // The pour comes first: a refused one, such as a jug into itself, returns 0 and
                // never touches the map. After a real pour, emplace reports false for volumes
                // already seen, which keeps the search finite.
                if (next.apply({from, to}) > 0 && seen.emplace(next.volumes(), depth + 1).second) queue.push_back(next);
            }
    }
    // Reached when the queue runs dry, which means no sequence of pours gives the goal.
    return -1;
}

TEST(JugRack, Budgets_AllowTheShortestAnswer_AndTheWorkedAnswersWinWithinThem) {
    struct Case {
        const JugLevel* level;
        int fewest;
        int spare;   // pours left at the worked answer's win
    };
    // The spares show that both worked answers are also the shortest: 10 - 4 = 6 pours for Game6
    // and 14 - 1 = 13 for Game27.
    for (const Case& c : {Case{&Game6::kLevel, 6, 4}, Case{&Game27::kLevel, 13, 1}}) {
        SCOPED_TRACE(c.level->answerKey);
        EXPECT_EQ(fewestPours(c.level->rules), c.fewest);
        EXPECT_LE(c.fewest, c.level->rules.pours);
        JugRack rack(c.level->rules);
        for (const JugPour& p : c.level->workedAnswer) {
            // Still playing before each pour: the goal must not turn up earlier than the answer's
            // last one.
            ASSERT_EQ(rack.status(), JugRack::Status::Playing);
            ASSERT_GT(rack.apply(p), 0);
        }
        EXPECT_EQ(rack.status(), JugRack::Status::Won);
        EXPECT_EQ(rack.poursLeft(), c.spare);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Scripted play

// The worked answer's convention: every pour after the first puts the two jugs of the one before back on the
// table (the source first), lifts its own source and target, presses Go and waits for the pour.
std::string poursScript(const JugRack::Rules& rules, const std::vector<JugPour>& pours) {
    // A jug's tag is its capacity, so the index is turned into litres: jug L of Game6 becomes
    // "tap-tag 8". The wait lets the jump finish before the next tap.
    auto tap = [&](int jug) { return "tap-tag " + std::to_string(rules.capacity[size_t(jug)]) + "\nwait 0.7\n"; };
    std::string script;
    for (size_t i = 0; i < pours.size(); ++i) {
        // A tap on a lifted jug puts it back, and the first jug lifted becomes the source. For L
        // to M and then M to S in Game6 the taps are 8, 5, Go, 8, 5, 5, 3, Go. The 5 goes down and
        // up again because it changes from target to source.
        if (i > 0) script += tap(pours[i - 1].from) + tap(pours[i - 1].to);
        script += tap(pours[i].from) + tap(pours[i].to) + "press BT_Go\nwait 1.5\n";
    }
    return script;
}

// The answer hint covers the tray's lower half for the first 10 s, and a tap there only hides it: the
// scenarios start after it has gone.
constexpr const char* kHintGone = "wait 10.5\n";

// Shared by both levels. It opens no level by itself, so a test on this fixture calls openJugs
// first, while the two fixtures derived from it do so in SetUp.
class JugsTest : public testsupport::PuzzleTest {
protected:
    // Opens the level, closing the one opened before (a script taps the first jug of a tag it finds).
    void openJugs(int index) {
        if (game) game->removeFromParent();
        // Index 8 selects Game6 and any other index Game27. The rules used for the taps and the
        // level opened are chosen by the same test and must stay in step.
        level = index == 8 ? &Game6::kLevel : &Game27::kLevel;
        game = index == 8 ? open<Game6>(index) : open<Game27>(index);
        // A fatal assertion leaves just this function. When the call comes from SetUp, gtest then
        // skips the test body.
        ASSERT_NE(game, nullptr);
        play(kHintGone);
        // Drops whatever was logged while the level opened and the hint was showing, so that a
        // scenario's counts start from zero.
        events.clear();
    }
    void pours(const std::vector<JugPour>& list) { play(poursScript(level->rules, list)); }
    // Unlike the tap in poursScript, this one adds no wait. Callers add their own, or leave it out
    // to send several taps at the same moment.
    std::string tap(int jug) const { return "tap-tag " + std::to_string(level->rules.capacity[size_t(jug)]) + "\n"; }
    std::string label() const { return game->movesLabel()->getString(); }
    // What the jugs themselves hold, as opposed to the rack's volumes, which already change when
    // Go is pressed.
    Volumes shown() const { return {game->jug(S)->getVolume(), game->jug(M)->getVolume(), game->jug(L)->getVolume()}; }

    const JugLevel* level = nullptr;
    // Points to a Game27 as well, which derives from Game6. It is replaced each time openJugs
    // runs, so pointers to jugs taken before that call must not be kept.
    Game6* game = nullptr;
};

class Game6Test : public JugsTest {
protected:
    void SetUp() override {
        JugsTest::SetUp();
        openJugs(8);
    }
};

class Game27Test : public JugsTest {
protected:
    void SetUp() override {
        JugsTest::SetUp();
        // The level's index is 25 although its class is Game27, so the log lines to look for say
        // level=25.
        openJugs(25);
    }
};

TEST_F(Game6Test, Start_JugsOnTheTable_TaggedByCapacity_LargeFull_PoursTen_TheFrogsPondHidden) {
    // Listed by jug index, which runs from right to left on the table: the smallest stands at 1200
    // and the largest at 800.
    const float tableX[] = {1200, 1000, 800};
    const int capacity[] = {3, 5, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(capacity[i]);
        Item6* jug = game->jug(i);
        EXPECT_EQ(jug->getTag(), capacity[i]);
        EXPECT_EQ(jug->getDefaultVolume(), capacity[i]);
        EXPECT_EQ(jug->getStatus(), Item6::kStatusOnTable);
        EXPECT_EQ(jug->getPosition(), ferry::Vec2(tableX[i], 128));
        EXPECT_EQ(jug->getPosRightOnLand(), jug->getPosition());
        // The liquid has settled at its start volume: a full jug fills its glass, an empty one shows nothing.
        ASSERT_NE(jug->getLiquid(), nullptr);
        EXPECT_FLOAT_EQ(jug->getLiquid()->getScaleY(), i == L ? jug->getMaxLiquidScale() : 0);
        // The liquid's full height is the glass's inside: 7 below it, a rim of 7 to 10 above.
        float top = Item6::kLiquidAt.y + Item6::kLiquidHeight * jug->getMaxLiquidScale();
        // The limits, 6 and 11, leave one unit to either side of the rim of 7 to 10.
        EXPECT_GE(jug->getContentSize().height - top, 6);
        EXPECT_LE(jug->getContentSize().height - top, 11);
    }
    EXPECT_EQ(shown(), (Volumes{0, 0, 8}));
    EXPECT_EQ(label(), "10");
    EXPECT_EQ(game->source(), nullptr);
    EXPECT_EQ(game->target(), nullptr);

    ferry::Node* background = nullptr;
    // The background is recognised by what it contains: the child of the level under which a
    // widget named MayBia is found.
    for (ferry::Node* child : game->getChildren())
        if (ferry::ui::LayoutReader::seekWidgetByName(child, "MayBia")) background = child;
    ASSERT_NE(background, nullptr);
    // The frogs level checks the reverse on widgets of the same names: there Nuocsong is visible,
    // while MayBia and NenCo are hidden.
    for (const char* hidden : {"Nuocsong", "COC1", "COC4", "COC7"})
        EXPECT_FALSE(ferry::ui::LayoutReader::seekWidgetByName(background, hidden)->isVisible()) << hidden;
    for (const char* shownWidget : {"MayBia", "NenCo", "background"})
        EXPECT_TRUE(ferry::ui::LayoutReader::seekWidgetByName(background, shownWidget)->isVisible()) << shownWidget;
}

TEST_F(Game6Test, Lifting_TrayThenTap_AThirdIsRefused_APutBackFreesItsPlace) {
    play(tap(L) + "wait 0.7\n" + tap(M) + "wait 0.7\n");
    // The order of lifting gives the roles: the first jug takes the source place and the second
    // the target place.
    EXPECT_EQ(game->source(), game->jug(L));
    EXPECT_EQ(game->target(), game->jug(M));
    EXPECT_EQ(game->jug(L)->getStatus(), Item6::kStatusSource);
    EXPECT_EQ(game->jug(M)->getStatus(), Item6::kStatusTarget);
    EXPECT_EQ(game->jug(L)->getPosition(), Game6::kSourcePlace);
    EXPECT_EQ(game->jug(M)->getPosition(), Game6::kTargetPlace);
    EXPECT_EQ(count("jump "), 2);

    // Cleared so that the counts below cover the refused tap alone; the two lifts have already
    // logged their jumps.
    events.clear();
    play(tap(S) + "wait 0.7\n");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("sound "), 0);
    EXPECT_EQ(game->jug(S)->getStatus(), Item6::kStatusOnTable);

    // The jug poured from goes back; the small one takes the tray, and the middle one stays under the tap.
    play(tap(L) + "wait 0.7\n");
    EXPECT_EQ(game->jug(L)->getPosition(), ferry::Vec2(800, 128));
    EXPECT_EQ(game->jug(L)->getStatus(), Item6::kStatusOnTable);
    // Putting the source back empties that place and leaves the target alone. The next jug lifted
    // then fills the gap and becomes the source, rather than a second target.
    EXPECT_EQ(game->source(), nullptr);
    play(tap(S) + "wait 0.7\n");
    EXPECT_EQ(game->source(), game->jug(S));
    EXPECT_EQ(game->jug(S)->getPosition(), Game6::kSourcePlace);
    EXPECT_EQ(game->target(), game->jug(M));
}

TEST_F(Game6Test, Pour_EightIntoFive_LeavesThreeAndFive_CountsOne_AndIsLogged) {
    play(tap(L) + "wait 0.7\n" + tap(M) + "wait 0.7\npress BT_Go\n");
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(count("pour from=8 to=5"), 1);
    // The rack holds the result as soon as Go is pressed. The label and Go itself follow when the
    // pour ends.
    EXPECT_EQ(game->rack().volumes(), (Volumes{0, 5, 3}));
    EXPECT_TRUE(game->stream()->isVisible());
    EXPECT_FALSE(game->canGo());
    EXPECT_EQ(label(), "10");   // counted when the pour ends
    // 59 steps and then 1 pin the length of the pour to exactly 60 steps.
    step(59);
    EXPECT_FALSE(game->canGo());
    step(1);
    EXPECT_TRUE(game->canGo());
    EXPECT_FALSE(game->stream()->isVisible());
    EXPECT_EQ(label(), "9");
    EXPECT_EQ(shown(), (Volumes{0, 5, 3}));
    // The liquid's height follows the volume: 3 litres of 8 give a scale of 0.375, and the 5, now
    // full, stands at its own maximum.
    EXPECT_FLOAT_EQ(game->jug(L)->getLiquid()->getScaleY(), 3.0f / 8);
    EXPECT_FLOAT_EQ(game->jug(M)->getLiquid()->getScaleY(), game->jug(M)->getMaxLiquidScale());
}

TEST_F(Game6Test, GoWithNothingToPour_CostsNothing_AndGoStaysOpen) {
    struct Case {
        const char* name;
        std::string setUp;
    };
    const Case cases[] = {
        {"nothing lifted", ""},
        {"only a source", tap(L) + "wait 0.7\n"},
        {"the source empty", tap(S) + "wait 0.7\n" + tap(M) + "wait 0.7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh level, or a jug lifted in the case before would still be in its
        // place.
        openJugs(8);
        play(c.setUp + "press BT_Go\nwait 1.5\n");
        EXPECT_EQ(count("pour "), 0);
        EXPECT_EQ(label(), "10");
        EXPECT_TRUE(game->canGo());
        EXPECT_EQ(game->rack().poursLeft(), 10);
    }
    // The target full: after one pour the 5 under the tap has no room left.
    openJugs(8);
    play(tap(L) + "wait 0.7\n" + tap(M) + "wait 0.7\npress BT_Go\nwait 1.5\npress BT_Go\nwait 1.5\n");
    // Both presses are logged as go, but the second finds the 5 already holding 5 and starts no
    // pour, so the label stays at 9.
    EXPECT_EQ(count("go"), 2);
    EXPECT_EQ(count("pour "), 1);
    EXPECT_EQ(label(), "9");
    EXPECT_TRUE(game->canGo());
    play(tap(L) + "wait 0.7\n");   // and a tap is taken again
    // Two lifts and the 8 going back make three jumps.
    EXPECT_EQ(count("jump "), 3);
}

TEST_F(Game6Test, DuringAPour_GoAndTapsAreIgnored_AndThePourEndsNormally) {
    play(tap(L) + "wait 0.7\n" + tap(M) + "wait 0.7\npress BT_Go\nwait 0.3\n");
    events.clear();
    // Every tap here falls inside the pour: 0.3 s have passed before the first group and 0.6 s
    // before the second. The 0.5 s that follow carry it past its end.
    play("press BT_Go\n" + tap(L) + tap(M) + tap(S) + "wait 0.3\npress BT_Go\n" + tap(L));
    EXPECT_EQ(count("go"), 0);
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("pour "), 0);
    play("wait 0.5\n");
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(label(), "9");
    // Had a tap on the 8 or the 5 been taken or stored, that jug would now be back on the table.
    EXPECT_EQ(game->source(), game->jug(L));
    EXPECT_EQ(game->target(), game->jug(M));
    EXPECT_EQ(game->jug(L)->getPosition(), Game6::kSourcePlace);
    EXPECT_EQ(game->rack().volumes(), (Volumes{0, 5, 3}));
    play(tap(L) + "wait 0.7\n");
    EXPECT_EQ(count("jump tag=8"), 1);
    EXPECT_EQ(game->source(), nullptr);
}

TEST_F(Game6Test, TenPoursWithoutFour_Lose_WithTheLabelAtZero) {
    std::vector<JugPour> backAndForth;
    for (int i = 0; i < 10; ++i) backAndForth.push_back(i % 2 ? JugPour{M, L} : JugPour{L, M});
    pours(backAndForth);
    EXPECT_EQ(count("pour "), 10);
    EXPECT_EQ(count("loss level=8"), 1);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(label(), "0");
    EXPECT_TRUE(game->isFinished());
}

// The tenth pour reaches the goal and empties the budget at once, and must count as a win. The
// detour runs 3,0,5, then 0,3,5, the same two again, and the fifth pour adds 2 litres to reach
// 0,5,3.
TEST_F(Game6Test, ALongerWinThanTheAnswer_OnTheTenthAndLastPour_Wins) {
    // Five pours reach 0, 5, 3 (the answer's first pour alone does), then the answer's way: the 5 holds 4
    // after pour 10.
    pours({{L, S}, {S, M}, {M, S}, {S, M}, {L, M}, {M, S}, {S, L}, {M, S}, {L, M}, {M, S}});
    EXPECT_EQ(count("pour "), 10);
    EXPECT_EQ(game->rack().volumes(), (Volumes{3, 4, 1}));
    EXPECT_EQ(count("win level=8 score="), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(label(), "0");
}

TEST_F(Game6Test, WorkedAnswerTypedAsTaps_WinsOnItsSixthPour_WithFourLeft) {
    std::vector<JugPour> answer(level->workedAnswer.begin(), level->workedAnswer.end());
    // The last pour is held back and typed by hand below, because poursScript would wait past its
    // end and hide the step on which the win comes.
    answer.pop_back();
    pours(answer);
    EXPECT_EQ(count("win "), 0);
    // The 8 and the 5 of the fifth pour go back, then the 5 is lifted as source and the 3 as
    // target. The pour takes 2,5,1 to 3,4,1.
    play(tap(L) + "wait 0.7\n" + tap(M) + "wait 0.7\n" + tap(M) + "wait 0.7\n" + tap(S) +
         "wait 0.7\npress BT_Go\n");
    step(59);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=8 score="), 1);
    EXPECT_EQ(game->rack().volumes(), (Volumes{3, 4, 1}));
    EXPECT_EQ(label(), "4");
    // The jugs stay where they were.
    EXPECT_EQ(game->source(), game->jug(M));
    EXPECT_EQ(game->jug(M)->getPosition(), Game6::kSourcePlace);
}

TEST_F(Game27Test, VolumesShowAboveTheJugs_AndFollowThePours) {
    auto labels = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) out.push_back(dynamic_cast<Item27*>(game->jug(i))->getVolumeLabel()->getString());
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"0", "0", "16"}));
    EXPECT_EQ(game->jug(L)->getTag(), 16);
    EXPECT_EQ(label(), "14");
    Item27* large = dynamic_cast<Item27*>(game->jug(L));
    // The label's position is in the jug's own coordinates, so a y equal to the jug's height puts
    // it at the top edge.
    EXPECT_EQ(large->getVolumeLabel()->getPosition().y, large->getContentSize().height);
    // The volumes go from 0,0,16 to 6,0,10 and then 0,6,10, and two pours off 14 leave 12.
    pours({{L, S}, {S, M}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"0", "6", "10"}));
    EXPECT_EQ(count("pour from=16 to=6"), 1);
    EXPECT_EQ(count("pour from=6 to=11"), 1);
    EXPECT_EQ(label(), "12");
}

TEST_F(Game27Test, GoalOnTheFourteenthPour_Wins_WithNoLossAfterIt) {
    pours({{L, S}, {L, M}, {S, L}, {M, S}, {S, L}, {M, S}, {L, M}, {M, S}, {S, L}, {M, S}, {S, L}, {M, S}, {L, M},
           {M, S}});
    EXPECT_EQ(count("pour "), 14);
    // The thirteenth pour leaves 3,11,2, and the fourteenth moves 3 litres into the 6, so the 11
    // keeps 8. The worked answer ends with its 8 litres in the 16 instead, so the goal is not tied
    // to one jug.
    EXPECT_EQ(game->rack().volume(M), 8);
    EXPECT_EQ(count("win level=25 score="), 1);
    EXPECT_EQ(count("loss "), 0);
    EXPECT_EQ(label(), "0");
}

TEST_F(Game27Test, WorkedAnswerTypedAsTaps_Wins_WithOnePourLeft) {
    pours({level->workedAnswer.begin(), level->workedAnswer.end()});
    EXPECT_EQ(count("win level=25 score="), 1);
    EXPECT_EQ(game->rack().volumes(), (Volumes{6, 2, 8}));
    EXPECT_EQ(label(), "1");
}

TEST_F(JugsTest, HelpCards_CarryTheRulesInBothLanguages_InsideTheCard_AndThePlaqueHasItsCaption) {
    for (int index : {8, 25}) {
        for (const char* language : {"en", "vi"}) {
            SCOPED_TRACE(std::to_string(index) + " " + language);
            // The order matters: the language is set, Common is reset, and then the level is
            // opened, so that the card and the plaque are built with the language under test.
            ferry::Device::setLanguageOverride(language);
            Common::resetForTests();
            openJugs(index);
            auto* card = dynamic_cast<ferry::Sprite*>(game->getHelpPicture());
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->getPosition(), ferry::Vec2(850, 500));
            ferry::Label* text = HelpCard::textOf(card);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), Common::getInstance()->getStringforKey(level->answerKey));
            // A text equal to its own key would mean that no translation was found; the caption is
            // checked the same way below.
            EXPECT_NE(text->getString(), level->answerKey);
            const ferry::Size& cardSize = card->getContentSize();
            // Leaves a margin of 30 at each side, and of 10 above and below.
            EXPECT_LE(text->getContentSize().width, cardSize.width - 2 * 30);
            EXPECT_LE(text->getContentSize().height, cardSize.height - 2 * 10);
            // The card stays above the jugs on the table.
            EXPECT_GE(card->getPositionY() - cardSize.height / 2, 128 + game->jug(L)->getContentSize().height);
            std::string caption = Common::getInstance()->getStringforKey("JugsPoursLeft");
            EXPECT_NE(caption, "JugsPoursLeft");
            bool found = false;
            for (ferry::Node* child : game->getChildren())
                if (auto* plaque = dynamic_cast<CounterPlaque*>(child))
                    found = found || (plaque->getCaption() && plaque->getCaption()->getString() == caption);
            EXPECT_TRUE(found);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The bought answers

class JugsAnswer : public testsupport::GameTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// Parameters are the level's index and the pours label expected at the win. The answer is replayed
// in-process, frame by frame, on a second level that the played one holds as its guide partner.
TEST_P(JugsAnswer, BoughtAnswer_ReplaysToTheWin_WithThePoursLabelAtItsSpare) {
    ScreenManager::getInstance()->setLevelTableForTests(kListGameBrinmoor);
    const int index = GetParam().first;
    ASSERT_TRUE(AnswerAutoplay::start(index));
    int frames = 0;
    // The cap of 7200 frames ends the loop if the replay never wins, and the assertion after it
    // then reports the failure.
    while (!AnswerAutoplay::replayWon() && frames < 120 * 60) {
        step();
        ++frames;
    }
    ASSERT_TRUE(AnswerAutoplay::replayWon());
    // One cast serves both levels, as Game27 is also a Game6.
    auto* replay = dynamic_cast<Game6*>(AnswerAutoplay::playedLevel()->getGuidePartner());
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->movesLabel()->getString(), GetParam().second);
    EXPECT_EQ(count("replay-win level=" + std::to_string(index)), 1);
    EXPECT_EQ(count("loss "), 0);
}

// The labels are the same spares as in the budget test, 10 - 6 and 14 - 13. The generator names
// the cases level8 and level25, since gtest accepts just letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Levels, JugsAnswer, ::testing::Values(std::pair{8, "4"}, std::pair{25, "1"}),
                         [](const auto& info) { return "level" + std::to_string(info.param.first); });

// Runs the whole program rather than the level in-process: it must exit with 0, print the replay's
// win as its last line and have logged a pour on the way.
TEST(JugsProgram, PlayAnswer_EndsWithTheReplaysWin_AfterItsLastPour) {
    for (const char* index : {"8", "25"}) {
        testsupport::ProgramRun r = testsupport::runProgram(std::string("--play-answer ") + index);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string win = std::string("replay-win level=") + index;
        EXPECT_NE(testsupport::lastLine(r.out).find(win), std::string::npos) << r.out;
        EXPECT_GE(testsupport::timeOf(r.out, "pour from="), 0) << r.out;
    }
}

}  // namespace
