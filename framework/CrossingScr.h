// CrossingScr: the river crossing every boat level is. It owns the boat and the pieces, and plays the parts all
// crossings share:
//
// - the scene's river: the background layout, the boat at the right bank with its two halves around the pieces
//   (z-orders 3, 4 and 5), the river's width and the end opacity;
// - the tap gate (checkFocusForItem): a piece may jump while the level runs, nothing crosses, no other piece
//   jumps, it is on the boat's side and the boat has a seat for it;
// - seating on landing (processWhenJumpFinish): a piece that boarded takes the first free seat, one that went
//   ashore frees its seat; then the level judges (checkWin);
// - the Go crossing (processBTGo): refused while nobody aboard can row (canCross), else the boat and its riders
//   make the trip (boatTrip, crossingSeconds), change sides at sideChangeSeconds (processWhenBoatGoBegan, where
//   the level judges again) and free Go at its end (processWhenBoatGoFinish);
// - the end: a win or a loss freezes the boat where it is, stops the pieces and dims them under the overlay; a
//   level that shows its loss after its pieces' attack calls loseLater.
//
// A level adds its pieces (addPiece) and its boat (placeBoat) in init, and keeps its own rules: checkWin (the
// judgement of the banks, which runs after every jump and at every side change), its pieces' animations, its
// worked answer, and whichever of the hooks below its crossing does differently.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/Boat.h"
#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry {
class Action;
}  // namespace ferry

class CrossingScr : public GameScr {
public:
    static constexpr const char* kRiverLayout = "gameBG1/gameBG1.ExportJson";
    static constexpr ferry::Vec2 kBoatRight{830, 250};   // the boat (both halves) at the right bank
    static constexpr float kRiverWidth = 350;            // a crossing, in design units
    static constexpr float kSeatDrop = 60;               // the seats lie this far below the boat's centre
    static constexpr float kCrossSeconds = 2;            // a crossing that its level does not time otherwise
    static constexpr float kBoatTurnSeconds = 0.5f;      // a one-seat boat turns round before it slides
    static constexpr float kLossDelay = 1;               // from the attack to the loss display
    static constexpr uint8_t kEndOpacity = 170;          // the pieces, dimmed under the end overlay
    static constexpr int kBackgroundZ = 0;
    static constexpr int kBoatBackZ = 3;                 // the boat's half below the pieces
    static constexpr int kPieceZ = 4;
    static constexpr int kBoatZ = 5;                     // and the half above them

    bool init() override;                                // the base, then the river
    bool checkFocusForItem(Item* item) override;
    ferry::Vec2 getPostionBoat() override;               // the first free seat
    void processWhenJumpFinish(Item* item) override;
    bool processBTGo() override;
    void runEffectLoss() override;
    void runEffectWin() override;

    virtual void checkWin() = 0;                         // the level's judgement of the banks
    // The boat now counts for the place it is going to: it and its riders take that place's status, and the
    // level judges. Nothing changes once the level is over (a boat frozen mid-river stays where it stopped).
    virtual void processWhenBoatGoBegan();
    virtual void processWhenBoatGoFinish();              // the trip is over: Go may be pressed again

    Boat* getCrossingBoat() const { return m_boat; }
    const std::vector<ferry::RefPtr<Item>>& getPieces() const { return m_pieces; }

protected:
    CrossingScr() = default;

    // The hooks of the crossing; the defaults are the plain two-bank crossing.
    virtual bool canCross();                              // somebody rows: by default, anybody aboard
    virtual float crossingSeconds();                      // the whole trip; kCrossSeconds by default
    // When in the trip the boat starts to count for the far bank: on arrival by default; a level whose rules
    // judge the bank the boat pulls away from answers earlier.
    virtual float sideChangeSeconds() { return crossingSeconds(); }
    // How far the boat travels across to reach place `to` (signed, in design units): the river's width by
    // default; a ferry whose stops lie at other distances answers from its stops.
    virtual float tripAcross(int to);
    // The boat's movement over the trip, `across` the signed distance: a plain slide by default.
    virtual ferry::Action* boatTrip(float across, float seconds);
    // The one-seat boat's trip, for levels whose boatTrip answers it: moored facing its bank (placed mirrored),
    // it turns round over kBoatTurnSeconds to face the far bank, then slides `across` in `slideSeconds`.
    ferry::Action* turnThenSlide(float across, float slideSeconds);
    virtual int nextPlace();                              // where the trip ends: the other bank
    virtual float seatDrop() { return kSeatDrop; }
    virtual void onPieceAshore(Item*) {}                  // a piece has jumped from the boat onto its bank

    // The river's scenery, behind the boat and the pieces (a layout file; kRiverLayout by default).
    virtual const char* riverLayout() { return kRiverLayout; }
    // Building the scene: a piece joins the list (in the level's order) and the river at `z`; the boat is
    // placed at the right bank with its halves at kBoatBackZ and kBoatZ (mirrored: it faces the bank it is
    // moored at). False when it was not built.
    bool addPiece(Item* piece, int z = kPieceZ);
    bool placeBoat(Boat* boat, bool mirrored = false);

    // The level is over now; the loss shows after kLossDelay (the pieces' attack plays meanwhile).
    void loseLater();
    // The event log's line for a piece attacking another (the loss line alone does not say who ate whom); the
    // replay logs none.
    void logAttack(const Item* eater, const Item* target);
    // What a win or a loss does to the scene: by default the boat stops where it is and the pieces stop and dim
    // under the overlay. A level whose pieces' last animations must play out answers otherwise.
    virtual void settleAtEnd() { freezeAndDim(); }
    void stopBoat();                                      // the boat, its other half and its riders stop


    Boat* m_boat = nullptr;
    std::vector<ferry::RefPtr<Item>> m_pieces;
    // The node that holds the scenery, the boat and the pieces: this layer, unless the level set a wider world
    // of its own before CrossingScr::init ran.
    ferry::Node* m_river = this;

private:
    void freezeAndDim();
    int m_tripTo = 0;                                     // the place the boat is crossing to
};
