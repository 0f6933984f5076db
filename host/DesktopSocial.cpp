/*
 * Answers the game's social requests through a graph service over HTTP, reading the service
 * address and token from settings at each request. Network requests go through get, which checks
 * them, builds the URL and passes the answer to a callback. The callbacks parse the JSON, keep
 * grants and friends, and tell the listener, in some cases through later on the next frame. Shares
 * skip the network and use two functions from the config. Deferred work holds a weak reference to
 * m_self and does nothing once that has expired.
 */
#include "host/DesktopSocial.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Json.h"
#include "engine/platform/UserDefault.h"

namespace {

constexpr size_t kMaxGraphBody = 1u << 20;   // no graph answer the game reads is anywhere near this

std::string serviceUrl() {
    std::string url = ferry::UserDefault::getInstance()->getStringForKey(DesktopSocial::kGraphUrlKey, "");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string token() { return ferry::UserDefault::getInstance()->getStringForKey(DesktopSocial::kGraphTokenKey, ""); }

// A path of the service: segments of letters, digits, '_', '-' and '.', none of them "." or "..".
bool isSafePath(const std::string& path) {
    if (path.empty() || path.size() > 256) return false;
    size_t start = 0;
    // The <= makes a trailing slash count: in "me/" the second segment starts at 3, the size of
    // the path, so it is empty and refused. "me/friends" passes with two segments.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
            if (!ok) return false;
        }
        start = slash + 1;
    }
    return true;
}

// The "data" array of a graph answer, or null.
const rapidjson::Value* dataArray(const rapidjson::Document& doc) {
    if (!doc.IsObject()) return nullptr;
    auto it = doc.FindMember("data");
    if (it == doc.MemberEnd() || !it->value.IsArray()) return nullptr;
    return &it->value;
}

std::string stringMember(const rapidjson::Value& v, const char* name) {
    if (!v.IsObject()) return "";
    auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                       : "";
}

}  // namespace

bool DesktopSocial::readPermissions(const std::string& body, std::vector<std::string>& granted) {
    rapidjson::Document doc;
    const rapidjson::Value* data = nullptr;
    // The size test comes first so that an oversized body is not parsed. granted is cleared only
    // once the data array is found, so on false it keeps the earlier list.
    if (body.size() <= kMaxGraphBody && ferry::parseJson(body, doc)) data = dataArray(doc);
    if (!data) return false;
    granted.clear();
    for (const auto& entry : data->GetArray()) {
        std::string name = stringMember(entry, "permission");
        if (!name.empty() && name.size() <= 64 && stringMember(entry, "status") == "granted" && granted.size() < 64)
            granted.push_back(name);
    }
    return true;
}

bool DesktopSocial::readFriends(const std::string& body, std::vector<ferry::SocialUser>& friends) {
    rapidjson::Document doc;
    const rapidjson::Value* data = nullptr;
    if (body.size() <= kMaxGraphBody && ferry::parseJson(body, doc)) data = dataArray(doc);
    if (!data) return false;
    friends.clear();
    for (const auto& entry : data->GetArray()) {
        ferry::SocialUser user{stringMember(entry, "id"), stringMember(entry, "name")};
        // An id that is missing or not a string reads as empty and drops the entry, while a
        // missing name is kept as empty. Entries beyond kMaxFriends are ignored and the result is
        // still true.
        if (user.id.empty() || friends.size() >= kMaxFriends) continue;
        friends.push_back(std::move(user));
    }
    return true;
}

DesktopSocial::DesktopSocial(Config config) : m_config(std::move(config)) {}

