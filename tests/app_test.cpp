// The application shell: start-up, the level table and scene switching, the splash, and the shared services
// (strings, random numbers, animations, toasts, the wait indicator, sounds).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/Common.h"
#include "app/GameApp.h"
#include "app/MainMenu.h"
#include "app/LevelTable.h"
#include "services/ScreenManager.h"
#include "services/Sound.h"
#include "app/SplashScr.h"
#include "services/TarvelToast.h"
#include "services/TarvelWaitDialog.h"
#include "engine/action/Animate.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "framework/GameScr.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "tests/support/GameTest.h"
#include "tests/support/Program.h"

namespace {

using ferry::Director;

// Fixture of the in-process tests here. GameTest supplies the running scene, the recorded events,
// the scripted host and the calls that advance frames. This class adds a search over the events
// and puts the shared random generator back after each test. A typical test changes some shared
// state, advances frames by hand, then reads the Director, the host's calls or the event list.
class AppTest : public testsupport::GameTest {
protected:
    // The generator is reached through a singleton, while several tests install a lambda that
    // refers to their own local variables. Those are gone once the test body returns, so the
    // override must be removed before anything draws again.
    void TearDown() override {
        Common::getInstance()->getRandom().setOverride(nullptr);
        GameTest::TearDown();
    }
    // Matches a substring, so callers can leave out whatever else an event line holds. It tells
    // nothing about how often or in which order events came; tests that need a count do it
    // themselves.
    bool sawEvent(const std::string& part) const {
        for (const auto& e : events)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};

// --- The level table and ScreenManager ---

TEST_F(AppTest, LevelTable_HoldsFortyThreeRowsWithTheirChapterPictures) {
    ASSERT_EQ(kListGameBrinmoor.size(), 43u);
    ScreenManager* sm = ScreenManager::getInstance();
    EXPECT_EQ(sm->getPathIMGChapter(0), "selectChapter/framex.png");
    EXPECT_EQ(sm->getPathIMGChapter(2), "selectChapter/frame12.png");   // index 2 holds class 12
    EXPECT_EQ(sm->getPathIMGChapter(38), "selectChapter/frame42.png");
    EXPECT_EQ(sm->getPathIMGChapter(39), "selectChapter/framecomingsoon.png");
    EXPECT_EQ(sm->getPathIMGChapter(42), "selectChapter/framecomingsoon.png");
    // 43 is one past the last row (0 to 42) and must give an empty string instead of reading
    // beyond the table.
    EXPECT_EQ(sm->getPathIMGChapter(43), "");
    // A set drops duplicates, so 38 entries for indexes 1 to 38 mean that no two puzzles share a
    // picture.
    std::set<std::string> pictures;
    for (int i = 1; i <= 38; ++i) pictures.insert(sm->getPathIMGChapter(i));
    EXPECT_EQ(pictures.size(), 38u) << "each puzzle has its own thumbnail";
}

TEST_F(AppTest, MoreGamesRows_LeaveTheSceneAndCallTheHostOnce) {
    // 0 and 39-42 are more-games rows; a puzzle row whose class is not built yet behaves the same.
    std::array<LevelEntry, kLevelCount> rows = kListGameBrinmoor;
    // Row 20 is a puzzle row in the real table. Giving a copy of the table this factory tests the
    // fallback without depending on which levels are built.
    rows[20].factory = notBuiltYet;
    ScreenManager::getInstance()->setLevelTableForTests(rows);
    for (int index : {0, 20, 39, 42}) {
        // Cleared on each pass, so the expected count of one belongs to this index alone.
        host()->calls.clear();
        // 7 is none of the four indexes tried, so a switch that wrongly stored its index would
        // show.
        GameScr::m_stt = 7;
        ScreenManager::getInstance()->switchScreen(index, true);
        // A scene change takes effect on a later frame. Without these steps the scene checks would
        // pass even if a switch had been queued.
        step(2);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), scene) << index;
        EXPECT_FALSE(Director::getInstance()->isInTransition()) << index;
        EXPECT_EQ(host()->count(HostMethod::moreGame), 1) << index;
        EXPECT_EQ(GameScr::m_stt, 7) << index;
    }
}

