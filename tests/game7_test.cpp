// The policeman, the thief and the family: the rules on a plain list of sides (a table of who stands where and
// which rule fires, and a breadth-first search over the crossings that the worked answer must agree with), then
// scripted play in-process (the losses and their order, the refused Go without a rower, the dead second after a
// loss, a win), the people's places on both banks, the rules card, and the program's own run of the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/backend/Backend.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "puzzles/crossings/Game7.h"
#include "services/Common.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Sides = std::array<int, Item7::kCount>;
constexpr int L = -1, R = 1;

// ---------------------------------------------------------------------------------------------------------------
// The rules alone

TEST(Game7Rules, WhoStandsWhere_DecidesWhichRuleFires_TheFirstInOrder) {
    struct Case {
        const char* what;
        Sides sides;   // P, T, W1, W2, 104, 105, 106, 107
        int rule;
        int attacker;
        std::vector<int> victims;
    };
    const Case cases[] = {
        {"the start", {R, R, R, R, R, R, R, R}, 0, -1, {}},
        {"the thief alone on the left", {R, L, R, R, R, R, R, R}, 0, -1, {}},
        {"the policeman with the thief, whoever else is there", {L, L, L, L, L, L, R, R}, 0, -1, {}},
        {"the thief with a child, the policeman away", {R, L, R, R, L, R, R, R}, 1, Game7::kThief, {4}},
        {"the policeman gone: the thief turns on everybody left with him", {L, R, R, R, R, R, R, R}, 1,
         Game7::kThief, {2, 3, 4, 5, 6, 7}},
        {"the thief's rule before a mother's", {L, R, L, R, R, R, R, R}, 1, Game7::kThief, {3, 4, 5, 6, 7}},
        {"104 with the second mother, its own away", {R, R, L, R, R, R, R, R}, 2, Game7::kMother2, {4}},
        {"105 with her, 104 with its own mother", {R, R, L, R, L, R, L, L}, 3, Game7::kMother2, {5}},
        {"104 judged before 105", {R, R, L, R, R, R, L, L}, 2, Game7::kMother2, {4}},
        {"106 with the first mother, its own away", {R, R, R, L, R, R, R, L}, 4, Game7::kMother1, {6}},
        {"107 with her", {R, R, R, L, R, R, L, R}, 5, Game7::kMother1, {7}},
        {"a child alone, away from both mothers, is safe", {R, R, R, R, L, R, R, R}, 0, -1, {}},
        {"both mothers away together", {R, R, L, L, R, R, R, R}, 0, -1, {}},
        {"all eight on the left", {L, L, L, L, L, L, L, L}, Game7::kWinRule, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Game7::Verdict v = Game7::judge(c.sides);
        EXPECT_EQ(v.rule, c.rule);
        EXPECT_EQ(v.attacker, c.attacker);
        EXPECT_EQ(v.victims, c.victims);
    }
}

// The crossings as states: each person's side and the boat's. A trip takes one or two people from the boat's
// side, one of them a grown-up, and must leave nobody in danger on arrival.
struct State {
    Sides sides{};
    int boat = R;
    bool operator<(const State& o) const { return std::tie(sides, boat) < std::tie(o.sides, o.boat); }
};

bool isRower(int person) { return person <= Game7::kMother2; }

std::vector<std::vector<int>> tripsFrom(const State& s) {
    std::vector<std::vector<int>> trips;
    for (int a = 0; a < Item7::kCount; ++a) {
        if (s.sides[size_t(a)] != s.boat) continue;
        if (isRower(a)) trips.push_back({a});
        for (int b = a + 1; b < Item7::kCount; ++b)
            if (s.sides[size_t(b)] == s.boat && (isRower(a) || isRower(b))) trips.push_back({a, b});
    }
    return trips;
}

State cross(State s, const std::vector<int>& riders) {
    s.boat = -s.boat;
    for (int r : riders) s.sides[size_t(r)] = s.boat;
    return s;
}

State startState() {
    State s;
    s.sides.fill(R);
    return s;
}

TEST(Game7Rules, BreadthFirstSearch_TheWorkedAnswerIsLegal_AndAsShortAsAnyWin) {
    // Shortest number of crossings to every safe state.
    std::map<State, int> depth{{startState(), 0}};
    std::queue<State> open;
    open.push(startState());
    int shortestWin = -1;
    while (!open.empty()) {
        const State s = open.front();
        open.pop();
        if (Game7::judge(s.sides).rule == Game7::kWinRule) {
            shortestWin = depth[s];
            break;
        }
        for (const std::vector<int>& trip : tripsFrom(s)) {
            const State next = cross(s, trip);
            const int rule = Game7::judge(next.sides).rule;
            if ((rule == 0 || rule == Game7::kWinRule) && !depth.count(next)) {
                depth[next] = depth[s] + 1;
                open.push(next);
            }
        }
    }
    ASSERT_GT(shortestWin, 0) << "no way across";

    // The worked answer, tap by tap: a tapped person boards from the boat's side or lands from the boat; every
    // jump and every arrival leaves the rules unbroken, and the last arrival wins.
    State s = startState();
    std::vector<int> aboard;
    int crossings = 0;
    for (const char* taps : Game7::kAnswerCrossings) {
        SCOPED_TRACE("crossing " + std::to_string(crossings + 1));
        for (const char* tap = taps; *tap; ++tap) {
            const int person = *tap - '0';
            auto seat = std::find(aboard.begin(), aboard.end(), person);
            if (seat != aboard.end()) {
                aboard.erase(seat);
            } else {
                ASSERT_EQ(s.sides[size_t(person)], s.boat) << person << " is across the river";
                ASSERT_LT(aboard.size(), 2u) << person << " finds the boat full";
                aboard.push_back(person);
            }
        }
        ASSERT_TRUE(std::any_of(aboard.begin(), aboard.end(), isRower)) << "nobody to row";
        s = cross(s, aboard);
        ++crossings;
        const int rule = Game7::judge(s.sides).rule;
        if (crossings < int(std::size(Game7::kAnswerCrossings))) ASSERT_EQ(rule, 0);
        else EXPECT_EQ(rule, Game7::kWinRule);
    }
    EXPECT_EQ(crossings, shortestWin);
    EXPECT_EQ(crossings, 17);
}

// ---------------------------------------------------------------------------------------------------------------
// Scripted play

// A line of moves as a player types them: a digit taps the person of that list index (tag 100 plus it) and
// waits 0.7 s; G presses Go and waits 2.5 s.
std::string movesScript(const std::string& moves) {
    std::string script;
    for (char move : moves) {
        if (move == 'G') script += "press BT_Go\nwait 2.5\n";
        else script += "tap-tag " + std::to_string(Item7::kFirstTag + (move - '0')) + "\nwait 0.7\n";
    }
    return script;
}

std::string workedAnswerMoves() {
    std::string moves;
    for (const char* taps : Game7::kAnswerCrossings) moves += std::string(taps) + "G";
    return moves;
}

// The same answer with the two families' parts swapped: the second mother and her daughters go first.
std::string otherFamilyFirst(const std::string& moves) {
    std::string swapped = moves;
    const std::map<char, char> swap = {{'2', '3'}, {'3', '2'}, {'4', '6'}, {'6', '4'}, {'5', '7'}, {'7', '5'}};
    for (char& c : swapped)
        if (swap.count(c)) c = swap.at(c);
    return swapped;
}

class Game7Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game7>(9);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(movesScript(line)); }
    Item7* person(size_t i) const { return game->getPerson(i); }

    Game7* game = nullptr;
};

