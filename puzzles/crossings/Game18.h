// Game18: the food chain with two cheeses as decoys (level index 20). Two tigers, a sheep, two cabbages, two
// snakes and two cheeses start on the right bank; seven of the nine must reach the left bank. The pieces stand
// in two rows at each stop, the back row on a raised ledge (gameLayer/choicanh.png) 230 above the front one.
// Game19 is the same world with another cast.
#pragma once

#include <string>

#include "puzzles/crossings/Game17.h"

class Game18 : public Game17 {
public:
    GAMESCR_CREATE_FUNC(Game18)

    static constexpr const char* kHelpPicture = "gameLayer/help_23.png";
    static constexpr const char* kLedgePicture = "gameLayer/choicanh.png";
    static constexpr int kLedgeZ = 0;
    static constexpr int kMissingAllowed = 2;
    static constexpr int kFrontRow = 5;               // indices 0-4 stand in front, 5 and up on the ledge
    static constexpr float kPlaceGap = 370 / 4.5f;
    static constexpr float kBackRowInset = 35;        // the back row starts this far along from the front's start
    static constexpr float kBackRowRise = 230;

    bool init() override;
    std::string getIDAnswer() override { return "Dapan18"; }
    void initActionGuideGame() override;

    ferry::Vec2 getPosRightItem(int i) override;
    ferry::Vec2 getPosLeftItem(int i) override;
    ferry::Vec2 getPosMidItem(int i) override;

protected:
    Game18() = default;
    // The world (initUIGame) with the three ledges: mirrored on the left bank, on the right bank, on the island.
    bool initMap();
};
