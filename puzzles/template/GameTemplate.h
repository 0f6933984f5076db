// GameTemplate: the smallest level, built and tested with every other one, and the file pair a new level
// starts from (puzzles/README.md). One sheep stands on a field; a tap sends it one place along to its pen, and
// the level is won when it stands there. Its worked answer is that one tap.
//
// It reads in the order every level does: constants, the puzzle's state, its rules, building the scene, touch to
// move, animation, worked answer. Its state is a plain value type with apply(move) and status(), which the scene
// calls and the tests use alone; a crossing level keeps its state in its pieces instead (framework/CrossingScr.h).
//
// It is in no row of the game's level table: the worked-answer suite opens it through a test-only row.
#pragma once

#include <string>

#include "framework/GameScr.h"

namespace ferry {
class Sprite;
}

// The state: which place the sheep stands at, 0 (the start) or 1 (the pen).
class TemplateBoard {
public:
    enum class Status { Playing, Won };
    static constexpr int kPen = 1;

    int sheepAt() const { return m_at; }
    bool apply(int toPlace);           // one place along; false (and nothing changes) for any other move
    Status status() const { return m_at == kPen ? Status::Won : Status::Playing; }

private:
    int m_at = 0;
};

class GameTemplate : public GameScr {
public:
    GAMESCR_CREATE_FUNC(GameTemplate)

    static constexpr int kSheepTag = 1;
    static constexpr float kMoveSeconds = 0.5f;   // the sheep's walk to the next place

    bool init() override;
    std::string getIDAnswer() override { return "DapanTemplate"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kMoveSeconds; }

    void checkWin();

    // Read access for the tests.
    const TemplateBoard& getBoard() const { return m_board; }
    ferry::Sprite* getSheep() const { return m_sheep; }

protected:
    GameTemplate() = default;

private:
    void onTouchEnded(const ferry::Vec2& p);
    void moveSheep();
    void walkTo(const ferry::Vec2& place);

    TemplateBoard m_board;
    ferry::Sprite* m_sheep = nullptr;
};
