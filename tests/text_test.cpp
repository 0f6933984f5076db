// Labels: TrueType metrics (stable, wrapped, outlined, replaced, the same in the window backend), bitmap-font
// layout from .fnt metrics, hostile .fnt files, and what a frame capture shows where labels stand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Runner.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/BMFont.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"
#include "tests/support/Headless.h"

using namespace ferry;
namespace fs = std::filesystem;

namespace {

std::string gameFont() {
    std::string font = BRINMOOR_SOURCE_DIR "/resources/fonts/architep.ttf";
    return fs::exists(font) ? font : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

const char* kHelpText =
    "Carry the farmer, the wolf, the goat and the cabbage across the river. The boat holds two, and the farmer "
    "must row it every time.";

// The TrueType picture's backend id: a new id means the text was rasterised again.
// (The picture is made at the end of the frame that changed the text, as a frame's end does here.)
struct LabelPeek : Label {
    static Texture2D* texture(Label* label) { return label->*(&LabelPeek::m_texture); }
    static TextureId textureId(Label* label) {
        Label::rasterizePending();
        Texture2D* t = texture(label);
        return t ? t->getId() : 0;
    }
};

size_t verticesDrawn(Node* node) {
    Renderer renderer;
    node->visit(renderer, AffineTransform::identity(), 255, false, 0);
    return renderer.pendingVertices();
}

class TextTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        FileUtils::getInstance()->setResourceRoot(BRINMOOR_SOURCE_DIR "/tests/data");
    }
    Label* ttf(const std::string& text, float size = 32, float wrap = 0, int outline = 0) {
        Label* l = Label::createWithTTF(text, gameFont(), size, Size(wrap, 0), TextHAlignment::CENTER);
        if (outline > 0) l->enableOutline(Color4B(255, 255, 255, 200), outline);
        return l;
    }
    // A .fnt written to a scratch folder (with a copy of the fixture page beside it).
    std::string writeFont(const std::string& name, const std::string& text) {
        fs::path path = fs::path(tmp.path()) / name;
        std::ofstream(path) << text;
        fs::copy_file(BRINMOOR_SOURCE_DIR "/tests/data/text/tiny.png", fs::path(tmp.path()) / "tiny.png",
                      fs::copy_options::skip_existing);
        return path.string();
    }
    testsupport::TempDir tmp;
};

// ---- TrueType

TEST_F(TextTest, Ttf_SameTextAndStyle_SameNonZeroSizeEveryTime) {
    Size a = ttf("Logic 12")->getContentSize();
    Size b = ttf("Logic 12")->getContentSize();
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 16);    // a 32-pixel font's line is at least half its size...
    EXPECT_LT(a.height, 96);    // ...and not a page
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    Label* l = ttf("Logic 12");
    EXPECT_EQ(l->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(l->getAnchorPoint().y, 0.5f);
}

TEST_F(TextTest, Ttf_WrapWidth_GrowsHeightAndBoundsWidth) {
    for (int outline : {0, 4}) {
        SCOPED_TRACE(outline);
        Size line = ttf(kHelpText, 32, 0, outline)->getContentSize();
        Size wrapped = ttf(kHelpText, 32, 320, outline)->getContentSize();
        EXPECT_GT(line.width, 320);
        EXPECT_GE(wrapped.height, 2 * (line.height - 2 * outline));  // several lines
        EXPECT_LE(wrapped.width, 320 + 2 * outline);
        EXPECT_GT(wrapped.width, 160);                              // filled, not one word a line
    }
    // Explicit newlines break lines without any wrap width.
    Size one = ttf("Get 5")->getContentSize();
    Size two = ttf("  Get 5  \ncandies")->getContentSize();
    EXPECT_GT(two.height, 1.8f * one.height);
    // A final newline starts an empty line, and a carriage return is no character: both as in the bitmap font.
    for (const char* text : {"Get 5\n", "Get 5\r\n"}) {
        Size trailing = ttf(text)->getContentSize();
        EXPECT_EQ(trailing.width, one.width) << text;
        EXPECT_EQ(trailing.height, ttf("Get 5\nGet 5")->getContentSize().height) << text;
    }
    EXPECT_EQ(ttf("Get\r 5")->getContentSize().width, ttf("Get 5")->getContentSize().width);
}

TEST_F(TextTest, Ttf_Outline_EnlargesByTwiceItsWidth) {
    Size plain = ttf("3")->getContentSize();
    for (int width : {1, 2, 4, 5}) {
        Size outlined = ttf("3", 32, 0, width)->getContentSize();
        EXPECT_EQ(outlined.width, plain.width + 2 * width) << width;
        EXPECT_EQ(outlined.height, plain.height + 2 * width) << width;
    }
}

