// The men and their money bags: the rules on a plain list of statuses (a table of who stands where, and a
// breadth-first search over the crossings that the worked answer, replayed tap by tap, must agree with), then
// scripted play in-process (the losses on either side, riders counting for the boat's side, the refused taps
// and Go, the win with the last person ashore), the pieces' places, and the program's own run of the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "engine/scene/Sprite.h"
#include "puzzles/crossings/Game11.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Statuses = std::array<int, Item11::kCount>;
constexpr int L = -2, BL = -1, BR = 1, R = 2;   // left bank, aboard at the left, aboard at the right, right bank

// ---------------------------------------------------------------------------------------------------------------
// The rules alone

TEST(Game11Rules, WhoStandsWhere_DecidesTheWinOrTheSideThatLoses_TheRightFirst) {
    struct Case {
        const char* what;
        Statuses statuses;   // man 1 (8), bag 1 (8), man 2 (3), bag 2 (3), man 3 (5), bag 3 (5)
        bool win;
        int losingSide;
    };
    const Case cases[] = {
        {"the start", {R, R, R, R, R, R}, false, 0},
        {"bags and no man on the right, men and no bag on the left", {L, R, L, R, L, R}, false, 0},
        {"equal worth is safe: man 3 with bag 3 over", {R, R, R, R, L, L}, false, 0},
        {"man 2 (3) with bag 3 (5) over loses on the left", {R, R, L, R, R, L}, false, -1},
        {"men 2 and 3 over leave man 1 (8) with bags worth 16", {R, R, L, R, L, R}, false, 1},
        {"riders count for the boat's side", {R, R, BL, R, R, BL}, false, -1},
        {"riders at the right bank count there", {BR, BR, R, R, L, L}, false, 0},
        {"man 1 (8) with bags 2 and 3 (8) is safe", {L, R, R, L, R, L}, false, 0},
        {"everyone on the left side, two still aboard", {L, L, L, L, BL, BL}, false, 0},
        {"everyone on the left bank", {L, L, L, L, L, L}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Game11::Verdict v = Game11::judge(c.statuses);
        EXPECT_EQ(v.win, c.win);
        EXPECT_EQ(v.losingSide, c.losingSide);
    }
}

// The crossings as states: each piece's side (±1) and the boat's. A trip takes one or two pieces from the boat's
// side, one of them a man, and must leave nobody robbed on arrival. Boarding and landing do not move anyone
// between sides, so the sides alone decide losses.
struct Sides {
    std::array<int, Item11::kCount> sides{};
    int boat = 1;
    bool operator<(const Sides& o) const { return std::tie(sides, boat) < std::tie(o.sides, o.boat); }
};

Statuses ashore(const Sides& s) {
    Statuses st{};
    for (size_t i = 0; i < st.size(); ++i) st[i] = 2 * s.sides[i];
    return st;
}

TEST(Game11Rules, BreadthFirstSearch_TheWorkedAnswerIsLegalTapByTap_AndAsShortAsAnyWin) {
    Sides start;
    start.sides.fill(1);
    std::map<Sides, int> depth{{start, 0}};
    std::queue<Sides> open;
    open.push(start);
    int shortestWin = -1;
    while (!open.empty()) {
        const Sides s = open.front();
        open.pop();
        if (Game11::judge(ashore(s)).win) {
            shortestWin = depth[s];
            break;
        }
        for (int a = 0; a < Item11::kCount; ++a) {
            for (int b = a; b < Item11::kCount; ++b) {
                if (s.sides[size_t(a)] != s.boat || s.sides[size_t(b)] != s.boat) continue;
                if (!Game11::isMan(a) && !Game11::isMan(b)) continue;
                Sides next = s;
                next.boat = -s.boat;
                next.sides[size_t(a)] = next.sides[size_t(b)] = next.boat;
                if (Game11::judge(ashore(next)).losingSide == 0 && !depth.count(next)) {
                    depth[next] = depth[s] + 1;
                    open.push(next);
                }
            }
        }
    }
    ASSERT_GT(shortestWin, 0) << "no way across";

    // The worked answer on the statuses the level keeps: a tapped piece boards from the boat's bank (while a seat
    // is free) or lands from the boat; the rules hold after every tap and every arrival, and only the last tap wins.
    Statuses st;
    st.fill(R);
    int boat = 1;
    std::vector<int> aboard;
    auto tap = [&](int piece) {
        auto seat = std::find(aboard.begin(), aboard.end(), piece);
        if (seat != aboard.end()) {
            aboard.erase(seat);
            st[size_t(piece)] = 2 * boat;
        } else {
            ASSERT_EQ(st[size_t(piece)], 2 * boat) << piece << " is not on the boat's bank";
            ASSERT_LT(aboard.size(), 2u) << piece << " finds the boat full";
            aboard.push_back(piece);
            st[size_t(piece)] = boat;
        }
    };
    int crossings = 0;
    for (const char* taps : Game11::kAnswerCrossings) {
        SCOPED_TRACE("crossing " + std::to_string(crossings + 1));
        for (const char* t = taps; *t; ++t) {
            tap(*t - '0');
            ASSERT_EQ(Game11::judge(st).losingSide, 0);
            ASSERT_FALSE(Game11::judge(st).win);
        }
        ASSERT_TRUE(std::any_of(aboard.begin(), aboard.end(), Game11::isMan)) << "nobody to row";
        boat = -boat;
        for (int rider : aboard) st[size_t(rider)] = boat;
        ++crossings;
        ASSERT_EQ(Game11::judge(st).losingSide, 0);
        ASSERT_FALSE(Game11::judge(st).win) << "won with riders still aboard";
    }
    int taps = 0;
    for (const char* t = Game11::kAnswerLanding; *t; ++t, ++taps) {
        tap(*t - '0');
        EXPECT_EQ(Game11::judge(st).win, t[1] == '\0');
    }
    EXPECT_EQ(crossings, shortestWin);
    EXPECT_EQ(crossings, 13);
    EXPECT_EQ(taps, 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Scripted play

// A line of moves as a player types them: a digit taps the piece of that list index (tag 41 plus it) and waits
// 0.7 s; G presses Go and waits 2.5 s.
std::string movesScript(const std::string& moves) {
    std::string script;
    for (char move : moves) {
        if (move == 'G') script += "press BT_Go\nwait 2.5\n";
        else script += "tap-tag " + std::to_string(Item11::kFirstTag + (move - '0')) + "\nwait 0.7\n";
    }
    return script;
}

std::string workedAnswerMoves() {
    std::string moves;
    for (const char* taps : Game11::kAnswerCrossings) moves += std::string(taps) + "G";
    return moves + Game11::kAnswerLanding;
}

class Game11Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game11>(11);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(movesScript(line)); }
    Item11* piece(size_t i) const { return game->getPiece(i); }
    bool showsMoney(size_t i) const {
        ferry::Node* money = piece(i)->getChildByTag(Item11::kMoneyTag);
        return money && money->isVisible();
    }

    Game11* game = nullptr;
};

struct Loss {
    const char* name;
    const char* moves;           // the last move is the Go whose arrival loses
    std::vector<int> grabbers;   // the men who show the money, by list index
    int side;                    // where they stand
};
void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.name; }

