// InforAppBuyGCoins: one promoted app of the get-coins dialog, as a card (its background picture is the card).
// It carries what the service said about the app, shows its icon, title, install state and reward, fetches its
// icon once into the writable directory, and, asked every second by the dialog, notices when the host reports
// the app installed and credits that install once for good (the package's settings key says it was credited,
// across restarts).
//
// The cards live in the wallet's list for the whole run and keep their state between openings of the dialog;
// the dialog that shows them is their target while it is open and clears itself from them when it goes.
#pragma once

#include <string>

#include "engine/ui/ImageView.h"

struct AppGcoinEntry;
class UIBuyGCoins;

namespace ferry {
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace ferry

class InforAppBuyGCoins : public ferry::ui::ImageView {
public:
    static constexpr const char* kBackground = "BuyGCoins/bgInfor.png";
    static constexpr const char* kInstallButton = "BuyGCoins/btnInstall.png";
    static constexpr const char* kStatusNo = "BuyGCoins/statusNo.png";
    static constexpr const char* kStatusYes = "BuyGCoins/statusYes.png";
    static constexpr const char* kFont = "fonts/architep.ttf";
    static constexpr float kTextX = 171.25f;
    static constexpr float kIconSize = 125;

    FERRY_CREATE_FUNC(InforAppBuyGCoins)
    // A card for one entry of the list answer, its title and reward already set.
    static InforAppBuyGCoins* create(const AppGcoinEntry& entry);
    bool init() override;

    virtual std::string getID() const { return m_id; }
    virtual void setID(const std::string& id) { m_id = id; }
    virtual std::string getPackage() const { return m_package; }
    virtual void setPackage(const std::string& package) { m_package = package; }
    virtual std::string getLinkIcon() const { return m_linkIcon; }
    virtual void setLinkIcon(const std::string& link) { m_linkIcon = link; }
    virtual std::string getLinkApk() const { return m_linkApk; }
    virtual void setLinkApk(const std::string& link) { m_linkApk = link; }
    virtual std::string getPathImage() const { return m_pathImage; }  // the downloaded icon; "" without one
    virtual void setPathImage(const std::string& path) { m_pathImage = path; }
    virtual UIBuyGCoins* getZOtarget() const { return m_target; }     // the dialog showing the card, if any
    virtual int getStatus() const { return m_status; }                // 0 not installed, 1 installed
    virtual int getGcoins() const { return m_gcoins; }

    void setZOtarget(UIBuyGCoins* dialog) { m_target = dialog; }
    void setGcoins(int coins);                          // shown as "+%d GCoins" while not installed
    void setTitle(const std::string& title);            // shrunk to fit beside the install button
    void onChangeAppStatus(int status);
    // The icon file in the writable directory when it is there, else a download of LinkIcon into it. An id
    // that cannot name a file gives no icon.
    void onDownloadImageApp();
    bool loadIcon();                                    // shows PathImage's picture; false when it has none
    // Credits the install once the host reports the package present (see the class comment).
    void updateInfor();

    // The icon's file name for an id, "" when the id may not name a file.
    static std::string iconFileName(const std::string& id);
    ferry::ui::Button* getInstallButton() const { return m_install; }
    ferry::Label* getTitleLabel() const { return m_title; }
    ferry::Label* getStatusLabel() const { return m_statusText; }
    ferry::Label* getRewardLabel() const { return m_reward; }
    ferry::Sprite* getIcon() const { return m_icon; }

protected:
    InforAppBuyGCoins() = default;

private:
    void onIconAnswer(const std::string& body, const std::string& fileName);

    std::string m_id, m_package, m_linkIcon, m_linkApk, m_pathImage;
    int m_status = 0;
    int m_gcoins = 0;
    UIBuyGCoins* m_target = nullptr;
    bool m_downloading = false;                         // an icon request is in flight

    ferry::Label* m_title = nullptr;
    ferry::Label* m_statusText = nullptr;
    ferry::Label* m_reward = nullptr;
    ferry::Sprite* m_statusPicture = nullptr;
    ferry::ui::Button* m_install = nullptr;
    ferry::Sprite* m_icon = nullptr;
};
