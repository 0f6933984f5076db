// WalkScr: what the two one-stroke walks share. Each has tiles (squares or islands, Bridges_norTile) and a walker;
// the first tap on a tile places the walker there, later taps ask the level's rules for a walk, which the walker
// then makes one tile at a time, every step logged as `move from=A to=B`; while it walks, taps are ignored. When the
// walk stops the rules judge the board: a win or a loss ends the level. The pictures come from one sprite-frame
// sheet, loaded before any tile is made; the level is played on open water with the help banner low on the right.
//
// There is neither boat nor piece: Go is hidden and the piece hooks keep GameScr's refusals. A level answers the
// hooks below with its board (WalkBoards.h), builds its tiles, then calls finishScene().
#pragma once

#include <vector>

#include "framework/GameScr.h"
#include "puzzles/walks/WalkBoards.h"

namespace ferry {
class Sprite;
}  // namespace ferry

class Bridges_norTile;

class WalkScr : public GameScr {
public:
    static constexpr const char* kSheet = "chapter3738/qua_cau.plist";
    static constexpr const char* kWalkerFrame = "poeple.png";
    static constexpr const char* kHelpPicture = "chapter3738/help_38.png";
    static constexpr ferry::Vec2 kHelpAt{940, 65};
    static constexpr float kWalkerScale = 0.5f;

    bool init() override;                             // the sheet, the open water, Go hidden, the touch listener
    bool processBTGo() override { return true; }      // no Go: its button is hidden
    void disPlayGameOver() override { runEffectLoss(); }
    void runEffectLoss() override;
    void runEffectWin() override;

    // A tap on a tile, the player's or the replay's: places the walker, or starts the walk the rules allow.
    void onTouchSquare(Bridges_norTile* tile);
    // A worked-answer step: a tap on tile `index`, then `delay` seconds.
    void createFuncTouch(int index, float delay);

    // Read access for the tests.
    ferry::Sprite* getWalker() const { return m_walker; }
    bool isMoving() const { return m_moving; }
    virtual Bridges_norTile* tileOf(int index) const = 0;   // null for an unknown index

protected:
    WalkScr() = default;

    // The level's rules and pictures.
    virtual int tileUnder(const ferry::Vec2& touch) const = 0;   // the tile a touch (screen point) hits, or -1
    virtual bool placeOnBoard(int index) = 0;                    // the first tap
    virtual std::vector<int> walkOnBoard(int index) = 0;        // applied at once: the tiles stepped on, or none
    virtual WalkStatus walkStatus() const = 0;
    virtual float stepSeconds() const = 0;                       // one tile's step
    virtual void onPlaced(int) {}
    virtual void onStepDone(int, int) {}                         // the walker has arrived on `to`

    // The walker (hidden until placed) among the tiles in `parent`, the help banner, the help's start-up.
    void finishScene(ferry::Node* parent, const ferry::Vec2& walkerAnchor, int walkerZ);

private:
    void stepAlong(std::vector<int> path, size_t next, int from);
    void judge();

    ferry::Sprite* m_walker = nullptr;
    int m_current = -1;      // the tile the walker stands on, or walks to
    bool m_moving = false;
};
