// GameScr: the layer every puzzle level extends. It loads the shared controls (Go, Share, Reset, Back, Next,
// the answer, sound and help boxes, the end-of-level overlays), runs the 300-second countdown that becomes the
// score, plays the win and loss effects, stores the best score and unlocks the next level, sells the worked
// answer for 10 coins and shows the help card. The puzzle builds itself, judges its moves and records its
// worked answer through the virtual hooks below.
//
// The worked answer is shown by a second instance of the same puzzle class (the replay, `m_isGuide` set) that
// slides up over the level in a frame of its own and plays the recorded GuideGame steps with the puzzle's own
// rules; the two instances know each other through `m_guidePartner`. The replay never runs the countdown and
// never stores scores or progress.
//
// A puzzle class declares GAMESCR_CREATE_FUNC(ClassName) in its body: it gives the class its create(), the
// replay factory createGuide(), its name for the event log and the shared showVideoGuide().
#pragma once

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"
#include "framework/GuideGame.h"
#include "framework/GuideReplay.h"
#include "services/ScreenManager.h"

namespace ferry {
class Label;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace ferry

class Item;

class GameScr : public ferry::Layer {
public:
    using TouchEventType = ferry::ui::Widget::TouchEventType;

    static constexpr int kStartSeconds = 300;
    static constexpr int kAnswerPrice = 10;
    static constexpr const char* kHintBubbleName = "tut3";   // the answer hint's bubble, for `press tut3`
    // Where a level's own counter (a countdown, the moves left) stands: the bottom right corner, clear of the
    // top bar (whose gap right of the answer box is the hint's), of Go and of the help cards.
    static constexpr ferry::Vec2 kLevelCounterAt{1190, 70};
    static constexpr int kLastLevel = 38;                  // the highest level index that holds a puzzle
    static constexpr float kVideoShowSeconds = GuideReplay::kShowSeconds;
    static constexpr float kVideoHideSeconds = GuideReplay::kHideSeconds;
    static constexpr float kGuideCountInSeconds = GuideReplay::kCountInSeconds;
    static constexpr float kGuideTapDelay = GuideReplay::kTapDelay;

    // Kept by scene switching, which sits below the levels; these are its values under the levels' names.
    static inline int& m_stt = ScreenManager::s_stt;                       // level index of the last switch
    static inline bool& m_hiddenHelpWhenStart = ScreenManager::s_hiddenHelp;  // the next level starts without help
    static int s_resetCount;            // Reset presses since the answer hint last showed or an answer was bought

    ~GameScr() override;
    bool init() override;               // every puzzle's init calls this first
    void onEnter() override;
    void onExit() override;

    // The hooks, in slot order.
    virtual void touchEventBT_Go(ferry::Ref* sender, TouchEventType type);
    virtual bool processBTGo();                         // the Go gate; true lets the puzzle start its move
    // The piece hooks: a level whose pieces are Items (framework/Item.h) answers them; a board level never
    // meets them, and the defaults refuse every jump.
    virtual bool checkFocusForItem(Item* item);         // may this piece jump now? (true: a jump now runs)
    virtual ferry::Vec2 getPostionBoat();               // the boat reference point of piece jumps
    virtual void processWhenJumpFinish(Item* item);     // 0.5 s after a piece began a jump
    virtual void disPlayGameOver();                     // the level is lost; by default the loss effect at once
    virtual void runEffectLoss();
    virtual void runEffectWin();
    virtual std::string getIDAnswer() = 0;              // "Dapan" and the class number
    virtual void showVideoGuide();                      // opens the replay (GAMESCR_CREATE_FUNC provides it)
    virtual bool initGuide(GameScr* host);              // initialises a replay instance of the played `host`
    virtual bool initPlay();                            // initialises a played level (the scene factory's entry)
    virtual void initActionGuideGame();                 // records the worked answer into m_guideSteps
    // How long the worked answer's last step takes from its start to the win it brings (a piece's jump by
    // default; a crossing, a pour, a slide where the last step is one). The worked-answer suite adds it to the
    // recorded delays to know the moment of the replay's win.
    virtual float lastGuideMoveSeconds() const;
    virtual const char* className() const { return "GameScr"; }  // the event log's name of the puzzle class

    void updateTimeRanks(float dt);     // the countdown tick, every 1.0 s
    void touchEventBT_Share(ferry::Ref* sender, TouchEventType type);
    void touchEventBT_Reset(ferry::Ref* sender, TouchEventType type);
    void touchEventBT_Back(ferry::Ref* sender, TouchEventType type);
    void touchEventBT_Next(ferry::Ref* sender, TouchEventType type);
    void touchEventBT_DapAn(ferry::Ref* sender, ferry::ui::CheckBox::EventType type);
    void touchEventBT_Sound(ferry::Ref* sender, ferry::ui::CheckBox::EventType type);
    void touchEventBT_Help(ferry::Ref* sender, ferry::ui::CheckBox::EventType type);
    void resetGame();
    void nextGame();
    void processWhenClickAnswer(bool selected);
    void doBuyAnswer();
    void doBuyAnswerSuccess();
    void initAutoDisPlayhelp();         // every puzzle calls it at the end of its init
    // The level's help card in the common style (its answer key's text), placed on this layer as m_helpPicture.
    void addHelpCard(const std::string& picture, const ferry::Vec2& at, int z);
    void processAutoOffDisplayHelp();   // releases the help box once the card is gone
    void setAnswerHintVisible(bool visible);   // the hint's hand and bubble together; hiding stops their motion
    void onEventUpdateGcoins(ferry::Ref* sender);

