// Game30: the egg colour code. The game hides four eggs, each drawn at random from nine colours (repeats
// allowed). The player fills a guess row of four slots from the palette, presses the level's own Go and reads the
// pegs: one "right colour, right place" peg for every slot matching the hidden egg under it, and one "right colour,
// wrong place" peg for every other slot whose colour is among the hidden eggs not matched in place. Four exact
// pegs win; the tenth row scored without them, or the 269-second countdown at 0, loses. Either way the hidden row
// is shown. The code is random, so there is no worked answer.
//
// The rules live in EggCodeBoard, a plain value the scene calls and the tests use alone; the scene keeps the
// pictures (slots, eggs, pegs, the highlight and the Go that follow the row being filled), the 0.25 s lock after
// a tap or a Go, the countdown's tick and the random draw of the code.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry {
namespace ui {
class Button;
}  // namespace ui
}  // namespace ferry

class CounterPlaque;
class Game30;

// The pegs a guess earns.
struct EggPegs {
    int exact = 0;    // right colour in the right slot
    int colour = 0;   // right colour in another slot
    bool operator==(const EggPegs&) const = default;
};

// The game as a value: the hidden code, the guess rows filled so far with their pegs, and the seconds left.
// Slots are numbered from the top of a column, 0 to 3; a slot holds 0 (empty) or a colour 1 to 9.
class EggCodeBoard {
public:
    enum class Status { Playing, Won, Lost };
    static constexpr int kSlots = 4;
    static constexpr int kRows = 10;
    static constexpr int kColours = 9;
    static constexpr int kStartSeconds = 269;
    using Row = std::array<int, kSlots>;

    // The pegs of `guess` against `secret`. Every slot matching in place is an exact peg. Each other guess slot
    // earns a colour peg when its colour is in a secret slot that is not matched in place; the secret slot is not
    // used up by it, so one hidden egg can answer several guess slots (secret 1-2-3-4, guess 5-1-1-6: two colour
    // pegs). A guess slot counts once at most, so exact + colour never exceeds 4; an empty slot earns nothing.
    static EggPegs score(const Row& secret, const Row& guess);

    EggCodeBoard() = default;
    explicit EggCodeBoard(const Row& secret) : m_secret(secret) {}

    // A palette tap: the first empty slot of the current row takes `colour`. Returns that slot, or -1 (and no
    // change) for a full row, a colour off the palette or a board no longer in play.
    int place(int colour);
    // A tap on a slot of the current row empties it; false (no change) when it is empty already, off the row or
    // the board is no longer in play.
    bool clear(int slot);
    // Go: scores the current row, whatever it holds, and makes the next one current. Nothing once the board is
    // won or lost.
    std::optional<EggPegs> submit();
    // One second of the countdown while in play; false once the board is won or lost.
    bool tick();
    Status status() const;

    const Row& secret() const { return m_secret; }
    int currentRow() const { return m_scored; }             // rows scored so far; kRows once all are used
    const Row& row(int index) const { return m_rows[size_t(index)]; }
    const EggPegs& pegs(int index) const { return m_pegs[size_t(index)]; }
    int secondsLeft() const { return m_secondsLeft; }
    bool operator==(const EggCodeBoard&) const = default;

private:
    bool inPlay() const { return status() == Status::Playing && m_scored < kRows; }

    Row m_secret{1, 1, 1, 1};
    std::array<Row, kRows> m_rows{};
    std::array<EggPegs, kRows> m_pegs{};
    int m_scored = 0;
    bool m_won = false;
    int m_secondsLeft = kStartSeconds;
};

// One slot: the socket picture, with the egg it holds as a centred child. A palette egg (kind 1) always holds its
// colour; a slot of a row (kind 2) starts empty. Each listens to touches itself and hands a tap inside it to the
// level.
class Item30Egg : public ferry::Sprite {
public:
    static constexpr int kPalette = 1;
    static constexpr int kRowSlot = 2;
    static constexpr int kHiddenEgg = -1;

    static Item30Egg* create(Game30* game);

    virtual ferry::Rect boundingBox() const;            // the slot's rectangle on screen
    virtual ferry::Sprite* getSpriteEgg() const { return m_spriteEgg; }
    virtual void setSpriteEgg(ferry::Sprite* egg);
    virtual int getStt() const { return m_stt; }
    virtual void setStt(int stt) { m_stt = stt; }
    virtual void processJumping();
    virtual bool getIsChecked() const { return m_isChecked; }
    virtual void setIsChecked(bool checked) { m_isChecked = checked; }

    int getTypeEgg() const { return m_typeEgg; }
    void setTypeEgg(int type);   // 0 empty, kHiddenEgg the "?" egg, 1..9 a colour

protected:
    Item30Egg() = default;
    bool initEgg(Game30* game);

private:
    void onTouchesBegan(const ferry::Vec2& p);

    Game30* m_game = nullptr;              // the owning level
    ferry::Sprite* m_spriteEgg = nullptr;  // a child, or null while empty
    int m_stt = kRowSlot;
    int m_typeEgg = 0;
    bool m_isChecked = false;
};

// A column of four slots, top first, with the highlight that marks the row being filled.
class Group30Egg : public ferry::Sprite {
public:
    static constexpr float kSlotY[EggCodeBoard::kSlots] = {135, 45, -45, -135};