class Game11Loss : public Game11Test, public ::testing::WithParamInterface<Loss> {};

TEST_P(Game11Loss, OnArrival_TheMenOfThatSideGrabTheMoney_AndTheLossShowsASecondLater) {
    const Loss& c = GetParam();
    const std::string all = c.moves;
    moves(all.substr(0, all.size() - 1));
    ASSERT_FALSE(game->isFinished());
    play("press BT_Go\n");
    step(119);
    EXPECT_EQ(count("attack "), 0);
    step(1);   // 2 s: arrived
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("attack "), int(c.grabbers.size()));
    for (size_t i = 0; i < Item11::kCount; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const bool grabs = std::count(c.grabbers.begin(), c.grabbers.end(), int(i)) > 0;
        EXPECT_EQ(showsMoney(i), grabs);
        const std::string grin = "gameLayer/man" + std::to_string(i / 2 + 1) + "haha.png";
        EXPECT_EQ(piece(i)->getFileName() == grin, grabs) << piece(i)->getFileName();
        if (grabs) {
            EXPECT_EQ(piece(i)->getStatus() * c.side > 0, true);
            EXPECT_EQ(count("attack tag=" + std::to_string(Item11::kFirstTag + int(i)) + " target="), 1);
        }
    }
    EXPECT_EQ(count("loss level=11"), 0);
    stepSeconds(1);
    EXPECT_EQ(count("loss level=11"), 1);
    for (size_t i = 0; i < Item11::kCount; ++i) EXPECT_EQ(piece(i)->getOpacity(), 170) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Game11Loss,
    ::testing::Values(
        // Man 2 takes bag 3 over: 3 against 5 on the left, though both still sit in the boat.
        Loss{"ManTwoWithBagThree_RobsOnTheLeft_FromTheBoat", "25G", {2}, -1},
        // Men 2 and 3 cross: man 1 (8) stays with bags worth 16.
        Loss{"ManOneLeftWithAllBags_RobsOnTheRight", "24G", {0}, 1},
        // Men 1 and 3 cross: man 2 (3) stays with all three bags; the men on the left are safe.
        Loss{"ManTwoLeftBehind_OnlyTheRightSideGrabs", "04G", {2}, 1},
        // The worked answer's first two crossings, then man 2 rows over alone to bag 3 (3 against 5).
        Loss{"ManTwoRowsOverToBagThree_RobsOnTheLeft", "45G5G42G", {2}, -1}),
    [](const ::testing::TestParamInfo<Loss>& info) { return std::string(info.param.name); });

