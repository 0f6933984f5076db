// HostBridge: what the game asks of the application around it (notices, links, shares, network state,
// rewarded videos), as one interface that start-up installs and ZoEngine calls.
//
// A host may lack any method (an older host build, a platform without videos): `has` says which it provides,
// and ZoEngine never calls one it lacks. Calls arrive on the main thread; a host that answers later (a video
// ending) does so through the native entry points in ZoEngine.h, also on the main thread.
#pragma once

#include <string>
#include <string_view>

enum class HostMethod {
    tryIsInternetConnection,
    isEnableFaceBookSDK,
    tryRateApp,
    moreGame,
    openURL,
    isAppInstalled,
    processWhenAccBaned,
    processWhenAppUpdate,
    showNetworkOfflineAlertDialogJNI,
    no_sdk_shareIMG,
    no_sdk_shareLink,
    isReceiverGiftDaySuccess,
    vungleIsVideoAvailabled,
    vungleResetPlugin,
    vunglePlayAd,
    supersonicIsVideoAvailabled,
    supersonicResetPlugin,
    supersonicPlayAd,
};

constexpr int kHostMethodCount = int(HostMethod::supersonicPlayAd) + 1;

// The name the event log and the log lines use: the host's own method name, with the video class in front
// for the two video plug-ins ("Vungle.playAd").
std::string_view hostMethodName(HostMethod method);

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual bool has(HostMethod method) const = 0;

    virtual bool tryIsInternetConnection() = 0;
    // False while the host cannot tell yet (a network probe that has not answered); not a host call.
    virtual bool networkStateKnown() const { return true; }
    virtual bool isEnableFaceBookSDK() = 0;
    virtual void tryRateApp() = 0;                                   // the store's rating page
    virtual void moreGame() = 0;                                     // the maker's other apps
    virtual void openURL(const std::string& url) = 0;
    virtual bool isAppInstalled(const std::string& package) = 0;
    virtual void processWhenAccBaned(const std::string& link) = 0;   // ban notice
    virtual void processWhenAppUpdate(const std::string& link) = 0;  // update notice
    virtual void showNetworkOfflineAlertDialogJNI() = 0;
    virtual void no_sdk_shareIMG(const std::string& picturePath) = 0;
    virtual void no_sdk_shareLink(const std::string& text) = 0;
    virtual bool isReceiverGiftDaySuccess() = 0;                     // true once per gift day

    // Rewarded videos. The host reports the outcome of playAd through the natives.
    virtual bool vungleIsVideoAvailabled() = 0;
    virtual void vungleResetPlugin() = 0;
    virtual void vunglePlayAd(const std::string& placement) = 0;
    virtual bool supersonicIsVideoAvailabled() = 0;
    virtual void supersonicResetPlugin() = 0;
    virtual void supersonicPlayAd() = 0;
};
