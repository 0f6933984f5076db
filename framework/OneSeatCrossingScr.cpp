#include "framework/OneSeatCrossingScr.h"

#include "engine/scene/Sprite.h"

bool OneSeatCrossingScr::placeOneSeatBoat() {
    // Mirrored, the docked boat faces the bank it is moored at; Go turns it round to face the far bank first.
    return placeBoat(Boat::create(ferry::Sprite::create(Boat::kBackPicture)), true);
}

// The boat turns to face the far bank, then slides across.
ferry::Action* OneSeatCrossingScr::boatTrip(float across, float) { return turnThenSlide(across, kSlideSeconds); }
