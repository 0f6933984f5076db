// UIBuyGCoins: the get-coins dialog, opened when the player cannot pay for an answer. Under a title bar with the
// balance, the rewarded-video button and (with the social plug-in) the invite button, it lists the promoted-app
// cards, uninstalled ones first and the best paying first among equals. Every second it has each card check
// whether its app is now installed, which pays that app's coins; on the very first opening apps found already
// installed are marked but not paid, since the dialog had no part in their install.
//
// It is modal: show() pauses the listeners of everything on the running scene before adding it, and closing gives
// them back. A rewarded video may outlast the dialog; its outcome then still resumes the sound and pays through
// the wallet, so closing the dialog never strands the sound or a reward.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class InforAppBuyGCoins;

namespace ferry {
class Label;
class Sprite;
namespace ui {
class Button;
class ListView;
}  // namespace ui
}  // namespace ferry

class UIBuyGCoins : public ferry::LayerColor {
public:
    using Cards = std::vector<ferry::RefPtr<InforAppBuyGCoins>>;
    static constexpr int kZOrder = 999;
    static constexpr const char* kFirstOpenKey = "thefirstopen";
    static constexpr const char* kFont = "fonts/architep.ttf";

    static UIBuyGCoins* create(const Cards& cards);
    // Opens a dialog of `cards` on the running scene; false when none could open (one is already open, or no
    // scene runs).
    static bool show(const Cards& cards);
    static UIBuyGCoins* getOpenDialog();                // the dialog on screen, or null

    ~UIBuyGCoins() override;
    void onEnter() override;
    void onExit() override;

    void addGCoins(int amount);                         // nothing while the first-open flag is set
    static void autoSortApp(Cards& cards);              // uninstalled first, then the higher reward first
    void updateBuyGCoins(float elapsed);
    void processWatchVideoAds();
    void processInstallApp(InforAppBuyGCoins* card);    // opens the app's install link while not installed
    void show_video_started();                          // silences the game while the video plays
    void show_video_finished(bool rewarded);
    void close();                                       // slides away and gives the scene its touches back

    const Cards& getCards() const { return m_cards; }
    int getBalance() const { return m_balance; }
    ferry::Label* getBalanceLabel() const { return m_balanceLabel; }
    ferry::ui::ListView* getList() const { return m_list; }
    ferry::Label* getNoOffersNote() const { return m_noOffers; }     // null when apps are offered
    ferry::ui::Button* getVideoButton() const { return m_video; }      // null when videos are off
    ferry::ui::Button* getInviteButton() const { return m_invite; }    // null without the social plug-in
    ferry::ui::Button* getCloseButton() const { return m_close; }
    bool isFirstOpen() const { return m_firstOpen; }

protected:
    UIBuyGCoins() = default;
    bool initWithCards(const Cards& cards);

private:
    ferry::ui::Button* addButton(ferry::Node* parent, const std::string& file, const std::string& name,
                                 std::function<void()> onRelease);
    ferry::ui::Button* addOfferButton(ferry::Node* bar, float x, const std::string& key, const std::string& amount,
                                      const std::string& name, std::function<void()> onRelease);
    void refreshBalance();
    void addNoOffersNote(float sx, float sy, float barHeight);   // in place of an empty list
    void releaseCards();                                // the cards forget this dialog

    Cards m_cards;
    int m_balance = 0;
    bool m_firstOpen = false;
    bool m_closing = false;
    bool m_lookedOnce = false;                          // the cards were checked when the dialog appeared
    bool m_videoRewardPending = false;                  // a finished video's coins wait for their half-second
    ferry::Sprite* m_bar = nullptr;
    ferry::Label* m_balanceLabel = nullptr;
    ferry::ui::ListView* m_list = nullptr;
    ferry::Label* m_noOffers = nullptr;                 // shown when there are no apps to offer
    ferry::ui::Button* m_video = nullptr;
    ferry::ui::Button* m_invite = nullptr;
    ferry::ui::Button* m_close = nullptr;
};
