// The main menu and its level grid: pages and locks from "gamelevel", the page it opens on, what a tile press
// does, the exit paths (button, Back key), the daily gift, and the ranking button with its hint.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "services/Common.h"
#include "app/MainMenu.h"
#include "engine/backend/Backend.h"
#include "engine/input/EventDispatcher.h"
#include "services/ScreenManager.h"
#include "app/SelectChapter.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/runner/Runner.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "framework/GameScr.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "tests/support/GameTest.h"
#include "tests/support/Program.h"
#include "tests/support/TestPuzzle.h"

namespace {

using ferry::Director;
using ferry::UserDefault;
using ferry::ui::Button;
using ferry::ui::Helper;

// Each test stores the player's progress, builds a menu on the fixture's scene, then finds widgets
// by name in the scene on stage instead of keeping pointers into the menu. Input goes in through
// the event dispatcher or `press`, and time moves in frames of a sixtieth of a second. Results are
// read back from the widgets, the counted events and the scripted host's calls. Progress, host
// answers and social hooks have to be set before `openMenu`, because the menu is built there.
class MenuTest : public testsupport::GameTest {
protected:
    // The social hooks are static, so they outlive a test. Some capture a test's local counter by
    // reference, which would dangle if a later menu called them.
    void TearDown() override {
        MainMenu::setSocial({});
        GameTest::TearDown();
    }

    // The setting goes in before `create`, so the menu is built from this progress. The one frame
    // stepped here counts in later timing: `step(58)` after it makes 59 frames.
    MainMenu* openMenu(int gamelevel) {
        store()->setIntegerForKey("gamelevel", gamelevel);
        MainMenu* menu = MainMenu::create();
        scene->addChild(menu);
        step();
        return menu;
    }
    // Of the scene on stage: after a level's Back that is a new menu scene.
    static ferry::Scene* running() { return Director::getInstance()->getRunningScene(); }
    // Null when the scene on stage has no such widget, as in a level, because the cast passes a
    // null lookup through.
    static ferry::ui::PageView* pages() {
        return dynamic_cast<ferry::ui::PageView*>(Helper::seekWidgetByName(running(), SelectChapter::kPageViewName));
    }
    // Null for a level without a tile, which the page test uses to prove that the grid ends where
    // it should.
    static Button* tile(int level) {
        return dynamic_cast<Button*>(Helper::seekWidgetByName(running(), SelectChapter::tileName(level)));
    }
};

// --- The grid ---

// The pages are not found only by dragging: a dot per page marks the one shown, and the arrows beside the tiles
// turn to the neighbouring pages (and hide at the ends), as a drag does.
TEST_F(MenuTest, Grid_PageDotsAndArrows_FollowThePageShown) {
    // Six tiles make a page, so level 20 lies on zero-based page (20 - 1) / 6 = 3.
    openMenu(20);   // four pages, opened on the last
    auto* grid = dynamic_cast<SelectChapter*>(pages()->getParent());
    ASSERT_NE(grid, nullptr);
    // Gives the zero-based index of the lit dot, or -1 when none is lit. It captures `grid` by
    // reference and reads the dots afresh on each call.
    auto marked = [&] {
        int on = -1;
        for (size_t i = 0; i < grid->getPageDots().size(); ++i)
            if (grid->getPageDots()[i]->getTexture()->getKey() == "selectChapter/page_dot_on.png") on = int(i);
        return on;
    };
    ASSERT_EQ(grid->getPageDots().size(), 4u);
    EXPECT_EQ(marked(), 3);
    EXPECT_TRUE(grid->getPreviousArrow()->isVisible());
    EXPECT_FALSE(grid->getNextArrow()->isVisible());

    press(grid->getPreviousArrow());
    stepSeconds(0.5);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 2);
    EXPECT_EQ(marked(), 2);
    EXPECT_TRUE(grid->getNextArrow()->isVisible());
    // From page 2 the calls ask for 1, 0 and then nothing. No frame passes between them, so each
    // turn has to count from the page the last one asked for, not from where the view has scrolled
    // to.
    for (int i = 0; i < 3; ++i) grid->turnPage(-1);   // one past the first page does nothing
    stepSeconds(0.5);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);
    EXPECT_EQ(marked(), 0);
    EXPECT_FALSE(grid->getPreviousArrow()->isVisible());

    // This bypasses `turnPage`, so the dots have to follow the page view itself and not just the
    // arrows.
    pages()->setCurrentPageIndex(1);   // as a drag leaves it
    step();
    EXPECT_EQ(marked(), 1);

    // The mouse wheel turns the pages too: down to the next, up to the previous.
    auto* keys = Director::getInstance()->getEventDispatcher();
    // The wheel arrives as a key, pressed and released through the same dispatcher as the
    // keyboard. Down takes page 1 to 2, and up brings it back.
    keys->keyPressed(ferry::keys::kWheelDown);
    keys->keyReleased(ferry::keys::kWheelDown);
    stepSeconds(0.5);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 2);
    keys->keyPressed(ferry::keys::kWheelUp);
    keys->keyReleased(ferry::keys::kWheelUp);
    stepSeconds(0.5);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 1);
    EXPECT_EQ(marked(), 1);

    // The old menu has to go first: `pages()` searches the whole scene by name and could find the
    // earlier grid. `grid` is stale from here until it is looked up again.
    scene->removeAllChildren();
    openMenu(3);   // a single page: no dots, no arrows
    grid = dynamic_cast<SelectChapter*>(pages()->getParent());
    EXPECT_TRUE(grid->getPageDots().empty());
    EXPECT_FALSE(grid->getPreviousArrow()->isVisible());
    EXPECT_FALSE(grid->getNextArrow()->isVisible());
}

