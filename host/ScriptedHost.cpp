/*
 * Stands in for a device host: a call is first appended to `calls`, then answered from `answers`.
 * The method bodies do not consult has(); ZoEngine asks it before calling, so a direct call to a
 * method marked missing is still recorded and answered. Video outcomes travel back through the
 * Java_ natives, which run the callbacks ZoEngine stored, and m_pending remembers the one video
 * whose outcome is held.
 */
#include "host/ScriptedHost.h"

#include <algorithm>

#include "host/ZoEngine.h"

int ScriptedHost::count(HostMethod method) const {
    return int(std::count_if(calls.begin(), calls.end(), [method](const Call& c) { return c.method == method; }));
}

bool ScriptedHost::tryIsInternetConnection() {
    record(HostMethod::tryIsInternetConnection);
    return answers.online;
}

bool ScriptedHost::isEnableFaceBookSDK() {
    record(HostMethod::isEnableFaceBookSDK);
    return answers.facebook;
}

void ScriptedHost::tryRateApp() { record(HostMethod::tryRateApp); }
void ScriptedHost::moreGame() { record(HostMethod::moreGame); }
void ScriptedHost::openURL(const std::string& url) { record(HostMethod::openURL, url); }

bool ScriptedHost::isAppInstalled(const std::string& package) {
    record(HostMethod::isAppInstalled, package);
    return answers.installed.count(package) > 0;
}

void ScriptedHost::processWhenAccBaned(const std::string& link) { record(HostMethod::processWhenAccBaned, link); }
void ScriptedHost::processWhenAppUpdate(const std::string& link) { record(HostMethod::processWhenAppUpdate, link); }
void ScriptedHost::showNetworkOfflineAlertDialogJNI() { record(HostMethod::showNetworkOfflineAlertDialogJNI); }
void ScriptedHost::no_sdk_shareIMG(const std::string& picturePath) { record(HostMethod::no_sdk_shareIMG, picturePath); }
void ScriptedHost::no_sdk_shareLink(const std::string& text) { record(HostMethod::no_sdk_shareLink, text); }

bool ScriptedHost::isReceiverGiftDaySuccess() {
    record(HostMethod::isReceiverGiftDaySuccess);
    return answers.giftDue;
}

bool ScriptedHost::vungleIsVideoAvailabled() {
    record(HostMethod::vungleIsVideoAvailabled);
    return answers.videoAvailable;
}

void ScriptedHost::vungleResetPlugin() { record(HostMethod::vungleResetPlugin); }

void ScriptedHost::vunglePlayAd(const std::string& placement) {
    record(HostMethod::vunglePlayAd, placement);
    // A video that cannot play reports failure at once, without the start native and without being
    // held, even with deferVideo set.
    if (!answers.videoAvailable || !answers.videoFinishes) {
        Java_tollan_vungle_Vungle_nativeVungleAdUnavailable(placement);
        return;
    }
    Java_tollan_vungle_Vungle_nativeVungleStart(placement);
    if (answers.deferVideo) m_pending = Pending::Vungle;
    else report(Pending::Vungle);
}

bool ScriptedHost::supersonicIsVideoAvailabled() {
    record(HostMethod::supersonicIsVideoAvailabled);
    return answers.videoAvailable;
}

void ScriptedHost::supersonicResetPlugin() { record(HostMethod::supersonicResetPlugin); }

void ScriptedHost::supersonicPlayAd() {
    record(HostMethod::supersonicPlayAd);
    // With no video available the failure is reported at once; an available one is held even when
    // videoFinishes is false.
    if (answers.deferVideo && answers.videoAvailable) m_pending = Pending::Supersonic;
    else report(Pending::Supersonic);
}

void ScriptedHost::finishPendingVideo() {
    Pending which = m_pending;
    // Cleared before reporting, because the callback may start another deferred video; clearing
    // afterwards would drop that new one.
    m_pending = Pending::None;
    if (which != Pending::None) report(which);
}

void ScriptedHost::report(Pending which) {
    // Read when the outcome is reported, not when playback began, so a test can hold a video, set
    // videoFinishes to false and then see finishPendingVideo() report a failure.
    bool rewarded = answers.videoAvailable && answers.videoFinishes;
    if (which == Pending::Vungle) {
        if (rewarded) Java_tollan_vungle_Vungle_nativeVungleFinished("");
        else Java_tollan_vungle_Vungle_nativeVungleAdUnavailable("");
    } else if (which == Pending::Supersonic) {
        Java_tollan_vungle_Supersonics_nativeSonicReward(rewarded ? 1 : 0);
    }
}
