// MainMenu: the home screen. It lays the river background (banks hidden) under the level grid, quits on the
// exit button and on the Back key (unless the ranking panel is open), asks the wallet for the daily gift one
// second after it opens, and, when the host has the social plug-in, offers the ranking button with a bobbing
// hint until the player has used it.
#pragma once

#include <functional>

#include "engine/scene/Scene.h"

namespace ferry {
class Sprite;
}  // namespace ferry

class MainMenu : public ferry::Layer {
public:
    static constexpr const char* kBackgroundFile = "gameBG1/gameBG1.ExportJson";
    static constexpr const char* kRankPanelName = "ZORank_show";   // the ranking board, a child of the scene
    static constexpr const char* kRankHintName = "rank_hint";
    static constexpr const char* kFirstOpenRankKey = "first_open_rank";
    static constexpr float kGiftDelaySeconds = 1.0f;
    static constexpr float kHintSeconds = 10.0f;

    // The two calls the menu makes into the social plug-in. The plug-in (ZOSDKFacebook) comes with the social
    // subsystem, which installs them; until then the player is never logged in, and the ranking flow, which
    // must end by giving input back, only logs and gives it back at once.
    struct Social {
        std::function<bool()> isLogin;
        std::function<void()> updateFriendFromFaceBook;   // ends by showing "ZORank_show" and Common::__resume
    };
    static void setSocial(Social social);                // empty members fall back to the defaults above

    FERRY_CREATE_FUNC(MainMenu)
    static ferry::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;                              // stops observing every notification

    void processRank(ferry::Ref* sender);                // the ranking button

    ferry::Sprite* getRankHint() const { return m_rankHint; }

private:
    void addBackground();
    void addRankButton();
    void onKeyReleased(int keyCode);

    ferry::Sprite* m_rankHint = nullptr;
};
