/*
 * Carries the game's requests to the installed host and the host's late answers back to the game.
 * Host calls go through reach(), which emits an event and checks that the method exists before
 * g_host is used. Requests that need the network go through whenOnline, which decides at once or
 * queues them until sendWaitingRequests finds the state known or the wait used up. Video callbacks
 * are stored before the host plays, and the Java_ natives run them when the outcome arrives. The
 * state sits in plain globals without a lock, so calls belong on the main thread.
 */
#include "host/ZoEngine.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "services/TarvelToast.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

// Owned here and null until setHost installs a host; code below dereferences it only after reach()
// has returned true or after a null test.
std::unique_ptr<HostBridge> g_host;

// Logs the call, then says whether the host can take it. The event comes first and always, so the event
// stream shows what the game asked for whichever host it runs on.
bool reach(HostMethod method, const std::string* arg = nullptr) {
    std::string name(hostMethodName(method));
    if (arg) ferry::EventLog::emit("host", {{"call", name}, {"arg", *arg}});
    else ferry::EventLog::emit("host", {{"call", name}});
    if (g_host && g_host->has(method)) return true;
    // Keyed by method name, so each missing method gets its own log line.
    ferry::logOnce("host-missing:" + name, "host: no method %s; the call does nothing", name.c_str());
    return false;
}

struct WaitingRequest {
    std::string name;
    std::function<void()> send;
};
std::vector<WaitingRequest> g_waiting;
// When the queue last went from empty to non-empty: one clock for the whole queue, not one per
// request.
std::chrono::steady_clock::time_point g_waitingSince;

// The network state is known: each request goes out, or says in one line why it does not.
void decide(const std::string& name, const std::function<void()>& send, const char* unknownWhy = nullptr) {
    // A given unknownWhy ends the request without asking the host, which still has no answer to
    // give. Otherwise a host that is absent or lacks the query counts as offline.
    if (!unknownWhy && ZoEngine::tryIsInternetConnection()) {
        send();
        return;
    }
    ferry::log("%s: not sent, %s", ferry::escapeForLog(name).c_str(), unknownWhy ? unknownWhy : "the device is offline");
}

// Both are set by vungle::playAd and stay stored after they run, until the next playAd replaces
// them.
std::function<void(bool)> g_vungleFinished;
std::function<void()> g_vungleStart;

}  // namespace

std::string_view hostMethodName(HostMethod method) {
    // There is no default case, so a compiler that checks enum switches can point out an
    // enumerator without a name. The views refer to string literals and stay valid for the whole
    // run.
    switch (method) {
        case HostMethod::tryIsInternetConnection: return "tryIsInternetConnection";
        case HostMethod::isEnableFaceBookSDK: return "isEnableFaceBookSDK";
        case HostMethod::tryRateApp: return "tryRateApp";
        case HostMethod::moreGame: return "moreGame";
        case HostMethod::openURL: return "openURL";
        case HostMethod::isAppInstalled: return "isAppInstalled";
        case HostMethod::processWhenAccBaned: return "processWhenAccBaned";
        case HostMethod::processWhenAppUpdate: return "processWhenAppUpdate";
        case HostMethod::showNetworkOfflineAlertDialogJNI: return "showNetworkOfflineAlertDialogJNI";
        case HostMethod::no_sdk_shareIMG: return "no_sdk_shareIMG";
        case HostMethod::no_sdk_shareLink: return "no_sdk_shareLink";
        case HostMethod::isReceiverGiftDaySuccess: return "isReceiverGiftDaySuccess";
        case HostMethod::vungleIsVideoAvailabled: return "Vungle.isVideoAvailabled";
        case HostMethod::vungleResetPlugin: return "Vungle.resetPlugin";
        case HostMethod::vunglePlayAd: return "Vungle.playAd";
        case HostMethod::supersonicIsVideoAvailabled: return "Supersonics.isVideoAvailabled";
        case HostMethod::supersonicResetPlugin: return "Supersonics.resetPlugin";
        case HostMethod::supersonicPlayAd: return "Supersonics.playAd";
    }
    return "unknown";
}

void ZoEngine::setHost(std::unique_ptr<HostBridge> host) {
    g_host = std::move(host);
    g_waiting.clear();  // they waited on the host that is gone
}
HostBridge* ZoEngine::getHost() { return g_host.get(); }

bool ZoEngine::tryIsInternetConnection() {
    // The && keeps g_host from being dereferenced when reach() fails, so with no host the device
    // counts as offline. The other yes-or-no queries below use the same pattern and answer false.
    return reach(HostMethod::tryIsInternetConnection) && g_host->tryIsInternetConnection();
}

