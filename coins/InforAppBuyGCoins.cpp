/*
 * A card is built by init() with default texts and then filled from a list entry; its icon comes
 * from a separate call made once the id and link are set. That call turns the id into a file name
 * and shows the file on disk or, failing that, downloads the picture, decodes it, saves it and
 * reads it back through loadIcon(). Independently, updateInfor() asks the host about the package
 * and switches the card to installed through onChangeAppStatus(). m_status then ends the polling
 * and freezes the reward text, while m_downloading keeps icon requests from overlapping.
 */
#include "coins/InforAppBuyGCoins.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "services/Common.h"
#include "coins/AppIcon.h"
#include "coins/BuyGCoins.h"
#include "coins/ListAppGcoin.h"
#include "coins/UIBuyGCoins.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "host/ZoEngine.h"

using ferry::Vec2;

namespace {
const ferry::Size kFallbackCard(1250, 160);       // the background's size, should the picture be missing
const ferry::Size kFallbackButton(260, 80);
const ferry::Color4B kBlack(0, 0, 0, 255);
const ferry::Color4B kWhite(255, 255, 255, 255);
const ferry::Color4B kDarkOutline(13, 14, 19, 200);

// The icon's full path. Picture names that are not absolute are looked up among the game's assets, so a
// writable directory given relative to the working directory (a --data-dir) is made absolute here.
std::string iconPath(const std::string& fileName) {
    std::string dir = ferry::FileUtils::getInstance()->getWritablePath();
    if (!ferry::FileUtils::isAbsolutePath(dir)) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(dir, error);
        if (!error) dir = absolute.string();
    }
    // No separator is added here, so the directory must already end in one. If absolute() fails,
    // the relative directory is used as it is.
    return dir + fileName;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// init() has run by the time the setters are called, so setTitle() and setGcoins() can rely on the
// labels and the button. The icon is not fetched here.
InforAppBuyGCoins* InforAppBuyGCoins::create(const AppGcoinEntry& entry) {
    InforAppBuyGCoins* card = create();
    if (!card) return nullptr;
    card->setID(entry.id);
    card->setPackage(entry.package);
    card->setLinkIcon(entry.linkIcon);
    card->setLinkApk(entry.linkApk);
    if (!entry.name.empty()) card->setTitle(entry.name);
    card->setGcoins(entry.coins);
    return card;
}

bool InforAppBuyGCoins::init() {
    if (!ImageView::init()) return false;
    loadTexture(kBackground);
    if (getContentSize().width <= 0) setContentSize(kFallbackCard);
    const ferry::Size size = getContentSize();
    const float middle = size.height / 2;

    m_install = ferry::ui::Button::create(kInstallButton, kInstallButton);
    // The width must be positive before anything is placed: the position below and the room in
    // setTitle() are both worked out from it. With the fallback sizes the button's centre is at
    // 1250 - (130 + 15) = 1105.
    if (m_install->getContentSize().width <= 0) m_install->setContentSize(kFallbackButton);
    const ferry::Size button = m_install->getContentSize();
    m_install->setPosition(Vec2(size.width - (button.width / 2 + 15), middle));
    addChild(m_install);
    m_reward = ferry::Label::createWithTTF("0 GCoins", kFont, 40);
    m_reward->setTextColor(kWhite);
    m_reward->enableOutline(kDarkOutline, 1);
    m_reward->setPosition(Vec2(button.width / 2, button.height / 2));
    // The reward is a child of the button, so hiding the button on install hides the reward with
    // it.
    m_install->addChild(m_reward);

    m_title = ferry::Label::createWithTTF("Fennick", kFont, 34);
    m_title->setTextColor(kBlack);
    m_title->setAnchorPoint(Vec2(0, 0.5f));
    m_title->setPosition(Vec2(kTextX, middle + 23));
    addChild(m_title);

    m_statusPicture = ferry::Sprite::create(kStatusNo);
    m_statusPicture->setAnchorPoint(Vec2(0, 0.5f));
    m_statusPicture->setPosition(Vec2(kTextX, middle - 20));
    addChild(m_statusPicture);

    m_statusText = ferry::Label::createWithTTF(Common::getInstance()->getStringforKey("InstallAndRunGame"), kFont, 24);
    m_statusText->setTextColor(kBlack);
    m_statusText->setAnchorPoint(Vec2(0, 0.5f));
    // The text starts half a picture width after the status picture's right edge.
    m_statusText->setPosition(Vec2(kTextX + 1.5f * m_statusPicture->getContentSize().width, middle - 20));
    addChild(m_statusText);
    return true;
}

void InforAppBuyGCoins::setGcoins(int coins) {
    m_gcoins = coins;
    if (m_status == 0) m_reward->setString(ferry::format("+%d GCoins", coins));
}

void InforAppBuyGCoins::setTitle(const std::string& title) {
    m_title->setString(title);
    // A long name must not run under the install button.
    float room = m_install->getPositionX() - m_install->getContentSize().width / 2 - kTextX - 20;
    float width = m_title->getContentSize().width;
    // With the fallback sizes the room is 1105 - 130 - 171.25 - 20 = 783.75, so a title 1567.5
    // wide is scaled to 0.5. A title that fits is set back to 1, which undoes the shrinking of an
    // earlier longer one.
    m_title->setScale(width > room && width > 0 ? room / width : 1.0f);
}

void InforAppBuyGCoins::onChangeAppStatus(int status) {
    // Any value other than 1 counts as not installed, so m_status holds only 0 or 1.
    m_status = status == 1 ? 1 : 0;
    bool installed = m_status == 1;
    m_statusText->setString(Common::getInstance()->getStringforKey(installed ? "Installed" : "InstallAndRunGame"));
    m_statusPicture->setTexture(installed ? kStatusYes : kStatusNo);
    if (installed) m_install->setVisible(false);
}

std::string InforAppBuyGCoins::iconFileName(const std::string& id) {
    // The id "app_7" gives "buygcoinsapp_7.png". Dots and slashes are refused in the id, so it
    // cannot point to another directory.
    if (!ListAppGcoin::isIconId(id)) return "";
    std::string name = "buygcoins" + id + ".png";
    return ferry::FileUtils::isSafeFileName(name) ? name : "";
}

void InforAppBuyGCoins::onDownloadImageApp() {
    std::string fileName = iconFileName(m_id);
    if (fileName.empty()) {
        if (!m_id.empty())
            ferry::logOnce("icon-id:" + m_id.substr(0, 64), "InforAppBuyGCoins: the id \"%s\" cannot name a file; the card "
                           "has no icon", m_id.substr(0, 64).c_str());
        return;
    }
    std::string path = iconPath(fileName);
    if (isRegularFile(path)) {
        setPathImage(path);
        if (loadIcon()) return;
        // A damaged file would otherwise stand in for the icon for good.
        ferry::log("InforAppBuyGCoins: %s is not a picture; fetching it again", path.c_str());
        std::remove(path.c_str());
        // loadIcon() has failed, so the path is cleared and getPathImage() names no deleted file
        // while the download runs or if it fails.
        setPathImage("");
    }
    if (m_linkIcon.empty() || m_downloading) return;
    m_downloading = true;
    ferry::HttpRequest request;
    request.url = m_linkIcon;
    request.tag = fileName;
    // The card may leave the list before the answer comes; the request keeps it alive until then.
    ferry::RefPtr<InforAppBuyGCoins> self(this);
    request.callback = [self](const ferry::HttpResponse& response) {
        // The flag is cleared before the result is looked at, so a later call can try again after
        // a failed request.
        self->m_downloading = false;
        if (response.succeeded) self->onIconAnswer(response.body, response.tag);
    };
    ferry::HttpClient::getInstance()->send(std::move(request));
}

void InforAppBuyGCoins::onIconAnswer(const std::string& body, const std::string& fileName) {
    // The tag is the name chosen above, but it comes back through the network layer: check it again.
    if (!ferry::FileUtils::isSafeFileName(fileName)) return;
    ferry::Image image;
    std::string why;
    // The body is decoded before anything is written, so bytes that are not a picture never reach
    // the icon file. The path is set only after a successful save.
    if (!AppIcon::decode(body, image, &why)) {
        ferry::log("InforAppBuyGCoins: ignored the icon for %s: %s", fileName.c_str(), why.c_str());
        return;
    }
    std::string path = iconPath(fileName);
    if (!AppIcon::save(image, path)) return;
    setPathImage(path);
    loadIcon();
}

bool InforAppBuyGCoins::loadIcon() {
    if (m_pathImage.empty()) return false;
    ferry::Sprite* icon = ferry::Sprite::create(m_pathImage);
    // The new picture is checked in full before the old icon is removed, so a failed load leaves
    // the card as it was.
    if (!icon || !icon->getTexture()) return false;
    ferry::Size picture = icon->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return false;
    if (m_icon) m_icon->removeFromParent();
    m_icon = icon;
    m_icon->setName("icon");
    // Each axis has its own scale, so any picture fills a square of 125: one of 250 by 500 gets
    // 0.5 and 0.25.
    m_icon->setScale(kIconSize / picture.width, kIconSize / picture.height);
    // The margin of 15 is scaled along with the picture: a width of 125 puts the centre at 77.5, a
    // width of 250 at 70.
    m_icon->setPosition(Vec2(kIconSize / picture.width * (picture.width / 2 + 15), getContentSize().height / 2));
    addChild(m_icon);
    return true;
}

void InforAppBuyGCoins::updateInfor() {
    if (m_status == 1) return;
    if (!ZoEngine::isAppInstalled(m_package)) return;
    ferry::UserDefault* store = ferry::UserDefault::getInstance();
    if (!store->getBoolForKey(m_package, false)) {
        // The key goes to disk before anything is paid, so a crash can lose a reward but never pay it twice.
        store->setBoolForKey(m_package, true);
        store->flush();
        // The dialog's addGCoins() pays nothing during its first look on the very first opening,
        // so apps already on the device then are marked and reported without a reward.
        BuyGCoins::getInstance()->requestToServerAppInstalledSuccess(m_id);
        if (m_target) m_target->addGCoins(m_gcoins);
    }
    // This also runs when the key was already set, so an app credited in an earlier run shows as
    // installed without being paid again.
    onChangeAppStatus(1);
}
