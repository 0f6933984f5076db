// Game14: the horse on falling tiles, a closed knight's tour. Fourteen stone tiles make a 4 x 4 board without its
// two bottom corners (a closed tour alternates the tiles' colours, so it needs as many of one as of the other). The first tap puts the horse on any tile, which becomes the start; from then on the horse
// jumps only a knight's move to a tile still standing, and every tile it leaves falls away, except the start,
// which stays. The level is won when the horse is back on the start with every other tile fallen, and lost when
// the horse has no jump left otherwise.
//
// The rules live in HorseTour, a plain value the scene calls and the tests use alone; the tiles (Item14) are
// tappable pictures that show what the tour says, and the horse is a plain picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry {
class Sprite;
}

// A tile of the board: rows 1 (top) to 4, columns 1 (left) to 4. Row 4 has no tile in columns 1 and 4.
struct TourTile {
    int row = 0;
    int col = 0;
    bool exists() const { return row >= 1 && row <= 4 && col >= 1 && col <= 4 && !(row == 4 && (col == 1 || col == 4)); }
    int number() const { return 4 * (row - 1) + col; }   // 1..15, 13 missing; the tile's tag and picture number
    bool operator==(const TourTile&) const = default;
};

// The tour as a value: where the horse stands, where it started and which tiles still stand.
class HorseTour {
public:
    enum class Status { Placing, Playing, Won, Lost };
    static constexpr int kTiles = 14;

    static bool isKnightMove(TourTile from, TourTile to);
    bool isStanding(TourTile tile) const { return tile.exists() && m_standing[size_t(tile.number() - 1)]; }
    bool canMoveTo(TourTile tile) const;   // the first tap: any tile; then a standing tile a knight's move away
    bool apply(TourTile to);               // false, and no change, for a move canMoveTo refuses
    std::vector<TourTile> targets() const; // the standing tiles a knight's move from the horse (none before it)
    int standingCount() const;
    bool isPlaced() const { return m_placed; }
    TourTile horse() const { return m_horse; }
    TourTile start() const { return m_start; }
    Status status() const;

private:
    std::array<bool, 16> m_standing = [] {
        std::array<bool, 16> all{};
        all.fill(true);
        all[12] = false;   // row 4, columns 1 and 4
        all[15] = false;
        return all;
    }();
    bool m_placed = false;
    TourTile m_horse;
    TourTile m_start;
};

class Game14;

// A tile: its normal picture with two hidden children, the can-jump highlight and the start marker. A touch
// inside it while it can be jumped to asks the puzzle for the move.
class Item14 : public Item {
public:
    static Item14* create(Game14* scene, int row, int col);

    void attack(const ferry::Vec2&) override {}
    void destroy() override {}
    void processJumping() override;   // the tap: asks the puzzle to move the horse here

    virtual int getRow() { return m_row; }
    virtual void setRow(int row) { m_row = row; }
    virtual int getCol() { return m_col; }
    virtual void setCol(int col) { m_col = col; }
    virtual float getZOScale() { return m_horseScale; }   // the horse's scale on this tile
    virtual bool getIsFirstJump() { return m_isStart; }
    virtual void setIsFirstJump(bool start) { m_isStart = start; }
    virtual bool getIsCanJump() { return m_canJump; }
    virtual void setIsCanJump(bool canJump) { m_canJump = canJump; }
    virtual bool getIsDie() { return m_fallen; }
    virtual void setIsDie(bool fallen) { m_fallen = fallen; }

    void switchStatusFirstJump();
    void switchStatusCanJump();
    void switchStatusNormal();
    void switchStatusDie();
    void finishDie();

    TourTile tile() const { return {m_row, m_col}; }
    ferry::Sprite* highlight() const { return m_highlight; }
    ferry::Sprite* startMarker() const { return m_startMarker; }

protected:
    Item14() = default;

private:
    int m_row = 0;
    int m_col = 0;
    float m_horseScale = 1;
    bool m_isStart = false;
    bool m_canJump = true;
    bool m_fallen = false;
    ferry::Sprite* m_highlight = nullptr;
    ferry::Sprite* m_startMarker = nullptr;
};

class Game14 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game14)

    static constexpr int kHorseTag = 20;              // tiles carry their number, 1..15 (13 missing)
    static constexpr float kJumpSeconds = 0.5f;
    static constexpr float kFallSeconds = 0.5f;
    static constexpr float kGuideStepSeconds = 0.75f;
    static const std::array<TourTile, 15> kWorkedAnswer;

    bool init() override;
    bool checkFocusForItem(Item* item) override;      // the move itself
    void processWhenJumpFinish(Item* item) override;
    bool processBTGo() override { return true; }      // no Go in this level: its button is hidden
    ferry::Vec2 getPostionBoat() override { return {}; }
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan14"; }
    void initActionGuideGame() override;

    void initItem();
    Item14* findItemByRowCol(int row, int col) const;
    std::vector<Item14*> findItemCanJumpTo() const;
    int getNumberNoDie() const;
    void checkWin();
    void processWhenAutoclickBtnByItem(Item14* tile);
    void createFuncTouchBtnByPos(int row, int col);

    // Read access for the tests.
    const HorseTour& tour() const { return m_tour; }
    ferry::Sprite* horse() const { return m_horse; }
    const std::vector<ferry::RefPtr<Item14>>& tiles() const { return m_tiles; }

protected:
    Game14() = default;

private:
    HorseTour m_tour;
    ferry::Sprite* m_horse = nullptr;
    ferry::Node* m_board = nullptr;
    Item14* m_current = nullptr;
    bool m_firstMove = true;
    std::vector<ferry::RefPtr<Item14>> m_tiles;
};