struct Loss {
    const char* name;
    const char* moves;
    const char* attack;   // the one attack line
    std::vector<int> vanish;   // list indices of the victims
};
void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.name; }

class Game7Loss : public Game7Test, public ::testing::WithParamInterface<Loss> {};

TEST_P(Game7Loss, OnArrival_OnlyTheFirstRuleBrokenAttacks_AndTheLossShowsASecondLater) {
    const Loss& c = GetParam();
    const std::string all = c.moves;
    moves(all.substr(0, all.size() - 1));
    ASSERT_EQ(count("attack "), 0);
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("attack "), 0);
    step(1);   // 2 s: arrived
    EXPECT_EQ(count(c.attack), 1);
    EXPECT_EQ(count("attack "), 1);
    EXPECT_TRUE(game->isFinished());

    const int attackerTag = std::stoi(std::string(c.attack).substr(std::string("attack tag=").size()));
    Item7* attacker = game->findItem(attackerTag);
    ASSERT_NE(attacker, nullptr);
    auto* cloud = dynamic_cast<ferry::Sprite*>(attacker->getChildByTag(Item7::kCloudTag));
    ASSERT_NE(cloud, nullptr) << "the attacker shows its fight cloud";
    EXPECT_EQ(cloud->getNumberOfRunningActions(), 1u);

    stepSeconds(1);
    EXPECT_EQ(count("loss level=9"), 1);
    for (size_t i = 0; i < Item7::kCount; ++i) {
        SCOPED_TRACE("person " + std::to_string(i));
        const bool victim = std::count(c.vanish.begin(), c.vanish.end(), int(i)) > 0;
        EXPECT_EQ(person(i)->getScaleX() == 0, victim);
        EXPECT_EQ(person(i)->getChildByTag(Item7::kCloudTag) != nullptr, person(i) == attacker);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Game7Loss,
    ::testing::Values(
        // The policeman brings the first child over, leaves it with the thief and rows back.
        Loss{"ThiefLeftWithAChild", "01G1G4G4G", "attack tag=101 target=104", {4}},
        // The policeman crosses alone: the thief turns on all six; the first of them in the line.
        Loss{"PolicemanAway_TheThiefTurnsOnAllSix", "0G", "attack tag=101 target=102", {2, 3, 4, 5, 6, 7}},
        // The second mother comes back without the first: her first child is scolded.
        Loss{"SecondMotherBack_ScoldsTheFirstChild", "23G2G", "attack tag=103 target=104", {4}},
        // The first mother comes back without the second.
        Loss{"FirstMotherBack_ScoldsTheSecondMothersChild", "23G3G", "attack tag=102 target=106", {6}},
        // The policeman and the first mother leave together: the thief's rule and the first child's at once, and
        // only the thief attacks.
        Loss{"ThiefAndMotherRulesBoth_OnlyTheThief", "02G", "attack tag=101 target=103", {3, 4, 5, 6, 7}}),
    [](const ::testing::TestParamInfo<Loss>& info) { return std::string(info.param.name); });

