// RankServer: the reference ranking server over HTTP, from a RankDatabase. The game's four requests:
//   GET /brinmoor/user.php?idfb=ID&stage=N&score=N&friends=["id1","id2"]   -> {"ok": true}
//   GET /brinmoor/savescore.php?idfb=ID&score=N&stage=N                   -> {"ok": true}
//   GET /brinmoor/getfriendrank.php?idfb=ID   -> [{"idfb": "...", "score": "N", "stage": "N"}, ...]
//   GET /brinmoor/getallrank.php              -> the same shape, the 100 highest scores
//   GET /brinmoor/getmyrank.php?idfb=ID&around=N  -> {"rank": "R", "board": [the N above, the player, the N below]}
//                                                (not asked by the game; for tools and the load program)
// Stages above 38, scores above what 38 levels can give and anything that is not a plain decimal are refused.
//
// It also emulates the graph service the desktop social plug-in speaks to, under /graph. Every graph request but
// the pictures carries "Authorization: Bearer <token>", which names the player:
//   GET /graph/me                          -> {"id": "...", "name": "..."}
//   GET /graph/me/permissions              -> {"data": [{"permission": "...", "status": "granted"}, ...]}
//   GET /graph/me/friends                  -> {"data": [{"id": "...", "name": "..."}, ...]}  (friends who play)
//   GET /graph/me/invitable_friends?fields=id&limit=N  -> {"data": [{"id": "..."}, ...]}  (friends who do not)
//   GET /graph/me/apprequests?to=id1,id2&title=T&message=M  -> {"request": "N", "to": [...]}
//   GET /graph/<id>?fields=picture|picture,name  -> {"id": "...", "picture": {"data": {"url": "..."}}[, "name"]}
//   GET /graph/pictures/<id>.png           -> the picture
// A graph error is {"error": {"message": "...", "code": N}} with status 400, 401 or 404; a ranking error is
// {"ok": false, "error": "..."} with 400. While the database cannot be reached every request is answered 503
// ("Retry-After: 1"), in the shape of its kind.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace brinmoor::server {

class RankDatabase;

class RankServer {
public:
    struct Options {
        std::string publicUrl;   // "http://host:port" the pictures are reached at; "" = from the request
        int boardSize = 100;     // players on the global board
        int threads = 0;         // request threads; 0 = the HTTP library's default
    };

    RankServer(RankDatabase& db, Options options);
    ~RankServer();

    int bindToAnyPort(const std::string& host);
    bool bind(const std::string& host, int port);
    void listen();
    void start();
    void stop();
    int port() const { return m_port; }

private:
    void rankRoutes();
    void graphRoutes();

    RankDatabase& m_db;
    Options m_options;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    int m_port = -1;
};

}  // namespace brinmoor::server
