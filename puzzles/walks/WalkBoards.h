// The rules of the two one-stroke walks as plain values: the square walk (Game37) and the bridge walk (Game38).
// The scenes call them for every tap and only draw what they say; the tests play them alone.
//
// Both walks start with no walker. The first tap places it, and from then on a tap is a move from the walker's
// place: a slide along a row or column on the squares, a crossing of one bridge between islands. A move that the
// rules refuse changes nothing.
#pragma once

#include <array>
#include <bitset>
#include <vector>

enum class WalkStatus { Playing, Won, Lost };

// A place on a grid: row and column, whole numbers, so no move ever depends on rounding a position.
struct GridPlace {
    int row = 0;
    int col = 0;
    bool operator==(const GridPlace&) const = default;
};

// The square walk: 31 squares on a 6 x 6 grid with holes, indexed row by row from the bottom left. The walker
// slides toward a square in its row or column and goes on in that direction until the next place is a hole, the
// grid's edge or a visited square; every square it stands on is visited. All 31 visited wins; standing on a square
// with no unvisited neighbour loses.
class SquareWalk {
public:
    static constexpr int kSide = 6;
    static constexpr int kCount = 31;
    static constexpr int kNone = -1;

    static GridPlace placeOf(int square);       // the square's row (0 at the bottom) and column; {-1, -1} if none
    static int squareAt(int row, int col);      // kNone for a hole or a place off the grid
    static bool exists(int square) { return square >= 0 && square < kCount; }

    // The squares a tap on `target` would step on, in order (the slide goes on past the target where it can);
    // empty when the tap starts no slide: no walker yet, a visited or unknown target, a target out of line, a
    // hole or a visited square on the way, or a finished walk.
    std::vector<int> slideFor(int target) const;
    // A tap: the first places the walker on any square (visited at once); later ones slide. False, and no
    // change, when refused.
    bool apply(int target);
    WalkStatus status() const;

    int current() const { return m_current; }
    bool isVisited(int square) const { return exists(square) && m_visited.test(size_t(square)); }
    int visitedCount() const { return int(m_visited.count()); }
    bool hasUnvisitedNeighbour(int square) const;
    bool operator==(const SquareWalk&) const = default;

private:
    int m_current = kNone;
    std::bitset<kCount> m_visited;
};

// The bridge walk: 48 islands (index = 8 x row + column, row 0 at the top) joined by 73 bridges, each of which may
// be crossed once. All bridges crossed wins; an island whose bridges are all crossed, while others are free,
// loses. Only islands 8 and 16 have an odd number of bridges, so a walk over all of them starts at one of those
// two and ends at the other.
class BridgeWalk {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 6;
    static constexpr int kIslands = kColumns * kRows;
    static constexpr int kBridges = 73;
    static constexpr int kNone = -1;

    // What a bridge looks like: the three directions of its picture.
    enum class Kind { Down, RisingRight, FallingRight };
    struct Bridge {
        int from = 0;   // the island on the left (or above, for a vertical bridge)
        int to = 0;
        Kind kind = Kind::Down;
    };

    // In their index order: column by column, first the vertical bridges of a column from the top down, then
    // those to the next column from the top down.
    static const std::array<Bridge, kBridges>& bridges();
    static GridPlace placeOf(int island) { return {island / kColumns, island % kColumns}; }
    static bool exists(int island) { return island >= 0 && island < kIslands; }
    static int bridgeCountOf(int island);   // the bridges that touch the island (2, 3 or 4)

    int bridgeFor(int to) const;   // the first free bridge joining the walker's island and `to`, or kNone
    // A tap: the first places the walker on any island; later ones cross the first free bridge to the island.
    // False, and no change, when refused (the walker's own island, no free bridge to it, a finished walk).
    bool apply(int island);
    WalkStatus status() const;

    int current() const { return m_current; }
    int lastBridge() const { return m_lastBridge; }   // crossed by the last accepted move, or kNone
    bool isCrossed(int bridge) const { return bridge >= 0 && bridge < kBridges && m_crossed.test(size_t(bridge)); }
    int crossedCount() const { return int(m_crossed.count()); }
    int freeBridgesAt(int island) const;
    bool operator==(const BridgeWalk&) const = default;

private:
    int m_current = kNone;
    int m_lastBridge = kNone;
    std::bitset<kBridges> m_crossed;
};
