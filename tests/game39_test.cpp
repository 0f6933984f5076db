// The box slide: the board's rules on their own (where a slide stops, what counts as a match), the worked answer
// played on the shipped map by the board alone, maps the level must refuse, and the level played by swipes as a
// player's finger makes them: the refused swipes, the tie, the stops, a swipe during a slide, a wrong colour on
// a target, and the time-out after which nothing moves or wins.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/text/Label.h"
#include "puzzles/boards/Game39.h"
#include "tests/support/Program.h"
#include "tests/support/PuzzleTest.h"

namespace {

using Status = BoxSlideBoard::Status;

// A board drawn row by row from the top: '#' wall, '.' floor, 'r' and 'b' red and blue boxes, 'a' a box without
// properties. `targets`, if given, is drawn the same way: 'R' and 'B' targets of those colours, 'A' one without
// properties, anything else none.
BoxSlideBoard boardOf(const std::vector<std::string>& rows, const std::vector<std::string>& targets = {}) {
    BoxSlideBoard board(int(rows.front().size()), int(rows.size()));
    auto paint = [](char c) { return c == 'a' || c == 'A' ? BoxPaint{} : BoxPaint::named(c == 'r' || c == 'R' ? "red" : "blue"); };
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x) {
            char c = rows[size_t(y)][size_t(x)];
            if (c == '#') board.setWall({x, y});
            if (c == 'r' || c == 'b' || c == 'a') board.putBox({x, y}, paint(c));
            char t = targets.empty() ? '.' : targets[size_t(y)][size_t(x)];
            if (t == 'R' || t == 'B' || t == 'A') board.putTarget({x, y}, paint(t));
        }
    return board;
}

// ---------------------------------------------------------------------------------------------------------------
// The board alone

struct SlideCase {
    const char* name;
    std::vector<std::string> rows;
    BoxSlide slide;
    BoxTile end;       // where the box comes to rest; `slide.from` when nothing moves
    bool applied;
};

class BoxSlideRules : public ::testing::TestWithParam<SlideCase> {};