bool DesktopSocial::isConfigured() {
    std::string url = serviceUrl();
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void DesktopSocial::later(std::function<void(ferry::SocialListener&)> report) {
    // The listener is looked up when the frame comes, not now: one set in between gets the report,
    // and a cleared one gets none.
    ferry::Director::getInstance()->runNextFrame([self = std::weak_ptr<DesktopSocial*>(m_self), report = std::move(report)] {
        if (auto alive = self.lock())
            if (ferry::SocialListener* listener = (*alive)->getListener()) report(*listener);
    });
}

void DesktopSocial::get(const std::string& path, const Params& params, const std::string& tag,
                        std::function<void(const ferry::HttpResponse&)> done) {
    if (!isConfigured() || token().empty() || !isSafePath(path)) {
        ferry::log("social: no request for \"%s\": %s", path.substr(0, 80).c_str(),
                   !isConfigured() ? "no graph service is set" : token().empty() ? "no access token is set"
                                                                                : "not a path of the service");
        // A refused request still calls done, with a default response on the next frame, so
        // callers handle it on their usual path and never before get has returned.
        ferry::Director::getInstance()->runNextFrame([self = std::weak_ptr<DesktopSocial*>(m_self), done = std::move(done)] {
            if (self.lock()) done(ferry::HttpResponse());
        });
        return;
    }
    std::string url = serviceUrl() + "/" + path;
    // The first pair follows "?" and later ones "&": a=1 and b=2 give "?a=1&b=2". Encoding keeps
    // an "&" inside a value from starting a new pair.
    char separator = '?';
    for (const auto& [key, value] : params) {
        url += separator + ferry::percentEncode(key) + "=" + ferry::percentEncode(value);
        separator = '&';
    }
    ferry::HttpRequest request;
    request.url = url;
    request.tag = tag;
    request.headers.push_back("Authorization: Bearer " + token());
    // The plug-in may be replaced while a request is out (tests do): the answer then goes nowhere.
    request.callback = [self = std::weak_ptr<DesktopSocial*>(m_self), done = std::move(done)](const ferry::HttpResponse& r) {
        if (self.lock()) done(r);
    };
    ferry::HttpClient::getInstance()->send(std::move(request));
}

// The requested permissions are not sent, here or in requestReadPermissions. Success means that
// the token's grants were read, not that the ones asked for are among them.
void DesktopSocial::login(const std::vector<std::string>&) { askPermissions(Ask::Login); }

void DesktopSocial::requestReadPermissions(const std::vector<std::string>&) { askPermissions(Ask::Permission); }

// The token's grants stand for the answer of a login or permission dialog.
void DesktopSocial::askPermissions(Ask ask) {
    get("me/permissions", {}, "social-permissions", [this, ask](const ferry::HttpResponse& response) {
        // A failed request or unusable answer leaves m_granted and m_loggedIn as they were.
        bool ok = response.succeeded && readPermissions(response.body, m_granted);
        if (ok) {
            m_loggedIn = true;
        } else if (response.status != 0 || !response.error.empty()) {
            ferry::log("social: the login was not accepted (status %ld)", response.status);
        }
        std::string message = ok ? "" : "login failed";
        if (ask == Ask::Login) later([ok, message](ferry::SocialListener& l) { l.onLogin(ok, message); });
        else later([ok, message](ferry::SocialListener& l) { l.onPermission(ok, message); });
    });
}

void DesktopSocial::fetchFriends() {
    get("me/friends", {}, "social-friends", [this](const ferry::HttpResponse& response) {
        // An answer with an empty friends array counts as success. m_friends is filled before the
        // listener hears of it.
        if (!response.succeeded || !readFriends(response.body, m_friends)) {
            ferry::log("social: the friends answer was not usable (status %ld)", response.status);
            later([](ferry::SocialListener& l) { l.onFetchFriends(false, "friends unavailable"); });
            return;
        }
        later([](ferry::SocialListener& l) { l.onFetchFriends(true, ""); });
    });
}

void DesktopSocial::requestGraph(const std::string& path, const Params& params, const std::string& tag) {
    get(path, params, tag, [this, tag](const ferry::HttpResponse& response) {
        // Error answers are passed on too: they say "error", which the listener looks for.
        std::string text = response.status != 0 && response.body.size() <= kMaxGraphBody ? response.body : "";
        // The listener is called directly, without later. It must accept an empty text, which
        // stands for no answer or a body above 1 MiB.
        if (ferry::SocialListener* listener = getListener()) listener->onRequestGraph(tag, text);
    });
}

void DesktopSocial::inviteFriends(const std::vector<std::string>& ids, const std::string& title,
                                  const std::string& message) {
    if (ids.empty()) {
        later([](ferry::SocialListener& l) { l.onInviteFriends(false, "nobody to invite"); });
        return;
    }
    std::string to;
    // The ids travel as one parameter: "12" and "34" give "12,34".
    for (const std::string& id : ids) to += (to.empty() ? "" : ",") + id;
    get("me/apprequests", {{"to", to}, {"title", title}, {"message", message}}, "social-invite",
        [this](const ferry::HttpResponse& response) {
            rapidjson::Document doc;
            // An HTTP success is not enough: the answer must also be an object with a non-empty
            // string "request". The tests run left to right, so members are read only after
            // parsing has succeeded.
            bool ok = response.succeeded && ferry::parseJson(response.body, doc) && doc.IsObject() &&
                      !stringMember(doc, "request").empty();
            if (!ok) ferry::log("social: the invitation was not sent (status %ld)", response.status);
            if (ferry::SocialListener* listener = getListener())
                listener->onInviteFriends(ok, ok ? "" : "invitation failed");
        });
}

void DesktopSocial::shareLink(const std::string& link, const std::string& pictureLink) {
    (void)pictureLink;   // a saved link has no preview
    // An unset function counts as failure. The saving happens within this call and only the report
    // waits for the next frame; sharePhoto does the same.
    bool ok = m_config.keepLink && m_config.keepLink(link);
    later([ok](ferry::SocialListener& l) { l.onShare(ok, ok ? "" : "share failed"); });
}

void DesktopSocial::sharePhoto(const std::string& pictureFile) {
    bool ok = m_config.keepPicture && m_config.keepPicture(pictureFile);
    later([ok](ferry::SocialListener& l) { l.onShare(ok, ok ? "" : "share failed"); });
}
