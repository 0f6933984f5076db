// OneSeatCrossingScr: the crossing whose ferryman rows a one-seat boat (the wolf, sheep and cabbage; the sheep,
// tigers and buffaloes). The ferryman is drawn in the boat, so it crosses empty too. Moored, the boat faces the
// bank it lies at; Go turns it round over kTurnSeconds and slides it across in kSlideSeconds. It counts for the
// far bank as soon as it has turned: the bank it pulls away from is judged then, with nobody left to guard it.
//
// A level adds its pieces and calls placeOneSeatBoat() in init, and keeps its rules (checkWin) and animations.
#pragma once

#include "framework/Boat.h"
#include "framework/CrossingScr.h"

class OneSeatCrossingScr : public CrossingScr {
public:
    static constexpr float kTurnSeconds = kBoatTurnSeconds;   // Go: the boat turns round, then slides across
    static constexpr float kSlideSeconds = 2.0f;

protected:
    OneSeatCrossingScr() = default;

    // The one-seat Boat at the right bank, mirrored to face it. False when it was not built.
    bool placeOneSeatBoat();

    bool canCross() override { return true; }            // the ferryman rows
    float crossingSeconds() override { return kTurnSeconds + kSlideSeconds; }
    float sideChangeSeconds() override { return kTurnSeconds; }
    ferry::Action* boatTrip(float across, float seconds) override;
};