TEST_F(Game7Test, GoWithNobodyToRow_DoesNothing_AndTapsWorkAtOnce_WhileTheThiefMayRowAlone) {
    play("press BT_Go\n");   // empty
    EXPECT_EQ(count("go"), 0);
    EXPECT_TRUE(game->canGo());
    play("tap-tag 104\nwait 0.7\npress BT_Go\ntap-tag 105\n");   // one child aboard; the next tap at once
    EXPECT_EQ(count("go"), 0);
    EXPECT_EQ(count("jump tag=105 status=1"), 1);
    step(42);
    play("press BT_Go\nwait 1\n");   // two children
    EXPECT_EQ(count("go"), 0);
    EXPECT_EQ(game->getBoat()->getStatus(), 1);
    EXPECT_EQ(game->getBoat()->getPosition(), Game7::kBoatRight);
    EXPECT_EQ(count("sound id=0"), 3);   // the press clicks, nothing more

    moves("45");   // both land again
    moves("1G");   // the thief rows alone, and alone on the left he is no danger
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(person(Game7::kThief)->getStatus(), -1);
    EXPECT_EQ(game->getBoat()->getPosition(), Game7::kBoatRight - ferry::Vec2(Game7::kRiverWidth, 0));
    EXPECT_EQ(count("attack "), 0);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game7Test, Seats_ThirtyEitherSideOfTheMiddle_SeventyBelow_AndAFullBoatRefusesAThird) {
    moves("01");
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), person(0));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), person(1));
    for (size_t i : {0u, 1u}) {
        const float x = Game7::kBoatRight.x + (i ? 30.0f : -30.0f);
        const float y = Game7::kBoatRight.y - Game7::kSeatDrop7 + person(i)->getContentSize().height / 2;
        EXPECT_EQ(person(i)->getPosition(), ferry::Vec2(x, y));
    }
    events.clear();
    moves("2");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(person(2)->getStatus(), 2);
    moves("0");   // a seated person gets off, full boat or not
    EXPECT_EQ(person(0)->getStatus(), 2);
    EXPECT_EQ(person(0)->getPosition(), person(0)->getPosRightOnLand());
}

