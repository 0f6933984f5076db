// ScriptedHost: a host for tests. It records every call it receives, in order, and answers as the test set
// it up: online or offline, the gift due or not, packages installed, videos that play to the end or fail,
// and any method missing altogether. Videos report back through the same natives a real host uses, either
// at once or when the test says (deferred), so a flow can be observed while the video "plays".
#pragma once

#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "host/HostBridge.h"

class ScriptedHost : public HostBridge {
public:
    struct Call {
        HostMethod method;
        std::string arg;
    };
    struct Answers {
        bool online = false;
        bool facebook = false;
        bool giftDue = false;
        std::set<std::string> installed;   // package names isAppInstalled reports
        bool videoAvailable = false;       // both plug-ins
        bool videoFinishes = true;         // false: the video fails to play
        bool deferVideo = false;           // hold the outcome until finishPendingVideo()
    };

    Answers answers;
    std::vector<Call> calls;

    void setMissing(HostMethod method, bool missing = true) { m_missing.set(size_t(method), missing); }
    int count(HostMethod method) const;
    bool hasPendingVideo() const { return m_pending != Pending::None; }
    void finishPendingVideo();             // reports the held video's outcome

    bool has(HostMethod method) const override { return !m_missing.test(size_t(method)); }
    bool tryIsInternetConnection() override;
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
    bool vungleIsVideoAvailabled() override;
    void vungleResetPlugin() override;
    void vunglePlayAd(const std::string& placement) override;
    bool supersonicIsVideoAvailabled() override;
    void supersonicResetPlugin() override;
    void supersonicPlayAd() override;

private:
    enum class Pending { None, Vungle, Supersonic };
    void record(HostMethod method, const std::string& arg = {}) { calls.push_back({method, arg}); }
    void report(Pending which);

    std::bitset<kHostMethodCount> m_missing;
    Pending m_pending = Pending::None;
};
