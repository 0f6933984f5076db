// ZoEngine: the game's only way to the host. Each wrapper logs the call to the event stream
// (`host call=<method> [arg="..."]`) and forwards it to the installed HostBridge. A method the host lacks, or
// no host at all, does nothing and a query yields false, so no caller needs to know which host it runs on.
//
// The two rewarded-video plug-ins are reached through `vungle::` and `supersonic::`; their outcome comes
// back through the native entry points at the end of this file, which the host calls on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/HostBridge.h"

class ZoEngine {
public:
    // Installs the host (start-up, tests); null removes it. The previous host is destroyed.
    static void setHost(std::unique_ptr<HostBridge> host);
    static HostBridge* getHost();

    static bool tryIsInternetConnection();                  // network actions are skipped when false
    // For a request that goes out only when online (`name` is its tag, for the log). When the host knows the
    // network state, `send` runs at once if online; offline, one log line says the request was not sent. While
    // the state is still unknown (the probe has not answered yet), the request waits and sendWaitingRequests
    // decides it as soon as the state is known; a state still unknown after kNetworkWaitSeconds counts as
    // offline. A later request of the same name replaces a waiting one.
    static void whenOnline(const std::string& name, std::function<void()> send);
    static void sendWaitingRequests();                      // every frame (start-up installs it)
    static size_t waitingRequestCount();
    static constexpr double kNetworkWaitSeconds = 10;
    static bool isEnableFaceBookSDK();                      // false: sharing goes through the host
    static void tryRateApp();                               // only asks the host when online
    static void moreGame();
    static void openURL(const std::string& url);
    static bool isAppInstalled(const std::string& package);
    static void processWhenAccBaned(const std::string& link);
    static void processWhenAppUpdate(const std::string& link);
    static void showNetworkOfflineAlertDialog();
    static void no_sdk_shareIMG(const std::string& picturePath);
    static void no_sdk_shareLink(const std::string& text);
    static bool isReceiverGiftDaySuccess();                 // today's gift is due

    // The game's store page, which link shares carry.
    static constexpr const char* kStoreLink = "https://brinmoor.example/store/brinmoor";

    // The social plug-in's side of the three sharing entry points below. The social subsystem, which sits above
    // the host, installs them at start-up; an empty member takes the host's own route.
    struct Social {
        std::function<void()> captureScreen;                 // screenshot, then the share dialog or the host
        std::function<void()> inviteFriends;
        std::function<void()> processShareLinkWithDialog;    // the plug-in's link share dialog
        std::function<void()> no_sdk_shareLink;              // the host's link share
    };
    static void setSocial(Social social);
    static void sdkCaptureAndShare();   // online: captureScreen(); offline: the offline alert
    static void sdkInvite();            // online: inviteFriends(); offline: the offline alert
    static void sdkShareLink();         // with the plug-in: its dialog; without: the host's share

    // Not a host call: a toast on the running scene at (640, 140), z 999999, for 3.5 s.
    static void displayMessage(const std::string& text);
};

namespace vungle {
bool isVideoAvailabled();
void resetPlugin();
// Keeps both callbacks (replacing earlier ones) and starts the video; without a host method the video
// cannot start, so onFinished(false) runs at once.
void playAd(std::function<void(bool)> onFinished, std::function<void()> onStart);
}  // namespace vungle

namespace supersonic {
bool isVideoAvailabled();
void resetPlugin();
void playAd(std::function<void(bool)> callback);            // stores the callback in _callback
extern std::function<void(bool)> _callback;                  // the last result callback; stays stored
}  // namespace supersonic

// Natives the host calls back with (main thread). Callbacks stay stored after they run.
void Java_tollan_vungle_Vungle_nativeVungleStart(const std::string& placement);          // runs on-start
void Java_tollan_vungle_Vungle_nativeVungleFinished(const std::string& placement);       // on-finished(true)
void Java_tollan_vungle_Vungle_nativeVungleAdUnavailable(const std::string& placement);  // on-finished(false)
void Java_tollan_vungle_Vungle_nativeVungleCachedAdAvailable(const std::string& placement);  // nothing
void Java_tollan_vungle_Supersonics_nativeSonicReward(int amount);                       // callback(amount > 0)
