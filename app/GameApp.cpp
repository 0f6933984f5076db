#include "app/GameApp.h"

#include <ctime>
#include <memory>

#include "services/Common.h"
#include "app/LevelTable.h"
#include "app/MainMenu.h"
#include "app/SplashScr.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SocialPlugin.h"
#include "host/DesktopHost.h"
#include "host/DesktopSocial.h"
#include "host/Vorlix.h"
#include "host/ZoEngine.h"
#include "social/ZOSDKFacebook.h"

namespace {

// The desktop plug-in (unless a test installed another) and the social subsystem's calls for the menu and the
// host's sharing entry points.
void installSocial() {
    if (!ferry::socialPlugin()) {
        DesktopSocial::Config config;
        config.keepLink = [](const std::string& link) {
            if (auto* desktop = dynamic_cast<DesktopHost*>(ZoEngine::getHost())) return desktop->keepLink(link);
            ZoEngine::no_sdk_shareLink(link);
            return true;
        };
        config.keepPicture = [](const std::string& file) {
            if (auto* desktop = dynamic_cast<DesktopHost*>(ZoEngine::getHost())) return desktop->keepPicture(file);
            ZoEngine::no_sdk_shareIMG(file);
            return true;
        };
        ferry::setSocialPlugin(std::make_unique<DesktopSocial>(std::move(config)));
    }
    MainMenu::setSocial({[] { return ZOSDKFacebook::getInstance()->isLogin(); },
                         [] { ZOSDKFacebook::getInstance()->updateFriendFromFaceBook(); }});
    ZoEngine::setSocial({[] { ZOSDKFacebook::getInstance()->captureScreen(); },
                         [] { ZOSDKFacebook::getInstance()->inviteFriends(); },
                         [] { ZOSDKFacebook::getInstance()->processShareLinkWithDialog(); },
                         [] { ZOSDKFacebook::getInstance()->no_sdk_shareLink(); }});
}

}  // namespace

bool GameApp::launch(const LaunchOptions& options) {
    installNavigation();
    if (!ZoEngine::getHost()) {
        DesktopHost::Config config;
        config.openLinks = !options.headless;
        // A headless run probes only an address its settings name, so tests never reach outside the machine.
        config.defaultProbeAddress = options.headless ? "" : DesktopHost::kWindowProbeAddress;
        // In a window, with no probe address set, the routing table tells whether the machine is online.
        config.passiveNetworkCheck = !options.headless;
        ZoEngine::setHost(std::make_unique<DesktopHost>(config));
    }

    // 1. The social plug-in, and whether it is in use; when it is, the social subsystem listens to it.
    installSocial();
    if (ZoEngine::isEnableFaceBookSDK()) ZOSDKFacebook::getInstance();

    // 2. The random generator: the time, or the runner's seed for a repeatable run.
    Common::getInstance()->seedRandom(options.seed ? *options.seed : uint64_t(std::time(nullptr)));

    // 3. Sounds.
    Sound::getInstance()->preLoadSound();

    // 4-6. The view exists already (the runner opened the window or the headless surface); the design area is
    //      stretched to it, and frames are 1/60 s.
    ferry::Director* director = ferry::Director::getInstance();
    director->setDesignResolutionSize(1280, 800);
    director->setAnimationInterval(1.0 / 60);

    // 7. The ranking board's files live in "rank/".
    ferry::FileUtils::getInstance()->setSearchPaths({"rank"});
    Common::getInstance()->applyPictureFolder();   // pictures with words: the player's language first

    // 8. The splash.
    director->runWithScene(SplashScr::createScene());

    // Requests that wait for the network state to be known go out from here.
    director->addFrameHook([] { ZoEngine::sendWaitingRequests(); });

    // 9. The app information request: the game reports its package and version.
    Vorlix* vorlix = Vorlix::getInstance();
    vorlix->setPackage(Vorlix::configuredPackage());
    vorlix->setVersionCode(1.8f);
    vorlix->onPostRequestInfoMyApp();

    // 10. The wallet: one coin per rewarded video, and the promoted apps whose install pays.
    BuyGCoins* wallet = BuyGCoins::getInstance();
    wallet->setEnableVideoAds(true);
    wallet->setGcoinsVideoAds(1);
    wallet->onPostRequestListAppGcoin();
    return true;
}

void GameApp::enterBackground() {
    ferry::Director::getInstance()->stopAnimation();
    ferry::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameApp::enterForeground() {
    ferry::Director::getInstance()->startAnimation();
    ferry::AudioEngine::getInstance()->resumeBackgroundMusic();
}
