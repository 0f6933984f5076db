// The three couples: a small model of the rule (who is on which side, the boat's place and its two seats) with a
// breadth-first search over it, which shows the worked answer legal at every move and as short as any; then the
// crossings played in-process in the runner's script language, each checked against the model: who is angry
// with whom and when (on arrival, a rider counting for the bank the boat lies at), the empty boat that stays,
// the refused taps, the win by the worked answer and by another route; the six places on both banks; the help
// card in both languages; and the program's own --play-answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "services/Common.h"
#include "engine/backend/Backend.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "puzzles/crossings/Game4.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

constexpr int kLevel = 6;

// A line of moves as a player types them: a digit taps the person of that list index (0 husband 1, 1 wife 1, 2
// husband 2, 3 wife 2, 4 husband 3, 5 wife 3) and waits 0.7 s; G presses Go and waits 2.5 s.
std::string movesScript(const std::string& moves) {
    std::string script;
    for (char move : moves) {
        if (move == 'G') script += "press BT_Go\nwait 2.5\n";
        else script += "tap-tag " + std::to_string(Item4::kFirstTag + (move - '0')) + "\nwait 0.7\n";
    }
    return script;
}

// The worked answer's eighteen taps and eleven crossings.
const std::string kWorkedAnswer = "13G1G5G3G502G21G14G403G1G1G5G";

// ---------------------------------------------------------------------------------------------------------------
// The rule as a value: each person on the right bank, aboard or on the left bank, and the boat's place.

enum Place : uint8_t { kRightBank, kAboard, kLeftBank };

struct Crossing {
    std::array<Place, 6> at{};   // all on the right bank
    int boat = 1;                // 1 the right bank, -1 the left

    int sideOf(int p) const { return at[p] == kAboard ? boat : at[p] == kRightBank ? 1 : -1; }
    int aboard() const { return int(std::count(at.begin(), at.end(), kAboard)); }
    // A tap boards a person from the boat's bank into a free seat, or lands a rider there; false when refused.
    bool tap(int p) {
        if (at[p] == kAboard) {
            at[p] = boat > 0 ? kRightBank : kLeftBank;
            return true;
        }
        if (sideOf(p) != boat || aboard() == 2) return false;
        at[p] = kAboard;
        return true;
    }
    bool go() {
        if (aboard() == 0) return false;
        boat = -boat;
        return true;
    }
    bool won() const {
        for (int p = 0; p < 6; ++p)
            if (sideOf(p) > 0) return false;
        return true;
    }
    // The first husband (list index 0, 2, 4) whose wife is on the other side, where some husband is; -1 for none.
    int angryHusband() const {
        if (won()) return -1;
        for (int h = 0; h < 6; h += 2) {
            int wife = h + 1;
            if (sideOf(wife) == sideOf(h)) continue;
            for (int other = 0; other < 6; other += 2)
                if (sideOf(other) == sideOf(wife)) return h;
        }
        return -1;
    }
    bool apply(char move) { return move == 'G' ? go() : tap(move - '0'); }
    int key() const {
        int k = boat > 0;
        for (Place p : at) k = k * 3 + p;
        return k;
    }
};

// The "attack tag=.. target=.." the game logs for a model's angry husband.
std::string attackLine(int husband) {
    return "attack tag=" + std::to_string(Item4::kFirstTag + husband) +
           " target=" + std::to_string(Item4::kFirstTag + husband + 1);
}

// Where a line of moves leads in the model: each move must be taken, and the walk stops at a loss or a win.
struct Walk {
    bool allTaken = true;
    int angry = -1;        // the angry husband at the end, if the walk was lost
    bool won = false;
    size_t movesMade = 0;
};

Walk walk(const std::string& moves) {
    Crossing c;
    Walk w;
    for (char move : moves) {
        if (!c.apply(move)) {
            w.allTaken = false;
            break;
        }
        ++w.movesMade;
        w.angry = c.angryHusband();
        w.won = c.won();
        if (w.angry >= 0 || w.won) break;
    }
    return w;
}