// The page count is the number of sixes needed to reach the highest unlocked level: 7 needs two
// pages and 39 needs seven. A value below 1 acts as 1. A huge one stops at seven pages with all 42
// tiles bright, while 39 leaves tiles 40 to 42 dimmed.
TEST_F(MenuTest, Grid_PagesAndLocksFollowGamelevel) {
    struct Case {
        int gamelevel;
        int pages;
        int highestBright;   // every tile up to it is bright, every one after it dimmed
        int shownPage;
    };
    // The last two: values a damaged settings file could hold.
    for (Case c : {Case{1, 1, 1, 0}, Case{7, 2, 7, 1}, Case{39, 7, 39, 6}, Case{-4, 1, 1, 0}, Case{100000, 7, 42, 6}}) {
        SCOPED_TRACE(c.gamelevel);
        scene->removeAllChildren();
        openMenu(c.gamelevel);
        ASSERT_NE(pages(), nullptr);
        EXPECT_EQ(pages()->getPageCount(), c.pages);
        EXPECT_EQ(pages()->getCurrentPageIndex(), c.shownPage);
        for (int level = 1; level <= 6 * c.pages; ++level) {
            Button* t = tile(level);
            ASSERT_NE(t, nullptr) << level;
            EXPECT_EQ(t->getTag(), level);
            // Levels count from 1 and pages from 0: level 6 gives 5 / 6 = 0, the first page, and
            // level 7 gives 6 / 6 = 1, the second.
            EXPECT_EQ(t->getParent(), pages()->getPage((level - 1) / 6)) << level;
            bool bright = level <= c.highestBright;
            EXPECT_EQ(t->isBright(), bright) << level;
            EXPECT_EQ(t->getShownFile(),
                      bright ? ScreenManager::getInstance()->getPathIMGChapter(level) : "selectChapter/framex.png")
                << level;
        }
        // The number just past the last page has no tile, for example 13 when there are two pages.
        EXPECT_EQ(tile(6 * c.pages + 1), nullptr);
    }
}

TEST_F(MenuTest, Grid_TilesSitInTwoRowsOfThreeWithTheirLabelAndFrame) {
    openMenu(1);
    // Tiles fill row by row from the left. Y grows upward, so levels 1 to 3 are in the upper row
    // at 520 and 4 to 6 in the lower at 200.
    const std::array<ferry::Vec2, 6> slots{{{290, 520}, {640, 520}, {990, 520}, {290, 200}, {640, 200}, {990, 200}}};
    for (int level = 1; level <= 6; ++level) {
        Button* t = tile(level);
        // The tile's own anchor point in world space, so the check also covers where the page and
        // the grid are placed.
        ferry::Vec2 centre = t->convertToWorldSpaceAR(ferry::Vec2());
        EXPECT_FLOAT_EQ(centre.x, slots[size_t(level - 1)].x) << level;
        EXPECT_FLOAT_EQ(centre.y, slots[size_t(level - 1)].y) << level;
        ferry::Label* label = nullptr;
        for (ferry::Node* child : t->getChildren())
            if (auto* l = dynamic_cast<ferry::Label*>(child)) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Logic " + std::to_string(level));
        bool framed = std::any_of(t->getChildren().begin(), t->getChildren().end(), [](ferry::Node* n) {
            auto* image = dynamic_cast<ferry::ui::ImageView*>(n);
            return image && image->getTextureFile() == "selectChapter/frame.png";
        });
        EXPECT_TRUE(framed);
    }
}

