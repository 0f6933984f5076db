// The sheep, the tigers and the buffaloes: scripted play through the runner program (the event log shows the
// outcome, who attacked whom and when), and the same script language in-process where a scenario needs the
// animals' state: their places on the banks, the seat holding the very animal that boarded, the attack and the
// victim's end, the win as the last jump lands.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/Common.h"
#include "coins/BuyGCoins.h"
#include "engine/backend/Backend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "puzzles/classic/Game40.h"
#include "tests/support/Moves.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

constexpr double kTapWait = 0.7;
constexpr double kGoWait = Game40::kGuideGoDelay;   // longer than the 2.5 s crossing

// A line of moves as a player types them, each tap followed by 0.7 s: S the sheep, b and B the first and the
// second buffalo, t and T the first and the second tiger (both of a kind share a tag, so the second is
// `tap-tag N 2`); G presses Go and waits 3 s.
const testsupport::Moves kMoves([](char move) -> testsupport::Moves::Move {
    switch (move) {
        case 'G': return {"press BT_Go", kGoWait};
        case 'S': return {"tap-tag 0", kTapWait};
        case 'b': return {"tap-tag 1", kTapWait};
        case 'B': return {"tap-tag 1 2", kTapWait};
        case 't': return {"tap-tag 2", kTapWait};
        case 'T': return {"tap-tag 2 2", kTapWait};
        default: ADD_FAILURE() << "no move " << move; return {"", 0};
    }
});

// The worked answer's forty-three moves: the sheep over and back empty, then the tigers and the buffaloes in
// turns, the sheep coming back twice to keep them even.
const std::string kWinningMoves = "SGSGtGtSGSTGTGbGbtGtSGSTGTBGBGtGtSGSTGTGSGS";
// The same plan with the other tiger and the other buffalo at every turn: another row of taps to the win.
const std::string kOtherWin = "SGSGTGTSGStGtGBGBTGTSGStGtbGbGTGTSGStGtGSGS";

// ---------------------------------------------------------------------------------------------------------------
// Through the program

using testsupport::runProgram;
using testsupport::timeOf;

struct Scenario {
    const char* name;
    std::string moves;            // after the level has opened
    const char* outcome;          // the event that ends it
    const char* attack;           // who attacked whom, or null for a win
    int attacks;                  // how many attack lines
    double outcomeAfterLastMove;  // seconds from the last move's tap or press to the outcome
};

class Game40Program : public ::testing::TestWithParam<Scenario> {};

