// TarvelWaitDialog: the spinning wait indicator shown while the game waits for an answer from outside. It is
// also the safety net of that wait: after 12 s it removes itself and gives input back (Common::__resume).
#pragma once

#include "engine/scene/Sprite.h"

class TarvelWaitDialog : public ferry::Sprite {
public:
    static constexpr float kTimeoutSeconds = 12.0f;
    FERRY_CREATE_FUNC(TarvelWaitDialog)
    bool init() override;
    void showAtPos(const ferry::Vec2& position);   // (re)starts the spin and the time-out
};
