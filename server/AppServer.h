// AppServer: the reference app service over HTTP, answering the game's three requests from an AppDatabase:
//   GET /Vorlix/processRequest.php?cmd=0&typeos=N&version=X.Y&package=P&typeadmob=N
//       -> {"idApp": N, "isBan": bool, "isUpdate": bool[, "linkApk": "..."]}
//   GET /Vorlix/admin/installListIcon.php?cmd=3&typeos=N&location=N
//       -> [{"id": "...", "name": "...", "coin": "5", "package": "...", "icon": "<url>", "linkApk": "..."}, ...]
//   GET /Vorlix/admin/install.php?typeos=N&package=<app id>&cmd=0
//       -> {"ok": true, "recorded": bool}   (a repeat of the same report from the same client records nothing)
// and the icons the list points at, GET /Vorlix/icons/<id>.png.
//
// Every parameter is checked against the shape it must have before anything else happens; a request that fails
// gets 400 with {"ok": false, "error": "..."}. Icon addresses in the list start with the public address given in
// the options, or else with the address the request came in on. Connections are handled by HttpFront, whose
// limits keep slow and greedy clients from stopping the service.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "server/HttpFront.h"

namespace brinmoor::server {

class AppDatabase;

class AppServer {
public:
    struct Options {
        std::string publicUrl;   // "http://host:port" the icons are reached at; "" = from the request
        HttpFront::Limits limits;
    };

    AppServer(AppDatabase& db, Options options);
    ~AppServer();                                    // stops the server if it runs

    int bindToAnyPort(const std::string& host);      // the port chosen, or -1
    bool bind(const std::string& host, int port);
    void listen();                                   // serves until stop(); blocks
    void start();                                    // listen() on a thread of its own (tests), once bound
    void stop();
    int port() const { return m_port; }

private:
    void routes();

    AppDatabase& m_db;
    Options m_options;
    std::unique_ptr<HttpFront> m_http;
    std::thread m_thread;
    int m_port = -1;
};

}  // namespace brinmoor::server
