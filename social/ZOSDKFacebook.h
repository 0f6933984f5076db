// ZOSDKFacebook: the game's one listener of the social plug-in. It logs the player in with the permissions the
// ranking needs, learns who the player and the friends are and downloads their pictures, drives the exchange with
// the ranking server (ZORequestRank), fetches the names and pictures of the global board and opens the ranking
// board. It also sends invitations, paying coins for them, and shares the store link or a screenshot.
//
// Both gathering flows count their outstanding steps; a step that completes, however it went, counts down, and
// the last one ends the flow. The count is then parked at 9999 so that late answers cannot end it twice.
// Everything the plug-in and the servers say is outside input: ids name files only when they are letters,
// digits, '_' and '-', pictures pass the engine's structural check, and a friend whose id is not of that shape is
// left out (the ranking server would refuse the whole list).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/SocialPlugin.h"

namespace ferry {
struct HttpResponse;
}

class ZOSDKFacebook : public ferry::SocialListener {
public:
    static constexpr const char* kKnownFriendsKey = "ZOSDK_face_listfriend";
    static constexpr const char* kInviteIndexKey = "indexOfinvite";
    static constexpr const char* kFirstShareKey = "zo_sdk_face_firstshare";
    static constexpr const char* kRewardedInvitesKey = "zo_sdk_face_numberGcoins";
    static constexpr const char* kPictureLink = "https://brinmoor.example/share/brinmoor.png";
    static constexpr const char* kInviteTitle = "Brinmoor";
    static constexpr const char* kInviteMessage = "Play with me.";
    static constexpr int kInvitePage = 50;
    static constexpr int kParkedCount = 9999;

    static ZOSDKFacebook* getInstance();     // registers itself as the plug-in's listener
    static void resetForTests();

    void updateFriendFromFaceBook();         // the ranking flow (mode 2)
    void inviteFriends();                    // invitations (mode 1)
    void captureScreen();
    void processShareLinkWithDialog();
    void no_sdk_shareLink();
    bool isLogin();
    void downloadIMGGlobals();

    bool checkID(const std::string& id);
    void saveIDFriendOnDisk(const std::string& id);
    bool checkImageFriendOnDisk(const std::string& id);

    // Readers of the graph answers, for the handlers below and the fuzz targets. Each returns false for an
    // answer it cannot use; ids and names come back as the answer has them (names cut to kMaxNameBytes).
    static constexpr size_t kMaxNameBytes = 256;
    static bool readMe(const std::string& text, std::string& id, std::string& name);
    static bool readPictureInfo(const std::string& text, bool refuseError, std::string& id, std::string& url);
    static bool readGlobalInfo(const std::string& text, std::string& id, std::string& name, std::string& url);
    // The ids to invite from an invitable-friends answer: from `start` (reset to 0 when at most 9 would remain),
    // at most kInvitePage ids of the file-safe shape that `known` does not hold.
    static bool readInvitable(const std::string& text, int& start, const std::function<bool(const std::string&)>& known,
                              std::vector<std::string>& ids);

    // The listener.
    void onLogin(bool ok, const std::string& message) override;
    void onPermission(bool ok, const std::string& message) override;
    void onFetchFriends(bool ok, const std::string& message) override;
    void onRequestGraph(const std::string& tag, const std::string& text) override;
    void onInviteFriends(bool ok, const std::string& message) override;

    std::vector<ferry::SocialUser> m_friends;
    std::vector<ferry::SocialUser> m_newFriends;
    int m_taskCount = 0;
    int m_taskCountGlobals = 0;
    int m_mode = 0;

private:
    ZOSDKFacebook() = default;
    void start();                            // steps 1-3 of both flows for the current mode
    void subTask();
    void subTask2();
    void submitListFriendsToServer();
    void onFriendsFetched();
    void onMe(const std::string& text);
    void onPictureInfo(const std::string& text, bool mine);
    void onGlobalInfo(const std::string& text);
    void onInvitableFriends(const std::string& text);
    // GET the picture at `url` and keep it as the avatar of `id`; `done` runs however it went.
    void downloadPicture(const std::string& url, const std::string& id, void (ZOSDKFacebook::*done)());
    void giveInputBack();
};
