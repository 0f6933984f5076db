/*
 * Runs a weighing puzzle in which one box's candies are lighter than the rest. A tap reaches
 * Item28::processJumping, which asks Game28::checkFocusForItem for leave and then toggles the box
 * or, after the weighing, picks it. An open box's buttons move single candies, changing first the
 * box's count, then the scale's weight, then the heap, which is drawn from the counts. Go is taken
 * once, with a loaded scale; when the weighing ends the boxes enter the choose phase, and the next
 * accepted tap decides between win and loss. The worked answer plays through these same methods,
 * so their locks bind it too.
 */
#include "puzzles/deduction/Game28.h"

#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundPicture = "gameLayer/g28_background.jpg";
constexpr const char* kHelpPicture = "gameLayer/help_28.png";
constexpr const char* kBoxPicture = "gameLayer/g28_box_true_close.png";
constexpr const char* kOpenPicture = "gameLayer/g28_box_true_open.png";
constexpr const char* kFakePicture = "gameLayer/g28_box_false.png";
constexpr const char* kPanelPicture = "gameLayer/g28_focus_bg.png";
constexpr const char* kPutBackPicture = "gameLayer/g28_focus_down1.png";
constexpr const char* kPutBackOffPicture = "gameLayer/g28_focus_down2.png";
constexpr const char* kTakeOutPicture = "gameLayer/g28_focus_up1.png";
constexpr const char* kTakeOutOffPicture = "gameLayer/g28_focus_up2.png";
constexpr const char* kMarkerPicture = "gameLayer/g28_chooseit.png";
constexpr const char* kChosenPicture = "gameLayer/g28_chooised.png";
constexpr const char* kDialogPicture = "gameLayer/g28_dialogChoise.png";
constexpr const char* kScalePicture = "gameLayer/g28_candientu_bg.png";
constexpr const char* kDishPicture = "gameLayer/g28_candientu_dia.png";
constexpr const char* kCandyPicture = "gameLayer/g28_effect_candy.png";
constexpr const char* kCountFont = "gameBG15/fontWhite.fnt";
constexpr const char* kScaleFont = "fonts/bule112.fnt";
constexpr const char* kFont = "fonts/architep.ttf";

constexpr const char* kFindKey = "Dapan28Find";          // the dialog's question
constexpr const char* kGetKey = "Dapan28Get";            // the worked answer's "Get n candies"
constexpr const char* kBoxKey = "Dapan28Box";            // "Box n"
constexpr const char* kFormulaKey = "Dapan28Formula";    // the reading worked out
constexpr const char* kFirstMark = "##1##";
constexpr const char* kSecondMark = "##2##";

// The card stands above the boxes' button panels (the top row's reach y 475), below the top bar and right of
// the hint's hand.
constexpr ferry::Vec2 kHelpAt{640, 590};
constexpr ferry::Vec2 kDialogAt{1000, 520};
constexpr ferry::Vec2 kScaleAt{1000, 100};
// Four boxes to a row, placed by the middle of their foot: box 1 stands at (90, 310), box 4 at x
// 90 + 150 * 3 = 540, and box 6 at (240, 130) in the bottom row.
constexpr float kFirstBoxX = 90, kBoxStepX = 150;
constexpr float kTopRowY = 310, kBottomRowY = 130;
constexpr ferry::Vec2 kCountAt{55, 60};
constexpr float kPanelScale = 1.2f;
constexpr float kPanelBelowTop = 10;
// Measured from the panel's foot, which is itself 10 below the box's top, so the marker's foot
// lies 40 below that top.
constexpr float kMarkerBelowPanel = 30;
constexpr float kScaleLabelY = 145;
constexpr float kDishBelowTop = 5;
constexpr float kDishDrop = 25;
constexpr float kDishDropSeconds = 0.5f;
constexpr float kBoxMouth = 70;       // a candy leaves and enters a box this far above its foot
constexpr float kDishLanding = 50;    // and lands this far above the dish's foot
constexpr float kCandyJumpHeight = 200;   // its arc stays below the top bar
constexpr float kPressedScale = 1.1f;
// The candies on the scale lie in a heap on the dish, rows of 6, 5 and 4 upwards; more than 15 show as 15.
constexpr int kHeapRows[] = {6, 5, 4};
// Each row is centred on the dish, so a row with one candy fewer shifts by half a step, 17: the
// row of 6 spans -85 to 85 around the middle, the row of 5 spans -68 to 68. The rows lie at y 60,
// 75 and 90.
constexpr float kHeapBottom = 60, kHeapRowStep = 15, kHeapStepX = 34;
constexpr float kHeapCandyScale = 0.6f;
constexpr float kDialogFontSize = 32;
constexpr float kGuideFontSize = 40;