    static Group30Egg* create(Game30* game);

    void setEnableFocus(bool focus);
    bool hasFocus() const;
    Item30Egg* findItemNoFix() const;       // the first empty slot, or null
    void setHidden();                       // hides the four slots
    void showSlots();
    const std::vector<ferry::RefPtr<Item30Egg>>& getEggs() const { return m_eggs; }
    Item30Egg* egg(int slot) const { return m_eggs[size_t(slot)].get(); }
    int slotOf(const Item30Egg* egg) const;  // 0..3, or -1 for a slot of another column
    ferry::Sprite* light() const { return m_light; }

protected:
    Group30Egg() = default;
    bool initGroup(Game30* game);

private:
    std::vector<ferry::RefPtr<Item30Egg>> m_eggs;
    ferry::Sprite* m_light = nullptr;       // a child
};

// One result peg: blank (no picture), a colour peg or an exact peg.
class G30CheckEgg : public ferry::Sprite {
public:
    static constexpr int kBlank = 1;
    static constexpr int kColour = 2;
    static constexpr int kExact = 3;

    static G30CheckEgg* create();

    int getTypeCheck() const { return m_typeCheck; }
    void setTypeCheck(int type) { m_typeCheck = type; }
    void doChangeWithType(int type);

protected:
    G30CheckEgg() = default;

private:
    int m_typeCheck = kBlank;
};

// The four pegs of one guess row, stacked upwards from the group's origin.
class G30GroupCheck : public ferry::Sprite {
public:
    static constexpr float kPegStep = 31;

    static G30GroupCheck* create();

    void doChangeWith(int exact, int colour);   // exact pegs first, then colour pegs, the rest stay blank
    const std::vector<ferry::RefPtr<G30CheckEgg>>& getCheckEggs() const { return m_checkEggs; }
    int countOf(int type) const;

protected:
    G30GroupCheck() = default;
    bool initGroup();

private:
    std::vector<ferry::RefPtr<G30CheckEgg>> m_checkEggs;
};

class Game30 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game30)

    static constexpr float kLockSeconds = 0.25f;      // after an accepted egg tap or Go
    static constexpr const char* kGoName = "g30_btgoup";
    // Scripts reach the palette egg of colour c with `tap-tag c`, the slot s (0 at the top) of guess row r
    // (0 at the left) with `tap-tag kSlotTag + 10 r + s`, a slot of the hidden row with kSecretTag + s, and Go by
    // its name.
    static constexpr int kSlotTag = 100;
    static constexpr int kSecretTag = 200;

    bool init() override;
    std::string getIDAnswer() override { return "Dapan30"; }
    bool processBTGo() override;
    ferry::Vec2 getPostionBoat() override { return ferry::Vec2(); }
    void processWhenJumpFinish(Item*) override {}
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;

    void processItem(Item30Egg* egg);     // a tap on a palette egg or a slot
    void processItemFinish();             // the tap lock is over
    void processWhenGoFinish();           // the Go lock is over
    void checkWin();                      // Go: the current row scored
    void updateTimeCount(float dt);       // the countdown tick, every 1.0 s
    void addResultEgg(int colour);        // the hidden row's next empty slot takes `colour`
    void openResultEgg();                 // shows the hidden row

    // Read access for the tests.
    const EggCodeBoard& board() const { return m_board; }
    const std::vector<ferry::RefPtr<Group30Egg>>& rows() const { return m_rows; }
    const std::vector<ferry::RefPtr<G30GroupCheck>>& checkRows() const { return m_checkRows; }
    Group30Egg* currentRow() const { return m_currentRow; }
    Group30Egg* secretRow() const { return m_secretRow; }
    G30GroupCheck* currentCheck() const { return m_currentCheck; }
    ferry::ui::Button* goButton() const { return m_goButton; }
    Item30Egg* paletteEgg(int colour) const { return m_palette[size_t(colour - 1)].get(); }
    CounterPlaque* timePanel() const { return m_timePanel; }
    const std::vector<ferry::Sprite*>& secretCovers() const { return m_secretCovers; }

protected:
    Game30() = default;

private:
    void initFrames();
    void initPalette();
    void initRows();
    void initSecret();
    void touchEventBT_GoEgg(ferry::Ref* sender, TouchEventType type);
    void endLevel();

    EggCodeBoard m_board;
    std::vector<ferry::RefPtr<Group30Egg>> m_rows;
    std::vector<ferry::RefPtr<G30GroupCheck>> m_checkRows;
    std::vector<ferry::RefPtr<Item30Egg>> m_palette;
    Group30Egg* m_currentRow = nullptr;
    Group30Egg* m_secretRow = nullptr;
    G30GroupCheck* m_currentCheck = nullptr;
    ferry::ui::Button* m_goButton = nullptr;
    std::vector<Item30Egg*> m_secretEggs;      // the hidden row's slots
    std::vector<ferry::Sprite*> m_secretCovers;   // the "?" eggs over the hidden row until it is shown
    CounterPlaque* m_timePanel = nullptr;
    ferry::Sprite* m_frameA = nullptr;
    ferry::Sprite* m_frameB = nullptr;
    ferry::Sprite* m_frameC = nullptr;
    ferry::Sprite* m_frameD = nullptr;
};
