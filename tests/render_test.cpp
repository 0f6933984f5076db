// Rendering extras: tile maps in every layer encoding (sizes, GIDs, edits, properties, y-down coordinates,
// what they draw) and malformed maps; atlas sheets; draw-node strokes; nine-slice sprites; and what a
// screen capture writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TMXTiledMap.h"
#include "tests/support/Headless.h"

using namespace ferry;
namespace fs = std::filesystem;

namespace {

// The colours of tiles.png, by local tile id (see tests/data/render: margin 1, spacing 2, magenta gaps).
const Color3B kTileColor[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 128, 0}};

class RenderTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Set after the base SetUp, so names such as "render/map_csv.tmx" resolve under the test
        // data.
        FileUtils::getInstance()->setResourceRoot(BRINMOOR_SOURCE_DIR "/tests/data");
    }
    void TearDown() override {
        // The frame cache is a singleton, so frames left in it would be found by the next test.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        HeadlessTest::TearDown();
    }

    // Renders one frame and reads the PNG it was captured to.
    Image capture() {
        // The capture is requested first and is delivered during drawFrame(), so ok is settled by
        // the time it is read. If the capture fails, the returned image is empty, and callers
        // check valid() before reading pixels.
        std::string path = dir.path() + "/frame.png";
        bool ok = false;
        Director::getInstance()->captureScreen(path, [&](bool succeeded, const std::string&) { ok = succeeded; });
        step();
        Director::getInstance()->drawFrame();
        Image img;
        if (ok) backend()->decodeImageFile(path, img);
        return img;
    }

    testsupport::TempDir dir;
};

// The pixel at design point (x, y): PNG rows run top-down, design y runs up.
Color4B pixel(const Image& img, int x, int y) {
    // In an 800-pixel-high frame, y = 0 reads row 799 and y = 799 reads row 0, four bytes a pixel.
    // The point must lie inside the image.
    const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult near(const Color4B& got, const Color3B& want, int tolerance = 3) {
    // The channels arrive as ints, so the subtraction can go below zero without wrapping, and both
    // directions are tested. Alpha is not compared.
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                             << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                             << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

const Color3B kBlack{0, 0, 0};

// The log lines a call writes.
template <class F>
int logLinesOf(F&& f) {
    ::testing::internal::CaptureStderr();
    // The captured text is counted by its "[ferry]" tags, so other output on stderr doesn't add to
    // the result.
    f();
    std::string err = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (size_t at = err.find("[ferry]"); at != std::string::npos; at = err.find("[ferry]", at + 1)) ++lines;
    return lines;
}

}  // namespace

// ---- Tile maps

TEST_F(RenderTest, TileMap_EveryEncodingReadsBackTheSameMap) {
    // One cell by column and row with the GID expected in each layer, where 0 means no tile.
    struct Cell {
        int x, y;
        uint32_t ground, box;
    };
    // Row 0 is the top row of the file.
    const Cell cells[] = {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 0, 4}, {0, 1, 4, 0}, {3, 1, 1, 0},
                          {0, 2, 0, 5}, {2, 2, 2, 0}, {3, 2, 3, 0}};
    // The same table is checked against all five files, so a decoder that gets byte order or cell
    // order wrong disagrees with it.
    for (const char* file : {"render/map_csv.tmx", "render/map_base64.tmx", "render/map_zlib.tmx",
                             "render/map_gzip.tmx", "render/map_xml.tmx"}) {
        SCOPED_TRACE(file);
        TMXTiledMap* map = TMXTiledMap::create(file);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(8, 8));
        // 4 by 3 tiles of 8 by 8 pixels.
        EXPECT_EQ(map->getContentSize(), Size(32, 24));
        TMXLayer* ground = map->getLayer("ground");
        TMXLayer* box = map->getLayer("box");
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ground->getParent(), map);
        EXPECT_EQ(map->getLayers().size(), 2u);   // the object group is not a tile layer
        EXPECT_EQ(box->getOpacity(), 128);
        for (const Cell& c : cells) {
            EXPECT_EQ(ground->getTileGIDAt(Vec2(float(c.x), float(c.y))), c.ground) << c.x << "," << c.y;
            EXPECT_EQ(box->getTileGIDAt(Vec2(float(c.x), float(c.y))), c.box) << c.x << "," << c.y;
        }
        uint32_t flags = 0;
        // The GID comes back without its flip bits, which is why this cell reads as plain 5 in the
        // table. The bits are handed out separately.
        box->getTileGIDAt(Vec2(0, 2), &flags);
        EXPECT_EQ(flags, kTileFlippedHorizontally);

        // A position is the tile's lower-left corner with y running up, so row 0 of 3 sits at (3 -
        // 1 - 0) * 8 = 16 and row 2 at 0.
        EXPECT_EQ(ground->getPositionAt(Vec2(0, 0)), Vec2(0, 16));   // the top-left cell
        EXPECT_EQ(ground->getPositionAt(Vec2(3, 2)), Vec2(24, 0));   // the bottom-right cell

        EXPECT_EQ(map->getPropertiesForGID(4), (TileProperties{{"color", "red"}}));
        EXPECT_EQ(map->getPropertiesForGID(5), (TileProperties{{"color", "blue"}, {"note", "a crate\non two lines"}}));
        // Flip bits are ignored in the lookup, so a mirrored tile keeps its properties.
        EXPECT_EQ(map->getPropertiesForGID(4 | kTileFlippedVertically), (TileProperties{{"color", "red"}}));
        EXPECT_EQ(map->getPropertiesForGID(7), (TileProperties{{"color", "green"}}));   // second set, its own ids
        // A tile without properties, the empty GID and an unknown GID all give an empty map rather
        // than an error.
        EXPECT_TRUE(map->getPropertiesForGID(1).empty());
        EXPECT_TRUE(map->getPropertiesForGID(0).empty());
        EXPECT_TRUE(map->getPropertiesForGID(8).empty());   // beyond every set
    }
}