TEST_F(Game7Test, ARiderCountsForTheBankTheBoatLiesAt_TheThiefArrivingWhereAChildWaits) {
    // The worked answer's first four crossings leave 104 alone on the left; the policeman lands on the right and
    // the thief rows back alone.
    moves("01G1G4G41G0");
    ASSERT_FALSE(game->isFinished());
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("attack "), 0);
    step(1);   // the thief, still in the boat, reaches the child on the bank
    EXPECT_EQ(person(Game7::kThief)->getStatus(), -1);
    EXPECT_EQ(count("attack tag=101 target=104"), 1);
    EXPECT_EQ(count("attack "), 1);
    EXPECT_TRUE(game->isFinished());
}

TEST_F(Game7Test, AfterALossOnArrival_TheNextSecondTakesNoTapNorGo_AndNothingIsWon) {
    setInt("gamelevel", 9);
    moves("01G1G4G4");
    play("press BT_Go\n");
    step(120);   // arrived: the thief is left with 104
    ASSERT_EQ(count("attack tag=101 target=104"), 1);
    ASSERT_TRUE(game->isFinished());
    events.clear();
    play("tap-tag 100\nwait 0.2\npress BT_Go\nwait 0.2\ntap-tag 102\ntap-tag 101\npress BT_Go\n");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("go"), 0);
    game->runEffectWin();   // whatever calls it now: a loss stays a loss
    EXPECT_FALSE(game->hasWon());
    stepSeconds(1);
    EXPECT_EQ(count("loss level=9"), 1);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(count("dialog "), 0);
    EXPECT_EQ(storedInt("gamelevel"), 9);
    EXPECT_EQ(storedInt("bestscore_9", 0), 0);
    EXPECT_EQ(BuyGCoins::getInstance()->getAllGCoins(), 10);
}

TEST_F(Game7Test, TheOtherFamilyFirst_WinsOnTheLastArrival_WithTheLastTwoAboard) {
    setInt("gamelevel", 9);
    const std::string route = otherFamilyFirst(workedAnswerMoves());
    ASSERT_NE(route, workedAnswerMoves());
    moves(route.substr(0, route.size() - 1));
    EXPECT_EQ(count("win "), 0);
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=9 score="), 1);
    EXPECT_EQ(count("attack "), 0);
    EXPECT_TRUE(game->hasWon());
    EXPECT_EQ(person(Game7::kPolice)->getStatus(), -1);
    EXPECT_EQ(person(Game7::kThief)->getStatus(), -1);
    EXPECT_EQ(storedInt("gamelevel"), 10);
    EXPECT_GT(storedInt("bestscore_9", 0), 0);
    EXPECT_EQ(BuyGCoins::getInstance()->getAllGCoins(), 11);   // a first win from level 3 on pays a coin
}

// ---------------------------------------------------------------------------------------------------------------
// The people's places

// A picture's opaque pixels, rows top to bottom as in the file.
struct Opaque {
    int width = 0, height = 0;
    std::vector<bool> solid;
    bool at(int x, int row) const { return solid[size_t(row) * size_t(width) + size_t(x)]; }
};

Opaque opaqueOf(const std::string& name) {
    ferry::Image image;
    Opaque out;
    const std::string path = (std::filesystem::path(BRINMOOR_RESOURCE_DIR) / name).string();
    if (!ferry::backend()->decodeImageFile(path, image) || !image.valid()) return out;
    out.width = image.width, out.height = image.height;
    for (size_t i = 3; i < image.rgba.size(); i += 4) out.solid.push_back(image.rgba[i] > 127);
    return out;
}

// Which pictures cover each screen point: a picture centred at `centre` (or anchored at its bottom middle).
class Coverage {
public:
    void add(const Opaque& pic, ferry::Vec2 centre, int id, bool bottomAnchor = false) {
        const int left = int(std::lround(centre.x - pic.width / 2.0f));
        const int bottom = int(std::lround(bottomAnchor ? centre.y : centre.y - pic.height / 2.0f));
        for (int row = 0; row < pic.height; ++row)
            for (int x = 0; x < pic.width; ++x)
                if (pic.at(x, row)) m_cover[{left + x, bottom + pic.height - 1 - row}].push_back(id);
    }
    // Points covered by both.
    int shared(int a, int b) const {
        int n = 0;
        for (const auto& [point, ids] : m_cover)
            n += std::count(ids.begin(), ids.end(), a) && std::count(ids.begin(), ids.end(), b);
        return n;
    }

private:
    std::map<std::pair<int, int>, std::vector<int>> m_cover;
};

