/*
 * Runs a code-guessing game with eggs: the rules sit in a plain board value, and the scene mirrors
 * each accepted change in pictures. A tap reaches a slot's own listener, goes through the level's
 * tap lock to the board, and changes the picture only when the board accepts the move. Go scores
 * the current row, fills its peg group and moves the highlight and the button one column on. A
 * once-a-second tick runs the board's countdown. Winning, losing and running out of time all pass
 * through one closing step that stops play and reveals the code before the base class plays its
 * effect.
 */
#include "puzzles/deduction/Game30.h"

#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "framework/CounterPlaque.h"
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kSlotPicture = "gameLayer/g30_eggbg.png";
// The number filled in is the colour itself, 1 to 9, so the palette, the guess rows and the hidden
// row share one set of pictures.
constexpr const char* kEggPicture = "gameLayer/g30_egg%d.png";
constexpr const char* kHiddenEggPicture = "gameLayer/g30_egghidden.png";
constexpr const char* kLightPicture = "gameLayer/g30_bglight.png";
constexpr const char* kExactPegPicture = "gameLayer/g30_checkegg_true.png";
constexpr const char* kColourPegPicture = "gameLayer/g30_checkegg_false.png";
constexpr const char* kFrameAPicture = "gameLayer/g30_khungA.png";   // the palette
constexpr const char* kFrameBPicture = "gameLayer/g30_khungB.png";   // the ten guess columns
constexpr const char* kFrameCPicture = "gameLayer/g30_khungC.png";   // the hidden row
constexpr const char* kFrameDPicture = "gameLayer/g30_khungD.png";   // the pegs, above the columns
constexpr const char* kGoPicture = "gameLayer/g30_btgoup.png";
constexpr const char* kGoPressedPicture = "gameLayer/g30_btgodown.png";
constexpr const char* kHelpPicturePrefix = "gameLayer/help_30";     // + "vi.png" or "en.png": the rules drawn in
constexpr const char* kCountdownKey = "eggs-countdown";

// The frames' middle line. The peg frame rises 70 into the top of the columns' frame; at this height it ends
// below the top bar.
constexpr float kBoardY = 366;
constexpr float kPaletteStepX = 82, kPaletteStepY = 90;    // palette egg (i mod 3, i div 3) at (82, 90) steps in A
constexpr float kFirstColumnX = 55, kColumnStep = 79;      // guess column k at 55 + 79 k in B
constexpr float kPegFrameOverlap = 70;                     // D's bottom below B's top
constexpr float kFirstPegGroupX = 60, kPegGroupY = 83;     // peg group k at (60 + 79 k, 83) in D
// Measured inside the hidden row's own frame, and used both for the row and for the covers laid
// over it, so the two stay aligned.
constexpr float kSecretColumnX = 65;
constexpr float kGoBelowCentre = 0.55f;                    // Go's drop below B's middle, in B's heights
constexpr float kGoGlobalZ = 15;
constexpr ferry::Vec2 kHelpAt{740, 420};
// Bottom left, under the palette: the level's Go walks along the columns as far as the bottom right corner.
constexpr ferry::Vec2 kTimePanelAt{165, 78};

// Depths order siblings under one parent, so equal numbers here need not compete. These first five
// are for direct children of the scene; the ones after them are for children of a column, a peg
// group or a frame.
constexpr int kBackgroundZ = 0;
constexpr int kPegFrameZ = 1;
constexpr int kFrameZ = 2;
constexpr int kTimePanelZ = 3;
constexpr int kHelpZ = 6;
constexpr int kLightZ = 3;   // a frame over the sockets
constexpr int kSlotZ = 2;
constexpr int kGoZ = 4;
constexpr int kSecretZ = 10;
// One above the hidden row in the same frame, so the "?" eggs lie over its sockets.
constexpr int kCoverZ = 11;

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