TEST_F(RenderTest, TileMap_TileSpritesFollowSetAndRemove) {
    TMXTiledMap* map = TMXTiledMap::create("render/map_csv.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* ground = map->getLayer("ground");

    Sprite* tile = ground->getTileAt(Vec2(1, 0));
    ASSERT_NE(tile, nullptr);
    // Game code may hold on to the sprite, so asking again must not make a second one for the same
    // cell.
    EXPECT_EQ(ground->getTileAt(Vec2(1, 0)), tile);   // made once and kept
    EXPECT_EQ(tile->getParent(), ground);
    EXPECT_EQ(tile->getContentSize(), Size(8, 8));
    EXPECT_EQ(tile->getBoundingBox().origin, Vec2(8, 16));
    // The margin is 1 and each step is 8 + 2 pixels, so column 1 starts at x = 1 + 10 = 11.
    EXPECT_TRUE(tile->getSpriteFrame()->getRect().equals(Rect(11, 1, 8, 8)));   // local id 1: second column
    EXPECT_EQ(ground->getTileAt(Vec2(3, 0)), nullptr);                          // no tile there
    EXPECT_TRUE(map->getLayer("box")->getTileAt(Vec2(0, 2))->isFlippedX());

    ground->setTileGID(6, Vec2(1, 0));
    EXPECT_EQ(ground->getTileGIDAt(Vec2(1, 0)), 6u);
    // GID 6 is local id 5, the third column of the second row: x = 1 + 2 * 10 = 21 and y = 1 + 10
    // = 11.
    EXPECT_TRUE(tile->getSpriteFrame()->getRect().equals(Rect(21, 11, 8, 8)));  // the same sprite shows it

    ground->removeTileAt(Vec2(1, 0));
    EXPECT_EQ(ground->getTileGIDAt(Vec2(1, 0)), 0u);
    // Only cells that were asked for have a sprite, and this layer had made just one, so none are
    // left.
    EXPECT_EQ(ground->getChildrenCount(), 0u);
    EXPECT_EQ(ground->getTileAt(Vec2(1, 0)), nullptr);

    ground->setTileGID(3, Vec2(3, 0));   // an empty cell takes a tile
    EXPECT_EQ(ground->getTileGIDAt(Vec2(3, 0)), 3u);
    // Setting GID 0 empties the cell, the same as removing its tile.
    ground->setTileGID(0, Vec2(3, 0));
    EXPECT_EQ(ground->getTileGIDAt(Vec2(3, 0)), 0u);

    // Game code removing a tile's sprite removes the tile with it.
    ground->getTileAt(Vec2(0, 1))->removeFromParent();
    EXPECT_EQ(ground->getTileGIDAt(Vec2(0, 1)), 0u);

    // Returns the earlier setting, which is put back at the end so that later tests log as before.
    bool quiet = setLogQuiet(true);
    ground->setTileGID(99, Vec2(0, 0));        // no tile set has it
    // A GID that no set has is refused and the cell keeps its old tile.
    EXPECT_EQ(ground->getTileGIDAt(Vec2(0, 0)), 1u);
    // One column too far, one row too far, a negative column and NaN. NaN fails every comparison,
    // so a range check that only looks for "too small" or "too large" would let it through.
    for (Vec2 outside : {Vec2(4, 0), Vec2(0, 3), Vec2(-1, 0), Vec2(NAN, 0)}) {
        EXPECT_EQ(ground->getTileGIDAt(outside), 0u);
        EXPECT_EQ(ground->getTileAt(outside), nullptr);
        // Writing or removing outside the map must do nothing.
        ground->setTileGID(2, outside);
        ground->removeTileAt(outside);
    }
    setLogQuiet(quiet);
}

TEST_F(RenderTest, TileMap_Capture_DrawsEachTileFromItsPlaceInThePicture_TopRowAtTheTop) {
    TMXTiledMap* map = TMXTiledMap::create("render/map_base64.tmx");
    ASSERT_NE(map, nullptr);
    map->setScale(4);   // 32 x 32 pixels a tile
    map->setPosition(100, 100);
    scene->addChild(map);
    TMXLayer* ground = map->getLayer("ground");
    // The layer has to stop drawing this cell itself once a sprite stands for it, otherwise the
    // hidden tile would still show.
    ground->getTileAt(Vec2(2, 0))->setVisible(false);   // game code hides a tile through its sprite

    Image img = capture();
    ASSERT_TRUE(img.valid());
    // The middle of a cell on screen. 2 - y turns file rows into upward ones: cell (0, 0) is
    // probed at (116, 180) and cell (0, 2) at (116, 116).
    auto centre = [&](int x, int y) { return pixel(img, 100 + 32 * x + 16, 100 + 32 * (2 - y) + 16); };
    EXPECT_TRUE(near(centre(0, 0), kTileColor[0]));
    EXPECT_TRUE(near(centre(1, 0), kTileColor[1]));
    EXPECT_TRUE(near(centre(2, 0), kBlack));          // hidden
    // kTileColor is indexed by local id, one less than the GID: this cell holds GID 4, so index 3.
    EXPECT_TRUE(near(centre(0, 1), kTileColor[3]));
    EXPECT_TRUE(near(centre(1, 1), kTileColor[4]));
    EXPECT_TRUE(near(centre(2, 1), kTileColor[5]));   // second row of the picture
    EXPECT_TRUE(near(centre(1, 2), kBlack));          // empty in both layers
    // Yellow at opacity 128 over black comes out at about half strength.
    EXPECT_TRUE(near(centre(3, 0), Color3B(128, 128, 0), 4));   // the half-opaque box layer over nothing
    // No gap colour anywhere along a tile's edge: the margin and spacing are skipped.
    for (int i = 1; i < 32; i += 3) {
        // Walks along the lowest pixels but one of the top-left tile (y = 165). At four times its
        // size, sampling just past the tile's edge would bring in the magenta gap.
        Color4B c = pixel(img, 100 + i, 100 + 64 + 1);
        EXPECT_FALSE(c.r == 255 && c.g == 0 && c.b == 255) << i;
    }
}

TEST_F(RenderTest, TileMap_Capture_FlippedTilesLookTheSameDrawnByTheLayerOrByTheirSprites) {
    // panel.png as a one-tile set: its corners are red (top left), green (top right), blue (bottom left)
    // and yellow (bottom right).
    const char* text = R"(<map width="4" height="1" tilewidth="30" tileheight="30">
        <tileset firstgid="1" name="panel" tilewidth="30" tileheight="30"><image source="panel.png"/></tileset>
        <layer name="a"><data encoding="csv">2147483649,1073741825,536870913,2684354561</data></layer></map>)";
    // All four GIDs are tile 1 with flip bits in the top of the number: 0x80000001 is left-right,
    // 0x40000001 top-bottom, 0x20000001 diagonal and 0xA0000001 diagonal with left-right. The
    // second argument is the folder the picture's name is relative to.
    TMXTiledMap* map = TMXTiledMap::createWithXML(text, "render");
    ASSERT_NE(map, nullptr);
    map->setPosition(100, 100);
    scene->addChild(map);
    const Color3B red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    struct Shown {
        const char* flags;
        Color3B topLeft, topRight, bottomLeft, bottomRight;
    };
    // The diagonal is applied before the other flips. For the last row it gives red, blue / green,
    // yellow, and swapping left and right then gives blue, red / yellow, green.
    const Shown shown[] = {
        {"mirrored left-right", green, red, yellow, blue},
        {"mirrored top-bottom", blue, yellow, red, green},
        {"mirrored on the diagonal", red, blue, green, yellow},
        {"diagonal then left-right: a quarter turn clockwise", blue, red, yellow, green},
    };
    // The order of the passes matters: sprites stay once they are made, so the layer's own drawing
    // has to be captured first.
    for (bool sprites : {false, true}) {
        // On the second pass, asking for each tile makes its sprite. On the first pass the loop
        // doesn't run.
        for (int x = 0; sprites && x < 4; ++x) ASSERT_NE(map->getLayer("a")->getTileAt(Vec2(float(x), 0)), nullptr);
        Image img = capture();
        ASSERT_TRUE(img.valid());
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(std::string(shown[x].flags) + (sprites ? ", as sprites" : ", drawn by the layer"));
            // Tiles start at x = 100, 130, 160 and 190. The probes lie 3 pixels in from each side,
            // at 3 and 26 across and at 103 and 126 up.
            int left = 100 + 30 * x;
            EXPECT_TRUE(near(pixel(img, left + 3, 126), shown[x].topLeft));
            EXPECT_TRUE(near(pixel(img, left + 26, 126), shown[x].topRight));
            EXPECT_TRUE(near(pixel(img, left + 3, 103), shown[x].bottomLeft));
            EXPECT_TRUE(near(pixel(img, left + 26, 103), shown[x].bottomRight));
        }
    }
}

