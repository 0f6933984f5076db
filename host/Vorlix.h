// Vorlix: the client of the maker's app service. At start-up it reports the game's package and version, and the
// answer may say that this copy is banned or out of date, with a link the host's notices send the player to. It
// also holds the game's own package name, so the get-coins dialog can leave the game out of the promoted apps,
// and the address of the service, which the promoted-app requests share.
//
// The address is the setting "app_service_url" ("http://host:port", no path). Empty, the default, keeps every
// request of the service unsent, as does a device that is offline. The answer is outside input: it is read only
// when it is a JSON object, each member only when it has the expected type, and a bad answer costs one log line.
// A process-wide singleton, created on first use.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace ferry {
struct HttpResponse;
}

class Vorlix : public ferry::Ref {
public:
    static constexpr const char* kServerKey = "app_service_url";
    static constexpr const char* kPackageKey = "app_package";                  // overrides the built-in package
    static constexpr const char* kDefaultPackage = "org.brinmoor.puzzles";
    static constexpr const char* kDefaultLink = "https://brinmoor.example/store/fennick";  // the sister product
    static constexpr const char* kRequestTag = "requestInfoMyApp";
    static constexpr size_t kMaxLinkBytes = 2048;

    static Vorlix* getInstance();
    // Forgets the instance, so the next getInstance() starts from the values at creation again (tests).
    static void resetForTests();

    ~Vorlix() override = default;
    virtual int getTypeOs() const { return m_typeOs; }                        // sent as "typeos"
    virtual void setTypeOs(int typeOs) { m_typeOs = typeOs; }
    virtual std::string getLinkUpdateOrBanApp() const { return m_link; }      // handed to the host's notices
    virtual void setLinkUpdateOrBanApp(const std::string& link) { m_link = link; }
    virtual float getVersionCode() const { return m_versionCode; }
    virtual void setVersionCode(float versionCode) { m_versionCode = versionCode; }
    virtual std::string getPackage() const { return m_package; }              // the game's own store package
    virtual void setPackage(const std::string& package) { m_package = package; }
    virtual int getTypeAdmob() const { return m_typeAdmob; }                  // sent as "typeadmob"
    virtual void setTypeAdmob(int typeAdmob) { m_typeAdmob = typeAdmob; }

    // The package start-up passes to setPackage: the setting when it holds one, else the built-in name.
    static std::string configuredPackage();
    // The full address of `pathAndQuery` ("/Vorlix/...") on the service; "" when no usable address is set.
    static std::string serviceUrl(const std::string& pathAndQuery);

    // The start-up request: sent once the host knows it is online (at once when it already knows), never
    // when offline; a request not sent says why in one log line.
    void onPostRequestInfoMyApp();
    void onGetRequestInfoMyApp(const ferry::HttpResponse& response);  // its answer (also for fuzzing)
    void processBanApp(bool banned);                          // the ban notice when `banned`
    void processUpdateApp(bool update);                       // the update notice when `update`
    static bool checkIsJson(const std::string& text);         // not empty and starts with "{"

private:
    Vorlix() = default;
    void sendRequestInfoMyApp();

    int m_typeOs = 1;
    float m_versionCode = 1.0f;
    std::string m_package;
    int m_typeAdmob = 1;
    std::string m_link = kDefaultLink;
};