    static int getStages();             // levels passed, for the ranking
    static int getRankScores();         // 300 per level passed plus the stored best scores
    // 1234567 reads "1.234.567".
    static std::string formatScore(int score);
    // The win screen's two lines ("Score : 272", "Best : 290", in the player's language) on their plaque.
    void addScorePlaque(const std::string& score, int best);

    // The worked answer and its replay (defined in GuideReplay.cpp, described in GuideReplay.h); the played level
    // and its replay instance call these on each other.
    void createFuncGuideTouchGo(float delay);          // records a Go press, then `delay` seconds
    void createFuncGuideTouchItem(Item* piece);        // records a tap on the piece, then 0.7 s
    void callRunguideGame();                           // records the steps; a replay plays them after 4 s
    void initFuncGuideBegin();                         // a replay's own controls: stop, exit, pause
    void runActionGuideGame();                         // plays the recorded steps in order
    void onEffectGuideTouch(ferry::Node* target);      // the touch marker on a replayed tap, drag or press
    void runActionShowVideo();                         // slides the replay frame up
    void runActionHidenVideo();                        // exit: slides it down, paused (dropped once won)
    void runActionRestartVideo();                      // stop: a fresh replay replaces this one
    void runActionPauseVideo(bool pause);              // true pauses, false resumes
    void pauseVideo();                                 // holds everything but the replay controls
    void resumeVideo();

    // Read access for the runner and tests.
    bool isFinished() const { return m_finished; }
    bool isGuide() const { return m_isGuide; }
    GameScr* getGuidePartner() const { return m_guidePartner; }
    int getLevel() const { return m_level; }
    int getTimeRanks() const { return m_timeRanks; }
    const std::vector<GuideGame>& getGuideSteps() const { return m_guideSteps; }
    bool canGo() const { return m_canGo; }
    bool isReadyToTouch() const { return m_readyToTouch; }
    bool hasWon() const { return m_won; }     // the win effect has run (a replay: it reached its win)
    ferry::Node* getHelpPicture() const { return m_helpPicture; }
    // The text the help card carries: the answer key's, unless the level gives its card another.
    const std::string& getHelpTextKey() const { return m_helpTextKey; }
    ferry::Sprite* getAnswerHand() const { return m_tutAnswer; }
    ferry::Sprite* getTimeRanksPlaque() const { return m_bgTimeRanks; }   // the score's countdown, top bar

protected:
    GameScr() = default;
    // A control's position in this layer's space (the layout root may be moved by its file).
    ferry::Vec2 controlPosition(const ferry::Node* control) const;
    // The shared body of every puzzle's showVideoGuide: `createGuide` builds a replay instance of the puzzle.
    void openVideoGuide(GameScr* (*createGuide)(GameScr* host));

    ferry::Node* m_helpPicture = nullptr;
    std::string m_helpTextKey;          // the text key of m_helpPicture's card
    ferry::Sprite* m_tutAnswer = nullptr;      // the hint's hand, under the answer box
    ferry::ui::Button* m_tutBubble = nullptr;  // the hint's bubble, in the top bar; a tap on it hides the hint
    ferry::ui::Widget* m_imgEffect = nullptr;
    ferry::ui::Widget* m_imgGameOver = nullptr;
    ferry::ui::Widget* m_imgGameWin = nullptr;
    bool m_canGo = true;                // nothing is crossing
    bool m_readyToTouch = true;         // no piece is jumping
    bool m_finished = false;            // won or lost
    ferry::ui::Button* m_btGo = nullptr;
    bool m_isGuide = false;             // a replay instance
    std::vector<GuideGame> m_guideSteps;
    GameScr* m_guidePartner = nullptr;  // played level: its replay; replay: the played level
    ferry::ui::CheckBox* m_btPauseVideo = nullptr;
    std::vector<ferry::Node*> m_videoButtons;  // retained; stay active while the replay is paused
    ferry::ui::Button* m_btReset = nullptr;
    int m_timeRanks = 0;
    ferry::Label* m_timeRanksLabel = nullptr;
    ferry::Sprite* m_bgTimeRanks = nullptr;
    int m_level = 0;
    ferry::ui::Button* m_btShare = nullptr;
    ferry::ui::Button* m_btBack = nullptr;
    ferry::ui::Button* m_btNext = nullptr;
    ferry::ui::CheckBox* m_btHelp = nullptr;
    ferry::ui::CheckBox* m_btSound = nullptr;
    ferry::ui::CheckBox* m_btDapAn = nullptr;
    ferry::Label* m_gcoinsLabel = nullptr;

private:
    ferry::Node* replayFrame() const;
    bool m_won = false;   // the layer the replay instance slides in
};

// Gives a puzzle class its create() (construct, initPlay), its replay factory createGuide(host) (construct,
// initGuide), its class name and the shared showVideoGuide().
#define GAMESCR_CREATE_FUNC(T)                                                     \
    static T* create() {                                                           \
        T* layer = new (std::nothrow) T();                                         \
        if (layer && layer->initPlay()) {                                          \
            layer->autorelease();                                                  \
            return layer;                                                          \
        }                                                                          \
        delete layer;                                                              \
        return nullptr;                                                            \
    }                                                                              \
    static GameScr* createGuide(GameScr* host) {                                   \
        T* layer = new (std::nothrow) T();                                         \
        if (layer && layer->initGuide(host)) {                                     \
            layer->autorelease();                                                  \
            return layer;                                                          \
        }                                                                          \
        delete layer;                                                              \
        return nullptr;                                                            \
    }                                                                              \
    const char* className() const override { return #T; }                          \
    void showVideoGuide() override { openVideoGuide(&T::createGuide); }
