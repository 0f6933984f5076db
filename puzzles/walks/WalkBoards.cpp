/*
 * Holds the rules of both walks as plain values, with no drawing. Each walk reads a fixed layout,
 * built once on first use, and keeps only its own progress: the current place and a set of visited
 * squares or crossed bridges. The first successful apply places the walker; later ones move it,
 * and a refused move returns false with the state unchanged. status is worked out afresh from that
 * progress on each call.
 */
#include "puzzles/walks/WalkBoards.h"

namespace {

// The square walk's grid, row 0 (the bottom) first: '1' where a square lies. Indices run along these rows.
constexpr const char* kSquareRows[SquareWalk::kSide] = {"111011", "101111", "111111", "111111", "111011", "011110"};

// The same numbering in both directions: places turns a square into its row and column, index
// turns a row and column back into a square.
struct SquareTable {
    std::array<GridPlace, SquareWalk::kCount> places{};
    std::array<std::array<int, SquareWalk::kSide>, SquareWalk::kSide> index{};   // [row][col]
};

const SquareTable& squareTable() {
    static const SquareTable table = [] {
        SquareTable t;
        int next = 0;
        for (int row = 0; row < SquareWalk::kSide; ++row) {
            for (int col = 0; col < SquareWalk::kSide; ++col) {
                // Holes keep kNone, so squareAt answers alike for a hole and for a place off the
                // grid.
                t.index[size_t(row)][size_t(col)] = SquareWalk::kNone;
                if (kSquareRows[row][col] != '1') continue;
                t.places[size_t(next)] = {row, col};
                // The number advances only on a real square: row 0, "111011", gives columns 0 to 2
                // the numbers 0 to 2, skips column 3 and gives column 4 number 3.
                t.index[size_t(row)][size_t(col)] = next++;
            }
        }
        return t;
    }();
    return table;
}

constexpr GridPlace kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};   // up, down, right, left

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The square walk

GridPlace SquareWalk::placeOf(int square) { return exists(square) ? squareTable().places[size_t(square)] : GridPlace{-1, -1}; }

int SquareWalk::squareAt(int row, int col) {
    if (row < 0 || row >= kSide || col < 0 || col >= kSide) return kNone;
    return squareTable().index[size_t(row)][size_t(col)];
}

bool SquareWalk::hasUnvisitedNeighbour(int square) const {
    if (!exists(square)) return false;
    const GridPlace at = placeOf(square);
    for (const GridPlace& d : kDirections) {
        int beside = squareAt(at.row + d.row, at.col + d.col);
        if (beside != kNone && !isVisited(beside)) return true;
    }
    return false;
}

WalkStatus SquareWalk::status() const {
    // Tested before the loss, because the last square visited also leaves the walker without an
    // unvisited neighbour.
    if (visitedCount() == kCount) return WalkStatus::Won;
    if (m_current != kNone && !hasUnvisitedNeighbour(m_current)) return WalkStatus::Lost;
    return WalkStatus::Playing;
}

// Works out the squares a tap would visit, in walking order and without the starting square, and
// changes nothing. Empty means the tap is refused.
std::vector<int> SquareWalk::slideFor(int target) const {
    std::vector<int> path;
    if (m_current == kNone || status() != WalkStatus::Playing || !exists(target) || isVisited(target)) return path;
    const GridPlace from = placeOf(m_current), to = placeOf(target);
    if (from.row != to.row && from.col != to.col) return path;
    // The target shares a row or column with the walker and is not its own square, so exactly one
    // part of the step is 1 or -1.
    const GridPlace step{sign(to.row - from.row), sign(to.col - from.col)};
    // Every place up to the target must hold an unvisited square; beyond it the slide goes on while it can.
    GridPlace at = from;
    bool pastTarget = false;
    // Ends at the latest at the grid's edge, where squareAt gives kNone. With 17 and 11 visited
    // and the walker on 11, a tap on 12 passes it and yields 12, 13, 14, 15.
    while (true) {
        at = {at.row + step.row, at.col + step.col};
        int square = squareAt(at.row, at.col);
        if (square == kNone || isVisited(square)) {
            // Blocked before reaching the target, so the squares gathered so far are dropped: from
            // 2, a tap on 3 fails at the hole between them.
            if (!pastTarget) path.clear();
            return path;
        }
        path.push_back(square);
        if (square == target) pastTarget = true;
    }
}