TEST_F(AppTest, SwitchScreen_StoresTheLevelOnlyAfterTheFactoryRan) {
    std::array<LevelEntry, kLevelCount> rows = kListGameBrinmoor;
    // -1 is no level index, so it also reveals a factory that was never called.
    int sttSeen = -1;
    bool hiddenSeen = false;
    ferry::Scene* built = nullptr;
    // The factory records what it sees while it runs. The checks right after switchScreen rely on
    // it being called inside that call, not on a later frame.
    rows[5].factory = [&] {
        sttSeen = GameScr::m_stt;
        hiddenSeen = GameScr::m_hiddenHelpWhenStart;
        built = ferry::Scene::create();
        built->addChild(ferry::Layer::create());
        return built;
    };
    ScreenManager::getInstance()->setLevelTableForTests(rows);
    // The old level must differ from the new one, 5, or the factory could not tell which of them
    // it saw.
    GameScr::m_stt = 2;

    ScreenManager::getInstance()->switchScreen(5, true);
    EXPECT_EQ(sttSeen, 2) << "during construction the puzzle still sees the previous level";
    EXPECT_TRUE(hiddenSeen) << "the help flag is set before the factory runs";
    EXPECT_EQ(GameScr::m_stt, 5);
    EXPECT_EQ(host()->count(HostMethod::moreGame), 0);

    // After one frame the new scene already counts as the running one although the fade is still
    // going on; the fade has to be over 0.75 s later.
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), built);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    stepSeconds(0.75);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST_F(AppTest, SwitchScreen_OutsideTheTable_DoesNothing) {
    ferry::setLogQuiet(true);
    // 43 equals the table's size and -1 lies just below its start, so both edges of the range
    // check are covered.
    ScreenManager::getInstance()->switchScreen(43, false);
    ScreenManager::getInstance()->switchScreen(-1, false);
    ferry::setLogQuiet(false);
    // Gives a wrongly queued scene the frame it would need to show up.
    step();
    EXPECT_TRUE(host()->calls.empty());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
}

// --- Start-up and the splash ---

TEST_F(AppTest, Launch_RunsTheStartUpInOrder) {
    // The fixture already has a scene running. The Director starts afresh so that the scene found
    // at the end is the one launch made.
    Director::reset();
    GameApp::LaunchOptions options;
    options.seed = 42;
    ASSERT_TRUE(GameApp::launch(options));
    EXPECT_EQ(ZoEngine::getHost(), host()) << "an installed host is kept";
    ASSERT_FALSE(host()->calls.empty());
    EXPECT_EQ(host()->calls.front().method, HostMethod::isEnableFaceBookSDK);

    // A second generator with the same seed predicts the next number. Equality shows both that
    // launch used the seed and that start-up has drawn nothing from the generator yet.
    Rand48 expected;
    expected.seed(42);
    EXPECT_EQ(Common::getInstance()->getRandom().next31(), expected.next31());

    const auto& loaded = ferry::headlessBackend()->loadedSounds();
    ASSERT_GE(loaded.size(), 5u);
    // Only the last five entries are compared, so sounds loaded earlier on the same backend do not
    // matter. Their order matters because a sound's id is its place in this list: 2 is _win.mp3.
    std::vector<std::string> last(loaded.end() - 5, loaded.end());
    const char* order[] = {"_click.wav", "_gameover.wav", "_win.mp3", "_jump.wav", "_coins.mp3"};
    for (int i = 0; i < 5; ++i) EXPECT_NE(last[size_t(i)].find(order[i]), std::string::npos) << last[size_t(i)];

    EXPECT_EQ(ferry::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"rank/"});
    // The search paths are shared by the whole process, so they are emptied again before the next
    // test looks up a file.
    ferry::FileUtils::getInstance()->setSearchPaths({});
    ferry::Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<SplashScr*>(running->getChildren()[0]), nullptr);
}