TEST_P(BoxSlideRules, Slide_StopsBeforeTheFirstWallOrBox) {
    const SlideCase& c = GetParam();
    BoxSlideBoard board = boardOf(c.rows);
    // A board without targets is won already and takes no slide: one that no box can reach keeps it in play.
    board.putTarget({0, int(c.rows.size()) - 1}, BoxPaint::named("green"));
    const BoxSlideBoard before = board;
    EXPECT_EQ(board.slideEnd(c.slide), c.end);
    EXPECT_EQ(board.apply(c.slide), c.applied);
    if (!c.applied) {
        EXPECT_EQ(board, before) << "a refused slide changes nothing";
        return;
    }
    EXPECT_FALSE(board.hasBox(c.slide.from));
    ASSERT_NE(board.boxAt(c.end), nullptr);
    EXPECT_EQ(*board.boxAt(c.end), *before.boxAt(c.slide.from)) << "the box keeps its colour";
    EXPECT_EQ(board.boxCount(), before.boxCount());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxSlideRules,
    ::testing::Values(
        SlideCase{"RunsToTheWall", {"#######", "#r....#", "#######"}, {{1, 1}, G39_RIGHT}, {5, 1}, true},
        SlideCase{"StopsNextToABox", {"#######", "#r..b.#", "#######"}, {{1, 1}, G39_RIGHT}, {3, 1}, true},
        SlideCase{"DownIsTowardsTheBottomRow", {"###", "#b#", "#.#", "#.#", "###"}, {{1, 1}, G39_DOWN}, {1, 3}, true},
        SlideCase{"UpIsTowardsTheTopRow", {"###", "#.#", "#.#", "#r#", "###"}, {{1, 3}, G39_UP}, {1, 1}, true},
        SlideCase{"BlockedAtOnceByAWall", {"####", "#r.#", "####"}, {{1, 1}, G39_LEFT}, {1, 1}, false},
        SlideCase{"BlockedAtOnceByABox", {"#####", "#rb.#", "#####"}, {{1, 1}, G39_RIGHT}, {1, 1}, false},
        SlideCase{"NoBoxToSlide", {"#####", "#..r#", "#####"}, {{1, 1}, G39_RIGHT}, {1, 1}, false},
        SlideCase{"OffTheBoard", {"#####", "#..r#", "#####"}, {{-1, 1}, G39_RIGHT}, {-1, 1}, false},
        SlideCase{"NoDirection", {"#####", "#r..#", "#####"}, {{1, 1}, G39_IDLE}, {1, 1}, false},
        // A map whose walls leave a gap: the board's edge stops the box all the same.
        SlideCase{"TheEdgeStopsItWithoutAWall", {".r..", "####"}, {{1, 0}, G39_RIGHT}, {3, 0}, true}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

struct JudgeCase {
    const char* name;
    std::vector<std::string> boxes;
    std::vector<std::string> targets;
    bool won;
};

class BoxSlideJudge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(BoxSlideJudge, Won_WhenEveryTargetHoldsAMatchingBox) {
    const JudgeCase& c = GetParam();
    EXPECT_EQ(boardOf(c.boxes, c.targets).isWon(), c.won);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxSlideJudge,
    ::testing::Values(JudgeCase{"ColoursMatch", {"rb."}, {"RB."}, true},
                      JudgeCase{"WrongColourOnATarget", {"br."}, {"RB."}, false},
                      JudgeCase{"ATargetLeftEmpty", {"r.b"}, {"RB."}, false},
                      JudgeCase{"ABoxOffTheTargetsDoesNotMatter", {"rbr"}, {"RB."}, true},
                      JudgeCase{"ATargetWithoutPropertiesTakesAnyBox", {"rb"}, {"AA"}, true},
                      JudgeCase{"ABoxWithoutPropertiesFitsAnyTarget", {"aa"}, {"RB"}, true}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

TEST(BoxSlideRulesWon, AWonBoard_TakesNoMoreSlides) {
    BoxSlideBoard board = boardOf({"#####", "#..r#", "#####"}, {".....", ".R...", "....."});
    ASSERT_TRUE(board.apply({{3, 1}, G39_LEFT}));
    ASSERT_EQ(board.status(), Status::Won);
    EXPECT_FALSE(board.apply({{1, 1}, G39_RIGHT}));
    EXPECT_TRUE(board.hasBox({1, 1}));
}

// ---------------------------------------------------------------------------------------------------------------
// The shipped map, with the board alone

class BoxSlideMap : public testsupport::GameTest {};

TEST_F(BoxSlideMap, WorkedAnswer_EverySlideMovesItsBox_AndOnlyTheLastWins) {
    ferry::TMXTiledMap* map = ferry::TMXTiledMap::create(Game39::kMapFile);
    ASSERT_NE(map, nullptr);
    BoxSlideBoard board;
    std::string why;
    ASSERT_TRUE(BoxSlideBoard::fromMap(*map, board, why)) << why;
    EXPECT_EQ(board.boxCount(), 8);
    EXPECT_EQ(board.targetCount(), 8);
    // The start: red boxes on the left half of the bottom row, blue on the right, each on the other's target.
    for (int x : {1, 2, 3, 4, 6, 7, 8, 9}) {
        ASSERT_NE(board.boxAt({x, 5}), nullptr) << x;
        ASSERT_NE(board.targetAt({x, 5}), nullptr) << x;
        EXPECT_EQ(board.boxAt({x, 5})->colour, x < 5 ? "red" : "blue");
        EXPECT_EQ(board.targetAt({x, 5})->colour, x < 5 ? "blue" : "red");
    }
    for (size_t i = 0; i < Game39::kWorkedAnswer.size(); ++i) {
        const BoxSlide& slide = Game39::kWorkedAnswer[i];
        SCOPED_TRACE("slide " + std::to_string(i + 1) + " from " + slide.from.name());
        ASSERT_TRUE(board.hasBox(slide.from));
        ASSERT_NE(board.slideEnd(slide), slide.from);
        ASSERT_TRUE(board.apply(slide));
        EXPECT_EQ(board.isWon(), i + 1 == Game39::kWorkedAnswer.size());
    }
    // The colours have swapped sides.
    for (int x : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(board.boxAt({x, 5})->colour, x < 5 ? "blue" : "red") << x;
}

TEST_F(BoxSlideMap, WallsEncloseThePlayArea) {
    ferry::TMXTiledMap* map = ferry::TMXTiledMap::create(Game39::kMapFile);
    ASSERT_NE(map, nullptr);
    BoxSlideBoard board;
    std::string why;
    ASSERT_TRUE(BoxSlideBoard::fromMap(*map, board, why)) << why;
    for (int x = 0; x < board.width(); ++x) EXPECT_TRUE(board.isWall({x, 0}) && board.isWall({x, board.height() - 1}));
    for (int y = 0; y < board.height(); ++y) EXPECT_TRUE(board.isWall({0, y}) && board.isWall({board.width() - 1, y}));
}

// ---------------------------------------------------------------------------------------------------------------
// Maps the level refuses: one log line, and no level rather than a crash

std::string g_brokenMap;   // the file the next BrokenMapGame39 reads

class BrokenMapGame39 : public Game39 {
public:
    GAMESCR_CREATE_FUNC(BrokenMapGame39)

protected:
    std::string mapFile() const override { return g_brokenMap; }
};

struct BrokenMap {
    const char* name;
    std::string from, to;   // the edit made to the shipped map's text
    const char* reason;     // what the log line says
};

class Game39BrokenMap : public testsupport::PuzzleTest, public ::testing::WithParamInterface<BrokenMap> {};

TEST_P(Game39BrokenMap, TheLevelStaysClosed_WithOneLineSayingWhy) {
    const BrokenMap& c = GetParam();
    std::string text = ferry::FileUtils::getInstance()->getStringFromFile(Game39::kMapFile);
    ASSERT_FALSE(text.empty());
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    g_brokenMap = dir.path() + "/broken.tmx";
    std::ofstream(g_brokenMap) << text;

    ::testing::internal::CaptureStderr();
    BrokenMapGame39* game = open<BrokenMapGame39>(31);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game, nullptr);
    EXPECT_NE(err.find("box slide: the map"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(err.find("box slide:"), err.rfind("box slide:")) << "one line\n" << err;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Game39BrokenMap,
    ::testing::Values(BrokenMap{"NotAMap", "<map ", "<nomap ", "cannot be read"},
                      BrokenMap{"NoSelectLayer", "name=\"select\"", "name=\"glow\"", "no \"select\" layer"},
                      BrokenMap{"NoSelectionTile", "7,0,0,0,0,0,0,", "0,0,0,0,0,0,0,", "no selection tile"},
                      BrokenMap{"NoBoxLayer", "name=\"box\"", "name=\"crates\"", "no \"box\" layer"},
                      BrokenMap{"NoWallLayer", "name=\"wall\"", "name=\"walls\"", "no \"wall\" layer"},
                      BrokenMap{"NoDestinationLayer", "name=\"destination\"", "name=\"goal\"", "no \"destination\" layer"},
                      // Eleven tiles across claimed as a hundred: the layers no longer fit and come out empty, and
                      // the map would run off the screen.
                      BrokenMap{"TooLargeForTheScreen", "width=\"11\" height=\"7\" tilewidth", "width=\"100\" height=\"7\" tilewidth",
                                "does not fit the screen"}),
    [](const ::testing::TestParamInfo<BrokenMap>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Played by swipes

class Game39Test : public testsupport::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        game = open<Game39>(31);
        ASSERT_NE(game, nullptr);
    }
    // A swipe from the centre of one tile to the centre of another, then time for the slide to end.
    std::string swipe(BoxTile from, BoxTile to, double seconds = 0.2) const {
        ferry::Vec2 a = game->screenPointOfTile(from.x, from.y), b = game->screenPointOfTile(to.x, to.y);
        char line[128];
        std::snprintf(line, sizeof line, "swipe %.1f %.1f %.1f %.1f %.4f\n", a.x, a.y, b.x, b.y, seconds);
        return line;
    }
    std::string slide(BoxTile from, Game39_Direction direction) const {
        return swipe(from, from.step(direction)) + "wait 0.2\n";
    }
    std::string workedAnswerAsSwipes() const {
        std::string script;
        for (const BoxSlide& s : Game39::kWorkedAnswer) script += slide(s.from, s.direction);
        return script;
    }
    // The box layer and the board agree on every tile.
    void expectLayerMatchesBoard() const {
        const BoxSlideBoard& board = game->board();
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                EXPECT_EQ(game->boxLayer()->getTileGIDAt(ferry::Vec2(float(x), float(y))) != 0, board.hasBox({x, y}))
                    << x << "," << y;
    }

    Game39* game = nullptr;
};

TEST_F(Game39Test, Start_CountsDownFrom180_WithNoGoAndTheMarkerHidden) {
    EXPECT_EQ(game->timeLeft(), 180);
    ASSERT_NE(game->timeLabel(), nullptr);
    EXPECT_EQ(game->timeLabel()->getString(), "180");
    ASSERT_NE(game->selectMarker(), nullptr);
    EXPECT_FALSE(game->selectMarker()->isVisible());
    EXPECT_EQ(game->direction(), G39_IDLE);
    EXPECT_EQ(game->board().status(), Status::Playing);
    play("wait 1.05\n");
    EXPECT_EQ(game->timeLabel()->getString(), "179");
}

TEST_F(Game39Test, TouchOnABox_ShowsTheGlowUnderIt_AndTheSwipeSlidesItAlongTheLongerLeg) {
    play("down " + [&] {
        ferry::Vec2 p = game->screenPointOfTile(2, 5);
        return std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }());
    ASSERT_TRUE(game->selectMarker()->isVisible());
    EXPECT_EQ(game->selectMarker()->getPosition(), game->boxLayer()->getPositionAt(ferry::Vec2(2, 5)));
    // Up three tiles and right one: up.
    ferry::Vec2 end = game->screenPointOfTile(3, 2);
    play("up " + std::to_string(end.x) + " " + std::to_string(end.y) + "\nwait 0.2\n");
    EXPECT_FALSE(game->selectMarker()->isVisible());
    EXPECT_EQ(count("move from=2,5 to=2,1 dir=up"), 1);
    EXPECT_TRUE(game->board().hasBox({2, 1}));
    expectLayerMatchesBoard();
}

TEST_F(Game39Test, RefusedSwipes_MoveNothing) {
    const BoxSlideBoard start = game->board();
    // From an empty floor tile, from a wall, and off the map.
    play(swipe({5, 1}, {6, 1}) + swipe({0, 0}, {0, 1}) + "swipe 100 400 100 300\nwait 0.2\n");
    // Ending on the tile it began on, however far the finger wandered inside it.
    ferry::Vec2 p = game->screenPointOfTile(2, 5);
    play("swipe " + std::to_string(p.x - 30) + " " + std::to_string(p.y) + " " + std::to_string(p.x + 30) + " " +
         std::to_string(p.y + 30) + "\nwait 0.2\n");
    // Into the wall at once: the box stays (the swipe still sounds).
    play(slide({4, 5}, G39_RIGHT));
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(game->board(), start);
    EXPECT_FALSE(game->selectMarker()->isVisible());
    expectLayerMatchesBoard();
}

TEST_F(Game39Test, EqualLegs_GoVertical) {
    // One tile right and one up from the bottom row: up, not right.
    play(swipe({2, 5}, {3, 4}) + "wait 0.2\n");
    EXPECT_EQ(count("move from=2,5 to=2,1 dir=up"), 1);
    // And one left and one down from the top row: down.
    play(swipe({2, 1}, {1, 2}) + "wait 0.2\n");
    EXPECT_EQ(count("move from=2,1 to=2,5 dir=down"), 1);
}

TEST_F(Game39Test, ABox_StopsNextToAnother_AndNeverPassesAWall) {
    play(slide({2, 5}, G39_UP) + slide({3, 5}, G39_LEFT));
    // The red box from x 3 stops beside the one at x 1, on the tile the first one left.
    EXPECT_EQ(count("move from=3,5 to=2,5 dir=left"), 1);
    // Along the top row and down the right column, it stops on the wall's near side, above the blue box.
    play(slide({2, 1}, G39_RIGHT) + slide({8, 1}, G39_DOWN));
    EXPECT_EQ(count("move from=2,1 to=8,1 dir=right"), 1);
    EXPECT_EQ(count("move from=8,1 to=8,4 dir=down"), 1);
    EXPECT_TRUE(game->board().hasBox({8, 5}));
    EXPECT_EQ(game->board().boxCount(), 8);
    expectLayerMatchesBoard();
}

TEST_F(Game39Test, TheSlide_RunsATileAFrame_AndSwipesDuringItAreIgnored) {
    // Two one-frame swipes back to back: the second begins while the first box is still on its way up.
    play(swipe({2, 5}, {2, 4}, 1.0 / 60) + swipe({3, 5}, {2, 5}, 1.0 / 60));
    EXPECT_NE(game->direction(), G39_IDLE) << "four tiles take four frames";
    EXPECT_FALSE(game->selectMarker()->isVisible());
    play("wait 0.2\n");
    EXPECT_EQ(game->direction(), G39_IDLE);
    EXPECT_EQ(count("move "), 1);
    EXPECT_TRUE(game->board().hasBox({3, 5}));
    expectLayerMatchesBoard();
}

TEST_F(Game39Test, AWrongColourOnATarget_DoesNotWin) {
    // Every target holds a box at the start, each of the wrong colour; a box sent away and back changes nothing.
    play(slide({2, 5}, G39_UP) + slide({2, 1}, G39_DOWN) + "wait 1\n");
    EXPECT_EQ(count("move "), 2);
    EXPECT_EQ(game->board().status(), Status::Playing);
    EXPECT_EQ(count("win "), 0);
    EXPECT_FALSE(game->isFinished());
}

TEST_F(Game39Test, WorkedAnswerAsSwipes_Wins_AfterTheLastSlide) {
    play(workedAnswerAsSwipes());
    EXPECT_EQ(count("move "), 74);
    EXPECT_EQ(count("win "), 0) << "a quarter of a second after the slide stops";
    play("wait 0.1\n");
    EXPECT_TRUE(game->board().isWon());
    EXPECT_EQ(count("win level=31"), 1);
    expectLayerMatchesBoard();
    // Nothing moves once it is won.
    play(slide({1, 5}, G39_UP));
    EXPECT_EQ(count("move "), 74);
}

TEST_F(Game39Test, AfterTheTimeOut_NoSwipeMovesABox_AndNoWinFollows) {
    setInt("gamelevel", 31);
    play("wait 179.5\n");
    EXPECT_EQ(count("loss "), 0);
    play("wait 0.6\n");
    EXPECT_EQ(count("loss level=31"), 1);
    EXPECT_EQ(game->timeLabel()->getString(), "0");
    // The whole answer, swiped after the loss, moves nothing and wins nothing.
    const BoxSlideBoard lost = game->board();
    play(workedAnswerAsSwipes() + "wait 1\n");
    EXPECT_EQ(count("move "), 0);
    EXPECT_EQ(count("win "), 0);
    EXPECT_EQ(game->board(), lost);
    EXPECT_EQ(storedInt("gamelevel"), 31);
}

// ---------------------------------------------------------------------------------------------------------------
// Through the program

TEST(Game39Program, PlayAnswer_EndsWithTheReplaysWin_AfterThe74thSlide) {
    testsupport::ProgramRun r = testsupport::runProgram("--play-answer 31");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(testsupport::lastLine(r.out).find("replay-win level=31"), std::string::npos) << r.out;
    size_t moves = 0;
    for (size_t at = r.out.find(" move from="); at != std::string::npos; at = r.out.find(" move from=", at + 1)) ++moves;
    EXPECT_EQ(moves, 74u);
    EXPECT_GT(testsupport::timeOf(r.out, "replay-win level=31"), testsupport::timeOf(r.out, "move from=6,3 to=6,5"));
}

}  // namespace
