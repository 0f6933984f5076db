// SocialPlugin: the engine's way to a social network: logging in with permissions, the friends, graph requests,
// invitations and share dialogs. One plug-in is installed for the run (the desktop one speaks HTTP to a graph
// service; tests may install another); without one, every operation does nothing and nobody is logged in.
//
// Results come back to the one listener, always on the main thread and never from inside the call that asked
// (at the earliest in the next frame step), so a caller may start a request and set up its state afterwards.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ferry {

struct SocialUser {
    std::string id;
    std::string name;
};

// What the plug-in reports. Every method has an empty default, so a listener overrides what it needs.
class SocialListener {
public:
    virtual ~SocialListener() = default;
    virtual void onLogin(bool ok, const std::string& message) { (void)ok, (void)message; }
    virtual void onPermission(bool ok, const std::string& message) { (void)ok, (void)message; }
    virtual void onFetchFriends(bool ok, const std::string& message) { (void)ok, (void)message; }
    // The answer to requestGraph: the body as the service sent it ("" when nothing usable came back).
    virtual void onRequestGraph(const std::string& tag, const std::string& text) { (void)tag, (void)text; }
    virtual void onInviteFriends(bool ok, const std::string& message) { (void)ok, (void)message; }
    virtual void onShare(bool ok, const std::string& message) { (void)ok, (void)message; }
};

class SocialPlugin {
public:
    using Params = std::map<std::string, std::string>;

    virtual ~SocialPlugin() = default;
    void setListener(SocialListener* listener) { m_listener = listener; }   // not owned; null for none
    SocialListener* getListener() const { return m_listener; }

    virtual bool isLoggedIn() const = 0;
    virtual void login(const std::vector<std::string>& permissions) = 0;             // -> onLogin
    virtual std::vector<std::string> getPermissionList() const = 0;                   // granted ones
    virtual void requestReadPermissions(const std::vector<std::string>& permissions) = 0;  // -> onPermission
    virtual void fetchFriends() = 0;                                                  // -> onFetchFriends
    virtual std::vector<SocialUser> getFriends() const = 0;                           // of the last fetch
    // GET `path` (relative to the service, "me" or a user id) with the parameters as a query -> onRequestGraph.
    virtual void requestGraph(const std::string& path, const Params& params, const std::string& tag) = 0;
    virtual void inviteFriends(const std::vector<std::string>& ids, const std::string& title,
                               const std::string& message) = 0;                       // -> onInviteFriends
    virtual void shareLink(const std::string& link, const std::string& pictureLink) = 0;  // -> onShare
    virtual void sharePhoto(const std::string& pictureFile) = 0;                       // -> onShare

private:
    SocialListener* m_listener = nullptr;
};

// The installed plug-in, or null. Installing keeps the listener of the plug-in it replaces.
SocialPlugin* socialPlugin();
void setSocialPlugin(std::unique_ptr<SocialPlugin> plugin);

}  // namespace ferry