TEST_F(Game11Test, GoWithOnlyBagsAboard_DoesNothing_AndTheFarBankAndAFullBoatRefuseATap) {
    play("press BT_Go\n");   // empty
    EXPECT_EQ(count("go"), 0);
    moves("13");              // two bags aboard
    EXPECT_EQ(piece(1)->getStatus(), 1);
    EXPECT_EQ(piece(3)->getStatus(), 1);
    play("press BT_Go\nwait 1\n");
    EXPECT_EQ(count("go"), 0);
    EXPECT_TRUE(game->canGo());
    EXPECT_EQ(game->getBoat()->getPosition(), Game11::kBoatRight);
    events.clear();
    moves("0");               // the boat is full
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(piece(0)->getStatus(), 2);

    moves("3");               // bag 2 lands; man 1 takes its seat and rows bag 1 over
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), piece(1));
    moves("0");
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), piece(0));
    moves("G");
    EXPECT_EQ(count("go"), 1);
    EXPECT_EQ(game->getBoat()->getStatus(), -1);
    ASSERT_FALSE(game->isFinished());   // 8 against 8 on the left, 8 against 8 on the right
    events.clear();
    moves("2");               // man 2 is across the river
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(piece(2)->getStatus(), 2);
}

TEST_F(Game11Test, Seats_ThirtyEitherSideOfTheMiddle_SixtyBelow_BagsAsMen) {
    moves("01");
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), piece(0));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), piece(1));
    for (size_t i : {0u, 1u}) {
        const float x = Game11::kBoatRight.x + (i ? 30.0f : -30.0f);
        const float y = Game11::kBoatRight.y - 60 + piece(i)->getContentSize().height / 2;
        EXPECT_EQ(piece(i)->getPosition(), ferry::Vec2(x, y));
    }
    moves("0");   // man 1 lands at his own place; bag 1 keeps the second seat, and man 2 takes the first
    EXPECT_EQ(piece(0)->getPosition(), piece(0)->getPosRightOnLand());
    moves("2");
    EXPECT_EQ(game->getBoat()->getItem1OnBoat(), piece(2));
    EXPECT_EQ(game->getBoat()->getItem2OnBoat(), piece(1));
}

