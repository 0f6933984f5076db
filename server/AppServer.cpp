/*
 * Answers the game's HTTP requests from an AppDatabase: a game's own status, the list of promoted
 * apps, install reports and icons. The constructor registers the routes; a caller then binds a
 * port and either calls listen() on its own thread or start() for a background one. Each route
 * checks its parameters before touching the database and replies in JSON, except for icon bytes.
 */
#include "server/AppServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "server/AppDatabase.h"
#include "server/RouteHelpers.h"

namespace brinmoor::server {
namespace {

// The returned check keeps only the pointer, so value must outlive it; the string literals used
// below do.
auto exactly(const char* value) {
    return [value](const std::string& text) { return text == value; };
}
auto smallNumber = [](const std::string& text) { return isDigits(text, 3); };

}  // namespace

// The database is held by reference and must outlive the server. m_options has to be declared
// before m_http in the class, because the HttpFront is built from m_options.limits.
AppServer::AppServer(AppDatabase& db, Options options)
    : m_db(db), m_options(std::move(options)), m_http(std::make_unique<HttpFront>(m_options.limits)) {
    m_http->set_payload_max_length(1024);  // the service takes no bodies
    while (!m_options.publicUrl.empty() && m_options.publicUrl.back() == '/') m_options.publicUrl.pop_back();
    routes();
}

AppServer::~AppServer() { stop(); }

// The chosen port is kept because the icon links in the app list are built with it.
int AppServer::bindToAnyPort(const std::string& host) {
    m_port = m_http->bindToAny(host);
    return m_port;
}

bool AppServer::bind(const std::string& host, int port) {
    if (!m_http->bindTo(host, port)) return false;
    m_port = port;
    return true;
}

void AppServer::listen() { m_http->serve(); }

// Needs a bound port, and a stop() before any second start(): assigning over a joinable thread
// ends the process. The wait gives up after 2000 sleeps of a millisecond.
void AppServer::start() {
    m_thread = std::thread([this] { listen(); });
    // stop() does nothing until the loop runs, so do not hand back a server that could not be stopped yet.
    for (int i = 0; i < 2000 && !m_http->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Also run by the destructor; after an earlier stop, or when listen() was called directly, there
// is no thread to join.
void AppServer::stop() {
    m_http->stop();
    if (m_thread.joinable()) m_thread.join();
}

void AppServer::routes() {
    m_http->Get("/Vorlix/processRequest.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string cmd, typeOs, version, package, typeAdmob;
        // The chain ends at the first refused parameter, and the handler then adds nothing to the
        // response.
        if (!param(req, res, "cmd", exactly("0"), cmd) || !param(req, res, "typeos", smallNumber, typeOs) ||
            !param(req, res, "version", isVersion, version) ||
            !param(req, res, "package", AppDatabase::isPackageName, package) ||
            !param(req, res, "typeadmob", smallNumber, typeAdmob))
            return;
        std::optional<GameInfo> info = m_db.findGameInfo(package);
        if (!info) {
            // An unknown game still gets status 200, with values that neither ban it nor ask for
            // an update.
            reply(res, 200, "{\"idApp\":0,\"isBan\":false,\"isUpdate\":false}");
            return;
        }
        // Strictly lower: with 1.5 stored, 1.4 is told to update and 1.5 is not.
        bool update = std::stod(version) < info->latestVersion;
        std::string json = "{\"idApp\":" + std::to_string(info->id) + ",\"isBan\":" + (info->banned ? "true" : "false") +
                           ",\"isUpdate\":" + (update ? "true" : "false");
        if (!info->link.empty()) json += ",\"linkApk\":" + jsonString(info->link);
        reply(res, 200, json + "}");
    });

    m_http->Get("/Vorlix/admin/installListIcon.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string cmd, typeOs, location;
        if (!param(req, res, "cmd", exactly("3"), cmd) || !param(req, res, "typeos", smallNumber, typeOs) ||
            !param(req, res, "location", smallNumber, location))
            return;
        std::string base = baseUrlOf(req, m_options.publicUrl, m_port);
        std::string json = "[";
        for (const PromotedApp& app : m_db.listApps(std::stoi(typeOs))) {
            // The text starts as "[", length 1, so the comma is skipped before the first app only.
            if (json.size() > 1) json += ",";
            json += "{\"id\":" + jsonString(app.id) + ",\"name\":" + jsonString(app.name) +
                    ",\"coin\":" + jsonString(std::to_string(app.coins)) + ",\"package\":" + jsonString(app.package) +
                    ",\"linkApk\":" + jsonString(app.linkApk);
            // The list is read without icon bytes, so iconType decides whether to link one. The
            // link ends in .png for JPEG icons too; the icon route sends the real type.
            if (!app.iconType.empty()) json += ",\"icon\":" + jsonString(base + "/Vorlix/icons/" + app.id + ".png");
            json += "}";
        }
        reply(res, 200, json + "]");
    });

    m_http->Get("/Vorlix/admin/install.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string typeOs, id, cmd;
        if (!param(req, res, "typeos", smallNumber, typeOs) || !param(req, res, "package", AppDatabase::isAppId, id) ||
            !param(req, res, "cmd", exactly("0"), cmd))
            return;
        // The "package" parameter carries an app id here. The installs table does not check that
        // the app exists, so it is checked first, without loading the icon.
        if (!m_db.findApp(id, false)) {
            refuse(res, 404, "no such app");
            return;
        }
        // The sender's network address is the client key, so repeats from one address for the same
        // app and platform count once.
        int recorded = m_db.recordInstall(id, std::stoi(typeOs), req.remote_addr);
        if (recorded < 0) {
            refuse(res, 500, "the install could not be recorded");
            return;
        }
        reply(res, 200, std::string("{\"ok\":true,\"recorded\":") + (recorded ? "true" : "false") + "}");
    });

    m_http->Get(R"(/Vorlix/icons/([A-Za-z0-9_-]{1,64})\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        std::optional<PromotedApp> app = m_db.findApp(req.matches[1].str(), true);
        if (!app || app->icon.empty()) {
            refuse(res, 404, "no such icon");
            return;
        }
        // 86400 seconds is one day, during which a client may go on showing an icon that has since
        // been replaced.
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(app->icon, app->iconType.c_str());
    });

    // Replies that already have a body, such as "no such icon", pass unchanged; this fills in
    // errors raised without one, such as an unknown path.
    m_http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) refuse(res, res.status, res.status == 404 ? "not found" : "bad request");
    });
}

}  // namespace brinmoor::server