bool SquareWalk::apply(int target) {
    // Placing visits the first square at once, so it counts towards the win.
    if (m_current == kNone) {
        if (!exists(target)) return false;
        m_current = target;
        m_visited.set(size_t(target));
        return true;
    }
    std::vector<int> path = slideFor(target);
    if (path.empty()) return false;
    for (int square : path) m_visited.set(size_t(square));
    m_current = path.back();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The bridge walk

const std::array<BridgeWalk::Bridge, BridgeWalk::kBridges>& BridgeWalk::bridges() {
    // A bridge's position in this list is also its bit in m_crossed, so the order must stay fixed.
    // The loops yield 37 vertical, 24 rising and 12 falling bridges, 73 in all, which must equal
    // kBridges.
    static const std::array<Bridge, kBridges> list = [] {
        std::array<Bridge, kBridges> out{};
        auto island = [](int row, int col) { return row * kColumns + col; };
        // Three places in the water have no vertical bridge.
        auto noBridge = [](int a, int b) { return (a == 24 && b == 32) || (a == 15 && b == 23) || (a == 31 && b == 39); };
        size_t next = 0;
        for (int col = 0; col < kColumns; ++col) {
            for (int row = 0; row + 1 < kRows; ++row) {
                int a = island(row, col), b = island(row + 1, col);
                if (!noBridge(a, b)) out[next++] = {a, b, Kind::Down};
            }
            if (col + 1 == kColumns) continue;
            // An even column's right neighbour sits higher; an odd column's sits lower and is joined only in the
            // middle rows.
            bool even = col % 2 == 0;
            // Even columns use rows 0 to 5, odd ones rows 1 to 4.
            for (int row = even ? 0 : 1; row < (even ? kRows : kRows - 1); ++row)
                out[next++] = {island(row, col), island(row, col + 1), even ? Kind::RisingRight : Kind::FallingRight};
        }
        return out;
    }();
    return list;
}

// Counts crossed bridges too, unlike freeBridgesAt: island 8 has 3, to 0, 9 and 16, and still has
// 3 after one is used.
int BridgeWalk::bridgeCountOf(int island) {
    int count = 0;
    for (const Bridge& b : bridges()) count += b.from == island || b.to == island;
    return count;
}

int BridgeWalk::freeBridgesAt(int island) const {
    int count = 0;
    for (int i = 0; i < kBridges; ++i) {
        const Bridge& b = bridges()[size_t(i)];
        if ((b.from == island || b.to == island) && !isCrossed(i)) ++count;
    }
    return count;
}

int BridgeWalk::bridgeFor(int to) const {
    if (m_current == kNone || to == m_current || !exists(to)) return kNone;
    for (int i = 0; i < kBridges; ++i) {
        const Bridge& b = bridges()[size_t(i)];
        // Bridges are stored in one direction but can be walked in either, so both orders of the
        // ends match.
        bool joins = (b.from == m_current && b.to == to) || (b.from == to && b.to == m_current);
        if (joins && !isCrossed(i)) return i;
    }
    return kNone;
}

WalkStatus BridgeWalk::status() const {
    // Must precede the loss test: after the final crossing the walker's island has no free bridge
    // either.
    if (crossedCount() == kBridges) return WalkStatus::Won;
    if (m_current != kNone && freeBridgesAt(m_current) == 0) return WalkStatus::Lost;
    return WalkStatus::Playing;
}

bool BridgeWalk::apply(int island) {
    // Placing crosses no bridge, which is why a full walk takes one more tap than there are
    // bridges.
    if (m_current == kNone) {
        if (!exists(island)) return false;
        m_current = island;
        return true;
    }
    if (status() != WalkStatus::Playing) return false;
    int bridge = bridgeFor(island);
    if (bridge == kNone) return false;
    m_crossed.set(size_t(bridge));
    m_lastBridge = bridge;
    m_current = island;
    return true;
}