TEST_F(RenderTest, TileMap_MalformedMapsLogOneLineAndLoadWhatTheyCan) {
    // Builds a map around the given layers. Without a tileset of its own, a case gets a
    // well-formed one with six tiles, so its only fault is the one under test.
    auto tmx = [](const std::string& mapAttrs, const std::string& layers, const std::string& tileset = "") {
        std::string set = tileset.empty() ? R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8"
            spacing="2" margin="1" tilecount="6"><image source="tiles.png" width="30" height="20"/></tileset>)"
                                          : tileset;
        return "<map orientation=\"orthogonal\" " + mapAttrs + ">" + set + layers + "</map>";
    };
    const std::string size = R"(width="2" height="2" tilewidth="8" tileheight="8")";
    auto csv = [](const std::string& data) {
        return "<layer name=\"a\" width=\"2\" height=\"2\"><data encoding=\"csv\">" + data + "</data></layer>";
    };
    // Encodes the bytes as a base64 layer and names the compression only when one is given. It
    // doesn't compress anything, so a case can name one that doesn't fit the bytes.
    auto b64 = [](const std::vector<uint8_t>& bytes, const char* compression) {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < bytes.size(); i += 3) {
            // Three bytes make 24 bits, read out as four digits of 6 bits: {1, 0, 0} becomes
            // "AQAA". Bytes missing at the end count as 0 and their digits are written as "=".
            uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                         (i + 2 < bytes.size() ? bytes[i + 2] : 0);
            out += digits[n >> 18 & 63];
            out += digits[n >> 12 & 63];
            out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
            out += i + 2 < bytes.size() ? digits[n & 63] : '=';
        }
        return std::string("<layer name=\"a\"><data encoding=\"base64\"") +
               (compression ? std::string(" compression=\"") + compression + "\"" : "") + ">" + out + "</data></layer>";
    };
    // Compresses the given number of zero bytes. A 2 by 2 layer needs 4 cells of 4 bytes, so 16 is
    // the right size, 12 is one cell short and 1 << 20 is far too much.
    auto zlibbed = [](size_t bytes) {
        std::vector<uint8_t> raw(bytes, 0), out(compressBound(uLong(bytes)));
        // Goes in as the room available and comes back as the bytes written, so the buffer is cut
        // to that.
        uLongf n = uLongf(out.size());
        compress(out.data(), &n, raw.data(), uLong(raw.size()));
        out.resize(n);
        return out;
    };
    // Null means no map at all, EmptyLayer a map whose layer reads 0 everywhere, and Partial a
    // layer that loses only its bad cell.
    enum Outcome { Null, EmptyLayer, Partial };
    struct Case {
        const char* what;
        std::string text;
        Outcome outcome;
    };
    // Faults in the map element give no map, while faults in a layer or its tile set leave the map
    // standing. 4294967296 is 2^32, the first value that doesn't fit a GID, and the "zstd" case
    // carries 16 correct bytes so that only the name is wrong.
    const Case cases[] = {
        {"not XML", "<map width=\"2\"", Null},
        {"another root", "<tileset/>", Null},
        {"isometric", "<map orientation=\"isometric\" " + size + "/>", Null},
        {"no width", tmx(R"(height="2" tilewidth="8" tileheight="8")", ""), Null},
        {"width in words", tmx(R"(width="two" height="2" tilewidth="8" tileheight="8")", ""), Null},
        {"negative height", tmx(R"(width="2" height="-2" tilewidth="8" tileheight="8")", ""), Null},
        {"zero tile width", tmx(R"(width="2" height="2" tilewidth="0" tileheight="8")", ""), Null},
        {"huge", tmx(R"(width="4096" height="4096" tilewidth="8" tileheight="8")", ""), Null},
        {"infinite", tmx(size + " infinite=\"1\"", ""), Null},
        {"layer of another size",
         tmx(size, "<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"csv\">1,1,1,1,1,1</data></layer>"),
         EmptyLayer},
        {"csv too short", tmx(size, csv("1,2,3")), EmptyLayer},
        {"csv too long", tmx(size, csv("1,2,3,4,5")), EmptyLayer},
        {"csv with a word", tmx(size, csv("1,two,3,4")), EmptyLayer},
        {"csv empty value", tmx(size, csv("1,,3,4")), EmptyLayer},
        {"csv beyond 32 bits", tmx(size, csv("1,2,3,4294967296")), EmptyLayer},
        {"no data", tmx(size, "<layer name=\"a\"/>"), EmptyLayer},
        {"unknown encoding", tmx(size, "<layer name=\"a\"><data encoding=\"hex\">00</data></layer>"), EmptyLayer},
        {"broken base64", tmx(size, "<layer name=\"a\"><data encoding=\"base64\">AQ!A</data></layer>"), EmptyLayer},
        {"base64 too short", tmx(size, b64({1, 0, 0, 0, 2, 0, 0, 0}, nullptr)), EmptyLayer},
        {"corrupt zlib", tmx(size, b64({0x78, 0x9c, 1, 2, 3, 4, 5, 6, 7}, "zlib")), EmptyLayer},
        {"zlib inflating far beyond the layer", tmx(size, b64(zlibbed(1 << 20), "zlib")), EmptyLayer},
        {"zlib a little short", tmx(size, b64(zlibbed(12), "zlib")), EmptyLayer},
        {"unknown compression", tmx(size, b64(zlibbed(16), "zstd")), EmptyLayer},
        {"a GID no set has", tmx(size, csv("1,99,3,4")), Partial},
        {"a set without a picture",
         tmx(size, csv("1,2,3,4"), R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8"/>)"), EmptyLayer},
        {"a picture outside the resources",
         tmx(size, csv("1,2,3,4"),
             R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8"><image source="../../x.png"/></tileset>)"),
         EmptyLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXTiledMap* map = nullptr;
        // Exactly one line: silence would hide the fault, and a line per cell would flood the log.
        EXPECT_EQ(logLinesOf([&] { map = TMXTiledMap::createWithXML(c.text, "render"); }), 1);
        if (c.outcome == Null) {
            EXPECT_EQ(map, nullptr);
            continue;
        }
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("a");
        ASSERT_NE(layer, nullptr);
        // The layer takes the map's size even where its own attributes say 3 by 2, so cell lookups
        // agree with the map.
        EXPECT_EQ(layer->getLayerSize(), Size(2, 2));
        std::vector<uint32_t> gids;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) gids.push_back(layer->getTileGIDAt(Vec2(float(x), float(y))));
        // For Partial the input was 1,99,3,4: only the unknown 99 turns into 0.
        std::vector<uint32_t> want = c.outcome == Partial ? std::vector<uint32_t>{1, 0, 3, 4} : std::vector<uint32_t>(4, 0);
        EXPECT_EQ(gids, want);
        // Kept in the scene so that the capture after the loop draws all the surviving maps
        // together.
        scene->addChild(map);
    }
    EXPECT_TRUE(capture().valid());   // every surviving map draws without harm
}