// The fewest crossings from the start to a win, never passing through a loss; taps cost nothing. Returns the
// moves of one such route.
std::string shortestWin() {
    struct Seen {
        int crossings = -1;
        int from = -1;
        char move = 0;
    };
    std::vector<Seen> seen(2 * 729);
    std::vector<Crossing> states(seen.size());
    std::deque<Crossing> open{Crossing{}};
    seen[size_t(Crossing{}.key())].crossings = 0;
    states[size_t(Crossing{}.key())] = Crossing{};
    int goal = -1;
    while (!open.empty() && goal < 0) {
        Crossing c = open.front();
        open.pop_front();
        const int from = c.key();
        if (c.won()) {
            goal = from;
            break;
        }
        for (char move : std::string("012345G")) {
            Crossing next = c;
            if (!next.apply(move) || next.angryHusband() >= 0) continue;
            const int cost = seen[size_t(from)].crossings + (move == 'G');
            Seen& s = seen[size_t(next.key())];
            if (s.crossings >= 0 && s.crossings <= cost) continue;
            s = {cost, from, move};
            states[size_t(next.key())] = next;
            if (move == 'G') open.push_back(next);
            else open.push_front(next);
        }
    }
    std::string moves;
    for (int at = goal; at >= 0 && seen[size_t(at)].from >= 0; at = seen[size_t(at)].from) moves += seen[size_t(at)].move;
    std::reverse(moves.begin(), moves.end());
    return moves;
}

TEST(CouplesRule, WorkedAnswer_IsLegalAtEveryMove_WinsOnItsLastCrossing_AndNoRouteHasFewerCrossings) {
    const Walk w = walk(kWorkedAnswer);
    EXPECT_TRUE(w.allTaken);
    EXPECT_EQ(w.angry, -1);
    EXPECT_TRUE(w.won);
    EXPECT_EQ(w.movesMade, kWorkedAnswer.size()) << "won before its last move";
    EXPECT_EQ(std::count(kWorkedAnswer.begin(), kWorkedAnswer.end(), 'G'), 11);
    EXPECT_EQ(kWorkedAnswer.size() - 11, 18u);

    const std::string best = shortestWin();
    ASSERT_FALSE(best.empty()) << "no route wins";
    EXPECT_EQ(std::count(best.begin(), best.end(), 'G'), 11) << best;
    EXPECT_TRUE(walk(best).won) << best;
}