// Shown on screen: the node and every parent visible.
bool shown(const ferry::Node* node) {
    // Visibility is a flag on each node by itself, so a visible slot under a hidden parent has to
    // be found by walking up to the root.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

std::string joined(const EggCodeBoard::Row& row) {
    std::string out;
    // The comma goes in front of each colour but the first, so 1, 4, 4, 9 becomes "1,4,4,9" with
    // nothing trailing.
    for (int colour : row) out += (out.empty() ? "" : ",") + std::to_string(colour);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state and its rules

EggPegs EggCodeBoard::score(const Row& secret, const Row& guess) {
    // A slot matched in place takes part in nothing else, on either side.
    std::array<bool, kSlots> inPlace{};
    EggPegs pegs;
    for (int i = 0; i < kSlots; ++i) {
        // The test for 0 keeps an empty guess slot from ever counting as a match.
        inPlace[size_t(i)] = guess[size_t(i)] != 0 && guess[size_t(i)] == secret[size_t(i)];
        pegs.exact += inPlace[size_t(i)];
    }
    // This needs the finished in-place flags, so it can't be merged into the loop above. With
    // secret 2-1-3-4 and guess 1-1-5-5, slot 1 is exact; slot 0 also holds a 1, but the only
    // hidden 1 is already matched, so the result is 1 exact and 0 colour.
    for (int g = 0; g < kSlots; ++g) {
        if (inPlace[size_t(g)] || guess[size_t(g)] == 0) continue;
        for (int s = 0; s < kSlots; ++s) {
            if (!inPlace[size_t(s)] && secret[size_t(s)] == guess[size_t(g)]) {
                ++pegs.colour;   // the secret slot stays free for the next guess slot
                // One peg per guess slot, even when several hidden eggs share its colour: secret
                // 1-1-2-3 against guess 4-4-1-4 gives a single colour peg.
                break;
            }
        }
    }
    return pegs;
}

EggCodeBoard::Status EggCodeBoard::status() const {
    // The win is tested first because a winning tenth row also brings the scored count to 10,
    // which the next line would read as a loss.
    if (m_won) return Status::Won;
    return m_scored >= kRows || m_secondsLeft <= 0 ? Status::Lost : Status::Playing;
}

int EggCodeBoard::place(int colour) {
    // Being in play also guarantees that fewer than ten rows are scored, which keeps the row index
    // below inside the array.
    if (!inPlay() || colour < 1 || colour > kColours) return -1;
    Row& row = m_rows[size_t(m_scored)];
    // The search starts at the top each time, so a gap left by a cleared slot is filled before the
    // slots below it: with 4-0-7-2 in the row, colour 5 goes to slot 1.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (row[size_t(slot)] == 0) {
            row[size_t(slot)] = colour;
            return slot;
        }
    }
    return -1;
}

bool EggCodeBoard::clear(int slot) {
    if (!inPlay() || slot < 0 || slot >= kSlots) return false;
    // A reference into the stored row, so setting it to 0 below empties the slot on the board
    // itself.
    int& held = m_rows[size_t(m_scored)][size_t(slot)];
    if (held == 0) return false;
    held = 0;
    return true;
}

std::optional<EggPegs> EggCodeBoard::submit() {
    if (!inPlay()) return std::nullopt;
    // An incomplete row is accepted: its empty slots earn no pegs, but the row is used up all the
    // same.
    const EggPegs pegs = score(m_secret, m_rows[size_t(m_scored)]);
    m_pegs[size_t(m_scored)] = pegs;
    // Advancing the count is what makes the next row current and freezes this one, since placing
    // and clearing address only the row at this index.
    ++m_scored;
    m_won = pegs.exact == kSlots;
    return pegs;
}

bool EggCodeBoard::tick() {
    if (status() != Status::Playing) return false;
    // Play requires more than 0 seconds, so the count stops at exactly 0 and can't go below it.
    --m_secondsLeft;
    return true;
}

