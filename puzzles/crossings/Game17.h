// Game17: the food chain across three banks (level index 16). A snake, a cabbage, three sheep and two wolves
// stand on the right bank; a two-seat ferry with no rower goes one stop at a time, by the two arrows, between
// the right bank, an island and the left bank. All seven must reach the left bank. At every arrival the two
// stops without the ferry are judged, and at the first where one piece eats another the level is lost: the
// snake eats a wolf or a sheep, wolves eat a sheep when they are at least as many, a sheep eats the cabbage.
//
// The world, the ferry's stops, the arrows and the judgement at the stops without the ferry are ThreeStopScr's
// (framework/ThreeStopScr.h); the level keeps its pieces, the food chain, its animations and its worked answer.
// The food-chain variants (Game23, Game24, Game18 and Game19) derive from it: they give their cast and start stops
// (initVariant), their places where they differ (getPos*Item), how many pieces may stay behind (m_missingAllowed)
// and their worked answers, with a pause while a cheese is eaten (createFuncGuideTouchDelay).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Ferry.h"
#include "framework/StopPiece.h"
#include "framework/ThreeStopScr.h"

// A piece of the food chain: an animal, the cabbage or a cheese. Its tag is its index in the level's list.
class Item17 : public StopPiece {
public:
    enum Type { kWolf = 1, kSheep = 2, kCabbage = 3, kSnake = 4, kCheese = 5, kTiger = 6, kBuffalo = 7 };
    static constexpr float kAttackSeconds = 1;
    static constexpr float kAttackHeight = 150;
    static constexpr float kNibbleSeconds = 0.2f;         // at the cheese, before it goes back
    static constexpr float kPuffDelay = 0.2f;
    static constexpr float kPuffFrameSeconds = 0.12f;
    static constexpr float kVanishSeconds = 0.2f;

    static Item17* create(GameScr* game, int type);
    static const char* pictureOf(int type);               // the cabbage's for a type without a picture
    using ferry::Sprite::init;
    bool init(GameScr* game, int type);

    // An eaten piece never moves: its tap is refused before the level's gate, which stays open.
    void processJumping() override;
    void attack(const ferry::Vec2& target) override;      // a leap onto the victim
    virtual void attackPhomat(const ferry::Vec2& target); // to the cheese and back, straight
    void destroy() override;                              // eaten: a puff, then gone
    virtual int getTypeAnimal() { return m_typeAnimal; }
    virtual void setTypeAnimal(int type) { m_typeAnimal = type; }
    virtual bool getIsDestroy() { return m_isDestroy; }
    virtual void setIsDestroy(bool destroyed) { m_isDestroy = destroyed; }

protected:
    Item17() = default;
    // The shared body of the pieces' init: `picture`, placed by its feet, tappable, on the right bank.
    bool initPiece(GameScr* game, int type, const char* picture);

private:
    int m_typeAnimal = 0;
    bool m_isDestroy = false;
};

// The two-seat ferry on its rope: seats 80 left and right of its centre, stops at x 530, 1260 and 2030.
class Boat17 : public Ferry {
public:
    static constexpr const char* kFrontPicture = "gameLayer/g17_thuyen_2.png";
    static constexpr const char* kBackPicture = "gameLayer/g17_thuyen_1.png";
    static constexpr float kSeatHalfGap = 80;
    static constexpr Stops kStops{{530, 240}, {1260, 240}, {2030, 240}};

    static Boat17* create(ferry::Sprite* back);           // null when the back is missing
    using Boat::init;
    bool init(ferry::Sprite* back);

    virtual Item* getItem1OnBoat() { return getSeat(0); }
    virtual void setItem1OnBoat(Item* item) { m_seats[0] = item; }
    virtual Item* getItem2OnBoat() { return getSeat(1); }
    virtual void setItem2OnBoat(Item* item) { m_seats[1] = item; }

protected:
    Boat17() = default;
    friend class Boat;   // its createBoat builds this class
};

// What one stop's pieces do by the food chain: who eats whom (indices into the stop's list), or nothing.
struct Meal {
    int eater = -1;
    int food = -1;
    bool decoy = false;   // a cheese: eaten, and no loss
    bool happens() const { return eater >= 0; }
};

