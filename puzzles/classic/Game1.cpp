/*
 * Runs a river crossing in which three pieces must reach the left bank in a one-seat boat. The
 * scene adds the pieces, then the boat, and refuses to open if one of them fails. Judging a
 * position needs no separate board: the sign of each status gives the side, and the result is
 * either a win or a pair handed to eat(), which starts both animations and leaves the loss for
 * later. The worked answer is a queue of taps and Go presses.
 */
#include "puzzles/classic/Game1.h"

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kHelpPicture = "gameLayer/help_1.png";
constexpr ferry::Vec2 kHelpAt{640, 500};

constexpr int kHelpZ = 2;
constexpr int kEatenZ = 0;     // under the other pieces, above the background that came first

constexpr float kFrameSeconds = 0.2f;   // the attack animations
constexpr float kAttackSeconds = 1.0f;
constexpr float kShrinkDelay = 0.3f;
constexpr float kShrinkSeconds = 0.7f;

// Same side of the river: both statuses have the same sign (on the bank or aboard).
bool sameSide(int a, int b) { return a * b > 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Rules

void Game1::checkWin() {
    // Once the level is over, a later landing or departure must not start a second ending.
    if (m_finished) return;
    int wolf = m_wolf->getStatus(), sheep = m_sheep->getStatus(), cabbage = m_cabbage->getStatus();
    int boat = m_boat->getStatus();
    // Exactly -2 is required, not just a negative status, so a piece still aboard at the left bank
    // does not count yet.
    if (wolf == -2 && sheep == -2 && cabbage == -2) {
        runEffectWin();
    } else if (sameSide(wolf, sheep) && !sameSide(wolf, boat)) {
        // Checked first: with all three left behind, only the wolf attacks.
        eat(m_wolf, m_sheep);
    } else if (sameSide(cabbage, sheep) && !sameSide(sheep, boat)) {
        // Reached when the wolf is on the boat's side, for example when it was taken across first
        // and the sheep and cabbage stayed behind.
        eat(m_sheep, m_cabbage);
    }
}

void Game1::eat(Item* eater, Item* eaten) {
    logAttack(eater, eaten);
    // The target is a position, not the piece, so the eater runs to where the prey stands now.
    eater->attack(eaten->getPosition());
    eaten->destroy();
    reorderChild(eaten, kEatenZ);
    loseLater();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game1::init() {
    if (!OneSeatCrossingScr::init()) return false;

    m_wolf = Wolf::create(this);
    m_sheep = Sheep::create(this);
    m_cabbage = Cabbage::create(this);
    if (!addPiece(m_wolf) || !addPiece(m_sheep) || !addPiece(m_cabbage)) return false;

    if (!placeOneSeatBoat()) return false;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);

    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Game1Piece::runAttack(const char* framePrefix, int firstFrame, int lastFrame, const ferry::Vec2& target) {
    ferry::Animate* frames = Common::getInstance()->createAnimation(framePrefix, firstFrame, lastFrame, kFrameSeconds);
    // The endless loop runs beside the move, since in a sequence it would never let the move
    // start. Without frames the piece still runs, as a still picture.
    if (frames) runAction(ferry::RepeatForever::create(frames));
    runAction(ferry::MoveTo::create(kAttackSeconds, target));
}

void Game1Piece::runShrinkAway() {
    // 0.3 s of waiting and 0.7 s of shrinking add up to the 1 s run, so the prey is gone just as
    // the eater arrives.
    runAction(
        ferry::Sequence::create(ferry::DelayTime::create(kShrinkDelay), ferry::ScaleBy::create(kShrinkSeconds, 0)));
}

void Wolf::attack(const ferry::Vec2& target) { runAttack("gameLayer/soi", 1, 2, target); }
void Sheep::attack(const ferry::Vec2& target) { runAttack("gameLayer/cuu", 0, 1, target); }
void Sheep::destroy() { runShrinkAway(); }
void Cabbage::destroy() { runShrinkAway(); }

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the sheep over, back empty, the wolf over and the sheep back, the cabbage over, back empty,
// the sheep over.

void Game1::initActionGuideGame() {
    constexpr float kGo = 3;   // longer than the 2.5 s crossing
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_wolf);
    createFuncGuideTouchGo(kGo);
    // The wolf lands first to free the only seat for the sheep, which cannot stay here with it.
    createFuncGuideTouchItem(m_wolf);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchItem(m_cabbage);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_cabbage);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    // No Go follows: this landing brings the last status to -2 and wins.
    createFuncGuideTouchItem(m_sheep);
}