constexpr int kBackgroundZ = 0;
constexpr int kBoxZ = 1;
// A flying candy passes in front of the boxes but behind the dish, and the dish lies behind the
// scale's body, so it slides down behind it during the weighing.
constexpr int kCandyZ = 2;
constexpr int kDishZ = 3;
constexpr int kScaleZ = 4;
constexpr int kHelpZ = 12;
constexpr int kDialogZ = 12;
// Within a box.
constexpr int kPanelZ = 0;
// Above the panel, so that the open box covers the panel's lowest strip, which overlaps the box's
// top.
constexpr int kOpenZ = 2;
constexpr int kMarkerZ = 3;
constexpr int kMarkZ = 4;
constexpr int kChosenZ = 5;   // over the fake box's picture when the pick was right
constexpr int kCountZ = 10;
constexpr int kGuideLabelZ = 99;

// The worked answer's pace.
constexpr float kGuideOpenSeconds = 1.0f;
// Must outlast kHoldSeconds: a candy step that comes while the box is still held is refused by
// deCreaseNumber, and the reading would then name the wrong box.
constexpr float kGuideCandySeconds = 0.7f;
constexpr float kGuideGoSeconds = 1.5f;
constexpr float kGuideNamesSeconds = 0.25f;
constexpr float kGuideReadingSeconds = 4.5f;
constexpr float kGuidePickSeconds = 1.0f;

const ferry::Color4B kInk(66, 66, 66, 255);
const ferry::Color4B kCardOutline(255, 255, 255, 200);
const ferry::Color4B kGuideText(235, 235, 235, 255);
const ferry::Color4B kGuideOutline(66, 66, 66, 160);

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