void ZoEngine::whenOnline(const std::string& name, std::function<void()> send) {
    // Without a host there is nothing to wait for: decide runs at once, finds no connection and
    // logs that the request was not sent.
    if (!g_host || g_host->networkStateKnown()) {
        decide(name, send);
        return;
    }
    auto same = std::find_if(g_waiting.begin(), g_waiting.end(), [&](const WaitingRequest& w) { return w.name == name; });
    // A repeated name replaces the held action but keeps its place and the running clock, so
    // asking again neither sends twice nor extends the wait.
    if (same != g_waiting.end()) {
        same->send = std::move(send);
        return;
    }
    // The clock starts with the first entry; a request queued two seconds later shares its
    // deadline and so waits two seconds less.
    if (g_waiting.empty()) g_waitingSince = std::chrono::steady_clock::now();
    g_waiting.push_back({name, std::move(send)});
}

void ZoEngine::sendWaitingRequests() {
    if (g_waiting.empty()) return;
    const char* why = nullptr;
    // While the state is unknown and the limit has not passed, the queue is left for a later call.
    // Past the limit `why` is set, and the queued requests are dropped with a log line each.
    if (g_host && !g_host->networkStateKnown()) {
        if (std::chrono::steady_clock::now() - g_waitingSince < std::chrono::duration<double>(kNetworkWaitSeconds)) return;
        why = "the network state is still unknown";
    }
    // The queue is emptied before anything is sent, since a send may call whenOnline again: adding
    // to g_waiting while looping over it could invalidate the loop, and clearing it afterwards
    // would lose the new request.
    std::vector<WaitingRequest> ready;
    ready.swap(g_waiting);
    for (const WaitingRequest& w : ready) decide(w.name, w.send, why);
}

size_t ZoEngine::waitingRequestCount() { return g_waiting.size(); }

bool ZoEngine::isEnableFaceBookSDK() {
    return reach(HostMethod::isEnableFaceBookSDK) && g_host->isEnableFaceBookSDK();
}

void ZoEngine::tryRateApp() {
    // Offline, the request ends quietly here, whereas sdkCaptureAndShare and sdkInvite show the
    // offline notice.
    if (!tryIsInternetConnection()) return;
    if (reach(HostMethod::tryRateApp)) g_host->tryRateApp();
}

void ZoEngine::moreGame() {
    if (reach(HostMethod::moreGame)) g_host->moreGame();
}

void ZoEngine::openURL(const std::string& url) {
    if (reach(HostMethod::openURL, &url)) g_host->openURL(url);
}

bool ZoEngine::isAppInstalled(const std::string& package) {
    return reach(HostMethod::isAppInstalled, &package) && g_host->isAppInstalled(package);
}

void ZoEngine::processWhenAccBaned(const std::string& link) {
    if (reach(HostMethod::processWhenAccBaned, &link)) g_host->processWhenAccBaned(link);
}

void ZoEngine::processWhenAppUpdate(const std::string& link) {
    if (reach(HostMethod::processWhenAppUpdate, &link)) g_host->processWhenAppUpdate(link);
}

void ZoEngine::showNetworkOfflineAlertDialog() {
    if (reach(HostMethod::showNetworkOfflineAlertDialogJNI)) g_host->showNetworkOfflineAlertDialogJNI();
}

void ZoEngine::no_sdk_shareIMG(const std::string& picturePath) {
    if (reach(HostMethod::no_sdk_shareIMG, &picturePath)) g_host->no_sdk_shareIMG(picturePath);
}

void ZoEngine::no_sdk_shareLink(const std::string& text) {
    if (reach(HostMethod::no_sdk_shareLink, &text)) g_host->no_sdk_shareLink(text);
}

bool ZoEngine::isReceiverGiftDaySuccess() {
    return reach(HostMethod::isReceiverGiftDaySuccess) && g_host->isReceiverGiftDaySuccess();
}

namespace {
ZoEngine::Social& installedSocial() {
    // Built on first use, so setSocial works even when called during static initialisation.
    static ZoEngine::Social social;
    return social;
}

// The host's route for a screenshot: the picture goes to the host's own share.
void captureForHost() {
    std::string path = ferry::FileUtils::getInstance()->getWritablePath() + "screen.png";
    // Sharing happens in the capture's callback, so the host is given a picture only after the
    // capture has reported success.
    ferry::Director::getInstance()->captureScreen(path, [](bool ok, const std::string& saved) {
        if (ok) ZoEngine::no_sdk_shareIMG(saved);
        else ferry::log("share: the screenshot %s could not be written", saved.c_str());
    });
}
}  // namespace

