// Game39: the box slide. Coloured boxes stand on a tile map with walls and coloured target tiles. A swipe on a
// box sends it sliding in the swipe's direction, one tile a frame, until the next tile holds a wall or another
// box; the level is won when every target holds a box of its colour, and lost when the 180-second countdown
// runs out. The board comes wholly from the map "chapter39/boxwallMedium.tmx": its "wall", "box" and
// "destination" layers, the "color" property of the box and target tiles, and the one tile of its "select"
// layer, the glow shown under a touched box. There is no Go.
//
// The rules live in BoxSlideBoard, a plain value built from the map, so the tests can play it by themselves;
// the scene keeps the map's layers in step with it as a slide runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/TMXMapInfo.h"
#include "framework/GameScr.h"

namespace ferry {
class Label;
class Sprite;
class TMXLayer;
class TMXTiledMap;
}  // namespace ferry

// The direction of a slide, as the worked answer numbers them; y grows downwards, as in the map file.
enum Game39_Direction : int32_t {
    G39_LEFT = 0,    // x - 1
    G39_RIGHT = 1,   // x + 1
    G39_DOWN = 2,    // y + 1
    G39_UP = 3,      // y - 1
    G39_IDLE = 4,    // no slide running
};

// A tile of the map: x to the right, y downwards, row 0 at the top.
struct BoxTile {
    int x = 0;
    int y = 0;
    BoxTile step(Game39_Direction direction) const;   // the neighbour that way (itself for G39_IDLE)
    std::string name() const;                         // "x,y", as the event log writes tiles
    bool operator==(const BoxTile&) const = default;
};

// What a box or target tile says about its colour: a tile without properties matches anything; one with
// properties matches its own "color".
struct BoxPaint {
    bool any = true;
    std::string colour;

    static BoxPaint of(const ferry::TileProperties& properties);
    static BoxPaint named(const std::string& colour) { return {false, colour}; }
    bool matches(const BoxPaint& other) const { return any || other.any || colour == other.colour; }
    bool operator==(const BoxPaint&) const = default;
};

struct BoxSlide {
    static const char* nameOf(Game39_Direction direction);   // "left", "right", "down", "up", "idle"

    BoxTile from;
    Game39_Direction direction = G39_IDLE;
    bool operator==(const BoxSlide&) const = default;
};

// The board as a value: walls, boxes and targets on a grid of tiles. Everything off the grid counts as wall,
// so no box ever leaves it, whatever the map's walls look like.
class BoxSlideBoard {
public:
    enum class Status { Playing, Won };
    static constexpr const char* kBoxLayer = "box";
    static constexpr const char* kWallLayer = "wall";
    static constexpr const char* kTargetLayer = "destination";

    BoxSlideBoard() = default;
    BoxSlideBoard(int width, int height);   // all floor, no box, no target

    // The board a map holds. False, with the reason in `why`, for a map no level can be played on: a missing
    // layer, no box or no target, or a box set inside a wall.
    static bool fromMap(const ferry::TMXTiledMap& map, BoxSlideBoard& out, std::string& why);

    void setWall(BoxTile at);
    void putBox(BoxTile at, const BoxPaint& paint);
    void putTarget(BoxTile at, const BoxPaint& paint);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool onBoard(BoxTile at) const { return at.x >= 0 && at.y >= 0 && at.x < m_width && at.y < m_height; }
    bool isWall(BoxTile at) const;        // true off the board
    bool hasBox(BoxTile at) const;
    const BoxPaint* boxAt(BoxTile at) const;      // null where there is none
    const BoxPaint* targetAt(BoxTile at) const;
    int boxCount() const;
    int targetCount() const;

