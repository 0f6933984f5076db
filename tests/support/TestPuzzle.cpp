/*
 * Plays a one-piece crossing through the framework's callbacks. The sign of a status gives the
 * bank, positive for right and negative for left, and the piece and the boat must agree on it
 * before a tap counts. A tap locks touches until the jump ends, Go starts a timed crossing that
 * flips the statuses on the way, and both the end of a jump and the landing call checkWin.
 */
#include "tests/support/TestPuzzle.h"

#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/OrbitCamera.h"

namespace testsupport {
namespace {
const char* const kPiecePicture = BRINMOOR_SOURCE_DIR "/tests/data/framework/piece.png";
}

TestPiece* TestPiece::create(GameScr* game, int tag, int status, const ferry::Vec2& right, const ferry::Vec2& left) {
    TestPiece* piece = new (std::nothrow) TestPiece();
    if (piece && piece->init(game, tag, status, right, left)) {
        piece->autorelease();
        return piece;
    }
    // A piece that failed init was never autoreleased, so it is deleted here; deleting null does
    // nothing.
    delete piece;
    return nullptr;
}

bool TestPiece::init(GameScr* game, int tag, int status, const ferry::Vec2& right, const ferry::Vec2& left) {
    if (!initWithFile(kPiecePicture)) return false;
    m_game = game;
    setTouchEnnable();
    setTag(tag);
    setStatus(status);
    setPosLeftOnLand(left);
    setPosRightOnLand(right);
    // A negative status starts the piece on the left bank; TestPuzzle passes 2, so its piece
    // starts at the right position.
    setPosition(status < 0 ? left : right);
    return true;
}

bool TestPuzzle::init() {
    if (!GameScr::init()) return false;
    m_piece = TestPiece::create(this, kPieceTag, 2, kPieceRight, kPieceLeft);
    addChild(m_piece, 4);
    ferry::Sprite* back = ferry::Sprite::create(kPiecePicture);
    back->setPosition(kBoatRight);
    back->setFlippedX(true);
    addChild(back, 3);
    m_boat = Boat::create(back);
    m_boat->setPosition(kBoatRight);
    m_boat->setFlippedX(true);
    addChild(m_boat, 5);
    ferry::Sprite* card = ferry::Sprite::create(kPiecePicture);
    card->setPosition(640, 500);
    addChild(card, 2);
    m_helpPicture = card;
    initAutoDisPlayhelp();
    return true;
}

ferry::Vec2 TestPuzzle::getPostionBoat() {
    // The point lies 70 below the boat's position: (830, 180) at the right bank. Without a boat it
    // is the origin.
    return m_boat ? m_boat->getPosition() - ferry::Vec2(0, 70) : ferry::Vec2();
}

bool TestPuzzle::checkFocusForItem(Item* item) {
    if (m_finished || !m_canGo || !m_readyToTouch) return false;
    // Opposite signs mean opposite banks: a boat at -1 and a piece at 2 give -2, and the tap is
    // refused.
    if (m_boat->getStatus() * item->getStatus() < 0) return false;
    Item* aboard = m_boat->getItemOnBoat();
    // With the seat taken, the piece aboard is still accepted, so that it can jump off.
    if (aboard && aboard->getTag() != item->getTag()) return false;
    // Stays false until processWhenJumpFinish, so a second tap can't start during the jump.
    m_readyToTouch = false;
    return true;
}

void TestPuzzle::processWhenJumpFinish(Item* item) {
    ++m_jumpFinishCalls;
    // The same callback serves both directions: an empty seat means the piece has just boarded,
    // and finding the same piece there means it has just left.
    Item* aboard = m_boat->getItemOnBoat();
    if (!aboard) m_boat->setItemOnBoat(item);
    else if (aboard->getTag() == item->getTag()) m_boat->setItemOnBoat(nullptr);
    checkWin();
    m_readyToTouch = true;
}

bool TestPuzzle::processBTGo() {
    if (!GameScr::processBTGo()) return false;
    // 640 lies between the two stops: the boat goes from x 830 to 480, and from there back to 830.
    bool fromRight = m_boat->getPositionX() > 640;
    m_boat->runAction(ferry::Sequence::create(
        ferry::OrbitCamera::create(0.5f, 1, 0, fromRight ? 0 : -180, fromRight ? 180 : -180, 0, 0),
        ferry::MoveBy::create(2, ferry::Vec2(fromRight ? -350 : 350, 0))));
    // Runs beside the boat's own sequence with the same times: the statuses flip after the 0.5 s
    // turn, and the landing comes 2 s later, at kCrossingSeconds. Change both together.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f),
                                      ferry::CallFunc::create([this] { processWhenBoatGoBegan(); }),
                                      ferry::DelayTime::create(2),
                                      ferry::CallFunc::create([this] { processWhenBoatGoFinish(); })));
    return true;
}

void TestPuzzle::processWhenBoatGoBegan() {
    int side = -m_boat->getStatus();
    m_boat->setStatus(side);
    // The passenger takes the boat's new side, so a piece carried left has status -1.
    if (Item* aboard = m_boat->getItemOnBoat()) aboard->setStatus(side);
}

void TestPuzzle::processWhenBoatGoFinish() {
    // Must come before checkWin, which doesn't count a piece aboard as landed while m_canGo is
    // false.
    m_canGo = true;
    checkWin();
}

void TestPuzzle::checkWin() {
    if (m_finished) return;
    // The statuses are already -1 when the slide begins, so they alone don't prove a landing. A
    // piece standing on the left bank has -2 and wins without this test.
    bool landedAboard = m_canGo && m_boat->getStatus() == -1 && m_piece->getStatus() == -1;
    if (landedAboard || m_piece->getStatus() == -2) winNow();
}

void TestPuzzle::winNow() {
    runEffectWin();
    // Once set, checkWin does nothing more and checkFocusForItem refuses every tap.
    m_finished = true;
}

void TestPuzzle::loseNow() {
    m_finished = true;
    disPlayGameOver();
}

void TestPuzzle::initActionGuideGame() {
    createFuncGuideTouchItem(m_piece);
    createFuncGuideTouchGo(3);
}

}  // namespace testsupport
