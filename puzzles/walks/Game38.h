// Game38: the bridge walk. 48 islands are joined by 73 bridges. The player taps any island to put the walker
// there, then taps a neighbouring island: the walker crosses the bridge between them, which is dimmed and can never
// be crossed again. All 73 crossed wins; a walker on an island whose bridges are all crossed, while others are
// still free, loses. There is no Go.
//
// The rules live in BridgeWalk (WalkBoards.h); the islands, bridges and walker stand in one container, scaled down
// to fit between the top bar and the help banner. Only the middle of an island takes a tap.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "puzzles/walks/Bridges_nor.h"
#include "puzzles/walks/WalkScr.h"

class Game38 : public WalkScr {
public:
    GAMESCR_CREATE_FUNC(Game38)

    static constexpr int kIslandTag = 200;          // island N carries tag 200 + N, for `tap-tag`
    static constexpr int kBridgeTag = 300;          // bridge N carries tag 300 + N
    static constexpr float kStepSeconds = 0.1f;     // the walker's crossing
    static constexpr float kGuideTapDelay = 0.35f;
    static constexpr float kTouchArea = 0.6f;       // the middle of an island, across and up, that reacts
    // Islands, bridges and walker are drawn in a container this small, with its origin here on screen.
    static constexpr float kContainerScale = 0.76f;
    static constexpr ferry::Vec2 kContainerAt{146, 95};
    static constexpr ferry::Vec2 kWalkerAnchor{0.5f, 0.2f};   // the walker stands on an island's middle
    static constexpr int kIslandZ = 1;
    static constexpr int kBridgeZ = 2;
    static constexpr int kWalkerZ = 3;

    static const std::array<int, 74> kWorkedAnswer;   // the islands tapped: placed on 8, then 73 crossings

    bool init() override;
    std::string getIDAnswer() override { return "Dapan38"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kStepSeconds; }

    // The first free bridge joining the two islands, crossed at once (dimmed, both islands' counts down by one);
    // false when there is none.
    bool checkCrossingPossibility(int from, int to);
    Bridges_norTile* tileOf(int index) const override;

    // Read access for the tests.
    const BridgeWalk& board() const { return m_board; }
    Bridges_norBridge* bridge(int index) const;
    ferry::Node* container() const { return m_container; }

protected:
    Game38() = default;

    int tileUnder(const ferry::Vec2& touch) const override;
    bool placeOnBoard(int index) override { return m_board.apply(index); }
    std::vector<int> walkOnBoard(int index) override;
    WalkStatus walkStatus() const override { return m_board.status(); }
    float stepSeconds() const override { return kStepSeconds; }

private:
    BridgeWalk m_board;
    std::vector<ferry::RefPtr<Bridges_norTile>> m_islands;     // by index
    std::vector<ferry::RefPtr<Bridges_norBridge>> m_bridges;   // by index
    ferry::Node* m_container = nullptr;
};
