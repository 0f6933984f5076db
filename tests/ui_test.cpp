// Widgets: the touch protocol (claim, swallow, ended versus cancelled, bright, hidden versus transparent),
// check-box events, scrolling views that cancel their children, menus, and the layout reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "tests/support/Headless.h"

using namespace ferry;
using namespace ferry::ui;
using Heard = std::vector<std::string>;

namespace {

// Bare names, looked up through the search paths that SetUp installs. The tests compare these
// strings with what getShownFile and getPressedFile return, so a picture is checked by its name
// and not by its pixels.
const char* kNormal = "ui_btn_normal.png";      // 120 x 60
const char* kPressed = "ui_btn_pressed.png";
const char* kDisabled = "ui_btn_disabled.png";

// Turns an event into the word that listen writes to the log. A renamed word here must be renamed
// in the expected lists below too.
const char* name(Widget::TouchEventType t) {
    switch (t) {
    case Widget::TouchEventType::BEGAN: return "began";
    case Widget::TouchEventType::MOVED: return "moved";
    case Widget::TouchEventType::ENDED: return "ended";
    case Widget::TouchEventType::CANCELED: return "canceled";
    }
    // Reached only by a value outside the four enumerators; it keeps a return on every path.
    return "?";
}

// Fixture for the widget tests. Gestures go straight to the event dispatcher, and listeners append
// "who:event" to one log, so comparing that single vector checks who heard a touch, in which
// order, and that no other listener heard it.
class UiTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Fixture pictures by bare name, and the game's font for texts.
        FileUtils::getInstance()->setResourceRoot(BRINMOOR_SOURCE_DIR);
        // The first folder holds the fixture pictures and layout files, the second the game's own
        // files, so "fonts/architep.ttf" is found under resources.
        FileUtils::getInstance()->setSearchPaths({"tests/data/ui", "resources"});
    }
    void TearDown() override {
        // FileUtils is one shared instance, so search paths left behind would still be in force
        // for the next test in the same process.
        FileUtils::getInstance()->setSearchPaths({});
        HeadlessTest::TearDown();
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // down, move and up speak for one finger, id 0, so a gesture is a down, its moves and an up
    // before the next down. None of them steps a frame: a test that needs time to pass must call
    // step or stepSeconds itself.
    void down(float x, float y) { dispatcher()->touchBegan(0, {x, y}); }
    void move(float x, float y) { dispatcher()->touchMoved(0, {x, y}); }
    void up(float x, float y) { dispatcher()->touchEnded(0, {x, y}); }
    // A drag in small steps, the way a finger or the runner's swipe moves.
    void drag(Vec2 from, Vec2 to, int steps = 10) {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            // Each point is worked out from the start instead of being added up, so the last one
            // lands on the target. From x 640 to x 100 in 10 steps, the moves go to 586, 532 and
            // so on down to 100.
            Vec2 p = from + (to - from) * (float(i) / float(steps));
            move(p.x, p.y);
        }
        up(to.x, to.y);
    }

    void listen(Widget* w, const std::string& who) {
        // The label is captured by value because the listener outlives this call; the log is
        // reached through the fixture, which stays alive for the whole test.
        w->addTouchEventListener([this, who](Ref*, Widget::TouchEventType t) { heard.push_back(who + ":" + name(t)); });
    }
    // The parent holds the button, and the returned pointer is only borrowed: it is good while the
    // button stays in the tree.
    Button* button(Node* parent, Vec2 at, const std::string& who) {
        Button* b = Button::create(kNormal, kPressed, kDisabled);
        b->setPosition(at);
        parent->addChild(b);
        listen(b, who);
        return b;
    }
    // One log for every listener in a test, so the order between different widgets is checked as
    // well. Tests clear it between phases.
    Heard heard;
};

// --- Buttons and the touch protocol ---------------------------------------------------------------------

