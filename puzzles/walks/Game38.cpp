/*
 * Puts the bridge walk on screen and keeps its pictures in step with the BridgeWalk value that
 * holds the walk's state. A tap that asks for a crossing goes through walkOnBoard to
 * checkCrossingPossibility, which changes the board first and then redraws from it. The picture
 * vectors are filled in index order, so an index from the board picks the matching island or
 * bridge.
 */
#include "puzzles/walks/Game38.h"

#include "engine/base/Log.h"

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state and its rules: BridgeWalk. The pictures follow it: a crossed bridge is dimmed, and each
// island shows how many of its bridges are still free.

bool Game38::checkCrossingPossibility(int from, int to) {
    if (from != m_board.current()) return false;
    // Looked up before the move: apply marks the bridge crossed and changes the current island,
    // after which bridgeFor could no longer find it.
    const int index = m_board.bridgeFor(to);
    Bridges_norBridge* crossed = bridge(index);
    // apply comes last because it is the one test that changes the board; a missing or mismatched
    // picture refuses the move with nothing altered.
    if (!crossed || !crossed->checkConnectedTiles(from, to) || !m_board.apply(to)) return false;
    crossed->setOpacity(Bridges_norTile::kUsedOpacity);
    for (int island : {from, to})
        if (Bridges_norTile* tile = tileOf(island)) tile->setActiveBridges(m_board.freeBridgesAt(island));
    return true;
}

std::vector<int> Game38::walkOnBoard(int index) {
    // An empty path reports a refusal. A crossing is a single step, so otherwise the path holds
    // just the island reached.
    if (!checkCrossingPossibility(m_board.current(), index)) return {};
    return {index};
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game38::init() {
    if (!WalkScr::init()) return false;
    m_board = BridgeWalk();
    m_islands.clear();
    m_bridges.clear();

    m_container = ferry::Node::create();
    m_container->setScale(kContainerScale);
    m_container->setPosition(kContainerAt);
    addChild(m_container, kIslandZ);
    for (int index = 0; index < BridgeWalk::kIslands; ++index) {
        Bridges_norTile* island = Bridges_norTile::initTile(Bridges_norTile::kIslandLevel, index);
        if (!island) {
            ferry::log("Game38: island %d could not be made", index);
            return false;
        }
        island->setTag(kIslandTag + index);
        m_container->addChild(island, kIslandZ);
        m_islands.emplace_back(island);
    }
    for (int index = 0; index < BridgeWalk::kBridges; ++index) {
        Bridges_norBridge* b = Bridges_norBridge::initBridge(Bridges_norTile::kIslandLevel, index);
        if (!b) {
            ferry::log("Game38: bridge %d could not be made", index);
            return false;
        }
        b->setTag(kBridgeTag + index);
        m_container->addChild(b, kBridgeZ);
        m_bridges.emplace_back(b);
    }
    finishScene(m_container, kWalkerAnchor, kWalkerZ);
    return true;
}

Bridges_norTile* Game38::tileOf(int index) const {
    return index >= 0 && size_t(index) < m_islands.size() ? m_islands[size_t(index)].get() : nullptr;
}

// Gives null for an index outside the list, so callers test the pointer instead of the range.
Bridges_norBridge* Game38::bridge(int index) const {
    return index >= 0 && size_t(index) < m_bridges.size() ? m_bridges[size_t(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move: only the middle of an island reacts, so a tap near a bridge between two islands hits neither.

int Game38::tileUnder(const ferry::Vec2& touch) const {
    // Island positions are in the container's scaled space, so the touch must be brought there
    // before comparing.
    const ferry::Vec2 p = m_container->convertToNodeSpace(touch);
    for (size_t index = 0; index < m_islands.size(); ++index) {
        const Bridges_norTile* island = m_islands[index].get();
        const ferry::Size& size = island->getContentSize();
        const ferry::Vec2& at = island->getPosition();
        const float half = kTouchArea / 2;
        // Centred on the island's position: at 0.6, an island 100 wide reacts from 30 left of it
        // to 30 right.
        ferry::Rect middle(at.x - half * size.width, at.y - half * size.height, kTouchArea * size.width,
                           kTouchArea * size.height);
        if (middle.containsPoint(p)) return int(index);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 74 taps, 0.35 s apart. The walk starts on island 8 and ends on 16, the two islands with an odd
// number of bridges, crossing each bridge once.

const std::array<int, 74> Game38::kWorkedAnswer = [] {
    // The three groups below add 7 + 24 + 43 = 74 taps, which exactly fills the array.
    std::array<int, 74> taps{};
    size_t next = 0;
    for (int island : {8, 16, 17, 9, 8, 0, 1}) taps[next++] = island;
    // Each round shifts one pattern two columns right: k = 0 ends on 19, and k = 2 begins on its
    // neighbour 11.
    for (int k : {0, 2, 4})
        for (int island : {9 + k, 10 + k, 2 + k, 3 + k, 11 + k, 10 + k, 18 + k, 19 + k}) taps[next++] = island;
    for (int island : {31, 30, 38, 39, 47, 46, 38, 37, 45, 44, 36, 37, 29, 30, 22, 21, 29, 28, 36, 35, 27, 28,
                       20, 19, 27, 26, 34, 35, 43, 42, 34, 33, 41, 40, 32, 33, 25, 26, 18, 17, 25, 24, 16})
        taps[next++] = island;
    return taps;
}();

void Game38::initActionGuideGame() {
    for (int island : kWorkedAnswer) createFuncTouch(island, kGuideTapDelay);
}