TEST_F(TextTest, Ttf_Setters_ReLayOutOnlyWhenSomethingChanged) {
    Label* l = ttf("3");
    Size three = l->getContentSize();
    TextureId first = LabelPeek::textureId(l);
    ASSERT_NE(first, 0u);

    l->setString("3");
    l->setTextColor(l->getTextColor());
    l->setColor(Color3B(200, 0, 0));        // a tint, drawn, never rasterised
    l->setDimensions(0, 0);
    EXPECT_EQ(LabelPeek::textureId(l), first);

    l->setString("Let's Go");
    EXPECT_GT(l->getContentSize().width, three.width);
    EXPECT_NE(LabelPeek::textureId(l), first);

    l->setString("3");
    EXPECT_EQ(l->getContentSize().width, three.width);
    TextureId again = LabelPeek::textureId(l);
    l->setTextColor(Color4B(66, 66, 66, 255));
    EXPECT_NE(LabelPeek::textureId(l), again);
    EXPECT_EQ(l->getContentSize().width, three.width);

    l->setString(kHelpText);
    float single = l->getContentSize().height;
    l->setWidth(300);
    EXPECT_GT(l->getContentSize().height, single);
    EXPECT_LE(l->getContentSize().width, 300);
}

// A label is measured at once and drawn into its picture once, at the frame's end, however many setters ran;
// the picture has exactly the measured size, for every kind of layout.
TEST_F(TextTest, Ttf_PictureMadeOnceAtFrameEnd_AtTheMeasuredSize) {
    Label* l = ttf(kHelpText, 28, 400);
    l->retain();   // past the frame's end, where the release pool drains
    l->setTextColor(Color4B(66, 66, 66, 255));
    l->enableOutline(Color4B(255, 255, 255, 200), 4);
    Size measured = l->getContentSize();
    EXPECT_EQ(LabelPeek::texture(l), nullptr);
    Director::getInstance()->stepFrame();
    Texture2D* picture = LabelPeek::texture(l);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize().width, measured.width);
    EXPECT_EQ(picture->getContentSize().height, measured.height);
    l->release();

    struct Case { const char* text; float wrap; int outline; };
    for (const Case& c : {Case{"3", 0, 0}, Case{"3", 0, 5}, Case{kHelpText, 300, 0}, Case{kHelpText, 300, 4},
                          Case{"  Get 5  \ncandies", 0, 2}, Case{"Get 5\n", 0, 0}, Case{"Unbreakablewordwiderthanit", 60, 1}}) {
        SCOPED_TRACE(c.text);
        Label* label = ttf(c.text, 32, c.wrap, c.outline);
        Size size = label->getContentSize();
        Label::rasterizePending();
        ASSERT_NE(LabelPeek::texture(label), nullptr);
        EXPECT_EQ(LabelPeek::texture(label)->getContentSize().width, size.width);
        EXPECT_EQ(LabelPeek::texture(label)->getContentSize().height, size.height);
    }
}

TEST_F(TextTest, Ttf_EmptyText_ZeroSizeAndNothingDrawn) {
    Label* l = ttf("");
    EXPECT_EQ(l->getContentSize().width, 0);
    EXPECT_EQ(l->getContentSize().height, 0);
    EXPECT_EQ(verticesDrawn(l), 0u);
    l->setString("1");
    EXPECT_GT(l->getContentSize().width, 0);
    EXPECT_EQ(verticesDrawn(l), 6u);
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0);
    EXPECT_EQ(verticesDrawn(l), 0u);
}

TEST_F(TextTest, Ttf_MissingOrBrokenFont_EmptyLabelNoCrash) {
    bool quiet = setLogQuiet(true);
    std::string notAFont = writeFont("fake.ttf", "this is not a font");
    for (const std::string& font : {std::string("fonts/nowhere.ttf"), notAFont}) {
        Label* l = Label::createWithTTF("Score", font, 30);
        ASSERT_NE(l, nullptr);
        l->enableOutline(Color4B(0, 0, 0, 255), 2);
        l->setString("Best");
        l->setDimensions(200, 0);
        EXPECT_EQ(l->getContentSize().width, 0) << font;
        EXPECT_EQ(l->getContentSize().height, 0) << font;
        EXPECT_EQ(verticesDrawn(l), 0u);
    }
    setLogQuiet(quiet);
}