TEST_F(RenderTest, TileMap_MissingFileOrPictureIsOneLine) {
    EXPECT_EQ(logLinesOf([] { EXPECT_EQ(TMXTiledMap::create("render/nowhere.tmx"), nullptr); }), 1);
    std::string text = R"(<map width="1" height="1" tilewidth="8" tileheight="8">
        <tileset firstgid="1" name="t" tilewidth="8" tileheight="8"><image source="gone.png"/></tileset>
        <layer name="a"><data encoding="csv">1</data></layer></map>)";
    TMXTiledMap* map = nullptr;
    // The map loads in spite of the missing picture, and the loss is logged once.
    EXPECT_EQ(logLinesOf([&] { map = TMXTiledMap::createWithXML(text, "render"); }), 1);
    ASSERT_NE(map, nullptr);
    // The GIDs stay readable, so rules that only look at them still work without the art.
    EXPECT_EQ(map->getLayer("a")->getTileGIDAt(Vec2(0, 0)), 1u);
    // The cell still gets a sprite, so code that works with tile sprites has one to hold even
    // without art.
    EXPECT_NE(map->getLayer("a")->getTileAt(Vec2(0, 0)), nullptr);
}

// ---- Atlas sheets

TEST_F(RenderTest, Atlas_FramesComeBackByNameAndSpritesShowThem) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("render/atlas.plist"));
    SpriteFrame* dot = cache->getSpriteFrameByName("dot.png");
    SpriteFrame* left = cache->getSpriteFrameByName("left.png");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(dot->getRect().equals(Rect(20, 4, 12, 12)));
    EXPECT_TRUE(left->getRect().equals(Rect(0, 0, 16, 20)));
    // Both frames point at the same texture object, so the sheet's picture is loaded once and
    // shared.
    EXPECT_EQ(dot->getTexture(), left->getTexture());   // one picture for the sheet
    EXPECT_TRUE(cache->addSpriteFramesWithFile("render/atlas.plist"));
    // The pointer is the same, so sprites and code that already hold a frame aren't left with an
    // outdated one.
    EXPECT_EQ(cache->getSpriteFrameByName("dot.png"), dot);   // a second load keeps the frames

    Sprite* sprite = Sprite::createWithSpriteFrameName("dot.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(12, 12));
    sprite->setScale(5);
    sprite->setPosition(640, 400);
    scene->addChild(sprite);
    Image img = capture();
    ASSERT_TRUE(img.valid());
    // Blue over its 60 x 60 box (610..670): no grey from around the frame. The probes stay a picture pixel
    // inside the edge, where smooth scaling may mix in the neighbouring texel.
    for (Vec2 p : {Vec2(640, 400), Vec2(615, 375), Vec2(665, 425), Vec2(615, 425)})
        EXPECT_TRUE(near(pixel(img, int(p.x), int(p.y)), Color3B(0, 0, 255), 8)) << p.x << "," << p.y;
    // The box ends at y = 430, so this point lies just above it.
    EXPECT_TRUE(near(pixel(img, 640, 433), kBlack));
}