TEST_F(MenuTest, Grid_OpensOnThePageOfTheLevelLastPlayed) {
    // Set before the menu is built. Level 14 gives page (14 - 1) / 6 = 2, whereas progress of 20
    // alone would open page 3, so the two sources can be told apart.
    GameScr::m_stt = 14;
    openMenu(20);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 2);   // levels 13 to 18
}

TEST_F(MenuTest, Tile_PressGrowsItAndADragCancelsThePress) {
    openMenu(1);
    Button* t = tile(1);
    auto* ed = Director::getInstance()->getEventDispatcher();
    // The centre of tile 1, from the slot table above.
    ed->touchBegan(0, {290, 520});
    EXPECT_FLOAT_EQ(t->getScale(), 1.1f);
    ed->touchMoved(0, {150, 520});   // a page drag
    EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
    ed->touchEnded(0, {150, 520});
    // Half a second of frames, so that a sound or a scene change that came late would show as
    // well.
    step(30);
    EXPECT_EQ(count("sound"), 0);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST_F(MenuTest, LockedTile_HearsThePressButOpensNothingAndIsSilent) {
    openMenu(1);
    Button* locked = tile(2);
    auto* ed = Director::getInstance()->getEventDispatcher();
    ed->touchBegan(0, {640, 520});
    EXPECT_FLOAT_EQ(locked->getScale(), 1.1f);   // the press reached the dimmed tile
    ed->touchEnded(0, {640, 520});
    EXPECT_FLOAT_EQ(locked->getScale(), 1.0f);

    // The second press goes by tile name, and a full second follows to rule out a delayed
    // reaction.
    press(SelectChapter::tileName(2));
    step(60);
    EXPECT_EQ(count("sound"), 0);
    EXPECT_EQ(host()->count(HostMethod::moreGame), 0);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
}

TEST_F(MenuTest, UnlockedTile_ClicksAndOpensItsLevel) {
    // The table is indexed by the level number itself, so row 3 is level 3. It is the one row
    // given a factory here.
    std::array<LevelEntry, kLevelCount> rows;
    rows[3].factory = sceneOf<testsupport::TestPuzzle>;
    ScreenManager::getInstance()->setLevelTableForTests(rows);
    openMenu(3);
    press(SelectChapter::tileName(3));
    EXPECT_EQ(count("sound id=0"), 1);
    // The level number is recorded during the press itself, while the scene change is looked for
    // after one more frame.
    EXPECT_EQ(GameScr::m_stt, 3);
    step();
    EXPECT_TRUE(Director::getInstance()->isInTransition());
}

TEST_F(MenuTest, Level39_OpensTheMoreGamesPage) {
    openMenu(39);
    press(SelectChapter::tileName(39));
    step();
    EXPECT_EQ(count("sound id=0"), 1);
    EXPECT_EQ(host()->count(HostMethod::moreGame), 1);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // No level was recorded as played, so this tile does not go through the ordinary opening of a
    // level.
    EXPECT_EQ(GameScr::m_stt, 0);
}

// --- Coming back from a level ---

class MenuFlowTest : public MenuTest {
protected:
    // Every row builds the same test puzzle, so whichever level a test moves to, `puzzle()` can
    // find it and ask for its number.
    void SetUp() override {
        MenuTest::SetUp();
        for (LevelEntry& row : rows) row.factory = sceneOf<testsupport::TestPuzzle>;
        ScreenManager::getInstance()->setLevelTableForTests(rows);
    }
    // The level has to be the first child of the running scene. An empty scene or another kind of
    // child gives null, which the tests assert against before using the result.
    testsupport::TestPuzzle* puzzle() const {
        ferry::Scene* running = Director::getInstance()->getRunningScene();
        return running->getChildrenCount() ? dynamic_cast<testsupport::TestPuzzle*>(running->getChildren()[0]) : nullptr;
    }
    // Looks at the scene on stage because Back builds a new one, and the fixture's `scene` no
    // longer shows the menu by then.
    MainMenu* menuOnStage() const {
        ferry::Scene* running = Director::getInstance()->getRunningScene();
        return running->getChildrenCount() ? dynamic_cast<MainMenu*>(running->getChildren()[0]) : nullptr;
    }
    std::array<LevelEntry, kLevelCount> rows;
};

TEST_F(MenuFlowTest, BackFromLevel14_OpensPageThree) {
    // The level is opened directly, without a menu, so this value is first shown by the menu that
    // Back builds. Its page 3 would hold level 20, but page 2, with levels 13 to 18, is expected.
    store()->setIntegerForKey("gamelevel", 20);
    ScreenManager::getInstance()->switchScreen(14, false);
    stepSeconds(1);
    ASSERT_NE(puzzle(), nullptr);
    press("BT_Back");
    stepSeconds(1);
    ASSERT_NE(menuOnStage(), nullptr);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 2);
    EXPECT_TRUE(tile(14)->isBright());
}