// Replaces the whole set, so a handler that is empty in the new one brings back the fallback in
// the methods below.
void ZoEngine::setSocial(Social social) { installedSocial() = std::move(social); }

void ZoEngine::sdkCaptureAndShare() {
    if (!tryIsInternetConnection()) {
        showNetworkOfflineAlertDialog();
        return;
    }
    if (installedSocial().captureScreen) installedSocial().captureScreen();
    else captureForHost();
}

void ZoEngine::sdkInvite() {
    if (!tryIsInternetConnection()) {
        showNetworkOfflineAlertDialog();
        return;
    }
    if (installedSocial().inviteFriends) installedSocial().inviteFriends();
    else ferry::logOnce("zoengine-invite", "ZoEngine: invitations need the social plug-in; nothing sent");
}

void ZoEngine::sdkShareLink() {
    const Social& social = installedSocial();
    // Routes are tried in order: the share dialog if the host enables it and one is installed,
    // then the plug-in's own no_sdk_shareLink, then the host with the store link. The host is
    // asked first, so its event appears even when no dialog is installed.
    if (isEnableFaceBookSDK() && social.processShareLinkWithDialog) social.processShareLinkWithDialog();
    else if (social.no_sdk_shareLink) social.no_sdk_shareLink();
    else no_sdk_shareLink(kStoreLink);
}

void ZoEngine::displayMessage(const std::string& text) {
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    // With no running scene there is nothing to attach the toast to, so the text is dropped.
    if (!scene) return;
    TarvelToast* toast = TarvelToast::create();
    if (!toast) return;
    scene->addChild(toast, 999999);
    toast->setPosition(640, 140);
    toast->show(text, 3.5f);
}

namespace vungle {

bool isVideoAvailabled() {
    return reach(HostMethod::vungleIsVideoAvailabled) && g_host->vungleIsVideoAvailabled();
}

void resetPlugin() {
    if (reach(HostMethod::vungleResetPlugin)) g_host->vungleResetPlugin();
}

void playAd(std::function<void(bool)> onFinished, std::function<void()> onStart) {
    // Stored before the host is called, because a host may report from inside vunglePlayAd, as
    // ScriptedHost does when the video is not deferred.
    g_vungleFinished = std::move(onFinished);
    g_vungleStart = std::move(onStart);
    const std::string placement;
    // When the host cannot take the call, the failure native is run here, so onFinished(false)
    // arrives before playAd returns and onStart is not called.
    if (reach(HostMethod::vunglePlayAd, &placement)) g_host->vunglePlayAd(placement);
    else Java_tollan_vungle_Vungle_nativeVungleAdUnavailable(placement);
}

}  // namespace vungle

namespace supersonic {

std::function<void(bool)> _callback;

bool isVideoAvailabled() {
    return reach(HostMethod::supersonicIsVideoAvailabled) && g_host->supersonicIsVideoAvailabled();
}

void resetPlugin() {
    if (reach(HostMethod::supersonicResetPlugin)) g_host->supersonicResetPlugin();
}

void playAd(std::function<void(bool)> callback) {
    // Stored first for the same reason as in vungle::playAd: the reward may be reported before the
    // host call returns.
    _callback = std::move(callback);
    if (reach(HostMethod::supersonicPlayAd)) g_host->supersonicPlayAd();
}

}  // namespace supersonic

// Copies are called so that a callback which starts another video (replacing the stored ones) is safe.
void Java_tollan_vungle_Vungle_nativeVungleStart(const std::string&) {
    if (auto start = g_vungleStart) start();
}

void Java_tollan_vungle_Vungle_nativeVungleFinished(const std::string&) {
    if (auto finished = g_vungleFinished) finished(true);
}

void Java_tollan_vungle_Vungle_nativeVungleAdUnavailable(const std::string&) {
    if (auto finished = g_vungleFinished) finished(false);
}

// Nothing is kept here; vungle::isVideoAvailabled asks the host afresh each time.
void Java_tollan_vungle_Vungle_nativeVungleCachedAdAvailable(const std::string&) {}

void Java_tollan_vungle_Supersonics_nativeSonicReward(int amount) {
    // Any positive amount counts as a reward: 1 gives true and 0 gives false. The amount itself is
    // not passed on.
    if (auto callback = supersonic::_callback) callback(amount > 0);
}
