// Boat: the crossing boat, with as many seats as its kind has (Boat one, Boat2 two). It is one half of the boat;
// the other half is a separate sprite on the other side of the riders (in the usual boat this sprite is the
// front half, drawn above the riders, and the other half its rear, drawn below them). Every action given to the
// boat is copied to the other half and to each rider, so one call moves, turns or flips the whole boat with its
// load.
//
// It also keeps the seating rules the crossings share: a boarding piece takes the first free seat; a landing
// piece frees the seat that holds it; a piece may move unless every seat holds another piece. Seats know their
// pieces themselves, not by tag: pieces of one kind may share a tag. The boat's
// status is the place it lies at (1 the right bank, -1 the left, the start 1); a crossing level moves it from one
// place to the next with arriveAt, which its riders follow.
#pragma once

#include <initializer_list>
#include <new>
#include <vector>

#include "engine/scene/Sprite.h"

class Item;

class Boat : public ferry::Sprite {
public:
    static constexpr const char* kFrontPicture = "gameLayer/thuyen1_2.png";
    static constexpr const char* kBackPicture = "gameLayer/thuyen1_1.png";   // the usual rear half

    static Boat* create(ferry::Sprite* back);   // the one-seat boat; null when the back is missing
    ~Boat() override;
    using ferry::Sprite::init;
    bool init(ferry::Sprite* back);

    virtual Item* getItemOnBoat();              // the first seat
    virtual void setItemOnBoat(Item* item);
    virtual int getStatus();
    virtual void setStatus(int status);
    // Runs the action here and a clone of it on the other half and on each rider; returns the action.
    ferry::Action* runAction(ferry::Action* action) override;
    void stopZOAllAction();                     // stops the boat, the other half and every rider
    ferry::Sprite* getBoatBack() const { return m_boatBack; }
    // The boat's own picture is the half drawn above the riders (true for the usual boat, whose own picture is
    // its front half).
    bool isInFront() const { return m_inFront; }

    size_t seatCount() const { return m_seats.size(); }
    Item* getSeat(size_t i) const { return i < m_seats.size() ? m_seats[i] : nullptr; }
    std::vector<Item*> riders() const;          // the seated pieces, in seat order
    // The boarding target of piece jumps: the first free seat, `drop` below the boat's centre; (0, 0) when the
    // boat is full.
    ferry::Vec2 seatPoint(float drop) const;
    bool isEmpty() const;
    bool isFullWithout(const Item* item) const; // every seat holds a piece other than the item
    void takeSeat(Item* item);                  // the first free seat, or nothing when the boat is full
    void leaveSeat(const Item* item);           // frees the seat holding the item
    // The boat is now at `place`: it and each rider take that status (a rider's status is the boat's place).
    void arriveAt(int place);

protected:
    Boat() = default;
    // Allocates a boat of class B, runs its init(args...), and hands it to the release pool (null on failure).
    template <class B, class... Args>
    static B* createBoat(Args... args) {
        B* boat = new (std::nothrow) B();
        if (boat && boat->init(args...)) {
            boat->autorelease();
            return boat;
        }
        delete boat;
        return nullptr;
    }
    // The shared body of every boat's init: its own picture, the other half (retained), the seats by their x
    // offsets from the boat's centre, all empty, and the status 1.
    bool initBoat(ferry::Sprite* otherHalf, const char* picture, std::initializer_list<float> seatXs,
                  bool inFront = true);

    ferry::Sprite* m_boatBack = nullptr;        // the other half, retained; the level places it in the scene
    std::vector<Item*> m_seats;
    std::vector<float> m_seatXs;
    int m_status = 1;
    bool m_inFront = true;
};