TEST_F(AppTest, Background_StopsTheFramesAndTheMusicUntilForeground) {
    GameApp::enterBackground();
    EXPECT_TRUE(Director::getInstance()->isAnimationStopped());
    EXPECT_TRUE(ferry::headlessBackend()->musicPaused());
    GameApp::enterForeground();
    EXPECT_FALSE(Director::getInstance()->isAnimationStopped());
    EXPECT_FALSE(ferry::headlessBackend()->musicPaused());
}

TEST_F(AppTest, MissingAssets_AreLoggedAndDrawNothing_WithoutACrash) {
    // An empty directory as resource root makes every picture, font, sound and text lookup below
    // fail.
    testsupport::TempDir empty;
    ferry::FileUtils::getInstance()->setResourceRoot(empty.path());
    ferry::setLogQuiet(true);
    Director::getInstance()->replaceScene(SplashScr::createScene());
    step();
    ZoEngine::displayMessage("no font, no bubble");
    Common::getInstance()->__pause();
    Sound::getInstance()->preLoadSound();
    Sound::getInstance()->startSound(0);
    EXPECT_EQ(Common::getInstance()->getStringforKey("rate"), "");
    bool captured = false;
    // The callback's result is ignored on purpose: what counts is that the request is answered at
    // all when the next frame is drawn.
    Director::getInstance()->captureScreen(empty.path() + "/shot.png", [&](bool, const std::string&) { captured = true; });
    Director::getInstance()->drawFrame();
    // Longer than the splash's three seconds, so the hand-over to the menu falls within this wait.
    stepSeconds(4);
    ferry::setLogQuiet(false);
    EXPECT_TRUE(captured);
    EXPECT_TRUE(sawEvent("scene name=MainMenu")) << "the splash still hands over without its picture";
    Common::getInstance()->__resume();
    ferry::FileUtils::getInstance()->setResourceRoot(BRINMOOR_RESOURCE_DIR);
    // Lookups made while the root was empty may be cached, so they are dropped after the real root
    // is back and before the sounds are loaded again.
    ferry::FileUtils::getInstance()->purgeCachedEntries();
    Sound::getInstance()->preLoadSound();   // later suites hear the real effects again
}