// A new player's first steps, with the framework's test level standing in for every level.
TEST_F(MenuFlowTest, NewPlayer_WinsLevel1_Next_Back_FindsLevel2Unlocked) {
    openMenu(1);
    EXPECT_FALSE(tile(2)->isBright());
    press(SelectChapter::tileName(1));
    stepSeconds(1);
    ASSERT_NE(puzzle(), nullptr);
    EXPECT_EQ(puzzle()->getLevel(), 1);
    puzzle()->winNow();
    stepSeconds(1);
    press("BT_Next");
    stepSeconds(1);
    ASSERT_NE(puzzle(), nullptr);
    EXPECT_EQ(puzzle()->getLevel(), 2);
    press("BT_Back");
    stepSeconds(1);
    ASSERT_NE(menuOnStage(), nullptr);
    EXPECT_TRUE(tile(2)->isBright());
    // Level 2 was opened but not won, so the single win unlocks one level and no more.
    EXPECT_FALSE(tile(3)->isBright());
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);
    // One menu from `openMenu` and one from Back.
    EXPECT_EQ(count("scene name=MainMenu"), 2);
}

// --- Leaving the game, the background and the sound switch ---

TEST_F(MenuTest, BackKey_QuitsUnlessTheRankingPanelIsOpen) {
    for (bool panelOpen : {true, false}) {
        SCOPED_TRACE(panelOpen);
        // Each round needs a director that is not already ending and a scene without the other
        // round's panel. `scene` is replaced as well, since `openMenu` adds the menu to it.
        Director::reset();
        scene = ferry::Scene::create();
        Director::getInstance()->runWithScene(scene);
        openMenu(1);
        // An empty node under the panel's name is enough: its presence alone has to hold back the
        // quit.
        if (panelOpen) scene->addChild(ferry::Node::create(), 1000, MainMenu::kRankPanelName);
        auto* ed = Director::getInstance()->getEventDispatcher();
        ed->keyPressed(ferry::EventListenerKeyboard::kKeyBack);
        ed->keyReleased(ferry::EventListenerKeyboard::kKeyBack);
        EXPECT_EQ(Director::getInstance()->isEnding(), !panelOpen);
    }
}

TEST_F(MenuTest, ExitButton_QuitsOnRelease) {
    openMenu(1);
    auto* ed = Director::getInstance()->getEventDispatcher();
    // A point on the exit button. Touching down must not quit yet; the release does.
    ed->touchBegan(0, {80, 60});
    EXPECT_FALSE(Director::getInstance()->isEnding());
    ed->touchEnded(0, {80, 60});
    EXPECT_TRUE(Director::getInstance()->isEnding());
}