TEST_F(Game11Test, ArrivingAllOnTheLeftSide_IsNoWinWhileTwoSitAboard_TheLastToLandWins) {
    setInt("gamelevel", 11);
    const std::string all = workedAnswerMoves();
    const std::string landing = Game11::kAnswerLanding;
    moves(all.substr(0, all.size() - landing.size()));
    for (size_t i = 0; i < Item11::kCount; ++i) EXPECT_LT(piece(i)->getStatus(), 0) << i;
    EXPECT_EQ(count("win "), 0);
    EXPECT_FALSE(game->isFinished());
    moves(landing.substr(0, 1));
    EXPECT_EQ(count("win "), 0);
    play("tap-tag " + std::to_string(Item11::kFirstTag + (landing[1] - '0')) + "\n");
    step(29);
    EXPECT_EQ(count("win "), 0);
    step(1);   // the 0.5 s jump lands
    EXPECT_EQ(count("win level=11 score="), 1);
    EXPECT_EQ(count("attack "), 0);
    EXPECT_TRUE(game->hasWon());
    for (size_t i = 0; i < Item11::kCount; ++i) {
        EXPECT_EQ(piece(i)->getStatus(), -2) << i;
        EXPECT_EQ(piece(i)->getPosition(), piece(i)->getPosLeftOnLand()) << i;
        EXPECT_EQ(piece(i)->getOpacity(), 170) << i;
    }
    EXPECT_EQ(storedInt("gamelevel"), 12);
    EXPECT_GT(storedInt("bestscore_11", 0), 0);
    EXPECT_EQ(BuyGCoins::getInstance()->getAllGCoins(), 11);
}

TEST_F(Game11Test, AfterALoss_NoTapNorGoIsTaken_AndNothingIsWon) {
    setInt("gamelevel", 11);
    moves("25G");
    ASSERT_TRUE(game->isFinished());
    events.clear();
    play("tap-tag 43\nwait 0.7\ntap-tag 41\nwait 0.7\npress BT_Go\nwait 1\n");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("go"), 0);
    game->runEffectWin();
    EXPECT_FALSE(game->hasWon());
    EXPECT_EQ(count("loss level=11"), 1);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(storedInt("gamelevel"), 11);
}

TEST_F(Game11Test, TheSixPlaces_OnScreen_FeetOnTheGrass_BagsInFrontOfTheirMen) {
    for (size_t i = 0; i < Item11::kCount; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        Item11* p = piece(i);
        const ferry::Size size = p->getContentSize();
        ASSERT_GT(size.width, 0) << p->getFileName();
        EXPECT_EQ(p->getTag(), Item11::kFirstTag + int(i));
        EXPECT_EQ(p->getValue(), Game11::kValues[i]);
        EXPECT_EQ(p->getIsHuman(), Game11::isMan(int(i)));
        EXPECT_EQ(p->getBunusHeight(), Game11::isMan(int(i)) ? 0 : 50);
        for (const ferry::Vec2& at : {p->getPosRightOnLand(), p->getPosLeftOnLand()}) {
            EXPECT_GE(at.x - size.width / 2, 0);
            EXPECT_LE(at.x + size.width / 2, 1280);
            EXPECT_NEAR(at.y - size.height / 2, 218, 3) << "the feet on the banks' grass";
        }
        // The money, hidden until a man grabs it (a bag never shows its own), stays on screen wherever he stands.
        ferry::Node* money = p->getChildByTag(Item11::kMoneyTag);
        ASSERT_NE(money, nullptr);
        EXPECT_FALSE(money->isVisible());
        auto* note = dynamic_cast<ferry::Sprite*>(money);
        ASSERT_NE(note, nullptr);
        if (!p->getIsHuman()) continue;
        const float right = p->getPosRightOnLand().x - size.width / 2 + money->getPosition().x + note->getContentSize().width / 2;
        EXPECT_LE(right, 1280);
    }
    // A bag stands half way between its man and the next, in the row in front.
    EXPECT_EQ(piece(1)->getPosRightOnLand(), ferry::Vec2(1050, 270));
    EXPECT_EQ(piece(5)->getPosLeftOnLand(), ferry::Vec2(30, 270));
    EXPECT_EQ(piece(4)->getPosLeftOnLand(), ferry::Vec2(80, 320));
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

TEST(Game11Program, WorkedAnswerTypedAsTaps_Wins_AndPlayAnswer_EndsWithTheReplaysWin) {
    testsupport::ProgramRun typed = testsupport::runProgram("--level 11", "wait 1\n" + movesScript(workedAnswerMoves()));
    ASSERT_EQ(typed.status, 0) << typed.out;
    EXPECT_GE(testsupport::timeOf(typed.out, "win level=11 score="), 0) << typed.out;
    EXPECT_LT(testsupport::timeOf(typed.out, "attack "), 0) << typed.out;

    testsupport::ProgramRun replay = testsupport::runProgram("--play-answer 11");
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_NE(testsupport::lastLine(replay.out).find("replay-win level=11"), std::string::npos) << replay.out;
}

}  // namespace