TEST_F(UiTest, ButtonTakesItsSizeAndNameFromTheNormalPicture) {
    Button* b = button(scene, {640, 400}, "b");
    EXPECT_EQ(b->getContentSize(), Size(120, 60));
    // The name is the picture's file name without its extension.
    EXPECT_EQ(b->getName(), "ui_btn_normal");
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Box from (580, 370) to (700, 430): edges count, one unit beyond does not.
    tap(700, 430);
    tap(701, 400);
    EXPECT_EQ(heard, (Heard{"b:began", "b:ended"}));
}

TEST_F(UiTest, ReleaseInsideEndsAndAnyOtherEndCancels) {
    Button* b = button(scene, {640, 400}, "b");
    down(640, 400);
    EXPECT_EQ(b->getShownFile(), kPressed);
    move(900, 400);  // finger leaves: normal picture, still this button's touch
    EXPECT_EQ(b->getShownFile(), kNormal);
    move(650, 410);
    EXPECT_EQ(b->getShownFile(), kPressed);
    up(650, 410);
    EXPECT_EQ(b->getShownFile(), kNormal);
    // Both moves are reported, the one outside the box as well as the one back inside: the button
    // keeps the touch it claimed at the start, and only the place of the release decides between
    // ended and canceled.
    EXPECT_EQ(heard, (Heard{"b:began", "b:moved", "b:moved", "b:ended"}));

    heard.clear();
    down(640, 400);
    up(900, 400);  // lifted outside, with no move first
    down(640, 400);
    // A cancel at the button's own centre: being inside does not turn it into an ended event.
    dispatcher()->touchCancelled(0, {640, 400});
    EXPECT_EQ(heard, (Heard{"b:began", "b:canceled", "b:began", "b:canceled"}));
}

TEST_F(UiTest, NotBrightShowsDisabledPictureYetSendsEveryEvent) {
    Button* b = button(scene, {640, 400}, "b");
    b->setBright(false);
    EXPECT_EQ(b->getShownFile(), kDisabled);
    down(640, 400);
    EXPECT_EQ(b->getShownFile(), kDisabled);  // no pressed look while dim
    move(645, 400);
    up(645, 400);
    // Bright changes the look and nothing else. The switch that stops events is setTouchEnabled,
    // as the table in the next test shows.
    EXPECT_EQ(heard, (Heard{"b:began", "b:moved", "b:ended"}));
}