// Replaces every occurrence of mark. The search goes on behind the inserted value, so a value that
// contains the mark is not replaced again. The mark must not be empty: an empty one is found at
// every position and the loop would not end.
std::string replaced(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Gives nullptr when the label can't be made; callers check for it and go on without the text.
ferry::Label* textLabel(const std::string& text, float size, const ferry::Color4B& colour, const ferry::Color4B& outline,
                        int outlineWidth) {
    ferry::Label* label = ferry::Label::createWithTTF(text, kFont, size, ferry::Size(), ferry::TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->enableOutline(outline, outlineWidth);
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the boxes' candies and the scale

int Item28::getTypeCrease() const {
    // The hold is tested first, so a held box answers kHeld whatever its count.
    if (!m_canFocus) return kHeld;
    if (m_count == m_maxCount) return kFull;
    if (m_count > 0) return kPartly;
    return kEmpty;
}

// Changes the count and its label only; a caller that moves a candy must also pass the box's
// weight to addToScale, or the heap and the reading drift apart.
void Item28::setCount(int count) {
    m_count = count;
    if (m_countLabel) m_countLabel->setString(ferry::format("%d", m_count));
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool Game28::checkFocusForItem(Item* item) {
    // Refuses taps once a pick is made, while m_canGo is off, and while the last tap's lock is
    // still on. Leave is not a mere question: it takes the lock, which processWhenJumpFinish gives
    // back.
    if (m_finished || !m_canGo || !m_readyToTouch) return false;
    m_readyToTouch = false;
    // For an item that is not an Item28 the cast gives null, and then every open box is closed.
    closeAllBoxWithout(dynamic_cast<Item28*>(item));   // the tapped box toggles itself afterwards
    return true;
}

void Game28::processWhenJumpFinish(Item*) { m_readyToTouch = true; }

void Game28::closeAllBoxWithout(Item28* keep) {
    for (const auto& box : m_candyBoxes)
        if (box.get() != keep && box->isOpen()) box->CloseBox();
}

bool Game28::processBTGo() {
    // An empty scale weighs nothing, and there is only one weighing: neither counts as a Go.
    if (m_weighed || m_scaleWeight == 0) return false;
    // The base class has to accept the Go before m_weighed is set; set earlier, a refused Go would
    // use up the only weighing.
    if (!GameScr::processBTGo()) return false;
    m_weighed = true;
    processWhenBoatGoBegan();
    // The reading and the choose phase wait until kWeighSeconds have passed, which leaves time for
    // the dish to drop.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kWeighSeconds),
                                      ferry::CallFunc::create([this] { processWhenBoatGoFinish(); })));
    return true;
}

void Game28::checkWin(Item28* box) {
    if (box->getIsFake()) {
        // Every box shows its end (the markers go), as at a loss; only the fake one has fakes to show.
        for (const auto& other : m_candyBoxes) other->showFake();
        runEffectWin();
    } else {
        disPlayGameOver();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

Item28* Item28::create(Game28* scene, int number, bool fake) {
    // Construction has two stages: a box whose initBox fails is deleted here and the caller gets
    // nullptr, while a good one is autoreleased and lives on through the references that initItem
    // adds.
    auto* box = new (std::nothrow) Item28();
    if (box && box->initBox(scene, number, fake)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool Item28::initBox(Game28* scene, int number, bool fake) {
    // A missing picture gives an empty box (logged by the sprite) with no touch area; the level still opens.
    if (!initWithFile(kBoxPicture)) return false;
    m_scene = scene;
    m_game = scene;
    m_number = number;
    m_fake = fake;
    m_weight = fake ? kFakeWeight : kRealWeight;
    setTag(number);   // scripts tap box n with `tap-tag n`
    // With the anchor at the middle of the foot, getPosition() is the foot, and heights such as
    // kBoxMouth are counted from there.
    setAnchorPoint(ferry::Vec2(0.5f, 0));
    const ferry::Size& size = getContentSize();

    m_countLabel = ferry::Label::createWithBMFont(kCountFont, ferry::format("%d", m_count), ferry::TextHAlignment::CENTER);
    if (m_countLabel) {
        m_countLabel->setColor(ferry::Color3B(0, 0, 0));
        m_countLabel->setPosition(kCountAt);
        addChild(m_countLabel, kCountZ);
    }

    // Created before the buttons, because addButton reads the panel's size and hangs the buttons
    // on it.
    m_focusPanel = ferry::Sprite::create(kPanelPicture);
    m_focusPanel->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_focusPanel->setScale(kPanelScale);
    m_focusPanel->setPosition(size.width / 2, size.height - kPanelBelowTop);
    addChild(m_focusPanel, kPanelZ);
    const ferry::Size& panel = m_focusPanel->getContentSize();
    // The names follow the candy, not the count: "down" puts one back into the box and raises its
    // count, "up" takes one out and lowers it. The 5 moves each button from its quarter of the
    // panel towards the middle.
    m_btnDown = addButton(kPutBackPicture, kPutBackOffPicture, panel.width * 0.25f + 5, false);
    m_btnUp = addButton(kTakeOutPicture, kTakeOutOffPicture, panel.width * 0.75f - 5, true);

    m_openPicture = ferry::Sprite::create(kOpenPicture);
    m_openPicture->setPosition(size.width / 2, size.height / 2);
    addChild(m_openPicture, kOpenZ);

    m_chooseMarker = ferry::Sprite::create(kMarkerPicture);
    m_chooseMarker->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_chooseMarker->setPosition(m_focusPanel->getPosition() - ferry::Vec2(0, kMarkerBelowPanel));
    m_chooseMarker->setVisible(false);
    addChild(m_chooseMarker, kMarkerZ);

    // Gives the box its closed look. It uses the panel and the open picture without a null check,
    // so it has to come after both are created.
    CloseBox();
    setTouchEnnable();
    // The keyboard's ring rests on the box by its rectangle rather than on the box as a node, so that it also
    // reaches the buttons of an open box, which are the box's children.
    setKeyFocus(KeyFocus::Never);
    // Worked out at each call rather than stored, since initItem places the box only after this
    // has run; the parent's transform turns the rectangle into world coordinates.
    setKeyFocusTargets([this] {
        const ferry::Rect box = getBoundingBox();
        return std::vector<ferry::Rect>{getParent() ? getParent()->getNodeToWorldTransform().applyToRect(box) : box};
    });
    return true;
}

ferry::ui::Button* Item28::addButton(const char* normal, const char* off, float x, bool takeOut) {
    ferry::ui::Button* button = ferry::ui::Button::create(normal, normal, off);
    if (!button) return nullptr;
    const ferry::Size& panel = m_focusPanel->getContentSize();
    button->setPosition(ferry::Vec2(x, panel.height * 0.5f + 5));
    button->addTouchEventListener([this, takeOut](ferry::Ref* sender, ferry::ui::Widget::TouchEventType type) {
        using TouchEventType = ferry::ui::Widget::TouchEventType;
        auto* pressed = static_cast<ferry::ui::Button*>(sender);
        if (type == TouchEventType::BEGAN) {
            pressed->setScale(kPressedScale);
            return;
        }
        // Any event after BEGAN, a move or a cancel included, brings the size back, so a button
        // can't stay enlarged when the finger leaves it.
        pressed->setScale(1.0f);
        // Only a lit button acts: the other look says there is nothing to move that way.
        if (type != TouchEventType::ENDED || !pressed->isBright()) return;
        if (takeOut) deCreaseNumber();
        else inCreaseNumber();
    });
    m_focusPanel->addChild(button, kPanelZ);
    return button;
}

bool Game28::init() {
    if (!GameScr::init()) return false;
    // Emptied before initItem and initDishHeap, which only append to these lists.
    m_candyBoxes.clear();
    m_dishHeap.clear();
    m_scaleWeight = 0;
    m_weighed = false;

    ferry::Sprite* background = ferry::Sprite::create(kBackgroundPicture);
    background->setPosition(640, 400);
    addChild(background, kBackgroundZ);

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initItem();

    m_chooseDialog = ferry::Sprite::create(kDialogPicture);
    m_chooseDialog->setPosition(kDialogAt);
    m_chooseDialog->setVisible(false);
    addChild(m_chooseDialog, kDialogZ);
    const ferry::Size& dialog = m_chooseDialog->getContentSize();
    if (ferry::Label* question = textLabel(Common::getInstance()->getStringforKey(kFindKey), kDialogFontSize, kInk,
                                           kCardOutline, 4)) {
        question->setDimensions(dialog.width - 60, 0);
        question->setPosition(ferry::Vec2(dialog.width / 2, dialog.height / 2) - ferry::Vec2(0, 5));
        question->setRotation(-1);
        m_chooseDialog->addChild(question);
    }

    m_scale = ferry::Sprite::create(kScalePicture);
    m_scale->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_scale->setPosition(kScaleAt);
    addChild(m_scale, kScaleZ);
    const ferry::Size& scale = m_scale->getContentSize();
    // The dish is a child of the scene, not of the scale, so that it can lie behind the scale's
    // body and move without it. Its foot starts 5 below the scale's top.
    m_scaleDish = ferry::Sprite::create(kDishPicture);
    m_scaleDish->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_scaleDish->setPosition(kScaleAt + ferry::Vec2(0, scale.height - kDishBelowTop));
    addChild(m_scaleDish, kDishZ);
    m_scaleLabel = ferry::Label::createWithBMFont(kScaleFont, "0", ferry::TextHAlignment::CENTER);
    if (m_scaleLabel) {
        m_scaleLabel->setPosition(scale.width * 0.5f, kScaleLabelY);
        m_scale->addChild(m_scaleLabel);
    }

    // Needs m_scaleDish, whose width centres the heap and which becomes the candies' parent.
    initDishHeap();
    // One sprite serves all flights; runEffectCandy moves it to the start and shows it each time.
    m_candyEffect = ferry::Sprite::create(kCandyPicture);
    m_candyEffect->setVisible(false);
    addChild(m_candyEffect, kCandyZ);

    initAutoDisPlayhelp();
    return true;
}

void Game28::initItem() {
    // Drawn from the game's one random source, so a seed always hides the fakes in the same box.
    m_fakeBox = Common::getInstance()->ZOrandom(1, kBoxes);
    for (int i = 1; i <= kBoxes; ++i) {
        Item28* box = Item28::create(this, i, i == m_fakeBox);
        if (!box) continue;
        box->setPosition(kFirstBoxX + kBoxStepX * float((i - 1) % 4), i <= 4 ? kTopRowY : kBottomRowY);
        addChild(box, kBoxZ);
        m_candyBoxes.emplace_back(box);
    }
}

void Game28::initDishHeap() {
    const float middle = m_scaleDish->getContentSize().width / 2;
    int row = 0;
    for (int inRow : kHeapRows) {
        for (int i = 0; i < inRow; ++i) {
            ferry::Sprite* candy = ferry::Sprite::create(kCandyPicture);
            candy->setScale(kHeapCandyScale);
            candy->setPosition(middle + kHeapStepX * (float(i) - float(inRow - 1) / 2), kHeapBottom + kHeapRowStep * float(row));
            candy->setVisible(false);
            m_scaleDish->addChild(candy);
            // Filled from the bottom row upwards and from left to right; showDishHeap relies on
            // this order when it shows the first n.
            m_dishHeap.push_back(candy);
        }
        ++row;
    }
}

// Counts what the boxes lack instead of keeping a counter of its own: 3 gone from one box and 1
// from another make 4. This holds only if each box starts with kMaxCount candies and setCount runs
// before the heap is drawn.
int Game28::candiesOnScale() const {
    int candies = 0;
    for (const auto& box : m_candyBoxes) candies += Item28::kMaxCount - box->getCount();
    return candies;
}

void Game28::refreshDishHeap() { showDishHeap(candiesOnScale()); }

void Game28::showDishHeap(int candies) {
    for (size_t i = 0; i < m_dishHeap.size(); ++i) m_dishHeap[i]->setVisible(int(i) < candies);
}

// Read from the dish's present position, in scene coordinates like the boxes' positions, so both
// ends of a flight share one space.
ferry::Vec2 Game28::scalePoint() const { return m_scaleDish->getPosition() + ferry::Vec2(0, kDishLanding); }

// ---------------------------------------------------------------------------------------------------------------
// Touch to move: a box hears its own touches (Item); its buttons are widgets of its panel.

void Item28::processJumping() {
    if (!m_scene || !m_scene->checkFocusForItem(this)) return;
    if (m_isChoosePhase) {
        m_scene->choisedItem(this);
        return;
    }
    if (m_isOpen) CloseBox();
    else OpenBox();
    ferry::EventLog::emit(m_isOpen ? "open" : "close", {{"box", std::to_string(m_number)}});
    jumpSound();
    Game28* scene = m_scene;
    // Gives back the lock taken in checkFocusForItem; without it no box would react to a second
    // tap.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kJumpSeconds),
                                      ferry::CallFunc::create([this, scene] { scene->processWhenJumpFinish(this); })));
}

void Item28::OpenBox() {
    m_isOpen = true;
    m_focusPanel->setVisible(true);
    m_openPicture->setVisible(true);
    if (m_btnUp) m_btnUp->setVisible(true);
    if (m_btnDown) m_btnDown->setVisible(true);
    updateButton();
}

void Item28::CloseBox() {
    m_isOpen = false;
    m_focusPanel->setVisible(false);
    m_openPicture->setVisible(false);
    if (m_btnUp) m_btnUp->setVisible(false);
    if (m_btnDown) m_btnDown->setVisible(false);
}

void Item28::updateButton() {
    // Has to be set before getTypeCrease is asked. A held box answers kHeld, which is neither
    // kEmpty nor kFull, and both buttons would light up even at an end of the range.
    m_canFocus = true;
    const int crease = getTypeCrease();
    if (m_btnUp) m_btnUp->setBright(crease != kEmpty);
    if (m_btnDown) m_btnDown->setBright(crease != kFull);
}

bool Item28::deCreaseNumber() {
    // The button's look lags behind the count until updateButton runs, and the worked answer calls
    // this without a button, so the limits are tested here as well.
    if (!m_canFocus || m_count <= 0 || m_isChoosePhase) return false;
    // Holds the box for kHoldSeconds, so that quick presses move one candy at a time; updateButton
    // ends the hold.
    m_canFocus = false;
    setCount(m_count - 1);
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kHoldSeconds), ferry::CallFunc::create([this] { updateButton(); })));
    jumpSound();
    // Comes after setCount and before the log entry and the flight, which read the new weight and
    // the new counts.
    m_scene->addToScale(m_weight);
    ferry::EventLog::emit("move", {{"box", std::to_string(m_number)}, {"left", std::to_string(m_count)},
                                   {"scale", std::to_string(m_scene->scaleWeight())}});
    m_scene->runEffectCandy(getPosition() + ferry::Vec2(0, kBoxMouth), m_scene->scalePoint(), true);
    return true;
}

bool Item28::inCreaseNumber() {
    if (!m_canFocus || m_count >= m_maxCount || m_isChoosePhase) return false;
    m_canFocus = false;
    setCount(m_count + 1);
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kHoldSeconds), ferry::CallFunc::create([this] { updateButton(); })));
    jumpSound();
    // Takes off just what this box's candy added, so a candy taken out and put back leaves the
    // weight unchanged.
    m_scene->addToScale(-m_weight);
    ferry::EventLog::emit("move", {{"box", std::to_string(m_number)}, {"left", std::to_string(m_count)},
                                   {"scale", std::to_string(m_scene->scaleWeight())}});
    m_scene->runEffectCandy(m_scene->scalePoint(), getPosition() + ferry::Vec2(0, kBoxMouth), false);
    return true;
}

