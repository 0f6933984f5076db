/*
 * Spins a picture and, if nothing ends the wait sooner, removes itself and resumes the running
 * scene through Common.
 */
#include "services/TarvelWaitDialog.h"

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"

bool TarvelWaitDialog::init() {
    // A missing picture leaves an empty sprite: the wait and its time-out still work.
    if (!Sprite::init()) return false;
    setTexture("loadingicon.png");
    return true;
}

void TarvelWaitDialog::showAtPos(const ferry::Vec2& position) {
    // Clears the earlier spin and time-out, so a second call starts the full wait again.
    stopAllActions();
    setVisible(true);
    setPosition(position);
    // Two half turns of one second each make a full turn.
    ferry::RotateBy* half = ferry::RotateBy::create(1.0f, 180);
    runAction(ferry::RepeatForever::create(ferry::Sequence::create(half, half->clone())));
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kTimeoutSeconds), ferry::CallFunc::create([this] {
                                          // After the removal the callback uses no member of this
                                          // object.
                                          removeFromParentAndCleanup(true);
                                          Common::getInstance()->__resume();
                                      })));
}
