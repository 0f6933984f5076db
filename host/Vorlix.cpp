/*
 * Asks the app service about this copy of the game and turns the answer into notices.
 * onPostRequestInfoMyApp hands the request to ZoEngine::whenOnline; once the device is known to be
 * online, sendRequestInfoMyApp builds the query from the fields and sends it. The answer comes
 * back to onGetRequestInfoMyApp, which updates m_link and then runs the ban and update steps. The
 * setters must therefore be called before the request goes out to affect it.
 */
#include "host/Vorlix.h"

#include "engine/platform/Json.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "host/ZoEngine.h"

namespace {

Vorlix* g_instance = nullptr;

// A service address is a scheme and an authority and nothing else: the game appends the paths itself, so a
// setting carrying a path, a query or odd bytes is a mistake worth refusing rather than guessing at.
bool isServiceAddress(const std::string& address) {
    if (address.size() > 512) return false;
    size_t start;
    if (address.rfind("http://", 0) == 0) start = 7;
    else if (address.rfind("https://", 0) == 0) start = 8;
    else return false;
    if (start == address.size()) return false;
    for (size_t i = start; i < address.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        // The set has no '/', '?', '#' or '@', so after the scheme "host:8080" passes while
        // "host:8080/api" and "user@host" do not. Brackets admit IPv6 literals such as
        // "[::1]:8080".
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == ':' || c == '[' || c == ']' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

Vorlix* Vorlix::getInstance() {
    if (!g_instance) g_instance = new Vorlix();
    return g_instance;
}

void Vorlix::resetForTests() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

std::string Vorlix::configuredPackage() {
    std::string package = ferry::UserDefault::getInstance()->getStringForKey(kPackageKey);
    return package.empty() ? kDefaultPackage : package;
}

std::string Vorlix::serviceUrl(const std::string& pathAndQuery) {
    // Trailing slashes are dropped before the check, which refuses '/', so a setting ending in
    // "host:8080/" still works and the slash that starts pathAndQuery is not doubled.
    std::string address = ferry::UserDefault::getInstance()->getStringForKey(kServerKey);
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (address.empty()) {
        ferry::logOnce("vorlix-no-address", "Vorlix: no app service address (setting %s); its requests stay unsent",
                       kServerKey);
        return "";
    }
    if (!isServiceAddress(address)) {
        // The address is part of the log key, so a changed but still bad setting gets a line of
        // its own.
        ferry::logOnce("vorlix-bad-address:" + address,
                       "Vorlix: the app service address \"%s\" is not http(s)://host[:port]; its requests stay "
                       "unsent", ferry::escapeForLog(address).c_str());
        return "";
    }
    return address + pathAndQuery;
}

// Looks at the first byte alone, as a cheap filter before the parser: a space before the brace is
// refused, while "{oops" passes here and fails in parseJson.
bool Vorlix::checkIsJson(const std::string& text) { return !text.empty() && text[0] == '{'; }

void Vorlix::onPostRequestInfoMyApp() {
    // The singleton lives for the whole run; the request may wait for the network state to be known.
    ZoEngine::whenOnline(kRequestTag, [] { getInstance()->sendRequestInfoMyApp(); });
}

void Vorlix::sendRequestInfoMyApp() {
    // The version goes out with a dot whatever the process locale says.
    char version[32];
    // One decimal is kept: 1.0f becomes "1.0", and where the locale prints 1.5f as "1,5" the loop
    // below makes it "1.5".
    std::snprintf(version, sizeof version, "%1.1f", double(m_versionCode));
    for (char* c = version; *c; ++c)
        if (*c == ',') *c = '.';
    // Percent-encoding keeps a '&' or '=' in the package setting from adding parameters of its
    // own.
    std::string query = ferry::format("/Vorlix/processRequest.php?cmd=0&typeos=%d&version=%s&package=%s&typeadmob=%d",
                                      m_typeOs, version, ferry::percentEncode(m_package).c_str(), m_typeAdmob);
    std::string url = serviceUrl(query);
    if (url.empty()) return;
    ferry::log("onGetRequestInfoMyApp : %s", url.c_str());
    ferry::HttpRequest request;
    request.url = url;
    request.tag = kRequestTag;
    // The singleton lives for the whole run, so the answer may safely find it again.
    request.callback = [](const ferry::HttpResponse& response) { getInstance()->onGetRequestInfoMyApp(response); };
    ferry::HttpClient::getInstance()->send(std::move(request));
}

void Vorlix::onGetRequestInfoMyApp(const ferry::HttpResponse& response) {
    if (!response.succeeded) return;  // the HTTP client has said why
    if (!checkIsJson(response.body)) {
        ferry::log("Vorlix: ignored an app information answer that is %s",
                   response.body.empty() ? "empty" : ("not JSON: \"" + ferry::escapeForLog(response.body, 60) + "\"").c_str());
        return;
    }
    rapidjson::Document doc;
    std::string why;
    if (!ferry::parseJson(response.body, doc, &why) || !doc.IsObject()) {
        ferry::log("Vorlix: ignored an app information answer that is not a JSON object (%s)",
                   why.empty() ? "not an object" : ferry::escapeForLog(why).c_str());
        return;
    }
    const rapidjson::Value& answer = doc;
    auto member = [&answer](const char* name) -> const rapidjson::Value* {
        auto it = answer.FindMember(name);
        return it == answer.MemberEnd() ? nullptr : &it->value;
    };
    // The link is stored before the ban and update steps, because both hand m_link to the host. If
    // it is absent, of another type or over 2048 bytes, the old link stays in place; one of
    // exactly 2048 bytes is taken.
    const rapidjson::Value* link = member("linkApk");
    if (link && link->IsString()) {
        if (link->GetStringLength() <= kMaxLinkBytes)
            m_link.assign(link->GetString(), link->GetStringLength());
        else
            ferry::log("Vorlix: ignored a linkApk of %u bytes; the notices keep the link held before",
                       unsigned(link->GetStringLength()));
    }
    // Only a JSON true counts: 1, "true" or a missing member reads as false, so a malformed flag
    // raises no notice.
    auto isTrue = [&member](const char* name) {
        const rapidjson::Value* flag = member(name);
        return flag && flag->IsTrue();
    };
    // The flags are independent: with both true the ban notice is requested first, then the update
    // notice.
    processBanApp(isTrue("isBan"));
    processUpdateApp(isTrue("isUpdate"));
}

void Vorlix::processBanApp(bool banned) {
    if (!banned) return;
    ferry::log("Receiver Infor App From Server : This App Has Baned !");
    ZoEngine::processWhenAccBaned(m_link);
}

void Vorlix::processUpdateApp(bool update) {
    if (!update) return;
    ferry::log("Receiver Infor App From Server : This App Has New Version Code !");
    ZoEngine::processWhenAppUpdate(m_link);
}