TEST_P(Game40Program, ScriptedMoves_EndAsThePuzzleSays) {
    const Scenario& s = GetParam();
    const testsupport::MovesRun m = testsupport::runMoves(3, kMoves, s.moves, 2);
    const testsupport::ProgramRun& r = m.run;
    ASSERT_EQ(r.status, 0) << r.out;
    double opened = timeOf(r.out, "scene name=Game40 level=3");
    ASSERT_GE(opened, 0) << r.out;
    EXPECT_LT(opened, 1.0);

    double end = timeOf(r.out, s.outcome);
    ASSERT_GE(end, 0) << r.out;
    EXPECT_NEAR(end - m.lastMove, s.outcomeAfterLastMove, 0.02) << r.out;
    int attacks = 0;
    for (size_t at = r.out.find(" attack "); at != std::string::npos; at = r.out.find(" attack ", at + 1)) ++attacks;
    EXPECT_EQ(attacks, s.attacks) << r.out;
    if (s.attack) {
        EXPECT_GE(timeOf(r.out, s.attack), 0) << r.out;
        EXPECT_NEAR(end - timeOf(r.out, s.attack), 1.0, 0.02) << "the loss shows a second after the attack";
        EXPECT_LT(timeOf(r.out, "win "), 0);
    } else {
        EXPECT_LT(timeOf(r.out, "loss "), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Game40Program,
    ::testing::Values(
        // The last jump lands the sheep beside the other four.
        Scenario{"WorkedAnswerTypedAsTaps_Wins", kWinningMoves, "win level=3 score=", nullptr, 0, 0.5},
        Scenario{"OtherTigerAndBuffaloEachTurn_Wins", kOtherWin, "win level=3 score=", nullptr, 0, 0.5},
        // The boat turns for 0.5 s, then leaves the right bank unguarded; the loss shows 1 s after the attack.
        // A buffalo taken: two tigers to one buffalo, and both tigers attack it before the sheep counts.
        Scenario{"BuffaloTakenFirst_BothTigersAttackTheOther", "bG", "loss level=3", "attack tag=2 target=1", 2,
                 1.5},
        Scenario{"SecondBuffaloTakenFirst_BothTigersAttackTheOther", "BG", "loss level=3", "attack tag=2 target=1",
                 2, 1.5},
        // A tiger taken: one tiger to two buffaloes is even enough, but it is with the sheep.
        Scenario{"TigerTakenFirst_TheOtherAttacksTheSheep", "tG", "loss level=3", "attack tag=2 target=0", 1, 1.5},
        Scenario{"EmptyBoatAtTheStart_ATigerAttacksTheSheep", "G", "loss level=3", "attack tag=2 target=0", 1, 1.5},
        // The left bank is judged the same way once the boat leaves it.
        Scenario{"TigerLandedBesideTheSheep_BoatGoesBackEmpty_ItAttacksTheSheep", "SGSGtGtG", "loss level=3",
                 "attack tag=2 target=0", 1, 1.5},
        Scenario{"BothTigersAndOneBuffaloLeft_BoatGoesBackEmpty_BothAttackIt", "SGSGtGtSGSTGTGbGbG", "loss level=3",
                 "attack tag=2 target=1", 2, 1.5}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// In-process: the same scripts, with the animals at hand

class Game40Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game40>(3);
        ASSERT_NE(game, nullptr);
    }
    void moves(const std::string& line) { play(kMoves.script(line)); }
    Item* piece(size_t i) const { return game->getPiece(i); }

    Game40* game = nullptr;
};

// A picture's opaque points in the layer, as the sprite shows it at `at` (mirrored when `flipped`).
std::set<std::pair<int, int>> opaquePoints(const char* picture, ferry::Vec2 at, bool flipped) {
    std::set<std::pair<int, int>> points;
    ferry::Image image;
    const std::string path = ferry::FileUtils::getInstance()->fullPathForFilename(picture);
    if (!ferry::backend()->decodeImageFile(path, image) || !image.valid()) {
        ADD_FAILURE() << "cannot read " << picture;
        return points;
    }
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            if (image.rgba[(size_t(row) * size_t(image.width) + size_t(x)) * 4 + 3] <= 8) continue;
            const int column = flipped ? image.width - 1 - x : x;
            points.insert({int(at.x - image.width / 2.0f) + column, int(at.y + image.height / 2.0f) - 1 - row});
        }
    return points;
}

TEST_F(Game40Test, FiveAnimals_StandApartOnTheGrassOfEitherBank_OnScreen_AndClearOfTheBoat) {
    const int tags[] = {0, 1, 2, 1, 2};
    const char* pictures[] = {Sheep40::kPicture, Buffalo40::kPicture, Tiger40::kPicture, Buffalo40::kPicture,
                              Tiger40::kPicture};
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left bank" : "right bank");
        std::vector<ferry::Rect> boxes;
        for (size_t i = 0; i < Game40::kCount; ++i) {
            Item* p = piece(i);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getTag(), tags[i]);
            EXPECT_EQ(p->getFileName(), pictures[i]);
            EXPECT_EQ(p->getStatus(), 2);
            const ferry::Vec2 place = left ? p->getPosLeftOnLand() : p->getPosRightOnLand();
            const float height = p->getContentSize().height;
            EXPECT_EQ(place.x, left ? 280 - 60 * float(i) : 1000 + 60 * float(i));
            EXPECT_EQ(place.y - height / 2, Piece40::kFeetY) << "feet on the grass";
            const ferry::Size size = p->getContentSize();
            boxes.emplace_back(place.x - size.width / 2, place.y - size.height / 2, size.width, size.height);
            const ferry::Rect& box = boxes.back();
            EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= 1280 && box.getMinY() >= 0 && box.getMaxY() <= 800);
        }
        // Neighbours only meet in their pictures' 2-unit clear margins.
        for (size_t i = 0; i + 1 < boxes.size(); ++i) {
            const float a = left ? boxes[i + 1].getMaxX() : boxes[i].getMaxX();
            const float b = left ? boxes[i].getMinX() : boxes[i + 1].getMinX();
            EXPECT_LE(a - b, 4) << i << " and " << i + 1 << " overlap";
        }
    }
    EXPECT_EQ(piece(0)->getPosition(), piece(0)->getPosRightOnLand());

    // The sheep stands next to the moored boat's bow: not a point of the two within 2 units of each other.
    Boat40* boat = game->getBoat();
    ASSERT_NE(boat, nullptr);
    std::set<std::pair<int, int>> boatPoints = opaquePoints(Boat::kFrontPicture, boat->getPosition(), true);
    boatPoints.merge(opaquePoints(Boat::kBackPicture, boat->getPosition(), true));
    ASSERT_FALSE(boatPoints.empty());
    int touching = 0;
    for (const auto& [x, y] : opaquePoints(Sheep40::kPicture, piece(0)->getPosition(), false))
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) touching += int(boatPoints.count({x + dx, y + dy}));
    EXPECT_EQ(touching, 0);
    // On the left the boat lies a river's width further left, its whole picture clear of the sheep's.
    EXPECT_LT(piece(0)->getPosLeftOnLand().x + piece(0)->getContentSize().width / 2,
              boat->getPositionX() - Game40::kRiverWidth - boat->getContentSize().width / 2);
}