TEST(CouplesRule, WhoIsSafe_AWifeAmongWivesOnly_OrWithHerHusband_OrWithNoManAtAll) {
    struct Case {
        const char* name;
        std::array<Place, 6> at;
        int boat;
        int angry;
    };
    constexpr Place R = kRightBank, B = kAboard, L = kLeftBank;
    const Case cases[] = {
        {"the three wives alone on the left", {R, L, R, L, R, L}, 1, -1},
        {"wife 1 with her husband and both other men, the other wives alone", {L, L, L, R, L, R}, 1, -1},
        {"wife 2 on the right with husband 3, hers on the left", {L, L, L, R, R, R}, 1, 2},
        {"wife 2 on the left with husband 1, hers on the right", {L, R, R, L, R, R}, 1, 0},
        {"husband 3 aboard at the left counts for the left", {R, L, R, R, B, R}, -1, 0},
        {"the same rider at the right bank counts for the right", {R, L, R, R, B, R}, 1, -1},
        {"all six on the left side, two aboard", {L, L, L, B, L, B}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crossing x;
        x.at = c.at;
        x.boat = c.boat;
        EXPECT_EQ(x.angryHusband(), c.angry);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// In-process: the same moves typed as taps, with the people at hand

class Game4Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game4>(kLevel);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(movesScript(line)); }
    Item4* person(size_t i) const { return game->getPerson(i); }
    std::vector<std::string> attacks() const {
        std::vector<std::string> found;
        for (const std::string& e : events)
            if (e.compare(0, 7, "attack ") == 0) found.push_back(e);
        return found;
    }

    Game4* game = nullptr;
};

TEST_F(Game4Test, SixPeople_HusbandsOddWivesEven_EachWifeTheTagAfterHerHusband) {
    for (size_t i = 0; i < Item4::kCount; ++i) {
        Item4* p = person(i);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(i);
        EXPECT_EQ(p->getTag(), Item4::kFirstTag + int(i));
        EXPECT_EQ(p->getIsWife(), i % 2 == 1);
        EXPECT_EQ(p->getCouple(), int(i) / 2 + 1);
        EXPECT_EQ(p->getStatus(), 2);
        EXPECT_EQ(p->getPosition(), ferry::Vec2(1000 + 50 * float(i), 320));
        EXPECT_EQ(p->getPosLeftOnLand(), ferry::Vec2(280 - 50 * float(i), 320));
        EXPECT_EQ(game->findWifeFor(p), i % 2 ? nullptr : person(i + 1));
        const std::string picture = std::string(i % 2 ? "gameLayer/wo" : "gameLayer/man") +
                                    std::to_string(i / 2 + 1) + ".png";
        EXPECT_EQ(p->getFileName(), picture);
    }
}

// Six on a bank stand in their places as drawn: their pictures' inked pixels neither pile on a neighbour's nor
// reach the boat moored at that bank, and every picture lies wholly on screen.
TEST_F(Game4Test, SixOnEitherBank_FitTheirPlaces_ClearOfEachOtherAndOfTheBoat) {
    struct Ink {
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;
        bool at(int x, int row) const { return alpha[size_t(row) * size_t(width) + size_t(x)] > 32; }
    };
    auto inkOf = [](const ferry::Sprite* s) {
        Ink ink;
        ferry::Image image;
        if (!ferry::backend()->decodeImageFile(std::string(BRINMOOR_RESOURCE_DIR) + "/" + s->getFileName(), image))
            return ink;
        ink.width = image.width, ink.height = image.height;
        for (size_t i = 3; i < image.rgba.size(); i += 4) ink.alpha.push_back(image.rgba[i]);
        return ink;
    };
    // Inked pixels two centre-anchored pictures share on the screen.
    auto shared = [](const Ink& a, ferry::Vec2 ca, const Ink& b, ferry::Vec2 cb) {
        int overlap = 0;
        const int ax = int(ca.x) - a.width / 2, ay = int(ca.y) + a.height / 2;   // top left, in screen units
        const int bx = int(cb.x) - b.width / 2, by = int(cb.y) + b.height / 2;
        for (int x = std::max(ax, bx); x < std::min(ax + a.width, bx + b.width); ++x)
            for (int y = std::max(ay - a.height, by - b.height); y < std::min(ay, by); ++y)
                overlap += a.at(x - ax, ay - 1 - y) && b.at(x - bx, by - 1 - y);
        return overlap;
    };
    std::vector<Ink> inks;
    for (size_t i = 0; i < Item4::kCount; ++i) {
        inks.push_back(inkOf(person(i)));
        ASSERT_GT(inks.back().width, 0) << person(i)->getFileName();
    }
    const Ink hull = inkOf(game->getBoat()), back = inkOf(game->getBoat()->getBoatBack());
    ASSERT_GT(hull.width, 0);
    ASSERT_GT(back.width, 0);

    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left bank" : "right bank");
        const ferry::Vec2 boat = left ? Game4::kBoatRight - ferry::Vec2(Game4::kRiverWidth, 0) : Game4::kBoatRight;
        for (size_t i = 0; i < Item4::kCount; ++i) {
            const ferry::Vec2 at = left ? person(i)->getPosLeftOnLand() : person(i)->getPosRightOnLand();
            const ferry::Size size = person(i)->getContentSize();
            EXPECT_GE(at.x - size.width / 2, 0) << i;
            EXPECT_LE(at.x + size.width / 2, 1280) << i;
            EXPECT_GE(at.y - size.height / 2, 0) << i;
            EXPECT_LE(at.y + size.height / 2, 800) << i;
            EXPECT_EQ(shared(inks[i], at, hull, boat) + shared(inks[i], at, back, boat), 0) << i << " touches the boat";
            if (i + 1 < Item4::kCount) {
                const ferry::Vec2 next = left ? person(i + 1)->getPosLeftOnLand() : person(i + 1)->getPosRightOnLand();
                EXPECT_LE(shared(inks[i], at, inks[i + 1], next), 4) << i << " and " << i + 1 << " pile up";
            }
        }
    }
}

