// UIRewardDialog: what the rate, share and daily-gift dialogs share. It is a full-screen layer with the dimmed
// backdrop, and it knows the dialogs' common parts and moves: the panel picture, texts in the game font, buttons
// that grow to 1.05 while pressed, the "you have received" panel, the opening zoom, the close that gives the
// scene below its touches back, and paying the reward.
//
// The rate and share dialogs are one design with different words, amounts and host calls: an offer panel (a
// badge with the amount, a heading, a body, close and ok buttons) and a success panel shown once the reward is
// paid. They describe themselves with an Offer and build the offer panel through buildOfferPanel(); their own
// init() adds only the body.
//
// Modality: present() pauses the touch listeners of everything on the running scene before adding the dialog,
// and closing resumes them, so while a dialog is open only its own buttons hear touches.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace ferry {
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace ferry

class UIRewardDialog : public ferry::LayerColor {
public:
    static constexpr int kDialogZOrder = 99999;
    static constexpr const char* kFont = "fonts/architep.ttf";
    static constexpr const char* kPanelPicture = "BuyGCoins/rate_bg.png";
    static constexpr const char* kCoinPicture = "BuyGCoins/rate_coins.png";

    // Opens the dialog modally on the running scene; does nothing (false) for a dialog whose creation failed.
    static bool present(UIRewardDialog* dialog);
    virtual const char* className() const = 0;                // the dialog's name in the event stream

    ferry::Node* getPanel() const { return m_panel; }
    ferry::ui::Button* getSuccessPanel() const { return m_success; }  // null in the gift dialog
    ferry::ui::Button* getCloseButton() const { return m_close; }
    ferry::ui::Button* getActionButton() const { return m_action; }
    bool isClosing() const { return m_closing; }

protected:
    // What a rate or share dialog pays for and how it looks.
    struct Offer {
        int amount = 0;                   // coins paid, also written on the badge
        const char* awardKey = "";        // the setting that records the reward was paid
        float rewardDelay = 0;            // seconds between the host call and the reward
        std::function<void()> hostCall;   // what the player is rewarded for (rating, sharing)
        const char* headingKey = "";
        float headingSize = 0;
        ferry::Vec2 headingPosition;
    };

    bool init() override;                                     // transparent layer and the backdrop
    ferry::Vec2 screenCentre() const;

    // Panel picture, badge, heading, close and ok buttons, and the hidden success panel; the offer's flow runs
    // when ok is released.
    void buildOfferPanel(const Offer& offer);
    // The "you have received" texts, the amount and a coin, in a panel's own coordinates.
    void addSuccessContent(ferry::Node* panel, int amount);
    // A text of the game font in the ink colour, centred at `position`; wider than `maxWidth` it is scaled down
    // to fit, or, with `wrap`, broken into centred lines of that width.
    ferry::Label* addText(ferry::Node* parent, const std::string& text, float size, const ferry::Vec2& position,
                          float maxWidth = 260, bool wrap = false);
    ferry::Label* addKeyText(ferry::Node* parent, const std::string& key, float size, const ferry::Vec2& position,
                             float maxWidth = 260, bool wrap = false);  // the localised text of `key`
    ferry::Sprite* addPicture(ferry::Node* parent, const std::string& file, const ferry::Vec2& position);
    // A button that grows to 1.05 while pressed and runs `onRelease` when released on it. `fallbackSize` keeps
    // it pressable when its picture is missing, so a dialog can always be closed.
    ferry::ui::Button* addButton(ferry::Node* parent, const std::string& file, const ferry::Vec2& position,
                                 const ferry::Size& fallbackSize, std::function<void()> onRelease);
    // A panel made of the panel picture as a button, at the centre of the screen.
    ferry::ui::Button* createPanelButton();

    static void runOpening(ferry::Node* panel);               // 0.7 and clear, to 1 and opaque, in 0.2 s
    // Shrinks and fades `touched` (if any), and 0.3 s later gives the scene below its touches back and removes
    // the dialog. Only the first call counts.
    void closeDialog(ferry::Node* touched);
    void closeFromOffer();                                    // hides the buttons and shrinks the main panel
    void addGCoins(int amount);                               // pays silently, with the coin sound

    ferry::Node* m_panel = nullptr;
    ferry::ui::Button* m_close = nullptr;
    ferry::ui::Button* m_action = nullptr;
    ferry::ui::Button* m_success = nullptr;
    bool m_closing = false;

private:
    void runOfferFlow();
    void finishClose();
    Offer m_offer;
};