class Game17 : public ThreeStopScr {
public:
    GAMESCR_CREATE_FUNC(Game17)

    static constexpr int kPieceCount = 7;
    static constexpr const char* kHelpPicture = "gameLayer/help_17.png";
    static constexpr ferry::Vec2 kHelpAt{640, 475};
    static constexpr int kHelpZ = 2;
    static constexpr float kVictimViewSeconds = 0.25f;    // the view turns to an eaten piece
    static constexpr float kCheeseViewSeconds = 0.15f;    // to an eaten cheese and back
    static constexpr float kCheeseWatchSeconds = 2;
    // The variants' rules card, just under the top bar, clear of the ledges' back row (up to about y 540).
    static constexpr ferry::Vec2 kVariantHelpAt{640, 610};
    static constexpr int kVariantHelpZ = 6;
    static constexpr float kVariantHelpFontSize = 34;
    static constexpr float kGuidePauseSeconds = 3;        // a pause step of a worked answer

    // A piece of a level's cast: its kind and the stop it starts at.
    struct StartPlace {
        int type;
        int stop;
    };

    // The food chain at one stop, its pieces' types given in list order. The rules in their order: a cheese is
    // eaten first, by the first snake, tiger, buffalo, wolf or sheep there (in that order of kinds); the snake
    // eats a tiger, a buffalo, a wolf or a sheep (the first kind present); a tiger eats a sheep, or a buffalo
    // when the tigers outnumber the buffaloes; wolves eat a sheep when at least as many; a sheep eats the
    // cabbage. Each eater and food is the first of its kind in the list.
    static Meal findMeal(const std::vector<int>& types);

    bool init() override;
    std::string getIDAnswer() override { return "Dapan17"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kTripSeconds; }   // the last trip wins on arrival
    // At an arrival: the win when all pieces but m_missingAllowed are at the left bank (uneaten, seated ones
    // too); otherwise the two stops without the ferry, the second only when the first is safe.
    void checkWin() override;

    virtual ferry::Vec2 getPosRightItem(int i);
    virtual ferry::Vec2 getPosLeftItem(int i);
    virtual ferry::Vec2 getPosMidItem(int i);

    // Read access for the tests.
    Boat17* getBoat() const { return static_cast<Boat17*>(m_boat); }
    Item17* getPiece(size_t i) const;
    int getMissingAllowed() const { return m_missingAllowed; }
    std::vector<Item17*> getVecItemLandR() const { return uneatenAt(Ferry::kRight); }
    std::vector<Item17*> getVecItemLandL() const { return uneatenAt(Ferry::kLeft); }
    std::vector<Item17*> getVecItemLandM() const { return uneatenAt(Ferry::kIsland); }

protected:
    Game17() = default;

    // The scene: the world, the ferry, the arrows (ThreeStopScr) and m_missingAllowed = 0.
    bool initUIGame();
    // The piece takes index i: its tag, its three places from the hooks, status 1, standing on the right bank.
    void setPosItem(Item17* piece, int i);
    // The cast in list order: each piece with its index's places (setPosItem), standing at its start stop.
    bool addCast(std::span<const StartPlace> cast);
    // The rest of a variant's init once its world is built: its rules card (the text of its answer key), its
    // cast, and how many pieces may be missing from the left bank at the win.
    bool initVariant(const char* helpPicture, std::span<const StartPlace> cast, int missingAllowed);
    bool judgeStop(int stop) override { return doCheckGameOver(uneatenAt(stop)); }
    // The food chain at one stop: the meal happens (animated and logged); true when it is a loss.
    bool doCheckGameOver(const std::vector<Item17*>& place);

    // The worked answer from a line of steps: a digit taps the piece of that list index, L and R press an arrow,
    // P pauses (createFuncGuideTouchDelay of kGuidePauseSeconds).
    void recordAnswer(std::string_view steps);
    // A step of the worked answer that waits `seconds`; its action is onGuidePause, nothing unless the level
    // moves something meanwhile.
    void createFuncGuideTouchDelay(float seconds);
    virtual void onGuidePause() {}

    int m_missingAllowed = 0;   // pieces that may be missing from the left bank at the win

private:
    std::vector<Item17*> uneatenAt(int stop) const;
};
