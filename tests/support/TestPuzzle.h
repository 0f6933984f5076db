// TestPuzzle: the smallest crossing level, built on the framework exactly as a real level is, for the
// framework's tests: one piece that starts on the right bank, the one-seat boat at the right bank, and a
// two-step worked answer (tap the piece aboard, Go). The level is won when the boat lands on the left bank
// with the piece aboard, or when the piece stands on the left bank. It is not in the game's level table; a
// test puts it into rows of its own through ScreenManager::setLevelTableForTests.
#pragma once

#include <string>

#include "framework/Boat.h"
#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry::ui {
class Button;
class CheckBox;
}  // namespace ferry::ui

namespace testsupport {

// A 100 x 100 piece with no animations.
class TestPiece : public Item {
public:
    static TestPiece* create(GameScr* game, int tag, int status, const ferry::Vec2& right, const ferry::Vec2& left);
    using Item::init;
    bool init(GameScr* game, int tag, int status, const ferry::Vec2& right, const ferry::Vec2& left);
    void attack(const ferry::Vec2&) override {}
    void destroy() override {}
};

class TestPuzzle : public GameScr {
public:
    GAMESCR_CREATE_FUNC(TestPuzzle)

    static constexpr int kPieceTag = 1;
    static constexpr float kCrossingSeconds = 2.5f;   // a 0.5 s turn and a 2 s slide
    static inline const ferry::Vec2 kBoatRight{830, 250};
    static inline const ferry::Vec2 kPieceRight{1000, 270};
    static inline const ferry::Vec2 kPieceLeft{200, 270};

    bool init() override;
    bool processBTGo() override;
    bool checkFocusForItem(Item* item) override;
    ferry::Vec2 getPostionBoat() override;
    void processWhenJumpFinish(Item* item) override;
    void disPlayGameOver() override { runEffectLoss(); }
    std::string getIDAnswer() override { return "Dapan1"; }
    void initActionGuideGame() override;

    // What the tests reach.
    TestPiece* piece() const { return m_piece; }
    Boat* boat() const { return m_boat; }
    int jumpFinishCalls() const { return m_jumpFinishCalls; }
    void winNow();                       // the puzzle's win path, as a rule check would take it
    void loseNow();                      // the puzzle's loss path
    void setTimeRanks(int seconds) { m_timeRanks = seconds; }
    ferry::Node* helpPicture() const { return m_helpPicture; }
    ferry::Sprite* tutAnswer() const { return m_tutAnswer; }
    ferry::Sprite* timePlaque() const { return m_bgTimeRanks; }
    ferry::Label* coinsLabel() const { return m_gcoinsLabel; }
    ferry::ui::Widget* effectOverlay() const { return m_imgEffect; }
    ferry::ui::CheckBox* answerBox() const { return m_btDapAn; }
    ferry::ui::CheckBox* helpBox() const { return m_btHelp; }
    ferry::ui::CheckBox* soundBox() const { return m_btSound; }
    ferry::ui::CheckBox* pauseBox() const { return m_btPauseVideo; }
    ferry::ui::Button* goButton() const { return m_btGo; }
    ferry::ui::Button* resetButton() const { return m_btReset; }
    ferry::ui::Button* nextButton() const { return m_btNext; }
    const std::vector<ferry::Node*>& videoButtons() const { return m_videoButtons; }

protected:
    TestPuzzle() = default;

private:
    void checkWin();
    void processWhenBoatGoBegan();
    void processWhenBoatGoFinish();

    TestPiece* m_piece = nullptr;
    Boat* m_boat = nullptr;
    int m_jumpFinishCalls = 0;
};

}  // namespace testsupport
