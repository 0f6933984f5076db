// Rules every built level keeps, checked over the whole level table as a new player meets each level: the
// start frame with the help card up and the answer hint showing. The levels to come are held to them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "framework/CrossingScr.h"
#include "framework/GameScr.h"
#include "framework/Item.h"
#include "framework/ThreeStopScr.h"
#include "engine/backend/Backend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "framework/HelpCard.h"
#include "services/Common.h"
#include "tests/support/GameTest.h"

namespace {

// A node's box on the screen.
ferry::Rect screenBox(const ferry::Node* node) {
    const ferry::Size& size = node->getContentSize();
    ferry::Vec2 a = node->convertToWorldSpace(ferry::Vec2(0, 0));
    ferry::Vec2 b = node->convertToWorldSpace(ferry::Vec2(size.width, size.height));
    return ferry::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool overlaps(const ferry::Rect& a, const ferry::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

std::string describe(const ferry::Rect& r) {
    return ferry::format("(%.0f, %.0f)-(%.0f, %.0f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
}

// A picture's alpha, read from its file once.
struct Alpha {
    int width = 0, height = 0;
    std::vector<uint8_t> a;   // rows from the picture's top
    bool drawn(int x, int rowFromBottom) const {
        if (x < 0 || rowFromBottom < 0 || x >= width || rowFromBottom >= height) return false;
        return a[size_t(height - 1 - rowFromBottom) * size_t(width) + size_t(x)] > 8;
    }
};

const Alpha& alphaOf(const std::string& picture) {
    static std::map<std::string, Alpha> known;
    auto [hit, fresh] = known.try_emplace(picture);
    if (fresh) {
        ferry::Image image;
        std::string path = ferry::FileUtils::getInstance()->fullPathForFilename(picture);
        if (ferry::backend() && ferry::backend()->decodeImageFile(path, image) && image.valid()) {
            hit->second.width = image.width, hit->second.height = image.height;
            for (size_t k = 3; k < image.rgba.size(); k += 4) hit->second.a.push_back(image.rgba[k]);
        }
    }
    return hit->second;
}

const Alpha& alphaOf(const ferry::Sprite* sprite) {
    static const Alpha none;
    const ferry::Texture2D* texture = sprite->getTexture();
    return texture ? alphaOf(texture->getKey()) : none;
}

// A sprite as it would be drawn standing at `at` in its parent's space (the screen's, for a level's pieces),
// mirrored when it is flipped or when `mirror` says so: its box and its drawn pixels.
struct Placed {
    const Alpha* alpha = nullptr;
    ferry::Rect box;          // the whole picture on the screen
    bool mirrored = false;
    bool drawnAt(float x, float y) const {
        float u = (x - box.getMinX()) / box.size.width, v = (y - box.getMinY()) / box.size.height;
        if (mirrored) u = 1 - u;
        return alpha->drawn(int(u * float(alpha->width)), int(v * float(alpha->height)));
    }
    ferry::Rect drawnBox() const {   // the box of the drawn pixels
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (float y = box.getMinY() + 0.5f; y < box.getMaxY(); y += 1)
            for (float x = box.getMinX() + 0.5f; x < box.getMaxX(); x += 1)
                if (drawnAt(x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        return maxX < minX ? ferry::Rect() : ferry::Rect(minX - 0.5f, minY - 0.5f, maxX - minX + 1, maxY - minY + 1);
    }
};

Placed place(const ferry::Sprite* sprite, const ferry::Vec2& at, bool mirror = false) {
    const ferry::Size& size = sprite->getContentSize();
    const float w = size.width * std::abs(sprite->getScaleX()), h = size.height * std::abs(sprite->getScaleY());
    const ferry::Vec2 anchor = sprite->getAnchorPoint();
    return {&alphaOf(sprite), ferry::Rect(at.x - anchor.x * w, at.y - anchor.y * h, w, h), sprite->isFlippedX() != mirror};
}

// How many screen pixels both draw.
int sharedPixels(const Placed& a, const Placed& b) {
    int shared = 0;
    const float x0 = std::max(a.box.getMinX(), b.box.getMinX()), x1 = std::min(a.box.getMaxX(), b.box.getMaxX());
    const float y0 = std::max(a.box.getMinY(), b.box.getMinY()), y1 = std::min(a.box.getMaxY(), b.box.getMaxY());
    for (float y = y0 + 0.5f; y < y1; y += 1)
        for (float x = x0 + 0.5f; x < x1; x += 1) shared += a.drawnAt(x, y) && b.drawnAt(x, y);
    return shared;
}

// The level's scenery that a piece can stand on: its layout's pictures (banks, ledges, stones), without the
// backdrop that fills the screen.
std::vector<Placed> sceneryOf(ferry::Node* level, const std::vector<const ferry::Node*>& notGround) {
    std::vector<Placed> scenery;
    std::vector<ferry::Node*> open = level->getChildren();
    while (!open.empty()) {
        ferry::Node* node = open.back();
        open.pop_back();
        if (!node->isVisible() || dynamic_cast<Item*>(node) ||
            std::find(notGround.begin(), notGround.end(), node) != notGround.end())
            continue;
        for (ferry::Node* child : node->getChildren()) open.push_back(child);
        const ferry::Rect box = screenBox(node);
        if (box.size.width * box.size.height > 1280 * 800 / 2) continue;
        if (auto* picture = dynamic_cast<ferry::ui::ImageView*>(node); picture && !picture->getTextureFile().empty())
            scenery.push_back({&alphaOf(picture->getTextureFile()), box, false});
        else if (auto* sprite = dynamic_cast<ferry::Sprite*>(node); sprite && sprite->getTexture())
            scenery.push_back({&alphaOf(sprite), box, sprite->isFlippedX()});
    }
    return scenery;
}

class EveryLevel : public testsupport::GameTest {
protected:
    // The level's layer, on stage and a second into play, as a new player first sees it.
    GameScr* openAsNewPlayer(int level) {
        GameScr::m_stt = level;
        ferry::Scene* built = kListGameBrinmoor[size_t(level)].factory();
        if (!built) return nullptr;
        scene->addChild(built);
        stepSeconds(1);
        for (ferry::Node* child : built->getChildren())
            if (auto* puzzle = dynamic_cast<GameScr*>(child)) return puzzle;
        return nullptr;
    }
    static std::vector<int> builtLevels() {
        std::vector<int> levels;
        for (int level = 0; level < kLevelCount; ++level)
            if (kListGameBrinmoor[size_t(level)].factory) levels.push_back(level);
        return levels;
    }
};

// The hint (hand and bubble) and the help card are both readable when both show, and the bubble sits on no
// control of the top bar.
TEST_F(EveryLevel, AnswerHintAndHelpCard_NeverOverlap_NorDoesTheBubbleCoverAControl) {
    int checked = 0;
    for (int level : builtLevels()) {
        GameScr* puzzle = openAsNewPlayer(level);
        if (!puzzle) continue;
        SCOPED_TRACE(std::string(puzzle->className()) + " at level " + std::to_string(level));
        ferry::Node* bubble = ferry::ui::Helper::seekNodeByName(puzzle, GameScr::kHintBubbleName);
        ASSERT_NE(bubble, nullptr);
        ferry::Node* answerBox = ferry::ui::Helper::seekNodeByName(puzzle, "BT_DapAn");
        ASSERT_NE(answerBox, nullptr);
        if (!answerBox->isVisible()) {
            // A level without a worked answer sells none, so it has no hint to show.
            EXPECT_FALSE(bubble->isVisible()) << "a hint for an answer that is not sold";
            EXPECT_FALSE(puzzle->getAnswerHand()->isVisible());
            scene->removeAllChildren();
            continue;
        }
        ASSERT_TRUE(bubble->isVisible()) << "a new player sees the hint";
        ferry::Node* card = puzzle->getHelpPicture();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        const ferry::Rect cardBox = screenBox(card);
        for (ferry::Node* part : {static_cast<ferry::Node*>(puzzle->getAnswerHand()), bubble})
            EXPECT_FALSE(overlaps(screenBox(part), cardBox)) << describe(screenBox(part)) << " on the card " << describe(cardBox);
        for (const char* control : {"BT_DapAn", "BT_Share", "BT_Reset", "BT_Help", "BT_Sound", "BT_Back"}) {
            ferry::Node* node = ferry::ui::Helper::seekNodeByName(puzzle, control);
            ASSERT_NE(node, nullptr) << control;
            EXPECT_FALSE(overlaps(screenBox(bubble), screenBox(node))) << "the bubble covers " << control;
        }
        scene->removeAllChildren();
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

// The top bar's gap right of the answer box belongs to the hint's bubble: no piece, counter or board of a level
// may lie under it, or the new player would see it covered. (Backgrounds, larger than half the screen, may.)
TEST_F(EveryLevel, NothingOfTheLevelLiesUnderTheHintBubble) {
    int checked = 0;
    for (int level : builtLevels()) {
        GameScr* puzzle = openAsNewPlayer(level);
        if (!puzzle) continue;
        SCOPED_TRACE(std::string(puzzle->className()) + " at level " + std::to_string(level));
        ferry::Node* bubble = ferry::ui::Helper::seekNodeByName(puzzle, GameScr::kHintBubbleName);
        ASSERT_NE(bubble, nullptr);
        const ferry::Rect hint = screenBox(bubble);
        ferry::Node* controls = ferry::ui::Helper::seekNodeByName(puzzle, "gameLayerUI");
        std::vector<ferry::Node*> open = puzzle->getChildren();
        while (!open.empty()) {
            ferry::Node* node = open.back();
            open.pop_back();
            if (!node->isVisible() || node == controls || node == bubble || node == puzzle->getAnswerHand() ||
                node == puzzle->getHelpPicture())
                continue;
            for (ferry::Node* child : node->getChildren()) open.push_back(child);
            if (!dynamic_cast<ferry::Sprite*>(node)) continue;
            const ferry::Rect box = screenBox(node);
            if (box.size.width * box.size.height > 1280 * 800 / 2) continue;
            EXPECT_FALSE(overlaps(box, hint)) << "a " << describe(box) << " picture lies under the hint " << describe(hint);
        }
        scene->removeAllChildren();
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

// Every piece of a crossing, at each bank place the level can put it, stands wholly on the screen, covers its
// neighbours on that bank by no more than a sliver, and draws nothing over the boat moored at that bank (all
// judged on the pictures' drawn pixels). The three-stop levels live in a wider world, held to their own tests.
TEST_F(EveryLevel, CrossingPieces_OnScreen_ApartAndClearOfTheBoat_AtEveryBankPlace) {
    constexpr int kSliver = 60;   // pixels two neighbours may both draw: a hand or a hat brim, no more
    int checked = 0;
    for (int level : builtLevels()) {
        auto* crossing = dynamic_cast<CrossingScr*>(openAsNewPlayer(level));
        if (!crossing || dynamic_cast<ThreeStopScr*>(crossing)) {
            scene->removeAllChildren();
            continue;
        }
        SCOPED_TRACE(std::string(crossing->className()) + " at level " + std::to_string(level));
        Boat* boat = crossing->getCrossingBoat();
        std::vector<const ferry::Sprite*> halves = {boat};
        if (boat->getBoatBack()) halves.push_back(boat->getBoatBack());
        for (bool left : {false, true}) {
            // The boat as it is moored there: at its start at the right bank, one river width to the left and
            // turned round at the left bank.
            std::vector<Placed> moored;
            for (const ferry::Sprite* half : halves)
                moored.push_back(place(half, half->getPosition() - ferry::Vec2(left ? CrossingScr::kRiverWidth : 0, 0), left));
            std::vector<std::pair<int, Placed>> bank;
            for (const ferry::RefPtr<Item>& piece : crossing->getPieces())
                bank.emplace_back(piece->getTag(), place(piece.get(), left ? piece->getPosLeftOnLand() : piece->getPosRightOnLand()));
            for (size_t i = 0; i < bank.size(); ++i) {
                const auto& [tag, piece] = bank[i];
                const ferry::Rect drawn = piece.drawnBox();
                SCOPED_TRACE(ferry::format("piece %d on the %s bank, drawn at %s", tag, left ? "left" : "right",
                                           describe(drawn).c_str()));
                EXPECT_TRUE(drawn.getMinX() >= 0 && drawn.getMaxX() <= 1280 && drawn.getMinY() >= 0 && drawn.getMaxY() <= 800)
                    << "cut by the screen's edge";
                for (const Placed& half : moored) EXPECT_EQ(sharedPixels(piece, half), 0) << "touches the boat";
                for (size_t j = i + 1; j < bank.size(); ++j)
                    EXPECT_LE(sharedPixels(piece, bank[j].second), kSliver) << "covers piece " << bank[j].first;
            }
        }
        scene->removeAllChildren();
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// A piece is placed by its centre, so its picture's height decides where its feet land. At every bank place the
// level gives it, a crossing piece's picture reaches its bottom row (feet, wheels or a leaf's base on the
// ground, nothing cut off) and that row lands on the bank's grass, which runs at y 212-216 where pieces stand;
// the top rows stay clear, and the feet are under the picture's middle, so a mirrored piece (the far bank, a
// turn) stands where it stood. The places are read from the levels, so a level that moves them is checked too.
TEST_F(EveryLevel, CrossingPieces_StandOnTheGrass_AtEveryBankPlace) {
    // The grass is drawn as a band seen from above: a piece may stand from its back edge (the ground's top) to
    // its front edge, this far below, as Game12's children stand in two rows.
    constexpr float kGrassDepth = 26;
    constexpr float kFeetOffMiddle = 4;   // units the feet may sit off the picture's middle (a stride, a spear)
    int checked = 0;
    for (int level : builtLevels()) {
        auto* crossing = dynamic_cast<CrossingScr*>(openAsNewPlayer(level));
        if (!crossing || dynamic_cast<ThreeStopScr*>(crossing)) {
            scene->removeAllChildren();
            continue;
        }
        SCOPED_TRACE(std::string(crossing->className()) + " at level " + std::to_string(level));
        std::vector<const ferry::Node*> notGround = {crossing->getHelpPicture(), crossing->getAnswerHand(),
                                                     crossing->getCrossingBoat(),
                                                     crossing->getCrossingBoat()->getBoatBack(),
                                                     ferry::ui::Helper::seekNodeByName(crossing, "gameLayerUI")};
        const std::vector<Placed> scenery = sceneryOf(crossing, notGround);
        ASSERT_FALSE(scenery.empty()) << "no banks in the scenery";
        for (const ferry::RefPtr<Item>& piece : crossing->getPieces()) {
            const Alpha& alpha = alphaOf(piece.get());
            ASSERT_GT(alpha.width, 0) << "piece " << piece->getTag() << ": no picture";
            SCOPED_TRACE(ferry::format("piece %d (%s)", piece->getTag(), piece->getTexture()->getKey().c_str()));
            int first = -1, last = -1, top = -1;
            for (int x = 0; x < alpha.width; ++x)
                if (alpha.drawn(x, 0)) last = x, first = first < 0 ? x : first;
            for (int row = 0; row < alpha.height && top < 0; ++row)
                for (int x = 0; x < alpha.width && top < 0; ++x)
                    if (alpha.drawn(x, alpha.height - 1 - row)) top = row;
            EXPECT_GE(first, 0) << "nothing on the bottom row: the feet do not reach the ground";
            EXPECT_GE(top, 2) << "no clear margin at the top";
            if (first >= 0) {
                EXPECT_NEAR((first + last + 1) / 2.0, alpha.width / 2.0, kFeetOffMiddle) << "feet off the picture's middle";
            }
            for (bool left : {false, true}) {
                const Placed placed = place(piece.get(), left ? piece->getPosLeftOnLand() : piece->getPosRightOnLand());
                // The ground under the feet' middle: the scenery draws just below them, and its top is near.
                const float feetX = placed.box.getMinX() + placed.box.size.width * float(first + last + 1) / 2 /
                                                                float(alpha.width);
                const float feetY = placed.box.getMinY();
                SCOPED_TRACE(ferry::format("feet at (%.0f, %.0f) on the %s bank", feetX, feetY, left ? "left" : "right"));
                // Some picture of the ground draws under the feet, and the nearest top of one that does lies
                // within the grass's depth above them (a wall behind the feet is no ground).
                float nearestTop = 1e9f;
                for (const Placed& ground : scenery) {
                    if (!ground.box.containsPoint(ferry::Vec2(feetX, feetY - 2)) || !ground.drawnAt(feetX, feetY - 2)) continue;
                    float top = feetY - 2;
                    while (top + 1 < ground.box.getMaxY() && ground.drawnAt(feetX, top + 1)) top += 1;
                    nearestTop = std::min(nearestTop, top);
                }
                EXPECT_LT(nearestTop, 1e9f) << "floating: no ground under the feet";
                if (nearestTop < 1e9f) {
                    EXPECT_LE(nearestTop - feetY, kGrassDepth) << "sunk into the ground, its top at y " << nearestTop;
                }
            }
        }
        scene->removeAllChildren();
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// Every level's help card carries its rules in the player's language, inside the card's frame, in English and
// in Vietnamese. (A card drawn in pictures only, with no text, has nothing to check.)
TEST_F(EveryLevel, HelpCard_CarriesTheRulesInBothLanguages_InsideTheCard) {
    // Clear of the card's frame: its sides are wide wooden or paper rims, its top and bottom a line (the text's
    // box holds the font's full line height, more than its letters need).
    constexpr float kSide = 30, kTopAndBottom = 6;
    int checked = 0;
    for (const char* language : {"en", "vi"}) {
        ferry::Device::setLanguageOverride(language);
        Common::resetForTests();
        for (int level : builtLevels()) {
            GameScr* puzzle = openAsNewPlayer(level);
            if (!puzzle) continue;
            SCOPED_TRACE(std::string(puzzle->className()) + " at level " + std::to_string(level) + ", " + language);
            auto* card = dynamic_cast<ferry::Sprite*>(puzzle->getHelpPicture());
            ASSERT_NE(card, nullptr) << "no help card";
            if (ferry::Label* text = HelpCard::textOf(card)) {
                // The level's own text (a level may fill in numbers where it says "##1##"), never the bare key.
                const std::string key = puzzle->getHelpTextKey().empty() ? puzzle->getIDAnswer() : puzzle->getHelpTextKey();
                const std::string rules = Common::getInstance()->getStringforKey(key);
                EXPECT_FALSE(rules.empty()) << "no text for " << key;
                if (rules.find("##") == std::string::npos) {
                    EXPECT_EQ(text->getString(), rules);
                }
                EXPECT_EQ(text->getString().find("##"), std::string::npos) << text->getString();
                EXPECT_NE(text->getString(), key);
                const ferry::Size& cardSize = card->getContentSize();
                const ferry::Size& textSize = text->getContentSize();
                EXPECT_LE(textSize.width, cardSize.width - 2 * kSide);
                EXPECT_LE(textSize.height, cardSize.height - 2 * kTopAndBottom);
                ++checked;
            }
            scene->removeAllChildren();
        }
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