TEST_F(AppTest, Splash_FadesInOverThreeSeconds_ThenFadesThroughCyanToTheMenu) {
    Director::getInstance()->replaceScene(SplashScr::createScene());
    step();
    ferry::Scene* splash = Director::getInstance()->getRunningScene();
    ASSERT_EQ(splash->getChildrenCount(), 1u);
    ferry::Node* layer = splash->getChildren()[0];
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<ferry::Sprite*>(layer->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    // The centre of the 1280 x 800 design area.
    EXPECT_EQ(picture->getPosition(), ferry::Vec2(640, 400));
    EXPECT_TRUE(sawEvent("scene name=SplashScr"));

    stepSeconds(1.5);
    // Half of the three-second fade gives 255 / 2, about 127. One unit of opacity lasts about
    // 0.012 s, so a tolerance of 3 allows for a frame or two.
    EXPECT_NEAR(picture->getOpacity(), 127, 3);
    EXPECT_FALSE(sawEvent("scene name=MainMenu"));
    stepSeconds(1.5);
    // The fade ends at 3.0 s in total; one more frame lets the replacement scene become the
    // running one.
    step();
    EXPECT_TRUE(sawEvent("scene name=MainMenu"));
    ferry::Scene* menu = Director::getInstance()->getRunningScene();
    ASSERT_NE(menu, splash);
    EXPECT_NE(dynamic_cast<MainMenu*>(menu->getChildren()[0]), nullptr);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
}

// --- Common ---

TEST_F(AppTest, ZOrandom_EqualOrReversedBounds_ReturnTheFirstWithoutDrawing) {
    int draws = 0;
    // The comma expression counts the call and then returns 0, so any draw at all shows up in the
    // counter.
    Common::getInstance()->getRandom().setOverride([&] { return ++draws, 0; });
    EXPECT_EQ(Common::getInstance()->ZOrandom(5, 5), 5);
    // Reversed bounds are not swapped: the first argument comes back, not the smaller one.
    EXPECT_EQ(Common::getInstance()->ZOrandom(7, 3), 7);
    EXPECT_EQ(draws, 0);
}

TEST_F(AppTest, ZOrandom_MapsGeneratorValuesIntoTheRange_EvenTheLargest) {
    struct Case {
        int32_t value;
        int a, b, expected;
    };
    // The rows follow a + value / 2^31 * (b - a + 1), rounded down. 0x40000000 is half of 2^31, so
    // 0..99 gives 0.5 * 100 = 50. 0x7FFFFFC0 lies midway between two single-precision values and
    // also rounds up to 2^31, so it needs the clamp too. In the last row the range holds 2^32
    // values, more than a 32-bit int can count.
    const Case cases[] = {
        {0, 0, 99, 0},
        {0x40000000, 0, 99, 50},
        {0x7FFFFFFF, 0, 99, 99},        // rounds to 1.0 in single precision: clamped to b, never 100
        {0x7FFFFFC0, 0, 99, 99},
        {0x7FFFFFFF, -3, 3, 3},
        {0, -3, 3, -3},
        {0x7FFFFFFF, -2147483647 - 1, 2147483647, 2147483647},
    };
    Common* common = Common::getInstance();
    for (const Case& c : cases) {
        common->getRandom().setOverride([&] { return c.value; });
        EXPECT_EQ(common->ZOrandom(c.a, c.b), c.expected) << c.value << " in " << c.a << ".." << c.b;
    }
}

TEST_F(AppTest, ZOrandom_SeededGenerator_IsTheClassic48BitSequenceAndCoversTheRange) {
    // The same family as the C library's lrand48, so a seed means the same numbers everywhere.
    Rand48 ours;
    ours.seed(20240611);
    srand48(20240611);
    // lrand48 returns 0 to 2^31 - 1, so the cast to int32_t loses nothing.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next31(), int32_t(lrand48())) << i;

    Common* common = Common::getInstance();
    // With a fixed seed the 2000 draws are the same on every run, so the check that all six values
    // turn up cannot fail by chance.
    common->seedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = common->ZOrandom(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(AppTest, ZOrandom_WithExclusions_AvoidsThemUnlessTheChanceAllows) {
    Common* common = Common::getInstance();
    common->seedRandom(11);
    std::set<int> strict, loose;
    for (int i = 0; i < 2000; ++i) {
        // The range is 1..4, with 2 and 3 excluded. A last argument of 0 never lets them through,
        // while 100 lets them appear like the others.
        strict.insert(common->ZOrandom(1, 4, 2, 3, 0));
        loose.insert(common->ZOrandom(1, 4, 2, 3, 100));
    }
    EXPECT_EQ(strict, (std::set<int>{1, 4}));
    EXPECT_EQ(loose, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(AppTest, CutString_CountsBytesAndNeverSplitsACharacter) {
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // The literals are split before "b" and "a" because those are hex digits and would be read as
    // part of the preceding \x escape. For the name, "Nguy" takes 4 bytes and the next letter 3,
    // so 6 bytes stop after "Nguy" and 7 include the letter. A negative count gives an empty text.
    const Case cases[] = {
        {"abcdef", 4, "abcd"}, {"abc", 4, "abc"}, {"abcd", 4, "abcd"}, {"", 3, ""}, {"abc", -1, ""},
        {"\xC4\x83" "b", 1, ""},            // a two-byte letter that does not fit whole is left out
        {"\xC4\x83" "b", 2, "\xC4\x83"},
        {"Nguy\xE1\xBB\x85n", 6, "Nguy"},   // "Nguyễn": the three-byte letter does not fit in 6
        {"Nguy\xE1\xBB\x85n", 7, "Nguy\xE1\xBB\x85"},
        {"\xF0\x9F\x98\x80" "a", 3, ""},     // four-byte character
    };
    for (const Case& c : cases) EXPECT_EQ(Common::getInstance()->cutString(c.text, c.n), c.expected) << c.text;
}

TEST_F(AppTest, Language_ViChoosesVietnameseAndEverythingElseEnglish) {
    EXPECT_EQ(Common::languageFileFor("vi"), "lang/vi.xml");
    // "vie" shows that the code is compared whole, not by its first two letters; an empty code
    // falls back to English as well.
    for (const char* code : {"en", "fr", "", "vie"}) EXPECT_EQ(Common::languageFileFor(code), "lang/en.xml") << code;

    // The words drawn into pictures follow: the Vietnamese copy is found first, and only in Vietnamese.
    auto winBanner = [] { return ferry::FileUtils::getInstance()->fullPathForFilename("gameLayerUI/win.png"); };
    ferry::Device::setLanguageOverride("vi");
    // The language is picked when Common is set up, so the override has to be in place before the
    // reset.
    Common::resetForTests();
    EXPECT_EQ(Common::getInstance()->getLanguageFile(), "lang/vi.xml");
    EXPECT_NE(winBanner().find("/vi/gameLayerUI/win.png"), std::string::npos) << winBanner();
    EXPECT_EQ(Common::getInstance()->getStringforKey("Score"), "Điểm");
    ferry::Device::setLanguageOverride("fr");
    Common::resetForTests();
    EXPECT_EQ(Common::getInstance()->getLanguageFile(), "lang/en.xml");
    // Going back to English must also take the Vietnamese folder out of the search, or the old
    // banner would still be found first.
    EXPECT_EQ(winBanner().find("/vi/"), std::string::npos) << winBanner();
}

TEST_F(AppTest, GetStringforKey_ReadsTheFileOnEveryCall_AndBadFilesGiveEmptyTexts) {
    testsupport::TempDir dir;
    ferry::FileUtils* files = ferry::FileUtils::getInstance();
    files->setResourceRoot(dir.path());
    std::string lang = dir.path() + "/lang";
    std::filesystem::create_directories(lang);
    // Both files get the same body, so the result does not depend on the language in use. Each
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // the next read.
    auto write = [&](const std::string& body) {
        std::ofstream(lang + "/en.xml") << body;
        std::ofstream(lang + "/vi.xml") << body;
    };
    auto dict = [](const std::string& value) {
        return "<plist version=\"1.0\"><dict><key>hello</key><string>" + value + "</string></dict></plist>";
    };
    Common* common = Common::getInstance();
    write(dict("first"));
    EXPECT_EQ(common->getStringforKey("hello"), "first");
    write(dict("second"));
    // The same key gives the new text without a reset in between, so the text is not kept from the
    // first call.
    EXPECT_EQ(common->getStringforKey("hello"), "second");
    EXPECT_EQ(common->getStringforKey("absent"), "");

    ferry::setLogQuiet(true);
    // The tags are never closed, so the file exists but cannot be parsed.
    write("<plist><dict><key>hello</key><string>broken");
    EXPECT_EQ(common->getStringforKey("hello"), "");
    std::remove((lang + "/en.xml").c_str());
    std::remove((lang + "/vi.xml").c_str());
    // Without this the deleted files could still be found through a remembered path.
    files->purgeCachedEntries();
    EXPECT_EQ(common->getStringforKey("hello"), "");
    ferry::setLogQuiet(false);
    files->purgeCachedEntries();
}

TEST_F(AppTest, CreateAnimation_ShowsTheNumberedPicturesInOrder) {
    testsupport::TempDir dir;
    ferry::FileUtils::getInstance()->setResourceRoot(dir.path());
    ferry::Image image;
    image.width = image.height = 4;
    // Sixteen pixels of four bytes each, all 255: an opaque white square.
    image.rgba.assign(4 * 4 * 4, 255);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(ferry::backend()->savePng(image, dir.path() + "/walk" + std::to_string(n) + ".png"));
    }
    // Both numbers are inclusive, so 1 to 3 gives three frames, and at 0.1 s each the animation
    // lasts 0.3 s.
    ferry::Animate* animate = Common::getInstance()->createAnimation("walk", 1, 3, 0.1f);
    ASSERT_NE(animate, nullptr);
    const auto& frames = animate->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    // Numbering starts at 1 but the list at 0, so index 1 holds walk2.png.
    EXPECT_NE(frames[1]->getTexture()->getKey().find("walk2.png"), std::string::npos);
    EXPECT_FLOAT_EQ(animate->getAnimation()->getDuration(), 0.3f);

    // The sheet form takes the same names from the frame cache.
    ferry::SpriteFrameCache* cache = ferry::SpriteFrameCache::getInstance();
    for (int n = 1; n <= 2; ++n) cache->addSpriteFrame(frames[size_t(n - 1)], "sheet_walk" + std::to_string(n) + ".png");
    ferry::Animate* fromCache = Common::getInstance()->createAnimationFramCache("sheet_walk", 1, 2, 0.2f);
    ASSERT_NE(fromCache, nullptr);
    ASSERT_EQ(fromCache->getAnimation()->getFrames().size(), 2u);
    // The very frame that was registered must come back, not a new one loaded from a file.
    EXPECT_EQ(fromCache->getAnimation()->getFrames()[1], frames[1]);
    // The cache is shared, so the made-up names must not stay behind for later tests.
    cache->removeSpriteFrames();
}

// --- The toast ---

TEST_F(AppTest, Toast_ClampsItsTimeToOneToTwentySeconds) {
    struct Case {
        float asked, kept;
    };
    for (Case c : {Case{0.2f, 1.0f}, Case{60.0f, 20.0f}, Case{3.5f, 3.5f}}) {
        // The toast removes itself from the scene when its time is up. This reference keeps it
        // alive so that getParent can still be asked afterwards.
        ferry::RefPtr<TarvelToast> toast(TarvelToast::create());
        ASSERT_TRUE(toast);
        scene->addChild(toast.get());
        toast->show("Hello", c.asked);
        // Checks both sides of the limit: a request for 0.2 s is kept to 1 s, so the toast is
        // still there at 0.95 s and gone at 1.05 s.
        stepSeconds(c.kept - 0.05);
        EXPECT_EQ(toast->getParent(), scene) << c.asked;
        stepSeconds(0.1);
        EXPECT_EQ(toast->getParent(), nullptr) << c.asked;
    }
}

TEST_F(AppTest, Toast_GrowsFromATenth_AndItsBubbleFitsTheText) {
    ZoEngine::displayMessage("Answer unlocked");
    TarvelToast* toast = nullptr;
    // displayMessage hands nothing back here, so the toast is looked up by type among the scene's
    // children.
    for (ferry::Node* child : scene->getChildren())
        if (auto* t = dynamic_cast<TarvelToast*>(child)) toast = t;
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getLocalZOrder(), 999999);
    EXPECT_EQ(toast->getPosition(), ferry::Vec2(640, 140));
    EXPECT_FLOAT_EQ(toast->getScale(), 0.1f);
    EXPECT_TRUE(sawEvent("toast text=\"Answer unlocked\""));

    ferry::Size text = toast->getLabel()->getContentSize();
    // Makes sure the label was really measured; with an empty label the bubble check below would
    // only compare the padding.
    EXPECT_GT(text.width, 100);
    ASSERT_NE(toast->getBackground(), nullptr);
    EXPECT_EQ(toast->getBackground()->getContentSize(), ferry::Size(text.width + 40, text.height + 20));
    EXPECT_EQ(toast->getBackground()->getOpacity(), 250);

    stepSeconds(0.25);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.0f);
    // 0.25 + 3.3 = 3.55 s, just past the toast's 3.5 s.
    stepSeconds(3.3);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "gone after 3.5 s";
}

// --- Pausing behind the wait indicator ---

TEST_F(AppTest, Pause_StopsTouchesUntilResume) {
    int touches = 0;
    ferry::Node* button = ferry::Node::create();
    button->setContentSize(ferry::Size(1280, 800));
    scene->addChild(button);
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    // Counts the touch and returns true, which claims it, without testing where it landed.
    listener->onTouchBegan = [&](ferry::Touch*, ferry::Event*) { return ++touches, true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    Common::getInstance()->__pause();
    auto* wait = dynamic_cast<TarvelWaitDialog*>(scene->getChildByName("tarvel_dialog_wait"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getLocalZOrder(), 999);
    EXPECT_EQ(wait->getPosition(), ferry::Vec2(640, 400));
    tap(100, 100);
    EXPECT_EQ(touches, 0);
    stepSeconds(1);
    EXPECT_NEAR(wait->getRotation(), 180, 0.01) << "half a turn per second";

    Common::getInstance()->__resume();
    // The indicator must be gone as soon as resume returns, with no frame in between.
    EXPECT_EQ(scene->getChildByName("tarvel_dialog_wait"), nullptr);
    // The same tap that was swallowed during the pause must now arrive, so the first check did not
    // pass merely because the tap missed.
    tap(100, 100);
    EXPECT_EQ(touches, 1);
}

TEST_F(AppTest, Pause_WithNoAnswer_GivesInputBackAfterTwelveSeconds) {
    int touches = 0;
    ferry::Node* button = ferry::Node::create();
    button->setContentSize(ferry::Size(1280, 800));
    scene->addChild(button);
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](ferry::Touch*, ferry::Event*) { return ++touches, true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    Common::getInstance()->__pause();
    // Resume is never called here. 11.95 s and then 0.1 s more put the two checks just before and
    // just after the twelve-second limit.
    stepSeconds(11.95);
    tap(100, 100);
    EXPECT_EQ(touches, 0);
    EXPECT_NE(scene->getChildByName("tarvel_dialog_wait"), nullptr);
    stepSeconds(0.1);
    EXPECT_EQ(scene->getChildByName("tarvel_dialog_wait"), nullptr);
    tap(100, 100);
    EXPECT_EQ(touches, 1);
}

// --- Sound ---

TEST_F(AppTest, Sound_OffPlaysNothing_OnPlaysTheEffectOnce) {
    ferry::HeadlessBackend* b = ferry::headlessBackend();
    Sound* sound = Sound::getInstance();
    sound->preLoadSound();
    // Only sounds played from here on count; the loaded list stays, because the played entries are
    // looked up in it.
    b->clearPlayedSounds();

    sound->setSoundOff(true);
    sound->startSound(2);
    EXPECT_TRUE(b->playedSounds().empty());
    EXPECT_FALSE(sawEvent("sound id="));

    sound->setSoundOff(false);
    sound->startSound(2);
    // The ids run from 0 to 4, so -1 and 5 are the nearest invalid ones on each side. They must
    // play nothing and log nothing.
    sound->startSound(-1);
    sound->startSound(5);
    ASSERT_EQ(b->playedSounds().size(), 1u);
    // A played entry is an index into the loaded list, which gives back the file name.
    const std::string& file = b->loadedSounds()[size_t(b->playedSounds()[0])];
    EXPECT_NE(file.find("sounds/_win.mp3"), std::string::npos) << file;
    EXPECT_TRUE(sawEvent("sound id=2"));
    // Looks for the bare word "sound", so any other sound event, from the muted call or the
    // invalid ids, would raise the count above one.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.find("sound") != std::string::npos; }), 1);
}

// --- The program, headless ---

using RunResult = testsupport::ProgramRun;

RunResult runGame(const std::string& script) { return testsupport::runProgram("", script); }

TEST(AppProgram, SplashGivesWayToTheMenu_AndMoreGamesCallsTheHost) {
    // Four seconds outlast the splash. Level 0 is a more-games row, so the host call is expected
    // at 4.000, and the last wait leaves time for it to happen before the program ends.
    RunResult r = runGame("wait 4\nlevel 0\nwait 0.1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0.000 scene name=SplashScr"), std::string::npos) << r.out;
    size_t menu = r.out.find("scene name=MainMenu");
    ASSERT_NE(menu, std::string::npos) << r.out;
    // Steps back from the match to the start of its line and reads the time stamp there; atof
    // stops at the space after the number. On the very first line rfind gives npos, and adding 1
    // wraps to 0, the start of the output.
    double at = std::atof(r.out.c_str() + r.out.rfind('\n', menu) + 1);
    EXPECT_NEAR(at, 3.0, 0.05);
    size_t more = r.out.find("4.000 host call=moreGame");
    EXPECT_NE(more, std::string::npos) << r.out;
    EXPECT_GT(more, menu);
}

}  // namespace
