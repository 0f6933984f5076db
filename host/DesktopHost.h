// DesktopHost: the host on a desktop, real wherever a desktop can be.
//
// - Internet state comes from a background probe (a TCP connect with a short time-out to the address in the
//   setting "host_probe_address", "host:port", repeated every few seconds); a query only reads the last
//   result, so it never stalls a frame. Until the first answer the state is unknown (offline to a query), and
//   requests that wait on it wait (ZoEngine::whenOnline). An empty address means no probe and always offline.
// - Links open with the desktop's opener (xdg-open), started directly with the URL as its one argument (no
//   shell), and only for well-formed http and https URLs. More-games and store links come from settings.
// - Shares are written into "shares/" in the writable directory and announced with a toast.
// - The social plug-in counts as in use when "host_facebook_sdk" is on and a graph service is set
//   (DesktopSocial).
// - The daily gift is due once per local calendar day; the last gift day is kept in settings.
// - Ban, update and offline notices are toasts. There is no rewarded video: none is ever available.
//
// Headless runs pass openLinks = false (nothing to open them on; the link is logged) and probe nothing unless
// the probe setting names an address, so tests never reach outside the machine.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "host/HostBridge.h"

class DesktopHost : public HostBridge {
public:
    struct Config {
        bool openLinks = true;
        std::string opener = "xdg-open";              // found through PATH
        std::string defaultProbeAddress;              // used when the setting is absent
        bool passiveNetworkCheck = false;             // no probe: online when a default route exists
        std::function<std::time_t()> clock;           // wall clock for the gift day; time() when empty
        std::chrono::milliseconds firstProbeDelay{0};  // the probe's first connect waits this long (tests)
    };
    // Setting keys and the defaults of the links.
    static constexpr const char* kProbeAddressKey = "host_probe_address";
    static constexpr const char* kMoreGamesUrlKey = "host_more_games_url";
    static constexpr const char* kStoreUrlKey = "host_store_url";
    static constexpr const char* kFacebookKey = "host_facebook_sdk";
    static constexpr const char* kGiftDayKey = "host_gift_day";
    static constexpr const char* kDefaultMoreGamesUrl = "https://brinmoor.example/more-games";
    static constexpr const char* kDefaultStoreUrl = "https://brinmoor.example/store/brinmoor";
    static constexpr const char* kWindowProbeAddress = "";  // no outside address is contacted unless set

    explicit DesktopHost(Config config);
    ~DesktopHost() override;

    // Only http:// and https:// with a host part, printable ASCII without spaces, at most 2048 bytes.
    static bool isOpenableUrl(const std::string& url);
    // Blocks until the probe has answered at least once (tests); false on time-out.
    bool waitForProbe(std::chrono::milliseconds timeout);
    std::string sharesDirectory() const;              // with a trailing "/"
    // What the two shares do, also for the social plug-in's share dialogs: false when nothing was kept.
    bool keepPicture(const std::string& picturePath);
    bool keepLink(const std::string& text);

    bool has(HostMethod) const override { return true; }
    bool tryIsInternetConnection() override;
    bool networkStateKnown() const override;           // false until the probe has answered once
    bool isEnableFaceBookSDK() override;
    void tryRateApp() override;
    void moreGame() override;
    void openURL(const std::string& url) override;
    bool isAppInstalled(const std::string& package) override;
    void processWhenAccBaned(const std::string& link) override;
    void processWhenAppUpdate(const std::string& link) override;
    void showNetworkOfflineAlertDialogJNI() override;
    void no_sdk_shareIMG(const std::string& picturePath) override;
    void no_sdk_shareLink(const std::string& text) override;
    bool isReceiverGiftDaySuccess() override;
    bool vungleIsVideoAvailabled() override { return false; }
    void vungleResetPlugin() override {}
    void vunglePlayAd(const std::string& placement) override;
    bool supersonicIsVideoAvailabled() override { return false; }
    void supersonicResetPlugin() override {}
    void supersonicPlayAd() override;

private:
    struct Probe;
    void openLink(const std::string& url);
    std::string saveShare(const std::string& bytes, const std::string& extension);  // "" on failure
    std::time_t now() const;

    Config m_config;
    std::unique_ptr<Probe> m_probe;                   // null when there is nothing to probe
    int m_shareCounter = 0;
};