TEST_F(TextTest, Ttf_VietnameseAndMalformedUtf8_StillMeasured) {
    Size vi = ttf("Tiếng Việt: Đúng rồi!")->getContentSize();
    EXPECT_GT(vi.width, 0);
    // A stray byte must not cut the text at that point.
    Size whole = ttf("abc def")->getContentSize();
    Size broken = ttf("abc\xff def")->getContentSize();
    EXPECT_GT(broken.width, whole.width * 0.9f);
}

// The window backend shares the headless backend's rasteriser; this checks that the label sees the same sizes
// through it. SDL's dummy video driver gives a real window backend without a display.
TEST_F(TextTest, Ttf_Metrics_SameInWindowAndHeadlessBackends) {
    struct Case {
        const char* text;
        float size, wrap;
        int outline;
    };
    const Case cases[] = {{"Logic 7", 40, 0, 1}, {kHelpText, 32, 320, 4}, {"  Get 5  \ncandies", 35, 0, 5},
                          {"Tiếng Việt", 24, 0, 0}};
    auto measure = [&] {
        std::vector<Size> sizes;
        for (const Case& c : cases) sizes.push_back(ttf(c.text, c.size, c.wrap, c.outline)->getContentSize());
        return sizes;
    };
    std::vector<Size> headless = measure();

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    BackendConfig config;
    config.audio = false;
    std::unique_ptr<Backend> window = createSdlBackend(config);
    if (!window) GTEST_SKIP() << "no window backend available";
    Director::reset();
    releaseEngineCaches();
    setBackend(std::move(window));
    ASSERT_FALSE(backend()->isHeadless());
    std::vector<Size> windowed = measure();
    Director::reset();
    releaseEngineCaches();
    setBackend(createHeadlessBackend({}));
    HeadlessTest::SetUp();

    for (size_t i = 0; i < headless.size(); ++i) {
        EXPECT_GT(headless[i].width, 0) << i;
        EXPECT_EQ(headless[i].width, windowed[i].width) << i;
        EXPECT_EQ(headless[i].height, windowed[i].height) << i;
    }
}

// ---- Bitmap fonts (tests/data/text/tiny.fnt: lineHeight 14; A adv 9, B adv 8 at xoffset 1, '1' adv 7 at
// xoffset 2, space adv 5, U+1EA5 adv 9; A then B kerns by -1)

TEST_F(TextTest, BMFont_ContentSize_FromMetrics) {
    struct Case {
        const char* text;
        float width, height;
        size_t quads;
    };
    const Case cases[] = {
        {"A", 9, 14, 1},
        {"AB", 16, 14, 2},            // kerned: B's pen at 8, edge 15, pen end 16
        {"BA", 17, 14, 2},            // no kerning this way round
        {"1", 7, 14, 1},              // the advance outreaches the glyph's edge (2 + 4)
        {"A 1", 21, 14, 2},           // the space takes room but draws nothing
        {"A\nBB", 16, 28, 3},         // the widest line
        {"A\n", 9, 28, 1},            // a trailing newline is an empty line
        {"\xe1\xba\xa5", 9, 14, 1},   // U+1EA5 from UTF-8
        {"A?A", 18, 14, 2},           // '?' is not in the font: skipped
        {"A\xff" "A", 18, 14, 2},     // nor is a malformed byte
        {"", 0, 0, 0},
    };
    bool quiet = setLogQuiet(true);
    for (const Case& c : cases) {
        Label* l = Label::createWithBMFont("text/tiny.fnt", c.text);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->isBitmapFont());
        EXPECT_EQ(l->getContentSize().width, c.width) << c.text;
        EXPECT_EQ(l->getContentSize().height, c.height) << c.text;
        EXPECT_EQ(verticesDrawn(l), c.quads * 6) << c.text;
    }
    setLogQuiet(quiet);
}

TEST_F(TextTest, BMFont_SetStringAndWrap_ReLayOut) {
    Label* l = Label::createWithBMFont("text/tiny.fnt", "1");
    l->setString("11");
    EXPECT_EQ(l->getContentSize().width, 14);
    l->setString("A\nA\nA");
    EXPECT_EQ(l->getContentSize().height, 42);
    struct Case {
        float wrap, width, height;
    };
    // "A A A": the pair "A A" is 23 wide, all three 37.
    for (const Case& c : {Case{0, 37, 14}, Case{20, 9, 42}, Case{25, 23, 28}, Case{40, 37, 14}}) {
        l->setString("A A A");
        l->setDimensions(c.wrap, 0);
        EXPECT_EQ(l->getContentSize().width, c.width) << c.wrap;
        EXPECT_EQ(l->getContentSize().height, c.height) << c.wrap;
    }
}