TEST_F(RenderTest, Atlas_FaultySheetsAreOneLineAndAddOnlyGoodFrames) {
    auto* cache = SpriteFrameCache::getInstance();
    bool loaded = false;
    // The sheet has several bad frames, yet they are reported together in one line.
    EXPECT_EQ(logLinesOf([&] { loaded = cache->addSpriteFramesWithFile("render/atlas_faulty.plist"); }), 1);
    // A sheet with bad frames still counts as loaded as long as good ones could be added.
    EXPECT_TRUE(loaded);
    EXPECT_NE(cache->getSpriteFrameByName("good.png"), nullptr);
    bool quiet = setLogQuiet(true);
    for (const char* bad : {"negative.png", "empty.png", "words.png", "outside.png"})
        EXPECT_EQ(cache->getSpriteFrameByName(bad), nullptr) << bad;
    setLogQuiet(quiet);

    // A sheet whose picture is missing and a sheet that isn't there add nothing, and the call says
    // so by returning false.
    for (const char* sheet : {"render/atlas_nopicture.plist", "render/missing.plist"}) {
        EXPECT_EQ(logLinesOf([&] { loaded = cache->addSpriteFramesWithFile(sheet); }), 1) << sheet;
        EXPECT_FALSE(loaded) << sheet;
    }

    struct Case {
        const char* what;
        const char* text;
    };
    const Case unreadable[] = {
        {"not XML", "<atlas texture=\"a.png\""},
        {"another root", "<plist><dict/></plist>"},
        {"no texture", "<atlas><frame name=\"a\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></atlas>"},
        {"a later version", "<atlas version=\"2\" texture=\"a.png\"/>"},
        {"empty", ""},
    };
    for (const Case& c : unreadable) {
        AtlasSheetInfo info;
        std::string why;
        // Parsing needs only the text, so these cases run without files. A refusal must give a
        // reason and leave no half-read frames behind.
        EXPECT_FALSE(SpriteFrameCache::parseAtlas(c.text, info, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_TRUE(info.frames.empty()) << c.what;
    }
}

// ---- Draw node

TEST_F(RenderTest, DrawNode_Capture_SegmentIsEvenlyTranslucentWithRoundEnds) {
    DrawNode* draw = DrawNode::create();
    // 12 is the radius: the body covers y = 388 to 412, and the round ends reach out to x = 188
    // and 612.
    draw->drawSegment(Vec2(200, 400), Vec2(600, 400), 12, Color4F(Color4B(50, 62, 255, 200)));
    Sprite* child = Sprite::createWithSpriteFrame(SpriteFrame::create("render/panel.png"));
    ASSERT_NE(child, nullptr);
    child->setPosition(900, 400);
    draw->addChild(child);
    scene->addChild(draw);

    Image img = capture();
    ASSERT_TRUE(img.valid());
    // Each channel times 200 / 255: 50 gives 39, 62 gives 49 and 255 gives 200.
    const Color3B stroke(39, 49, 200);   // alpha 200 over black
    // Equal colour at the joints matters most: if the body and a cap both painted the same pixel,
    // the translucent stroke would be blended twice and come out brighter there.
    for (Vec2 p : {Vec2(400, 400), Vec2(400, 410), Vec2(400, 390),  // the body, across its width
                   Vec2(201, 400), Vec2(190, 400),                  // the start and its cap
                   Vec2(599, 400), Vec2(610, 400), Vec2(605, 406)}) // the end and its cap
        EXPECT_TRUE(near(pixel(img, int(p.x), int(p.y)), stroke, 4)) << p.x << "," << p.y;
    // (610, 410) is 10 across and 10 up from the end point, about 14.1 away: outside a radius of
    // 12 but inside a square end.
    for (Vec2 p : {Vec2(400, 414), Vec2(400, 386),   // beyond the radius
                   Vec2(610, 410), Vec2(190, 390),   // where a square end would still paint
                   Vec2(614, 400)})
        EXPECT_TRUE(near(pixel(img, int(p.x), int(p.y)), kBlack)) << p.x << "," << p.y;
    // A child added to a draw node is drawn as well as the node's own strokes.
    EXPECT_TRUE(near(pixel(img, 900, 400), Color3B(255, 255, 255)));   // the child sprite's centre

    draw->clear();
    // Clearing removes the strokes at once, and the next capture shows the background where the
    // body was.
    EXPECT_EQ(draw->getVertexCount(), 0u);
    EXPECT_TRUE(near(pixel(capture(), 400, 400), kBlack));
}

// ---- Nine-slice sprite

TEST_F(RenderTest, Scale9Sprite_Capture_CornersKeepTheirSizeWhenStretchedOrShrunk) {
    Scale9Sprite* wide = Scale9Sprite::create("render/panel.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getContentSize(), Size(30, 30));
    // Without insets of its own the sprite is cut into thirds, so the 30-pixel panel has a
    // 10-pixel centre and 10-pixel corners.
    EXPECT_TRUE(wide->getCapInsets().equals(Rect(10, 10, 10, 10)));
    wide->setAnchorPoint(Vec2(0, 0));
    wide->setPosition(300, 300);
    // The box covers x = 300 to 499 and y = 300 to 399. The corners stay 10 by 10, the edges
    // stretch one way and the centre both ways, to 180 by 80.
    wide->setContentSize(Size(200, 100));
    scene->addChild(wide);

    // Tinted red and half faded: the white centre comes out half-red.
    Scale9Sprite* faded = Scale9Sprite::create("render/panel.png");
    faded->setAnchorPoint(Vec2(0, 0));
    faded->setPosition(600, 300);
    faded->setContentSize(Size(100, 100));
    faded->setColor(Color3B(255, 0, 0));
    // White times red is (255, 0, 0), and 128 / 255 of that over black is (128, 0, 0).
    faded->setOpacity(128);
    scene->addChild(faded);

    // Smaller than two corners: each corner takes half the box.
    Scale9Sprite* small = Scale9Sprite::create("render/panel.png");
    small->setAnchorPoint(Vec2(0, 0));
    small->setPosition(800, 300);
    // Two 10-pixel corners don't fit into 10 pixels, so each shrinks to 5 and the edges and centre
    // vanish. The probes at 2 and 7 pixels in fall in different corners.
    small->setContentSize(Size(10, 10));
    scene->addChild(small);

    Image img = capture();
    ASSERT_TRUE(img.valid());
    const Color3B red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0), grey(128, 128, 128),
        white(255, 255, 255);
    struct Probe {
        int x, y;
        Color3B color;
    };
    // Stretched parts are probed away from their seams, where smooth scaling blends neighbouring texels.
    const Probe probes[] = {
        {301, 301, blue},   {308, 308, blue},   {320, 305, grey},  {305, 316, grey},      // bottom-left corner, 10 px
        {301, 398, red},    {308, 391, red},    {320, 395, grey},                          // top left
        {498, 398, green},  {491, 391, green},  {480, 395, grey},                          // top right
        {498, 301, yellow}, {491, 308, yellow}, {480, 305, grey},  {495, 350, grey},      // bottom right, right edge
        {400, 350, white},  {320, 320, white},  {480, 380, white},                         // the stretched centre
        {650, 350, Color3B(128, 0, 0)},                                                    // tinted and faded
        {802, 302, blue},   {802, 307, red},    {807, 307, green}, {807, 302, yellow},    // shrunk corners
    };
    // The tolerance leaves room for rounding when colours are blended and scaled.
    for (const Probe& p : probes) EXPECT_TRUE(near(pixel(img, p.x, p.y), p.color, 4)) << p.x << "," << p.y;
    // One pixel left of the box. The next probe lies just past its right edge.
    EXPECT_TRUE(near(pixel(img, 299, 350), kBlack));
    EXPECT_TRUE(near(pixel(img, 501, 350), kBlack));
}

// ---- Screen capture

TEST_F(RenderTest, Capture_WritesAPngOfTheFrameSizeWithDesignYUp) {
    // The band covers x = 100 to 299 and y = 50 to 149, and the probes below sit at those limits.
    LayerColor* band = LayerColor::create(Color4B(255, 0, 0, 255), 200, 100);
    band->setPosition(100, 50);
    scene->addChild(band);
    std::string path = dir.path() + "/screen.png";
    int calls = 0;
    bool ok = false;
    std::string reported;
    Director::getInstance()->captureScreen(path, [&](bool succeeded, const std::string& p) {
        ++calls;
        ok = succeeded;
        reported = p;
    });
    step();
    // step() alone only advances the scene. The callback has to wait for drawFrame(), because
    // before that there is no picture to write.
    EXPECT_EQ(calls, 0);   // nothing before a frame is rendered
    Director::getInstance()->drawFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(reported, path);
    ASSERT_TRUE(fs::exists(path));

    Image img;
    ASSERT_TRUE(backend()->decodeImageFile(path, img));
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 800);
    // Reads the PNG's rows as they are stored instead of going through pixel(), so the direction
    // of the y axis is itself under test.
    auto row = [&](int pngRow, int x) {
        const uint8_t* p = &img.rgba[(size_t(pngRow) * 1280 + size_t(x)) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(near(row(799 - 100, 150), Color3B(255, 0, 0)));   // design y 100: inside the band
    EXPECT_TRUE(near(row(100, 150), kBlack));                     // design y 699: far above it
    EXPECT_TRUE(near(row(799 - 49, 150), kBlack));                // just below the band
    EXPECT_TRUE(near(row(799 - 149, 299), Color3B(255, 0, 0)));   // its top-right pixel
    // Row 649 is design y 150, the first one above the band, so together with the line before it
    // this pins the top edge to the pixel.
    EXPECT_TRUE(near(row(799 - 150, 299), kBlack));

    Director::getInstance()->drawFrame();
    EXPECT_EQ(calls, 1);   // a capture is delivered once

    // A capture that cannot be written still reports, with one log line.
    Director::getInstance()->captureScreen(dir.path() + "/no/such/folder/x.png",
                                           [&](bool succeeded, const std::string&) { ok = succeeded; ++calls; });
    // The folder doesn't exist, so writing fails inside drawFrame(). The callback still runs, with
    // false, so a caller waiting for it isn't left hanging.
    EXPECT_EQ(logLinesOf([] { Director::getInstance()->drawFrame(); }), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ok);
}

// A window keeps showing its last frame: a frame whose triangles are the same as the last one drawn is not
// drawn again, while anything that moves, or a capture, draws.
namespace {
// A headless backend that behaves like a window and counts the frames it is really asked to draw.
class StillWindowBackend : public HeadlessBackend {
public:
    bool wantsFrame() const override { return true; }
    // With a capture pending it says the last frame isn't kept, which forces a new one to be drawn
    // for the picture.
    bool keepsLastFrame() override { return !m_captureNext; }
    void beginFrame(const Color4B& clear) override {
        // Counts only frames that get this far. A skipped frame never begins, so the count tells
        // drawing from skipping.
        ++framesBegun;
        HeadlessBackend::beginFrame(clear);
    }
    int framesBegun = 0;
};
}  // namespace

TEST_F(RenderTest, StillScreen_IsNotDrawnAgain_UntilSomethingMovesOrACaptureAsks) {
    auto owned = std::make_unique<StillWindowBackend>();
    ASSERT_TRUE(owned->init(BackendConfig{}));
    // Taken before ownership moves away. Moving a unique_ptr doesn't move the object, so the
    // pointer stays good while this backend is installed.
    StillWindowBackend* b = owned.get();
    setBackend(std::move(owned));
    DrawNode* dot = DrawNode::create();
    dot->drawSolidRect(Vec2(0, 0), Vec2(40, 40), Color4F(1, 0, 0, 1));
    scene->addChild(dot);
    Director* d = Director::getInstance();
    // The first pass draws the dot. The next two produce the same triangles and are skipped, so
    // the count stays at 1.
    for (int i = 0; i < 3; ++i) {
        step();
        d->drawFrame();
    }
    EXPECT_EQ(b->framesBegun, 1);
    // Moving the node changes its triangles, which is enough to have the next frame drawn.
    dot->setPosition(10, 0);
    step();
    d->drawFrame();
    EXPECT_EQ(b->framesBegun, 2);
    Image img = capture();
    // Nothing moved since the last frame, so this third one was drawn only because the capture
    // asked for it.
    EXPECT_EQ(b->framesBegun, 3);
    // The dot now covers x = 10 to 49, so the captured picture shows the latest position.
    EXPECT_EQ(pixel(img, 15, 5), Color4B(255, 0, 0, 255));
}