TEST_F(MenuTest, Opening_HidesTheBanksAndAppliesTheSoundSwitch) {
    // Despite the key's name, true means the sound is off, as the next check shows.
    store()->setBoolForKey("SOUND_ON_OFF", true);
    openMenu(1);
    EXPECT_TRUE(Sound::getInstance()->getSoundOff());
    ferry::ui::Widget* water = Helper::seekWidgetByName(scene, "background");
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->isVisible());
    for (const char* bank : {"bosong_trai", "bosong_phai"}) {
        ferry::ui::Widget* w = Helper::seekWidgetByName(scene, bank);
        // The banks have to exist and be hidden; a missing widget would not count as hidden.
        ASSERT_NE(w, nullptr) << bank;
        EXPECT_FALSE(w->isVisible()) << bank;
    }
    EXPECT_EQ(count("scene name=MainMenu"), 1);
}

TEST_F(MenuTest, DailyGift_IsAskedForOneSecondAfterOpening) {
    host()->answers.giftDue = true;
    openMenu(1);
    step(58);   // 59 frames, 0.983 s, on stage
    EXPECT_EQ(host()->count(HostMethod::isReceiverGiftDaySuccess), 0);
    // The sixtieth frame brings the time on stage to one second.
    step();
    EXPECT_EQ(host()->count(HostMethod::isReceiverGiftDaySuccess), 1);
    EXPECT_EQ(count("dialog name=UIGifDay"), 1);
}

// --- The ranking button ---

TEST_F(MenuTest, RankButton_OnlyWhenTheHostHasTheSocialPlugin) {
    // The host's `facebook` answer is left unset here. The lookup passes over hidden nodes, so
    // null means absent or not visible.
    openMenu(1);
    EXPECT_EQ(ferry::findVisibleNodeByName(scene, "rank_button1"), nullptr);
    EXPECT_EQ(ferry::findVisibleNodeByName(scene, MainMenu::kRankHintName), nullptr);
}

// The hint disappears in one of the four combinations only: logged in, with the first-open flag
// already false. When logged out, the flag makes no difference to the text.
TEST_F(MenuTest, RankHint_ShownUntilALoggedInPlayerHasOpenedTheRanking) {
    struct Case {
        bool logged;
        bool firstOpen;
        const char* text;   // null: no hint
    };
    for (Case c : {Case{false, true, "Login_view_Rank"}, Case{false, false, "Login_view_Rank"},
                   Case{true, true, "Click_view_Rank"}, Case{true, false, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.logged) + std::to_string(c.firstOpen));
        scene->removeAllChildren();
        host()->answers.facebook = true;
        // The login state is captured by value because the static hook outlives this statement and
        // is called while the menu is built and running.
        MainMenu::setSocial({[logged = c.logged] { return logged; }, nullptr});
        store()->setBoolForKey(MainMenu::kFirstOpenRankKey, c.firstOpen);
        MainMenu* menu = openMenu(1);
        EXPECT_NE(ferry::findVisibleNodeByName(scene, "rank_button1"), nullptr);
        ferry::Sprite* hint = menu->getRankHint();
        ASSERT_EQ(hint != nullptr, c.text != nullptr);
        if (!hint) continue;
        ferry::Node* label = Helper::seekNodeByName(hint, "tut2")->getChildren().at(0);
        EXPECT_EQ(dynamic_cast<ferry::Label*>(label)->getString(), Common::getInstance()->getStringforKey(c.text));
        // Without this, a key missing from the texts could pass the comparison above as two empty
        // strings.
        EXPECT_FALSE(Common::getInstance()->getStringforKey(c.text).empty());
    }
}