TEST_F(Game40Test, TigerAboard_TheOtherTigerAndABuffaloAreRefused_AndTheSeatStillHoldsTheFirst) {
    moves("t");
    ASSERT_EQ(game->getBoat()->getItemOnBoat(), piece(2));
    ASSERT_EQ(piece(2)->getStatus(), 1);
    const ferry::Vec2 seat = piece(2)->getPosition();
    EXPECT_EQ(seat, Game40::kBoatRight - ferry::Vec2(0, Game40::kSeatDrop) +
                        ferry::Vec2(0, piece(2)->getContentSize().height / 2));

    events.clear();
    moves("Tb");
    EXPECT_EQ(count("jump "), 0);
    EXPECT_EQ(count("sound "), 0);
    EXPECT_EQ(piece(4)->getStatus(), 2);
    EXPECT_EQ(piece(4)->getPosition(), piece(4)->getPosRightOnLand());
    EXPECT_EQ(piece(1)->getStatus(), 2);
    EXPECT_EQ(game->getBoat()->getItemOnBoat(), piece(2));
    EXPECT_EQ(piece(2)->getPosition(), seat);

    // Its own tap lands it; the freed seat then takes the other tiger.
    moves("t");
    EXPECT_EQ(game->getBoat()->getItemOnBoat(), nullptr);
    EXPECT_EQ(piece(2)->getPosition(), piece(2)->getPosRightOnLand());
    moves("T");
    EXPECT_EQ(game->getBoat()->getItemOnBoat(), piece(4));
    EXPECT_EQ(piece(4)->getStatus(), 1);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game40Test, BuffaloTaken_BoatLeaves_BothTigersPounceOnTheOther_ItVanishes_AndTheyWalkBack) {
    moves("b");
    play("press BT_Go\n");
    step(29);
    EXPECT_FALSE(game->isFinished());
    step(1);   // 0.5 s: turned round, the right bank is left to the tigers
    EXPECT_TRUE(game->isFinished());
    EXPECT_EQ(count("attack tag=2 target=1"), 2);
    EXPECT_EQ(count("attack "), 2);
    EXPECT_EQ(piece(1)->getStatus(), -1);   // the buffalo aboard rides on

    Item* victim = piece(3);
    const ferry::Vec2 victimFeet = victim->getPosRightOnLand() - ferry::Vec2(0, victim->getContentSize().height / 2);
    stepSeconds(0.9);   // both pounces land with their feet on the victim's
    for (size_t i : {2u, 4u})
        EXPECT_EQ(piece(i)->getPosition(), victimFeet + ferry::Vec2(0, piece(i)->getContentSize().height / 2)) << i;
    EXPECT_EQ(piece(0)->getPosition(), piece(0)->getPosRightOnLand());   // the sheep is spared
    EXPECT_EQ(count("loss "), 0);

    stepSeconds(0.1);
    EXPECT_EQ(count("loss level=3"), 1);
    const float boatX = game->getBoat()->getPositionX();
    EXPECT_LT(boatX, Game40::kBoatRight.x);
    EXPECT_GT(boatX, Game40::kBoatRight.x - Game40::kRiverWidth);

    stepSeconds(0.4);   // the victim's puff has played out and shrunk; the tigers are home
    EXPECT_EQ(victim->getScale(), 0);
    EXPECT_EQ(piece(1)->getScale(), 1);
    for (size_t i : {2u, 4u}) EXPECT_EQ(piece(i)->getPosition(), piece(i)->getPosRightOnLand()) << i;
    EXPECT_EQ(game->getBoat()->getPositionX(), boatX);   // stopped mid-river
    for (size_t i = 0; i < Game40::kCount; ++i) EXPECT_EQ(piece(i)->getOpacity(), 255) << i;

    events.clear();
    play("press BT_Go\ntap-tag 0\nwait 1\n");   // nothing moves any more
    EXPECT_EQ(count("jump "), 0);
}

TEST_F(Game40Test, AnimalsAboardCountOnNeitherBank_AndTheFifthLandingWins) {
    // The worked answer up to the last crossing: the sheep arrives aboard at the left bank beside the four.
    store()->setIntegerForKey("gamelevel", 3);
    store()->flush();
    moves(kWinningMoves.substr(0, kWinningMoves.size() - 1));
    EXPECT_EQ(piece(0)->getStatus(), -1);
    for (size_t i = 1; i < Game40::kCount; ++i) EXPECT_EQ(piece(i)->getStatus(), -2) << i;
    EXPECT_FALSE(game->isFinished());
    EXPECT_EQ(count("attack "), 0);

    play("tap-tag 0\n");
    step(29);
    EXPECT_EQ(count("win "), 0);
    step(1);
    EXPECT_EQ(count("win level=3 score="), 1);
    EXPECT_TRUE(game->isFinished());
    for (size_t i = 0; i < Game40::kCount; ++i) {
        EXPECT_EQ(piece(i)->getPosition(), piece(i)->getPosLeftOnLand()) << i;
        EXPECT_EQ(piece(i)->getOpacity(), 255) << i;
    }
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("gamelevel", 1), 4);
    EXPECT_EQ(BuyGCoins::getInstance()->getAllGCoins(), 11) << "a first win from level 3 on pays a coin";
}

}  // namespace