void Game30::checkWin() {
    // Read before the submit, which advances the board's row: after scoring row 3 the board
    // already says 4, while the pegs still belong to group 3.
    const int c = m_board.currentRow();
    const std::optional<EggPegs> pegs = m_board.submit();
    // A board already won or lost returns no pegs, so the highlight, the pegs and the end effects
    // are left as they are.
    if (!pegs) return;
    m_currentCheck->doChangeWith(pegs->exact, pegs->colour);
    ferry::EventLog::emit("pegs", {{"row", std::to_string(c)},
                                   {"exact", std::to_string(pegs->exact)},
                                   {"colour", std::to_string(pegs->colour)}});
    // The highlight and Go move on before the end is judged, even for the winning row.
    if (c < EggCodeBoard::kRows - 1) {
        // The old column's light goes out before the pointer moves; afterwards nothing here would
        // refer to that column to switch it off. The tenth row has no successor, so the pointers
        // stay on it.
        m_currentRow->setEnableFocus(false);
        m_currentRow = m_rows[size_t(c + 1)].get();
        m_currentRow->setEnableFocus(true);
        // Go and the columns are children of the same frame, so a column's x can be used directly;
        // the height never changes.
        m_goButton->setPositionX(m_currentRow->getPositionX());
        m_currentCheck = m_checkRows[size_t(c + 1)].get();
    }
    if (m_board.status() == EggCodeBoard::Status::Won) runEffectWin();
    else if (m_board.status() == EggCodeBoard::Status::Lost) runEffectLoss();
}

