// Rules every built level keeps, checked over the whole level table as a new player meets each level: the
// start frame with the help card up and the answer hint showing. The levels to come are held to them too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "framework/GameScr.h"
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
                const std::string rules = Common::getInstance()->getStringforKey(puzzle->getIDAnswer());
                EXPECT_FALSE(rules.empty()) << "no text for " << puzzle->getIDAnswer();
                if (rules.find("##") == std::string::npos) EXPECT_EQ(text->getString(), rules);
                EXPECT_EQ(text->getString().find("##"), std::string::npos) << text->getString();
                EXPECT_NE(text->getString(), puzzle->getIDAnswer());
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
