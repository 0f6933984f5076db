#include "framework/BankPiece.h"

bool BankPiece::initPiece(GameScr* game, const Setup& setup) {
    // A missing picture still gives a piece (an empty box, logged by the sprite): the level stays playable.
    if (!initWithFile(setup.picture)) return false;
    m_game = game;
    setTouchEnnable();
    setTag(setup.tag);
    setStatus(2);
    setPosition(setup.right);
    setPosRightOnLand(setup.right);
    setPosLeftOnLand(setup.left);
    return true;
}