TEST_F(Game7Test, EightOnABank_FitTheirPlaces_OnScreen_ApartFromEachOtherAndClearOfTheBoat) {
    constexpr int kBoatId = 100;
    constexpr int kTouching = 12;   // outlines that graze each other at most
    const Opaque front = opaqueOf(Boat2::kFrontPicture), back = opaqueOf(Boat2::kBackPicture);
    const Opaque ledge = opaqueOf("gameLayer/choicanh.png");
    ASSERT_GT(front.width, 0);
    ASSERT_GT(ledge.width, 0);
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left bank" : "right bank");
        const ferry::Vec2 boatAt = left ? Game7::kBoatRight - ferry::Vec2(Game7::kRiverWidth, 0) : Game7::kBoatRight;
        Coverage cover;
        cover.add(front, boatAt, kBoatId);
        cover.add(back, boatAt, kBoatId);
        std::vector<Opaque> pics;
        for (size_t i = 0; i < Item7::kCount; ++i) {
            Item7* p = person(i);
            const ferry::Vec2 at = left ? p->getPosLeftOnLand() : p->getPosRightOnLand();
            pics.push_back(opaqueOf(p->getFileName()));
            const Opaque& pic = pics.back();
            ASSERT_GT(pic.width, 0) << p->getFileName();
            EXPECT_GE(at.x - pic.width / 2.0f, 0) << i;
            EXPECT_LE(at.x + pic.width / 2.0f, 1280) << i;
            EXPECT_GE(at.y - pic.height / 2.0f, 0) << i;
            EXPECT_LE(at.y + pic.height / 2.0f, 800) << i;
            cover.add(pic, at, int(i));
        }
        for (int i = 0; i < Item7::kCount; ++i) {
            EXPECT_EQ(cover.shared(i, kBoatId), 0) << "person " << i << " touches the boat";
            for (int j = i + 1; j < Item7::kCount; ++j)
                EXPECT_LE(cover.shared(i, j), kTouching) << "persons " << i << " and " << j << " overlap";
        }
        // The back row's feet on the ledge's top, which lies 235 above its foot.
        const float ledgeX = left ? 2 * 640 - Game7::kLedgeRight.x : Game7::kLedgeRight.x;
        const float ledgeTop = Game7::kLedgeRight.y + float(ledge.height);
        for (size_t i : {3u, 6u, 7u}) {
            const ferry::Vec2 at = left ? person(i)->getPosLeftOnLand() : person(i)->getPosRightOnLand();
            const float feet = at.y - pics[i].height / 2.0f;
            EXPECT_NEAR(feet, 447, 4) << i;
            const int x = int(at.x - (ledgeX - ledge.width / 2.0f));
            ASSERT_TRUE(x > 0 && x < ledge.width) << i << " stands beside the ledge";
            int row = 0;
            while (row < ledge.height && !ledge.at(x, row)) ++row;
            EXPECT_NEAR(ledgeTop - float(row), feet, 6) << i << " floats above or sinks into the ledge";
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

TEST(Game7Program, WorkedAnswerTypedAsTaps_Wins_AndPlayAnswer_EndsWithTheReplaysWin) {
    testsupport::ProgramRun typed = testsupport::runProgram("--level 9", "wait 1\n" + movesScript(workedAnswerMoves()));
    ASSERT_EQ(typed.status, 0) << typed.out;
    EXPECT_GE(testsupport::timeOf(typed.out, "win level=9 score="), 0) << typed.out;
    EXPECT_LT(testsupport::timeOf(typed.out, "attack "), 0) << typed.out;

    testsupport::ProgramRun replay = testsupport::runProgram("--play-answer 9");
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_NE(testsupport::lastLine(replay.out).find("replay-win level=9"), std::string::npos) << replay.out;
}

}  // namespace