TEST_F(UiTest, HiddenSelfOrAncestorIgnoresTouchesButTransparentAndDisabledDiffer) {
    struct Case {
        const char* what;
        // Gets both nodes, so a case can change the button itself or only its ancestor.
        std::function<void(Node* parent, Button* b)> setUp;
        bool hears;
    };
    const Case cases[] = {
        {"hidden", [](Node*, Button* b) { b->setVisible(false); }, false},
        {"ancestor hidden", [](Node* parent, Button*) { parent->setVisible(false); }, false},
        {"touch disabled", [](Node*, Button* b) { b->setTouchEnabled(false); }, false},
        {"opacity 0", [](Node*, Button* b) { b->setOpacity(0); }, true},
        {"ancestor opacity 0", [](Node* parent, Button*) { parent->setOpacity(0); }, true},
        {"disabled, then enabled again", [](Node*, Button* b) { b->setTouchEnabled(false); b->setTouchEnabled(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        scene->addChild(parent);
        Button* b = button(parent, {640, 400}, "b");
        c.setUp(parent, b);
        // The cases share one log, and a case that hears its tap leaves entries that would make a
        // later silent case look wrong.
        heard.clear();
        tap(640, 400);
        EXPECT_EQ(!heard.empty(), c.hears);
        // Every case puts its button at the same spot, so an earlier one left in the scene could
        // take the tap meant for the next.
        parent->removeFromParent();
    }
}

TEST_F(UiTest, ButtonSwallowsItsTapWhileAnUnclaimedTapReachesPiecesBelow) {
    Node* piece = Node::create();
    scene->addChild(piece);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { heard.push_back("piece:began"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, piece);
    button(scene, {640, 400}, "b");
    tap(640, 400);
    tap(100, 100);
    // The tap on the button leaves no piece entry because the button swallowed it. The tap at
    // (100, 100) misses the box and leaves just one, since the piece's listener sets nothing but
    // onTouchesBegan.
    EXPECT_EQ(heard, (Heard{"b:began", "b:ended", "piece:began"}));
}

TEST_F(UiTest, FocusedFlagIsPlainData) {
    Button* b = button(scene, {640, 400}, "b");
    b->setFocused(true);
    tap(640, 400);
    // Neither a tap on the button nor one on empty ground may clear the flag.
    tap(10, 10);
    EXPECT_TRUE(b->isFocused());
}

TEST_F(UiTest, WidgetsCascadeOpacityToTheirChildren) {
    ImageView* overlay = ImageView::create("ui_panel_bg.png");
    Node* label = Node::create();
    overlay->addChild(label);
    scene->addChild(overlay);
    overlay->setOpacity(0);
    // The displayed opacity takes in the parent's, while the child's own value stays at 255. That
    // is why switching the cascade off brings the child back to 255 without setting it again.
    EXPECT_EQ(label->getDisplayedOpacity(), 0);
    EXPECT_EQ(label->getOpacity(), 255);
    overlay->setCascadeOpacityEnabled(false);
    EXPECT_EQ(label->getDisplayedOpacity(), 255);
}

TEST_F(UiTest, WidgetsStayInertAfterTheirLayersListenersAreRemoved) {
    Node* layer = Node::create();
    scene->addChild(layer);
    Button* old = button(layer, {300, 300}, "old");
    // The listener that goes is the one of the button inside the layer, not one of the layer's
    // own: with true, the removal reaches the children.
    dispatcher()->removeEventListenersForTarget(layer, true);
    old->setTouchEnabled(true);  // re-asserting the flag does not bring the listener back
    // A button added after the removal gets a listener of its own; the layer is not closed to
    // touches for good.
    button(layer, {900, 300}, "new");
    tap(300, 300);
    tap(900, 300);
    EXPECT_EQ(heard, (Heard{"new:began", "new:ended"}));
}

TEST_F(UiTest, TextWidgetsTakeTheSizeOfTheirString) {
    TextBMFont* bitmap = TextBMFont::create("A", "tests/data/text/tiny.fnt");
    Text* text = Text::create("1", "fonts/architep.ttf", 30);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(text, nullptr);
    // Taken before the strings change, as the test compares widths before and after. By the
    // metrics of tiny.fnt, "A" is 9 wide and "AB1" is 23: 9, less 1 for the kerning, plus 8 and 7.
    Size bitmapBefore = bitmap->getContentSize(), textBefore = text->getContentSize();
    EXPECT_GT(bitmapBefore.width, 0);
    EXPECT_GT(textBefore.width, 0);
    bitmap->setString("AB1");
    text->setString("1111");
    EXPECT_GT(bitmap->getContentSize().width, bitmapBefore.width);
    EXPECT_GT(text->getContentSize().width, textBefore.width);
}

// --- Check boxes ----------------------------------------------------------------------------------------

TEST_F(UiTest, CheckBoxIsSilentWhenSetFromCodeAndTogglesBeforeItsEventOnATap) {
    CheckBox* box = CheckBox::create("ui_cb_bg.png", "", "ui_cb_cross.png");
    box->setPosition(200, 200);
    scene->addChild(box);
    EXPECT_EQ(box->getContentSize(), Size(64, 64));
    listen(box, "box");
    // Reads the state inside the callback, so the log shows whether the box had already changed
    // when its event came: "unselected(off)" means the toggle went first.
    box->addEventListener([this](Ref* sender, CheckBox::EventType t) {
        bool nowSelected = static_cast<CheckBox*>(sender)->isSelected();
        heard.push_back(std::string(t == CheckBox::EventType::SELECTED ? "selected" : "unselected") +
                        (nowSelected ? "(on)" : "(off)"));
    });
    // Ends on true, so the first tap below switches the box off and the second switches it on
    // again.
    box->setSelected(true);
    box->setSelected(false);
    box->setSelected(true);
    EXPECT_TRUE(heard.empty());

    tap(200, 200);
    EXPECT_FALSE(box->isSelected());
    tap(200, 200);
    EXPECT_TRUE(box->isSelected());
    down(200, 200);
    up(400, 400);  // released outside: no toggle
    EXPECT_TRUE(box->isSelected());
    // The touch's own ended event comes before the selection event, and a canceled touch has no
    // selection event after it.
    EXPECT_EQ(heard, (Heard{"box:began", "box:ended", "unselected(off)", "box:began", "box:ended", "selected(on)",
                            "box:began", "box:canceled"}));
}

// --- Page view ------------------------------------------------------------------------------------------

class PageViewTest : public UiTest {
protected:
    // Builds three pages with one button each, at the same place in its page. The view stands at
    // the origin, so the button found at world (640, 400) tells which page is showing.
    void SetUp() override {
        UiTest::SetUp();
        view = PageView::create();
        view->setContentSize({1280, 800});
        for (int i = 0; i < 3; ++i) {
            Layout* page = Layout::create();
            buttons.push_back(button(page, {640, 400}, "p" + std::to_string(i)));
            view->addPage(page);
        }
        scene->addChild(view);
    }
    // The world position of a node's anchor point, which for these buttons is their centre.
    Vec2 worldOf(Node* n) { return n->convertToWorldSpaceAR(Vec2()); }
    PageView* view = nullptr;
    // The index is the page number.
    std::vector<Button*> buttons;
};

TEST_F(PageViewTest, InitialPageSetInCodeShowsAtOnceAndTakesTaps) {
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    view->setCurrentPageIndex(1);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    // No frame has been stepped since the page was set, so the change made in code is a jump and
    // not a slide.
    EXPECT_TRUE(worldOf(buttons[1]).fuzzyEquals({640, 400}, 1e-3f));
    tap(640, 400);
    EXPECT_EQ(heard, (Heard{"p1:began", "p1:ended"}));
    // An index past the end is pulled back to the last page, here from 9 to 2.
    view->setCurrentPageIndex(9);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
}

TEST_F(PageViewTest, DragThatTurnsThePageCancelsTheButtonAndSnapsToTheNearestPage) {
    drag({640, 400}, {100, 400});  // 540 to the left: not yet half a page
    // There is no moved entry: the first step of the drag is already 54 units long, past the
    // cancel distance, so the button loses its touch before it hears a move.
    EXPECT_EQ(heard, (Heard{"p0:began", "p0:canceled"}));
    stepSeconds(0.5);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_TRUE(worldOf(buttons[0]).fuzzyEquals({640, 400}, 1e-3f));

    heard.clear();
    drag({900, 400}, {100, 400});  // 800 to the left, starting on the page's empty area
    // The page turns at the release: 800 is more than half of the 1280 width, and the index
    // changes before the slide has run. Code that reads the index right after a drag sees the
    // target page.
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    step(1);
    Vec2 midway = worldOf(buttons[1]);
    EXPECT_GT(midway.x, 640);  // still sliding in
    stepSeconds(0.5);
    EXPECT_TRUE(worldOf(buttons[1]).fuzzyEquals({640, 400}, 1e-3f));
    // The drag began at x 900, outside the button's 580 to 700, so there was no pressed button to
    // cancel.
    EXPECT_TRUE(heard.empty());

    // A wobble within the cancel distance is still a tap.
    down(640, 400);
    move(646, 400);
    up(646, 400);
    EXPECT_EQ(heard, (Heard{"p1:began", "p1:moved", "p1:ended"}));
}

TEST_F(PageViewTest, DragIsClampedToTheFirstAndLastPages) {
    down(100, 400);
    move(1200, 400);  // there is no page before the first
    // Checked with the finger still down: the limit holds during the drag, not just after the
    // release.
    EXPECT_TRUE(worldOf(buttons[0]).fuzzyEquals({640, 400}, 1e-3f));
    up(1200, 400);
    // The jump puts the last page in place at once, so the second drag starts from a view at rest.
    view->setCurrentPageIndex(2);
    down(1200, 400);
    move(10, 400);
    EXPECT_TRUE(worldOf(buttons[2]).fuzzyEquals({640, 400}, 1e-3f));
    up(10, 400);
    stepSeconds(0.5);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
}

// --- List view ------------------------------------------------------------------------------------------

class ListViewTest : public UiTest {
protected:
    // Ten rows of 100 make 1000 units of content in a view 300 high, which leaves 700 to scroll.
    void SetUp() override {
        UiTest::SetUp();
        list = ListView::create();
        list->setPosition(100, 100);
        list->setContentSize({400, 300});
        for (int i = 0; i < 10; ++i) {
            Layout* row = Layout::create();
            row->setContentSize({400, 100});
            // In world terms the button spans x 340 to 460, which leaves a bare strip on the left
            // of each row, where a drag can start without pressing anything.
            buttons.push_back(button(row, {300, 50}, "row" + std::to_string(i)));
            list->pushBackCustomItem(row);
        }
        scene->addChild(list);
    }
    Vec2 worldOf(Node* n) { return n->convertToWorldSpaceAR(Vec2()); }
    ListView* list = nullptr;
    std::vector<Button*> buttons;
};

TEST_F(ListViewTest, ItemsStackFromTheTopAndOnlyVisibleOnesTakeTaps) {
    // The view spans y 100..400: rows 0, 1, 2 from the top; row 3 lies below the clip.
    EXPECT_TRUE(worldOf(buttons[0]).fuzzyEquals({400, 350}, 1e-3f));
    // Row 3 covers y 0 to 100, just under the view's lower edge. The tap at (400, 50) falls on its
    // button's box, yet nothing is heard, because the clip counts for touches too.
    EXPECT_TRUE(worldOf(buttons[3]).fuzzyEquals({400, 50}, 1e-3f));
    tap(400, 150);
    tap(400, 50);
    EXPECT_EQ(heard, (Heard{"row2:began", "row2:ended"}));
}

TEST_F(ListViewTest, DragScrollsCancelsThePressedButtonAndLeavesItemsTappable) {
    drag({400, 350}, {400, 550});  // starts on row 0's button and scrolls 200 up
    EXPECT_EQ(heard, (Heard{"row0:began", "row0:canceled"}));
    // Dragging up raises the distance. Row 4's button started at y -50, 400 below row 0's, so 200
    // of scroll brings it to y 150, where the next tap lands.
    EXPECT_FLOAT_EQ(list->getScrollDistance(), 200);
    heard.clear();
    tap(400, 150);  // row 4 is now the lowest visible row
    EXPECT_EQ(heard, (Heard{"row4:began", "row4:ended"}));

    drag({150, 150}, {150, 2000});  // from the gap beside the buttons, far past the end
    // The finger travels 1850, but the distance stops at 1000 - 300 = 700. No frame is stepped
    // before the check, so there is no overshoot that springs back later.
    EXPECT_FLOAT_EQ(list->getScrollDistance(), 700);
    drag({150, 350}, {150, -2000});
    EXPECT_FLOAT_EQ(list->getScrollDistance(), 0);
}

// --- Menus ----------------------------------------------------------------------------------------------

TEST_F(UiTest, MenuItemRunsItsCallbackOnReleaseInsideAndTheMenuSwallows) {
    Node* piece = Node::create();
    scene->addChild(piece);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { heard.push_back("piece"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, piece);

    MenuItemImage* item = MenuItemImage::create(kNormal, kPressed, [this](Ref*) { heard.push_back("item"); });
    item->setPosition(1170, 720);
    // The nullptr ends the list of items.
    scene->addChild(Menu::create(item, nullptr), 99);
    EXPECT_EQ(item->getName(), "ui_btn_normal");

    down(1170, 720);
    EXPECT_TRUE(item->isSelected());
    up(1170, 720);
    EXPECT_FALSE(item->isSelected());
    down(1170, 720);
    // This touch leaves no entry at all: the item drops it, and the piece never sees it, because
    // the menu claimed it when it began on the item.
    up(600, 400);  // released elsewhere: no callback
    tap(600, 400);  // not on the item: the piece hears it
    EXPECT_EQ(heard, (Heard{"item", "piece"}));
}

// --- Layout files ---------------------------------------------------------------------------------------

TEST_F(UiTest, LayoutFileBuildsTheTreeWithPositionsPicturesAndSizes) {
    Widget* root = LayoutReader::widgetFromFile("screen.ExportJson");
    ASSERT_NE(root, nullptr);
    Layer* layer = Layer::create();
    layer->addChild(root, 6);
    scene->addChild(layer);

    EXPECT_EQ(root->getPosition(), Vec2());
    // With position and anchor both at zero, the places of the root's direct children read as
    // world positions.
    EXPECT_EQ(root->getAnchorPoint(), Vec2());
    EXPECT_EQ(root->getContentSize(), Size(1280, 800));
    EXPECT_FALSE(root->isTouchEnabled());

    // The cast checks two things at once: null means that the name was not found or that it
    // belongs to another kind of widget. The lookups below work the same way.
    auto* go = dynamic_cast<Button*>(Helper::seekWidgetByName(scene, "BT_Go"));  // found from a plain node too
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getPosition(), Vec2(1100, 80));
    EXPECT_EQ(go->getContentSize(), Size(120, 60));
    EXPECT_EQ(go->getTag(), 7);
    EXPECT_EQ(go->getPressedFile(), kPressed);

    auto* sound = dynamic_cast<CheckBox*>(LayoutReader::seekWidgetByName(root, "BT_Sound"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isSelected());
    EXPECT_EQ(sound->getContentSize(), Size(64, 64));

    auto* effect = dynamic_cast<ImageView*>(Helper::seekWidgetByName(root, "IMG_Effect"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getOpacity(), 0);
    EXPECT_EQ(effect->getContentSize(), Size(1280, 800));  // stretched: ignoreSize false
    EXPECT_EQ(effect->getLocalZOrder(), 5);
    // Without the AR suffix this converts the lower left corner and not the anchor, so together
    // with the size it shows that the picture covers the whole screen.
    EXPECT_EQ(effect->convertToWorldSpace(Vec2()), Vec2());

    // Nested in a group at (200, 100) scaled (2, 0.5).
    auto* pie = dynamic_cast<Button*>(Helper::seekWidgetByName(root, "g15_bt_pie1"));
    ASSERT_NE(pie, nullptr);
    EXPECT_FALSE(pie->isBright());
    EXPECT_EQ(pie->getShownFile(), kDisabled);
    // The group's scale applies to the offset inside it: a button at (100, 50) in the group ends
    // at 200 + 100 * 2 = 400 and 100 + 50 * 0.5 = 125.
    EXPECT_TRUE(pie->convertToWorldSpaceAR(Vec2()).fuzzyEquals({400, 125}, 1e-3f));
    auto* pieText = dynamic_cast<Text*>(Helper::seekWidgetByName(root, "g15_tf_pie1"));
    ASSERT_NE(pieText, nullptr);
    EXPECT_EQ(pieText->getString(), "33");
    EXPECT_EQ(pieText->getColor(), Color3B(0, 0, 0));
    EXPECT_GT(pieText->getContentSize().width, 0);
    Widget* marker = Helper::seekWidgetByName(root, "marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isFocused());
    EXPECT_NE(Helper::seekWidgetByName(root, "future"), nullptr);  // unknown type: a plain widget
    EXPECT_EQ(Helper::seekWidgetByName(root, "nobody"), nullptr);

    // A missing picture keeps the given size, so the button still works; the root above the pieces does not
    // take the taps that miss every button.
    Widget* missing = Helper::seekWidgetByName(root, "BT_Missing");
    EXPECT_EQ(missing->getContentSize(), Size(90, 40));
    listen(go, "go");
    listen(missing, "missing");
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { heard.push_back("layer"); };
    // Bound to the layer that holds the layout, so it hears a touch only when no widget of the
    // layout has swallowed it.
    dispatcher()->addEventListenerWithSceneGraphPriority(all, layer);
    tap(1100, 80);
    tap(640, 60);
    tap(640, 400);
    // The last tap falls inside the full-screen effect picture as well as the root, and neither
    // takes it.
    EXPECT_EQ(heard, (Heard{"go:began", "go:ended", "missing:began", "missing:ended", "layer"}));
}

TEST_F(UiTest, NodeLayoutWithAnotherExtensionKeepsItsOwnSize) {
    Widget* row = LayoutReader::widgetFromFile("row.csb");
    ASSERT_NE(row, nullptr);
    // The row keeps the size from its file and is not stretched to the screen's 1280 x 800.
    EXPECT_EQ(row->getContentSize(), Size(600, 100));
    auto* name = dynamic_cast<Text*>(Helper::seekWidgetByName(row, "Text_name"));
    ASSERT_NE(name, nullptr);
    name->setString("Somebody else");
    EXPECT_EQ(name->getString(), "Somebody else");
}

TEST_F(UiTest, MalformedLayoutsGiveNullWithoutCrashing) {
    // Opens the outer object and stops right where the root value goes; the node helper adds the
    // body and the closing brace.
    const std::string head = R"({"format": "brinmoor-layout", "version": 1, "root": )";
    auto node = [&](const std::string& body) { return head + body + "}"; };
    std::string deep = head;
    // Two hundred nested child lists that are never closed. The reader has to come back with null
    // however deep the nesting goes before the text breaks off.
    for (int i = 0; i < 200; ++i) deep += R"({"children": [)";
    // The first entries fail as JSON or in the header, the later ones in a value inside the root.
    // A fault in one child refuses the whole document: in [{}, {"anchor": null}] the good first
    // child is not returned either. The name holding a zero byte is built with its length, 15,
    // because a plain literal would end at that byte.
    const std::string documents[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"({"format": "other", "version": 1, "root": {}})",
        R"({"format": "brinmoor-layout", "version": 2, "root": {}})",
        R"({"format": "brinmoor-layout", "version": 1})",
        node("[]"),
        node(R"({"position": "left"})"),
        node(R"({"position": [1, 2, 3]})"),
        node(R"({"position": [1e400, 0]})"),
        node(R"({"size": [-5, 10]})"),
        node(R"({"opacity": 300})"),
        node(R"({"color": [1, 2]})"),
        node(R"({"tag": 1.5})"),
        node(R"({"tag": 99999999999})"),
        node(R"({"name": 3})"),
        node(R"({"type": 5})"),
        node(R"({"visible": "yes"})"),
        node(R"({"scale": "big"})"),
        node(R"({"children": {}})"),
        node(R"({"children": [1]})"),
        node(R"({"children": [{"type": "Button", "normal": 7}]})"),
        node(R"({"type": "Text", "align": "middle"})"),
        node(R"({"type": "Text", "fontSize": 0})"),
        node(R"({"type": "CheckBox", "selected": 1})"),
        node(R"({"type": "Panel", "backgroundColor": [0, 0, 256]})"),
        node(R"({"children": [{}, {"anchor": null}]})"),
        node(std::string("{\"name\": \"a\0b\"}", 15)),
        deep,
    };
    // The refusals are expected, so their log lines are silenced. The previous setting is kept and
    // put back at the end, since it would otherwise carry over into later tests.
    bool wasQuiet = setLogQuiet(true);
    for (const std::string& doc : documents) {
        // Cut to 80 characters, as the nested document alone is more than 2800 long.
        SCOPED_TRACE(doc.substr(0, 80));
        // EXPECT and not ASSERT, so a failure still lets the remaining documents run and the log
        // setting be restored.
        EXPECT_EQ(LayoutReader::widgetFromString(doc), nullptr);
    }
    EXPECT_EQ(LayoutReader::widgetFromFile("ui_no_such_layout.ExportJson"), nullptr);
    // Unknown members are not faults.
    EXPECT_NE(LayoutReader::widgetFromString(node(R"({"newMember": [1, 2], "type": "Node"})")), nullptr);
    setLogQuiet(wasQuiet);
}

}  // namespace