    // Where a slide would stop: the last tile before a wall, a box or the board's edge; `from` itself when the
    // first tile is blocked or there is no box to slide.
    BoxTile slideEnd(const BoxSlide& slide) const;
    // Moves the box to slideEnd. False, and nothing changes, when there is no box at `from`, the direction is
    // none, the box cannot move a tile, or the board is already won.
    bool apply(const BoxSlide& slide);
    bool isWon() const;                   // every target holds a box that matches it
    Status status() const { return isWon() ? Status::Won : Status::Playing; }
    bool operator==(const BoxSlideBoard&) const = default;

private:
    size_t index(BoxTile at) const { return size_t(at.y) * size_t(m_width) + size_t(at.x); }

    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_walls;
    std::vector<bool> m_hasBox;
    std::vector<BoxPaint> m_boxes;        // meaningful where m_hasBox
    std::vector<bool> m_hasTarget;
    std::vector<BoxPaint> m_targets;      // meaningful where m_hasTarget
};

class Game39 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game39)

    static constexpr const char* kMapFile = "chapter39/boxwallMedium.tmx";
    static constexpr int kStartSeconds = 180;
    // The tiles are drawn at their size on screen (78 px): a map shown larger would meet the renderer's
    // rounding at the tile edges, which leaves one-pixel seams between tiles.
    static constexpr float kMapScale = 1.0f;
    static constexpr float kWinDelay = 0.25f;        // from the slide that completes the board to the win
    static constexpr float kGuideSlideDelay = 0.5f;  // between two slides of the worked answer
    static const std::array<BoxSlide, 74> kWorkedAnswer;

    bool init() override;
    bool processBTGo() override { return true; }     // no Go in this level: its button is hidden
    void disPlayGameOver() override { runEffectLoss(); }
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan39"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override;

    // Loads the map, places it, reads its layers and the selection tile, builds the board and starts the
    // per-frame slide. False, with one log line, for a map the level cannot be played on.
    bool initWithMap(const std::string& path);
    // A point in the map's own (unscaled) space to its tile, truncating toward zero.
    ferry::Vec2 tileCoordForPosition(const ferry::Vec2& p) const;
    void onTouchesBegan(const ferry::Vec2& p);   // the swipe's start, in world coordinates
    void onTouchesEnded(const ferry::Vec2& p);   // its end
    void update(float dt) override;              // one tile of the running slide a frame
    bool isGameWin() const { return m_board.isWon(); }
    void updateTimeCount(float dt);
    void createFuncMoveBox(int x, int y, Game39_Direction direction);   // a worked-answer step

    // Read access for the tests.
    const BoxSlideBoard& board() const { return m_board; }
    ferry::TMXTiledMap* map() const { return m_map; }
    ferry::TMXLayer* boxLayer() const { return m_boxLayer; }
    ferry::Sprite* selectMarker() const { return m_selectMarker; }
    Game39_Direction direction() const { return m_direction; }
    ferry::Vec2 currentTile() const { return m_currentTile; }
    int timeLeft() const { return m_timeLeft; }
    ferry::Label* timeLabel() const { return m_timeLabel; }
    // The centre of a tile on the screen, where a swipe touches it.
    ferry::Vec2 screenPointOfTile(int x, int y) const;

protected:
    Game39() = default;
    virtual std::string mapFile() const { return kMapFile; }   // the tests give a broken map this way

private:
    bool startSlide(BoxTile from, Game39_Direction direction);   // the swipe's and the replay's move
    BoxTile tileOfTouch(const ferry::Vec2& p) const;
    void moveBox();
    void finishSlide();

    ferry::TMXTiledMap* m_map = nullptr;
    ferry::Sprite* m_selectMarker = nullptr;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    ferry::TMXLayer* m_boxLayer = nullptr;
    ferry::TMXLayer* m_wallLayer = nullptr;
    ferry::TMXLayer* m_destLayer = nullptr;
    ferry::Vec2 m_currentTile;                    // the touched box's tile; follows it while it slides
    Game39_Direction m_direction = G39_IDLE;
    uint32_t m_movingGid = 0;
    ferry::Label* m_timeLabel = nullptr;
    int32_t m_timeLeft = kStartSeconds;

    BoxSlideBoard m_board;
    BoxTile m_slideEnd;                           // where the running slide stops
    int m_lastSlideTiles = 0;                     // how far the worked answer's last slide runs
};