// From here on a tap picks the box instead of opening it, and both moving methods refuse, so the
// candies stay as they are.
void Item28::setIsChooiseIt() {
    CloseBox();
    m_isChoosePhase = true;
    m_chooseMarker->setVisible(true);
}

void Game28::choisedItem(Item28* box) {
    ferry::Sprite* chosen = ferry::Sprite::create(kChosenPicture);
    chosen->setAnchorPoint(ferry::Vec2(0.5f, 0));
    // The marker serves as the place for the chosen picture, which replaces it.
    chosen->setPosition(box->chooseMarker()->getPosition());
    box->addChild(chosen, kChosenZ);
    box->chooseMarker()->setVisible(false);
    jumpSound();
    ferry::EventLog::emit("choose", {{"box", std::to_string(box->number())}});
    todoChoiseItem(box);
}

void Game28::todoChoiseItem(Item28* box) {
    // Set before the delay, so that checkFocusForItem refuses a second pick while the first awaits
    // its result.
    m_finished = true;
    m_chooseDialog->setVisible(false);
    // The copied reference keeps the box alive until the delayed checkWin has used it.
    ferry::RefPtr<Item28> held(box);
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kChooseSeconds),
                                      ferry::CallFunc::create([this, held] { checkWin(held.get()); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the flying candy, the weighing and the end

void Game28::runEffectCandy(const ferry::Vec2& from, const ferry::Vec2& to, bool toScale) {
    // One flying candy at a time: a new move cuts the last flight short, so its landing shows at once.
    m_candyEffect->stopAllActions();
    // The heap counts a candy on its way to the scale once it lands, and loses one on its way back at once.
    showDishHeap(candiesOnScale() - (toScale ? 1 : 0));
    m_candyEffect->setVisible(true);
    m_candyEffect->setPosition(from);
    // Moving the fifth candy to the scale, candiesOnScale() already gives 5, so 4 are shown during
    // the flight; the last action then draws all 5. Hiding comes first, so the flying candy and
    // its place in the heap are not seen together.
    m_candyEffect->runAction(ferry::Sequence::create(ferry::JumpTo::create(kCandyFlightSeconds, to, kCandyJumpHeight, 1),
                                                     ferry::Hide::create(),
                                                     ferry::CallFunc::create([this] { refreshDishHeap(); })));
}

void Game28::processWhenBoatGoBegan() {
    // The heap's candies are children of the dish and sink with it. The move is relative and is
    // not undone, so the dish stays 25 lower.
    m_scaleDish->runAction(ferry::MoveBy::create(kDishDropSeconds, ferry::Vec2(0, -kDishDrop)));
}

void Game28::processWhenBoatGoFinish() {
    // Taps need this on: with m_canGo off, checkFocusForItem would refuse the pick.
    m_canGo = true;
    for (const auto& box : m_candyBoxes) box->setIsChooiseIt();
    if (!m_isGuide) m_chooseDialog->setVisible(true);
    if (m_helpPicture) {
        // Stopped before hiding, so that no action still running on the card can alter it
        // afterwards.
        m_helpPicture->stopAllActions();
        m_helpPicture->setVisible(false);
    }
    if (m_btGo) m_btGo->setVisible(false);   // there is no second weighing
    if (m_scaleLabel) m_scaleLabel->setString(ferry::format("%d", m_scaleWeight));
    ferry::EventLog::emit("weigh", {{"weight", std::to_string(m_scaleWeight)}});
}

void Item28::showFake() {
    // The test for an existing mark makes repeated calls harmless: the picture and the log entry
    // come once per box.
    if (m_fake && !m_fakeMark) {
        m_fakeMark = ferry::Sprite::create(kFakePicture);
        m_fakeMark->setPosition(m_openPicture->getPosition());
        addChild(m_fakeMark, kMarkZ);
        ferry::EventLog::emit("fake", {{"box", std::to_string(m_number)}});
    }
    m_chooseMarker->setVisible(false);
}

void Game28::disPlayGameOver() {
    for (const auto& box : m_candyBoxes) box->showFake();
    runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: n candies from box n, one weighing, and the fake box read off the scale as (720 - weight) / 5.
// The replay draws its own fake box, so the reading is made when the step runs, not when it is recorded.

void Game28::showGuideLabel(ferry::Node* on, const std::string& text, const ferry::Vec2& at, float lifetime) {
    ferry::Label* label = textLabel(text, kGuideFontSize, kGuideText, kGuideOutline, 5);
    if (!label) return;
    label->setPosition(at);
    on->addChild(label, kGuideLabelZ);
    // A lifetime of 0 or less leaves the label in place for good.
    if (lifetime > 0)
        label->runAction(ferry::Sequence::create(ferry::DelayTime::create(lifetime), ferry::RemoveSelf::create()));
}

// Records the steps without playing them. Each step looks up its box and reads the weight only
// when it runs.
void Game28::initActionGuideGame() {
    Common* common = Common::getInstance();
    for (int n = 1; n <= kBoxes; ++n) {
        m_guideSteps.emplace_back(
            [this, n, common] {
                // Goes through the tap's own path, so opening box n also closes the box before it.
                Item28* target = box(n);
                target->processJumping();
                onEffectGuideTouch(target);
                const ferry::Size& size = target->getContentSize();
                // Box n's steps last 1.0 + 0.7 * n seconds, and the label lives for that time cut
                // to whole seconds: 4 of 4.5 for box 5. It is therefore gone before the next box
                // opens.
                showGuideLabel(target, replaced(common->getStringforKey(kGetKey), kFirstMark, std::to_string(n)),
                               ferry::Vec2(size.width * 0.5f, size.height * 2.25f), float(int(float(n) * 0.7f + 1)));
            },
            kGuideOpenSeconds);
        for (int k = 0; k < n; ++k) {
            m_guideSteps.emplace_back(
                [this, n] {
                    Item28* target = box(n);
                    // The touch effect shows only for a candy that really moved.
                    if (target->deCreaseNumber()) onEffectGuideTouch(target->takeOutButton());
                },
                kGuideCandySeconds);
        }
    }
    // The pick needs the choose phase, or the tap would merely open the box. The pauses after Go
    // add up to 1.5 + 0.25 + 4.5 = 6.25 seconds, and kWeighSeconds has to stay below that.
    createFuncGuideTouchGo(kGuideGoSeconds);
    m_guideSteps.emplace_back(
        [this, common] {
            for (const auto& target : m_candyBoxes) {
                const ferry::Size& size = target->getContentSize();
                ferry::Label* name = textLabel(replaced(common->getStringforKey(kBoxKey), kFirstMark,
                                                        std::to_string(target->number())),
                                               kGuideFontSize, kInk, kCardOutline, 1);
                if (!name) continue;
                name->setScale(0.9f);
                name->setPosition(size.width * 0.5f, size.height * 1.1f);
                target->addChild(name, kGuideLabelZ);
            }
        },
        kGuideNamesSeconds);
    m_guideSteps.emplace_back(
        [this, common] {
            // With box 3 fake, its three candies lack 3 * 5 = 15, so the scale has 705 and (720 -
            // 705) / 5 gives 3. This works because each box gave a different number of candies.
            m_answerIndex = fakeBoxFromWeight(m_scaleWeight);
            // The two marks are filled one after the other; the first value is a plain number, so
            // it can't bring in the second mark.
            std::string text = replaced(common->getStringforKey(kFormulaKey), kFirstMark, std::to_string(m_scaleWeight));
            text = replaced(text, kSecondMark, std::to_string(m_answerIndex));
            const ferry::Size& dish = m_scaleDish->getContentSize();
            showGuideLabel(m_scaleDish, text, ferry::Vec2(dish.width / 2.5f, dish.height * 2.5f), 0);
        },
        kGuideReadingSeconds);
    m_guideSteps.emplace_back(
        [this] {
            // A weight that doesn't come from the planned candies can give a number outside the
            // boxes; then nothing is picked.
            if (m_answerIndex < 1 || m_answerIndex > kBoxes) return;
            Item28* target = box(m_answerIndex);
            // In the choose phase this is a real pick and leads through choisedItem to checkWin,
            // as a player's tap does.
            target->processJumping();
            onEffectGuideTouch(target);
        },
        kGuidePickSeconds);
}