void Game30::updateTimeCount(float) {
    // The board refuses the tick once the game is won or lost, and the finished flag covers an end
    // reached without the board, such as a forced game over.
    if (m_finished || !m_board.tick()) return;
    if (m_timePanel) m_timePanel->setValue(m_board.secondsLeft());
    // Reached on the 269th tick. The board reports itself lost from this moment, so a later Go
    // scores nothing.
    if (m_board.secondsLeft() <= 0) {
        unschedule(kCountdownKey);
        runEffectLoss();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The pieces: slots and eggs, columns, pegs

Item30Egg* Item30Egg::create(Game30* game) {
    // Two-step creation, as in the other pieces below: allocate without throwing, then initialise.
    // A failed object is deleted directly because it hasn't been handed to autorelease yet, and
    // the caller gets null.
    Item30Egg* egg = new (std::nothrow) Item30Egg();
    if (egg && egg->initEgg(game)) {
        egg->autorelease();
        return egg;
    }
    delete egg;
    return nullptr;
}

bool Item30Egg::initEgg(Game30* game) {
    // A missing picture gives an empty socket (logged by the sprite); the level still opens.
    if (!initWithFile(kSlotPicture)) return false;
    m_game = game;
    auto* listener = ferry::EventListenerTouchAllAtOnce::create();
    // The callback isn't limited to this slot, so the position is tested in the handler. Only the
    // first touch of a batch is passed on; further fingers landing with it are ignored.
    listener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesBegan(touches.front()->getLocation());
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

ferry::Rect Item30Egg::boundingBox() const {
    // The node's own box is in its parent's coordinates, while a touch arrives in screen
    // coordinates. Slots sit inside columns inside frames, so the box must go through the parent's
    // full transform before the two can be compared.
    return getParent() ? getParent()->getNodeToWorldTransform().applyToRect(getBoundingBox()) : getBoundingBox();
}

void Item30Egg::setSpriteEgg(ferry::Sprite* egg) {
    // The old egg leaves the tree before the pointer is overwritten, so a slot never shows two
    // eggs. Passing null just empties the socket.
    if (m_spriteEgg) m_spriteEgg->removeFromParent();
    m_spriteEgg = egg;
    if (!egg) return;
    const ferry::Size& size = getContentSize();
    // A child's position counts from the socket's lower left corner, so half the size centres the
    // egg.
    egg->setPosition(size.width / 2, size.height / 2);
    addChild(egg);
}

void Item30Egg::setTypeEgg(int type) {
    // Setting the same type again would only rebuild an identical sprite.
    if (type == m_typeEgg) return;
    m_typeEgg = type;
    if (type == 0) {
        // Emptying hides the egg and keeps it as a child; the next colour replaces it. Going 5, 0,
        // 5 therefore builds a new sprite, because the stored type was 0 in between.
        if (m_spriteEgg) m_spriteEgg->setVisible(false);
        return;
    }
    setSpriteEgg(ferry::Sprite::create(type == kHiddenEgg ? std::string(kHiddenEggPicture) : ferry::format(kEggPicture, type)));
}

void Item30Egg::onTouchesBegan(const ferry::Vec2& p) {
    // A hidden slot (the code's, before it is shown) takes no taps.
    if (shown(this) && boundingBox().containsPoint(p)) processJumping();
}

void Item30Egg::processJumping() {
    // The slot changes nothing by itself: the level decides whether the tap counts, and for which
    // row.
    if (m_game) m_game->processItem(this);
}

Group30Egg* Group30Egg::create(Game30* game) {
    Group30Egg* group = new (std::nothrow) Group30Egg();
    if (group && group->initGroup(game)) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

bool Group30Egg::initGroup(Game30* game) {
    if (!init()) return false;
    m_light = ferry::Sprite::create(kLightPicture);
    m_light->setVisible(false);
    addChild(m_light, kLightZ);
    // The heights run from the top down, so a slot's index here equals its index in the board's
    // row. Lookups in both directions rely on that order.
    for (float y : kSlotY) {
        Item30Egg* egg = Item30Egg::create(game);
        if (!egg) return false;
        egg->setStt(Item30Egg::kRowSlot);
        egg->setPosition(0, y);
        addChild(egg, kSlotZ);
        m_eggs.emplace_back(egg);
    }
    return true;
}

void Group30Egg::setEnableFocus(bool focus) {
    // The light's visibility is the only record of the focus; there is no separate flag to keep in
    // step.
    if (m_light->isVisible() != focus) m_light->setVisible(focus);
}

bool Group30Egg::hasFocus() const { return m_light->isVisible(); }

Item30Egg* Group30Egg::findItemNoFix() const {
    // Uses the same top-first order as the board's placing. Only the hidden row is filled through
    // this search; guess rows take the slot number that the board returns.
    for (const auto& egg : m_eggs)
        if (egg->getTypeEgg() == 0) return egg.get();
    return nullptr;
}

void Group30Egg::setHidden() {
    for (const auto& egg : m_eggs) egg->setVisible(false);
}

void Group30Egg::showSlots() {
    for (const auto& egg : m_eggs) egg->setVisible(true);
}

int Group30Egg::slotOf(const Item30Egg* egg) const {
    for (size_t slot = 0; slot < m_eggs.size(); ++slot)
        if (m_eggs[slot].get() == egg) return int(slot);
    // Slots are compared by identity, so one from another column isn't found even if it holds the
    // same colour.
    return -1;
}

G30CheckEgg* G30CheckEgg::create() {
    G30CheckEgg* peg = new (std::nothrow) G30CheckEgg();
    if (peg && peg->init()) {
        peg->autorelease();
        return peg;
    }
    delete peg;
    return nullptr;
}

void G30CheckEgg::doChangeWithType(int type) {
    // Only the colour and exact types bring a picture; the type is stored in either case, because
    // the group counts and skips pegs by it.
    m_typeCheck = type;
    if (type == kColour) setTexture(kColourPegPicture);
    else if (type == kExact) setTexture(kExactPegPicture);
}

G30GroupCheck* G30GroupCheck::create() {
    G30GroupCheck* group = new (std::nothrow) G30GroupCheck();
    if (group && group->initGroup()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

bool G30GroupCheck::initGroup() {
    if (!init()) return false;
    for (int i = 0; i < EggCodeBoard::kSlots; ++i) {
        G30CheckEgg* peg = G30CheckEgg::create();
        if (!peg) return false;
        peg->setPosition(0, kPegStep * float(i));
        addChild(peg, kSlotZ);
        m_checkEggs.emplace_back(peg);
    }
    return true;
}

void G30GroupCheck::doChangeWith(int exact, int colour) {
    // Exact pegs take the lowest blanks and the second loop continues after them: 1 exact and 2
    // colour give exact, colour, colour, blank from the bottom up. A peg's position therefore says
    // nothing about which slot earned it.
    for (const auto& peg : m_checkEggs) {
        if (exact <= 0) break;
        if (peg->getTypeCheck() != G30CheckEgg::kBlank) continue;
        peg->doChangeWithType(G30CheckEgg::kExact);
        --exact;
    }
    for (const auto& peg : m_checkEggs) {
        if (colour <= 0) break;
        if (peg->getTypeCheck() != G30CheckEgg::kBlank) continue;
        peg->doChangeWithType(G30CheckEgg::kColour);
        --colour;
    }
}

int G30GroupCheck::countOf(int type) const {
    int n = 0;
    for (const auto& peg : m_checkEggs) n += peg->getTypeCheck() == type;
    return n;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game30::init() {
    if (!GameScr::init()) return false;
    // Starts from a fresh board and empty lists; the board is replaced again once the hidden row
    // has been drawn.
    m_board = EggCodeBoard();
    m_rows.clear();
    m_checkRows.clear();
    m_palette.clear();
    m_secretEggs.clear();
    m_secretCovers.clear();

    // The reader logs a missing or malformed layout; the scene is then plain, and the level still plays.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
    }

    // The card carries the rules in its own picture, one per language.
    const std::string language = ferry::Device::getLanguageCode() == "vi" ? "vi" : "en";
    m_helpPicture = ferry::Sprite::create(kHelpPicturePrefix + language + ".png");
    m_helpPicture->setPosition(kHelpAt);
    addChild(m_helpPicture, kHelpZ);

    // The order matters: the frames are the parents of everything built next and supply the sizes
    // used to place it. The rows must also exist before the first one is made current below.
    initFrames();
    initPalette();
    initRows();
    initSecret();

    m_timePanel = CounterPlaque::create(m_board.secondsLeft(), "SecondsLeft");
    if (m_timePanel) {
        m_timePanel->setPosition(kTimePanelAt);
        addChild(m_timePanel, kTimePanelZ);
    }

    initAutoDisPlayhelp();
    m_btGo->setVisible(false);   // the level's own Go walks under the column being filled
    m_currentRow = m_rows.front().get();
    m_currentRow->setEnableFocus(true);
    m_currentCheck = m_checkRows.front().get();
    // Registered under a key so that the countdown can be stopped by name, either at 0 or when the
    // level ends.
    schedule([this](float dt) { updateTimeCount(dt); }, 1.0f, kCountdownKey);
    return true;
}

void Game30::initFrames() {
    m_frameA = ferry::Sprite::create(kFrameAPicture);
    m_frameA->setAnchorPoint(ferry::Vec2(0, 0.5f));
    m_frameA->setPosition(0, kBoardY);
    addChild(m_frameA, kFrameZ);

    m_frameB = ferry::Sprite::create(kFrameBPicture);
    m_frameB->setAnchorPoint(ferry::Vec2(0, 0.5f));
    // The columns' frame starts where the palette's ends, so its place follows from the width of
    // the palette picture.
    m_frameB->setPosition(m_frameA->getPositionX() + m_frameA->getContentSize().width, m_frameA->getPositionY());
    addChild(m_frameB, kFrameZ);

    m_frameC = ferry::Sprite::create(kFrameCPicture);
    m_frameC->setAnchorPoint(ferry::Vec2(1, 0.5f));
    // Anchored by its right edge to x 1280, so a wider picture would grow to the left, towards the
    // columns.
    m_frameC->setPosition(1280, m_frameB->getPositionY());
    addChild(m_frameC, kFrameZ);

    const ferry::Size& b = m_frameB->getContentSize();
    m_frameD = ferry::Sprite::create(kFrameDPicture);
    m_frameD->setAnchorPoint(ferry::Vec2(0.5f, 0));
    // Anchored at bottom centre, 70 below the top edge of the columns' frame. If that frame were
    // 400 high, the pegs' frame would start at 366 + 200 - 70 = 496. Its lower depth puts the
    // shared strip behind the columns' frame.
    m_frameD->setPosition(m_frameB->getPositionX() + b.width * 0.5f, m_frameB->getPositionY() + b.height * 0.5f - kPegFrameOverlap);
    addChild(m_frameD, kPegFrameZ);
}

void Game30::initPalette() {
    for (int i = 0; i < EggCodeBoard::kColours; ++i) {
        Item30Egg* egg = Item30Egg::create(this);
        if (!egg) return;
        egg->setStt(Item30Egg::kPalette);
        egg->setTypeEgg(i + 1);
        egg->setTag(i + 1);   // its colour: `tap-tag 5` picks colour 5
        // Three to a line, filling upwards: colour 1 lands at (82, 90), colour 4 at (82, 180) and
        // colour 9 at (246, 270).
        egg->setPosition(kPaletteStepX * float(i % 3 + 1), kPaletteStepY * float(i / 3 + 1));
        m_frameA->addChild(egg);
        m_palette.emplace_back(egg);
    }
}

void Game30::initRows() {
    const ferry::Size& b = m_frameB->getContentSize();
    for (int k = 0; k < EggCodeBoard::kRows; ++k) {
        Group30Egg* row = Group30Egg::create(this);
        if (!row) return;
        row->setPosition(kFirstColumnX + kColumnStep * float(k), b.height * 0.5f);
        // Row 0 gets 100 to 103 and row 9 gets 190 to 193, so guess tags stay clear of the hidden
        // row's, which start at 200.
        for (int slot = 0; slot < EggCodeBoard::kSlots; ++slot) row->egg(slot)->setTag(kSlotTag + 10 * k + slot);
        m_frameB->addChild(row);
        m_rows.emplace_back(row);

        G30GroupCheck* pegs = G30GroupCheck::create();
        if (!pegs) return;
        pegs->setPosition(kFirstPegGroupX + kColumnStep * float(k), kPegGroupY);
        m_frameD->addChild(pegs);
        // Columns and peg groups are added in pairs; scoring uses one index for both lists, so
        // they must stay in step.
        m_checkRows.emplace_back(pegs);
    }

    m_goButton = ferry::ui::Button::create(kGoPicture, kGoPressedPicture);
    m_goButton->setName(kGoName);
    const ferry::Vec2& first = m_rows.front()->getPosition();
    // The columns stand at half the frame's height, so Go ends up 0.05 of that height below the
    // frame's bottom edge.
    m_goButton->setPosition(ferry::Vec2(first.x, first.y - kGoBelowCentre * b.height));
    m_goButton->setGlobalZOrder(kGoGlobalZ);
    m_goButton->addTouchEventListener([this](ferry::Ref* sender, TouchEventType type) { touchEventBT_GoEgg(sender, type); });
    m_frameB->addChild(m_goButton, kGoZ);
}

void Game30::initSecret() {
    const ferry::Size& c = m_frameC->getContentSize();
    m_secretRow = Group30Egg::create(this);
    if (!m_secretRow) return;
    m_secretRow->setPosition(kSecretColumnX, c.height * 0.5f);
    m_secretRow->setHidden();
    for (int slot = 0; slot < EggCodeBoard::kSlots; ++slot) m_secretRow->egg(slot)->setTag(kSecretTag + slot);
    m_frameC->addChild(m_secretRow, kSecretZ);
    // Until the end the player sees a "?" egg in each of the hidden row's sockets.
    for (float y : Group30Egg::kSlotY) {
        ferry::Sprite* cover = ferry::Sprite::create(kHiddenEggPicture);
        // The covers are children of the frame, not of the row, so hiding the row's slots leaves
        // them visible. That is why the row's own position is added to each slot height.
        cover->setPosition(kSecretColumnX, c.height * 0.5f + y);
        m_frameC->addChild(cover, kCoverZ);
        m_secretCovers.push_back(cover);
    }

    Common* common = Common::getInstance();
    // Each draw is independent, so colours can repeat. A drawn colour is never 0, so it occupies
    // its slot and the next draw moves on to the one below.
    for (int i = 0; i < EggCodeBoard::kSlots; ++i) addResultEgg(common->ZOrandom(1, EggCodeBoard::kColours));
    for (const auto& egg : m_secretRow->getEggs()) m_secretEggs.push_back(egg.get());
    EggCodeBoard::Row secret{};
    // The board's code is read back from the slots, so what is revealed at the end is exactly what
    // the guesses were scored against.
    for (int slot = 0; slot < EggCodeBoard::kSlots; ++slot) secret[size_t(slot)] = m_secretEggs[size_t(slot)]->getTypeEgg();
    // This replaces the whole board, guesses and clock included, so it has to happen before the
    // first move or tick.
    m_board = EggCodeBoard(secret);
}

void Game30::addResultEgg(int colour) {
    if (Item30Egg* slot = m_secretRow ? m_secretRow->findItemNoFix() : nullptr) slot->setTypeEgg(colour);
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

void Game30::processItem(Item30Egg* egg) {
    if (!egg || m_finished || !m_readyToTouch) return;
    // Every accepted tap holds the eggs and Go for a moment, whatever it does.
    m_readyToTouch = false;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kLockSeconds),
                                      ferry::CallFunc::create([this] { processItemFinish(); })));

    if (egg->getStt() == Item30Egg::kPalette) {
        const int row = m_board.currentRow();
        // The board picks the slot and the column then shows the egg there, which keeps picture
        // and rules in agreement.
        const int slot = m_board.place(egg->getTypeEgg());
        if (slot < 0) return;   // the row is full
        jumpSound();
        m_currentRow->egg(slot)->setTypeEgg(egg->getTypeEgg());
        ferry::EventLog::emit("move", {{"row", std::to_string(row)}, {"slot", std::to_string(slot)},
                                       {"colour", std::to_string(egg->getTypeEgg())}});
        return;
    }
    // Only the row being filled gives its eggs back; earlier rows and the hidden row stay as they are.
    if (egg->getParent() != m_currentRow) return;
    // The sound comes before the board is asked, so tapping an already empty slot of this row is
    // heard but changes and logs nothing.
    jumpSound();
    const int slot = m_currentRow->slotOf(egg);
    if (!m_board.clear(slot)) return;
    egg->setTypeEgg(0);
    ferry::EventLog::emit("move", {{"row", std::to_string(m_board.currentRow())}, {"slot", std::to_string(slot)},
                                   {"colour", "0"}});
}

void Game30::processItemFinish() { m_readyToTouch = true; }

void Game30::touchEventBT_GoEgg(ferry::Ref*, TouchEventType type) {
    // The click sounds on press and the row is scored on release; other touch events do nothing
    // here.
    if (type == TouchEventType::BEGAN) Sound::getInstance()->startSound(Sound::kClick);
    else if (type == TouchEventType::ENDED) processBTGo();
}

bool Game30::processBTGo() {
    // The base class decides whether Go is accepted now. Only then is the row scored and the timer
    // started that allows Go again after 0.25 seconds; the return value is true either way.
    if (GameScr::processBTGo()) {
        checkWin();
        runAction(ferry::Sequence::create(ferry::DelayTime::create(kLockSeconds),
                                          ferry::CallFunc::create([this] { processWhenGoFinish(); })));
    }
    return true;
}

void Game30::processWhenGoFinish() { m_canGo = true; }

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game30::openResultEgg() {
    if (!m_secretRow) return;
    // The slots appear as their covers go; both steps are needed because the covers aren't
    // children of the row.
    m_secretRow->showSlots();
    for (ferry::Sprite* cover : m_secretCovers) cover->setVisible(false);
    // The code is on screen now; a script written against a seed can read it here.
    ferry::EventLog::emit("secret", {{"colours", joined(m_board.secret())}});
}

void Game30::endLevel() {
    // From here egg taps and countdown ticks are ignored, so neither can change the board while
    // the end effect plays.
    m_finished = true;
    unschedule(kCountdownKey);
    openResultEgg();
    if (m_goButton) m_goButton->setVisible(false);
}

void Game30::runEffectWin() {
    // Closing comes first, so the code is already on screen when the base class's effect begins.
    // The qualified call below reaches the base version instead of calling this one again.
    endLevel();
    GameScr::runEffectWin();
}

void Game30::runEffectLoss() {
    endLevel();
    GameScr::runEffectLoss();
}

void Game30::disPlayGameOver() {
    // Waits half a second, then takes the same path as any other loss, so the hidden row is
    // revealed here too.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}