TEST_F(Game4Test, Seats_ThirtyEitherSideAndSeventyDown_AFullBoatRefusesAThird_AndAFreedSeatIsTakenFirst) {
    const float seatY = Game4::kBoatRight.y - Game4::kSeatDrop + person(0)->getContentSize().height / 2;
    moves("01");
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), person(0));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), person(1));
    EXPECT_EQ(person(0)->getPosition(), ferry::Vec2(Game4::kBoatRight.x - 30, seatY));
    EXPECT_EQ(person(1)->getPosition(), ferry::Vec2(Game4::kBoatRight.x + 30, seatY));

    events.clear();
    moves("2");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(person(2)->getStatus(), 2);

    moves("02");
    EXPECT_EQ(person(0)->getPosition(), person(0)->getPosRightOnLand());
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), person(2));
    EXPECT_EQ(person(2)->getPosition(), ferry::Vec2(Game4::kBoatRight.x - 30, seatY));
}

TEST_F(Game4Test, EmptyBoat_GoIsRefused_AtTheStart_AndAfterABoardingUndone) {
    play("press BT_Go\nwait 3\n");
    moves("0");
    ASSERT_EQ(person(0)->getStatus(), 1);
    moves("0");
    ASSERT_EQ(person(0)->getStatus(), 2);
    ASSERT_TRUE(game->getBoat()->isEmpty());
    play("press BT_Go\nwait 3\n");
    EXPECT_EQ(count("go"), 0);
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(game->getBoat()->getPosition(), Game4::kBoatRight);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_FALSE(game->isFinished());

    moves("1");   // a wife rows as well as a husband
    play("press BT_Go\n");
    EXPECT_EQ(count("go"), 1);
}

TEST_F(Game4Test, DuringACrossing_TapsAndGoAreRefused_AndAfterItTheFarBankIsOutOfReach) {
    play(movesScript("13") + "press BT_Go\nwait 1\n");
    events.clear();
    play("tap-tag 42\ntap-tag 45\npress BT_Go\n");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("go"), 0);
    step(60);   // arrived
    EXPECT_EQ(person(1)->getStatus(), -1);
    EXPECT_EQ(person(3)->getStatus(), -1);
    EXPECT_EQ(person(1)->getPositionX(), Game4::kBoatRight.x - Game4::kRiverWidth - 30);

    moves("4");   // husband 3 is across the river
    EXPECT_EQ(person(4)->getStatus(), 2);
    EXPECT_EQ(count("jump "), 0);
    moves("1");
    EXPECT_EQ(person(1)->getStatus(), -2);
    EXPECT_EQ(person(1)->getPosition(), person(1)->getPosLeftOnLand());
    EXPECT_FALSE(game->isFinished());
}

// ---------------------------------------------------------------------------------------------------------------
// Crossings judged on arrival, each as the model says

struct Scenario {
    const char* name;
    std::string moves;   // the last is a Go
    const char* attack;  // the one attack line, or null when the crossing is safe
};

class Game4Crossing : public Game4Test, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Game4Crossing, OnArrival_OnlyTheFirstWrongedHusbandIsAngry_AndTheLossFollowsASecondLater) {
    const Scenario& s = GetParam();
    const Walk model = walk(s.moves);
    ASSERT_TRUE(model.allTaken);
    ASSERT_EQ(model.movesMade, s.moves.size());
    ASSERT_EQ(model.angry >= 0 ? attackLine(model.angry) : std::string(), s.attack ? s.attack : "");

    play(movesScript(s.moves.substr(0, s.moves.size() - 1)));
    ASSERT_TRUE(attacks().empty());
    play("press BT_Go\n");
    step(119);   // the riders still count for the bank they leave
    EXPECT_TRUE(attacks().empty());
    EXPECT_FALSE(game->isFinished());
    step(1);   // 2 s: arrived