TEST_F(MenuTest, RankHint_BobsUnderTheButtonAndGoesAfterTenSecondsOrATap) {
    host()->answers.facebook = true;
    MainMenu* menu = openMenu(1);
    ferry::Sprite* hint = menu->getRankHint();
    ASSERT_NE(hint, nullptr);
    ferry::Node* button = ferry::findVisibleNodeByName(scene, "rank_button1");
    // The height the hint jumps from, worked out from the button so that the test follows the
    // button's placement.
    float rest = button->getPositionY() - button->getContentSize().height / 3.5f;
    EXPECT_FLOAT_EQ(hint->getPositionX(), button->getPositionX());
    step(22);   // half a jump: at its top
    EXPECT_NEAR(hint->getPositionY(), rest + 20, 0.1f);
    // 23 frames have passed, one in `openMenu` and 22 here. These 576 make 599, or 9.983 s, and
    // the next frame completes ten seconds.
    step(600 - 23 - 1);
    EXPECT_TRUE(hint->isVisible());
    step();
    EXPECT_FALSE(hint->isVisible());

    scene->removeAllChildren();
    hint = openMenu(1)->getRankHint();
    step();
    // Only two frames have passed, so the tap and not the timer hides the hint. It is hidden
    // rather than removed, since the pointer is read afterwards.
    press("tut2");
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(MenuTest, RankButton_OfflineShowsTheAlertAndChangesNothing) {
    host()->answers.facebook = true;
    host()->answers.online = false;
    int flows = 0;
    MainMenu::setSocial({nullptr, [&] { ++flows; }});
    openMenu(1);
    press("rank_button1");
    EXPECT_EQ(host()->count(HostMethod::showNetworkOfflineAlertDialogJNI), 1);
    EXPECT_EQ(flows, 0);
    // Reads the saved settings again, so the check covers what was stored and not just the values
    // in memory.
    store()->reload();
    EXPECT_FALSE(store()->hasKey(MainMenu::kFirstOpenRankKey));
}

TEST_F(MenuTest, RankButton_OnlinePausesTheSceneStartsTheFlowAndRemembersThePress) {
    host()->answers.facebook = true;
    host()->answers.online = true;
    int flows = 0;
    MainMenu::setSocial({nullptr, [&] { ++flows; }});
    openMenu(1);
    press("rank_button1");
    EXPECT_EQ(flows, 1);
    store()->reload();   // what a later run reads
    // The default is true, so false can only come from a value the press has saved.
    EXPECT_FALSE(store()->getBoolForKey(MainMenu::kFirstOpenRankKey, true));
    // Input waits for the flow: a tile press is not heard.
    press(SelectChapter::tileName(1));
    // Tile 1 is unlocked and would click if the press reached it.
    EXPECT_EQ(count("sound"), 0);
}

// --- The program, headless ---

using RunResult = testsupport::ProgramRun;

// Runs the real program on a script file and hands back its exit status and output.
RunResult runGame(const std::string& scriptFile) { return testsupport::runProgram("--script " + scriptFile); }

// The runner reaches the grid by tile name, and the Back key ends the program (the script's last wait never
// runs). Level 39 opens the more-games page, a host call the event stream shows.
TEST(MenuProgram, PressByTileName_AndBackKeyQuits) {
    testsupport::TempDir dir;
    std::string script = dir.path() + "/script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts. Back comes at 3.9 + 0.1 = 4.0 s.
    std::ofstream(script) << "set gamelevel 39\nwait 3.9\npress chapter_39\nwait 0.1\nkey back\nwait 20\n";
    RunResult r = runGame(script);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3.900 sound id=0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3.900 host call=moreGame"), std::string::npos) << r.out;
    // Quit at 4.0 s: the gift check due at 4.017 s never comes.
    EXPECT_EQ(r.out.find("isReceiverGiftDaySuccess"), std::string::npos) << r.out;
}

TEST(MenuProgram, NewPlayer_Level1_Win_Next_Back_OpensLevel2FromTheGrid) {
    RunResult r = runGame(BRINMOOR_SOURCE_DIR "/tests/data/menu/new_player.txt");
    // Each step after the one before it.
    size_t at = 0;
    // Searches from the end of the last match, so an event listed twice has to occur twice. On a
    // miss the position stays put, and later events are still looked for from the last one found.
    auto expectNext = [&](const std::string& event) {
        size_t found = r.out.find(event, at);
        EXPECT_NE(found, std::string::npos) << "no \"" << event << "\" after offset " << at << " in\n" << r.out;
        if (found != std::string::npos) at = found + event.size();
        return found != std::string::npos;
    };
    expectNext("scene name=SplashScr");
    expectNext("scene name=MainMenu");
    expectNext("scene name=Game1 level=1");
    expectNext("win level=1");
    // The new progress has to be stored after the win and before level 2 opens, which the order of
    // these calls checks.
    expectNext("setting key=gamelevel value=2");
    expectNext("scene name=Game12 level=2");
    expectNext("scene name=MainMenu");
    expectNext("scene name=Game12 level=2");   // the grid's level 2 tile opened it: unlocked
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
