// DesktopSocial: the social plug-in on a desktop. It speaks HTTP to a graph service (the reference ranking server
// emulates one) at the address in the setting "social_graph_url", as the player whose access token is in
// "social_graph_token". The token goes in an Authorization header, never in an address, a log line or an event.
//
// - Logging in (and asking for permissions) reads the token's granted permissions from "me/permissions"; a
//   desktop has no login dialog, so the token stands for a player who has logged in once.
// - Friends come from "me/friends", graph requests from "<path>?<parameters>", invitations go to
//   "me/apprequests" with the ids in "to".
// - The share dialogs keep what they share the way the desktop host does (a file in "shares/", a toast).
//
// Every answer is outside input: it is checked for shape, at most a few thousand friends are kept, and a failed
// request still reports to the listener, so a flow waiting for it ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SocialPlugin.h"

namespace ferry {
struct HttpResponse;
}

class DesktopSocial : public ferry::SocialPlugin {
public:
    static constexpr const char* kGraphUrlKey = "social_graph_url";       // "http://host:port/graph"; "" = none
    static constexpr const char* kGraphTokenKey = "social_graph_token";   // hidden from the event log
    static constexpr size_t kMaxFriends = 5000;

    struct Config {
        // Keep a shared link or picture; both return false when nothing could be kept. Empty: the share fails.
        std::function<bool(const std::string& link)> keepLink;
        std::function<bool(const std::string& pictureFile)> keepPicture;
    };

    explicit DesktopSocial(Config config);

    // Readers of the service's answers (also for the fuzz targets): false when the body is not of the shape.
    static bool readPermissions(const std::string& body, std::vector<std::string>& granted);   // at most 64
    static bool readFriends(const std::string& body, std::vector<ferry::SocialUser>& friends);  // kMaxFriends

    // Whether a graph service is configured (an address that is an http or https URL).
    static bool isConfigured();

    bool isLoggedIn() const override { return m_loggedIn; }
    void login(const std::vector<std::string>& permissions) override;
    std::vector<std::string> getPermissionList() const override { return m_granted; }
    void requestReadPermissions(const std::vector<std::string>& permissions) override;
    void fetchFriends() override;
    std::vector<ferry::SocialUser> getFriends() const override { return m_friends; }
    void requestGraph(const std::string& path, const Params& params, const std::string& tag) override;
    void inviteFriends(const std::vector<std::string>& ids, const std::string& title, const std::string& message) override;
    void shareLink(const std::string& link, const std::string& pictureLink) override;
    void sharePhoto(const std::string& pictureFile) override;

private:
    enum class Ask { Login, Permission };
    void askPermissions(Ask ask);
    // Sends GET <service>/<path>?<params> with the token; `done` always runs (a failure gives a failed response).
    void get(const std::string& path, const Params& params, const std::string& tag,
             std::function<void(const ferry::HttpResponse&)> done);
    void later(std::function<void(ferry::SocialListener&)> report);   // to the listener, in the next frame

    Config m_config;
    bool m_loggedIn = false;
    std::vector<std::string> m_granted;
    std::vector<ferry::SocialUser> m_friends;
    // What callbacks hold instead of `this`: it dies with the plug-in, so a late answer finds it gone.
    std::shared_ptr<DesktopSocial*> m_self = std::make_shared<DesktopSocial*>(this);
};