    EXPECT_EQ(attacks(), s.attack ? std::vector<std::string>{s.attack} : std::vector<std::string>{});
    EXPECT_EQ(game->isFinished(), s.attack != nullptr);
    step(59);
    EXPECT_EQ(count("loss "), 0);
    step(1);
    EXPECT_EQ(count("loss level=6"), s.attack ? 1 : 0);
    EXPECT_EQ(count("win "), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Game4Crossing,
    ::testing::Values(
        Scenario{"TwoWivesOver_AreSafe", "13G", nullptr},
        Scenario{"ACoupleOver_IsSafe", "01G", nullptr},
        // Wives 1 and 2 stay on the right with husband 3: both are wronged, husband 1 alone is angry.
        Scenario{"HusbandsOneAndTwoOver_TwoWivesExposedAtOnce_OnlyHusbandOne", "02G", "attack tag=41 target=42"},
        // Wife 1 is with her husband; wives 2 and 3 are left with him, and husband 2 comes first.
        Scenario{"HusbandsTwoAndThreeOver_HusbandTwoBeforeThree", "24G", "attack tag=43 target=44"},
        // Wife 1 waits alone on the left; husband 3 arrives in the boat and counts there without landing.
        Scenario{"AHusbandAboardArrivesByAnotherWife_LosesOnArrival", "13G1G345G", "attack tag=41 target=42"},
        // The same boat going back to the right: wife 3 with husband 3 on the right, the others safe.
        Scenario{"WivesTwoAndThreeOver_OneBack_IsSafe", "13G1G5G3G", nullptr}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST_F(Game4Test, AngryHusband_JumpsOnTheSpotInHisOwnFrames_ThenEveryoneFreezesDimmed) {
    moves("02");
    play("press BT_Go\nwait 2\n");
    ASSERT_EQ(count("attack tag=41 target=42"), 1);
    const ferry::Vec2 seat = person(0)->getPosition();
    EXPECT_EQ(seat.x, Game4::kBoatRight.x - Game4::kRiverWidth - 30);

    stepSeconds(0.5);
    EXPECT_EQ(person(0)->getPositionX(), seat.x);
    EXPECT_GT(person(0)->getPositionY(), seat.y + 100) << "at the top of his jump";
    ferry::SpriteFrame* frame = person(0)->getSpriteFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_NE(frame->getTexture()->getKey().find("gameLayer/man1_"), std::string::npos) << frame->getTexture()->getKey();
    for (size_t i = 1; i < Item4::kCount; ++i) EXPECT_EQ(person(i)->getFileName().find("_"), std::string::npos) << i;

    stepSeconds(0.5);
    ASSERT_EQ(count("loss level=6"), 1);
    EXPECT_NEAR(person(0)->getPositionY(), seat.y, 0.5f) << "back on his seat";
    for (size_t i = 0; i < Item4::kCount; ++i) {
        EXPECT_EQ(person(i)->getOpacity(), Game4::kEndOpacity) << i;
        EXPECT_EQ(person(i)->getNumberOfRunningActions(), 0u) << i;
    }
    moves("4");   // nothing moves any more
    EXPECT_EQ(count("jump "), 2);
    EXPECT_EQ(person(4)->getStatus(), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// The win

TEST_F(Game4Test, WorkedAnswerTypedAsTaps_WinsAsTheBoatReachesTheLeft_WithTwoWivesStillAboard) {
    store()->setIntegerForKey("gamelevel", kLevel);
    store()->flush();
    moves(kWorkedAnswer.substr(0, kWorkedAnswer.size() - 1));
    ASSERT_FALSE(game->isFinished());
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=6 score="), 1);
    EXPECT_TRUE(attacks().empty());
    EXPECT_EQ(person(3)->getStatus(), -1);
    EXPECT_EQ(person(5)->getStatus(), -1);
    for (size_t i : {0u, 1u, 2u, 4u}) {
        EXPECT_EQ(person(i)->getStatus(), -2) << i;
        EXPECT_EQ(person(i)->getPosition(), person(i)->getPosLeftOnLand()) << i;
    }
    for (size_t i = 0; i < Item4::kCount; ++i) EXPECT_EQ(person(i)->getOpacity(), Game4::kEndOpacity);
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("gamelevel", 1), kLevel + 1);
}

TEST_F(Game4Test, ShortestRouteTheSearchFinds_NotTheWorkedAnswer_AlsoWins) {
    const std::string route = shortestWin();
    ASSERT_NE(route, kWorkedAnswer);
    moves(route);
    EXPECT_EQ(count("win level=6 score="), 1) << route;
    EXPECT_TRUE(attacks().empty());
    EXPECT_EQ(count("go"), 11);
}

}  // namespace