TEST_F(TextTest, BMFont_SameFile_ParsedOnceAndShared) {
    std::shared_ptr<BMFont> a = BMFont::load("text/tiny.fnt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, BMFont::load("text/tiny.fnt"));
    EXPECT_EQ(a->lineHeight(), 14);
    EXPECT_EQ(a->base(), 11);
    EXPECT_EQ(a->glyphCount(), 5u);
    EXPECT_EQ(a->kerning(U'A', U'B'), -1);
    EXPECT_EQ(a->pageFile(0), "tiny.png");
    EXPECT_EQ(a->pagePath(0), BRINMOOR_SOURCE_DIR "/tests/data/text/tiny.png");
}

TEST_F(TextTest, BMFont_MalformedText_RejectedOrDamagedLinesSkipped) {
    const std::string common = "common lineHeight=14 base=11\n";
    const std::string page = "page id=0 file=\"tiny.png\"\n";
    struct Case {
        std::string text;
        bool usable;
        size_t glyphs;
    };
    const Case cases[] = {
        {"", false, 0},
        {page + "char id=65 width=8 height=10 xadvance=9\n", false, 0},               // no common line
        {"common base=11\n" + page, false, 0},                                          // no lineHeight
        {"common lineHeight=0\n" + page, false, 0},
        {"common lineHeight=-14\n" + page, false, 0},
        {"common lineHeight=99999999999999999999999\n" + page, false, 0},
        {"common lineHeight=14px\n" + page, false, 0},
        {common, false, 0},                                                             // no page
        {common + "page id=0 file=\"../../etc/passwd\"\n", false, 0},
        {common + "page id=0 file=\"/tmp/tiny.png\"\n", false, 0},
        {common + "page id=99 file=\"tiny.png\"\n", false, 0},
        {common + "page id=0 file=\"\"\n", false, 0},
        {common + page + "char id=65 x=0 y=0 width=-8 height=10 xadvance=9\n", true, 0},  // negative size
        {common + page + "char id=65 width=8 height=-1\n", true, 0},
        {common + page + "char id=-1 width=8 height=10\n", true, 0},
        {common + page + "char id=1114112 width=8 height=10\n", true, 0},               // beyond Unicode
        {common + page + "char id=65 xoffset=2000000000 width=8\n", true, 0},
        {common + page + "char id=65 page=40\n", true, 0},
        {common + page + "char width=8\n", true, 0},                                    // no id
        {common + page + "char id=65\n", true, 1},                                      // fields default to 0
        {common + page + "char id=65 x=0 y=0\nchar id=66 x=1 y=1 width=4 height=4\n", true, 2},
        {common + page + "kerning first=65 second=x amount=1\nkerning first=65\n", true, 0},
        {"common lineHeight=14\r\npage id=0 file=\"tiny.png\r\nchar id=65 width=8\r\n", true, 1},  // CRLF, open quote
        {std::string("common\0lineHeight=14\n", 21) + page, false, 0},
        {std::string("\xff\xfe\x00\x01garbage==\"\"\"= =\n", 20) + common + page + "char id== x=\"\n", true, 0},
    };
    for (const Case& c : cases) {
        std::string why;
        std::shared_ptr<BMFont> font = BMFont::parse(c.text, &why);
        EXPECT_EQ(font != nullptr, c.usable) << c.text;
        if (!font) {
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(font->glyphCount(), c.glyphs) << c.text;
        EXPECT_EQ(font->lineHeight(), 14) << c.text;
    }
}

TEST_F(TextTest, BMFont_BadOrMissingFiles_EmptyOrUndrawnLabelNoCrash) {
    bool quiet = setLogQuiet(true);
    // Unusable fonts and a missing file: an empty label that takes every setter.
    for (const std::string& fnt : {writeFont("bad.fnt", "common lineHeight=-3\npage id=0 file=\"tiny.png\"\n"),
                                   writeFont("binary.fnt", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)),
                                   std::string("text/none.fnt")}) {
        Label* l = Label::createWithBMFont(fnt, "123");
        ASSERT_NE(l, nullptr) << fnt;
        l->setString("Score : 10");
        l->setColor(Color3B::black());
        l->setDimensions(50, 0);
        EXPECT_EQ(l->getContentSize().width, 0) << fnt;
        EXPECT_EQ(l->getContentSize().height, 0) << fnt;
        EXPECT_EQ(verticesDrawn(l), 0u) << fnt;
    }
    // A font whose page picture is missing still lays out from its metrics, and draws nothing.
    std::string pageless = writeFont("pageless.fnt",
                                     "common lineHeight=20\npage id=0 file=\"gone.png\"\n"
                                     "char id=65 width=8 height=10 xadvance=9\n");
    Label* l = Label::createWithBMFont(pageless, "AA");
    EXPECT_EQ(l->getContentSize().width, 18);
    EXPECT_EQ(l->getContentSize().height, 20);
    EXPECT_EQ(verticesDrawn(l), 0u);
    setLogQuiet(quiet);
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    EXPECT_EQ(decodeUtf8("A\xc3\xa9\xe1\xba\xa5\xf0\x9f\x98\x80"), U"A\u00e9\u1ea5\U0001F600");
    EXPECT_EQ(decodeUtf8("\xc0\xaf"), U"\uFFFD");          // overlong '/'
    EXPECT_EQ(decodeUtf8("\xed\xa0\x80"), U"\uFFFD");      // a surrogate
    EXPECT_EQ(decodeUtf8("\xe1\xba" "A"), U"\uFFFDA");     // truncated: resumes at the next lead byte
    EXPECT_EQ(decodeUtf8("\x80\xff"), U"\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf8("\xf4\x90\x80\x80"), U"\uFFFD");  // beyond U+10FFFF
    EXPECT_EQ(encodeUtf8(U"A\u00e9\u1ea5\U0001F600"), "A\xc3\xa9\xe1\xba\xa5\xf0\x9f\x98\x80");
}

// ---- What a capture shows

namespace {
Image captureFrame(const std::string& path) {
    bool done = false, ok = false;
    Director::getInstance()->captureScreen(path, [&](bool succeeded, const std::string&) {
        done = true;
        ok = succeeded;
    });
    Director::getInstance()->stepFrame();
    Director::getInstance()->drawFrame();
    Director::getInstance()->stepFrame();   // the callback may come on the next frame
    Image img;
    if (done && ok) backend()->decodeImageFile(path, img);
    return img;
}

const uint8_t* pixel(const Image& img, int x, int yFromBottom) {
    return &img.rgba[(size_t(img.height - 1 - yFromBottom) * size_t(img.width) + size_t(x)) * 4];
}
}  // namespace

TEST_F(TextTest, Capture_ShowsLabelsWhereTheyStand_WithTintAndOpacity) {
    Label* title = ttf("WWWWWW", 70);
    title->setPosition(640, 600);
    scene->addChild(title);

    Label* red = Label::createWithBMFont("text/tiny.fnt", "A");
    red->setAnchorPoint(Vec2(0, 0));
    red->setPosition(100, 100);
    red->setColor(Color3B(255, 0, 0));
    scene->addChild(red);

    Label* faint = Label::createWithBMFont("text/tiny.fnt", "A");
    faint->setAnchorPoint(Vec2(0, 0));
    faint->setPosition(200, 100);
    faint->setColor(Color3B(0, 255, 0));
    faint->setOpacity(128);
    scene->addChild(faint);

    // Centred lines: the first line's A (9 wide) moves right by half of (16 - 9).
    Label* centred = Label::createWithBMFont("text/tiny.fnt", "A\nBB", TextHAlignment::CENTER);
    centred->setAnchorPoint(Vec2(0, 0));
    centred->setPosition(300, 100);
    scene->addChild(centred);

    Image img = captureFrame(tmp.path() + "/labels.png");
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 800);

    Rect box = title->getBoundingBox();
    int lit = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) lit += pixel(img, x, y)[0] > 128;
    EXPECT_GT(lit, 200);
    EXPECT_LT(pixel(img, int(box.getMinX()) - 20, 600)[0], 10);   // beside it, the background

    const uint8_t* r = pixel(img, 104, 107);   // inside the A: x 100..108, y 102..112
    EXPECT_GE(r[0], 250);
    EXPECT_LE(r[1], 5);
    EXPECT_LT(pixel(img, 104, 100)[0], 10);    // below the glyph (its yoffset), still background

    const uint8_t* g = pixel(img, 204, 107);
    EXPECT_NEAR(g[1], 128, 4);
    EXPECT_LE(g[0], 5);

    EXPECT_LT(pixel(img, 301, 120)[0], 10);    // where a left-aligned A would start
    EXPECT_GT(pixel(img, 310, 120)[0], 250);   // inside the centred A: x 303.5..311.5, y 116..126
    EXPECT_GT(pixel(img, 302, 107)[0], 250);   // the second line's first B: x 301..307, y 102..112
}

}  // namespace
