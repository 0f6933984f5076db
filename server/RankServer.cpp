/*
 * Serves the ranking and the emulated graph service over HTTP, turning each GET request into
 * RankDatabase calls and the results into hand-built JSON. Constructing a RankServer registers the
 * routes; a port must then be bound before listen runs on the caller's thread or start runs it on
 * its own. Handlers check the parameters first, and once a check fails they return, leaving the
 * refusal as the answer. Graph routes other than the pictures also resolve the bearer token to a
 * player before anything else. Exceptions from the store end up in one handler, which picks the
 * status and the error shape by path.
 */
#include "server/RankServer.h"

#include <httplib.h>

#include <chrono>
#include <optional>
#include <vector>

#include "server/RankDatabase.h"
#include "server/RouteHelpers.h"

namespace brinmoor::server {
namespace {

// The digit check must come first: std::stoi throws on text that holds no number. "38" passes and
// "39" does not.
bool isStage(const std::string& text) { return isDigits(text, 2) && std::stoi(text) <= RankDatabase::kLevels; }
// The upper limit works out at 38 * 600 = 22800, so "22800" passes and "22801" does not.
bool isScore(const std::string& text) { return isDigits(text, 5) && std::stoi(text) <= RankDatabase::kMaxScore; }

// ["id1","id2"] with ids of the player-id shape, no spaces, at most kMaxFriends of them.
std::optional<std::vector<std::string>> parseFriends(const std::string& text) {
    // "[]" gives an empty list, which is a valid answer and differs from nullopt, the sign of
    // malformed text.
    std::vector<std::string> ids;
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    size_t at = 1;
    if (text.size() == 2) return ids;
    // Each turn starts on an opening quote and consumes one id. For ["a","b"] it starts at 1,
    // finds the closing quote at 3 and the comma at 4, and starts again at 5.
    while (at < text.size()) {
        if (text[at] != '"') return std::nullopt;
        size_t close = text.find('"', at + 1);
        if (close == std::string::npos) return std::nullopt;
        std::string id = text.substr(at + 1, close - at - 1);
        // Checking the count before the push lets exactly kMaxFriends ids in and refuses the text
        // at the next one.
        if (!RankDatabase::isPlayerId(id) || ids.size() >= size_t(RankDatabase::kMaxFriends)) return std::nullopt;
        ids.push_back(id);
        at = close + 1;
        // The closing quote lies before the final ']', so the position after it is still inside
        // the text. Only the last character ends the list; a comma there instead leads back to the
        // quote test, which refuses ["a",].
        if (at == text.size() - 1) return ids;
        if (text[at] != ',') return std::nullopt;
        ++at;
    }
    return std::nullopt;
}

// A comma-separated list of player ids, at most 50 (what one invitation dialog sends).
std::optional<std::vector<std::string>> parseIdList(const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    // The comparison includes text.size() so that the piece after a trailing comma is looked at
    // too: "a," yields "a" and then an empty id, which is refused. Empty text is refused the same
    // way.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string id = text.substr(start, comma - start);
        if (!RankDatabase::isPlayerId(id) || ids.size() >= 50) return std::nullopt;
        ids.push_back(id);
        // For the last id this is text.size() + 1, which ends the loop.
        start = comma + 1;
    }
    return ids;
}

bool isShortText(const std::string& text) { return !text.empty() && text.size() <= 200; }
bool isLimit(const std::string& text) { return isDigits(text, 4); }

// Score and stage go out as JSON strings, not numbers. No entries gives "[]".
std::string boardJson(const std::vector<RankEntry>& entries) {
    std::string json = "[";
    for (const RankEntry& e : entries) {
        // A size above 1 means an entry already follows the opening bracket.
        if (json.size() > 1) json += ",";
        json += "{\"idfb\":" + jsonString(e.id) + ",\"score\":" + jsonString(std::to_string(e.score)) +
                ",\"stage\":" + jsonString(std::to_string(e.stage)) + "}";
    }
    return json + "]";
}

// The status is sent twice, as the HTTP status and as "code" in the body.
void graphError(httplib::Response& res, int status, const std::string& message) {
    reply(res, status,
          "{\"error\":{\"message\":" + jsonString(message) + ",\"code\":" + std::to_string(status) + "}}");
}

// The parameter, once, passing `check`; a graph error otherwise.
template <class Check>
bool graphParam(const httplib::Request& req, httplib::Response& res, const char* name, Check check, std::string& out) {
    // A missing parameter and a repeated one are both refused here. On false the error answer is
    // already in res, so the handler only has to return.
    if (req.get_param_value_count(name) != 1) {
        graphError(res, 400, std::string("\"") + name + "\" must be given once");
        return false;
    }
    out = req.get_param_value(name);
    if (!check(out)) {
        graphError(res, 400, std::string("\"") + name + "\" is malformed");
        return false;
    }
    return true;
}

}  // namespace

// The handlers registered here capture this, so the object must stay in place for as long as it
// serves. No port is opened yet.
RankServer::RankServer(RankDatabase& db, Options options)
    : m_db(db), m_options(std::move(options)), m_http(std::make_unique<httplib::Server>()) {
    m_http->set_keep_alive_timeout(2);
    m_http->set_keep_alive_max_count(1000);
    m_http->set_tcp_nodelay(true);   // small answers, often on a kept-alive connection: no waiting for acks
    m_http->set_read_timeout(5, 0);
    m_http->set_write_timeout(5, 0);
    m_http->set_payload_max_length(1024);  // no request has a body
    while (!m_options.publicUrl.empty() && m_options.publicUrl.back() == '/') m_options.publicUrl.pop_back();
    // By now the trailing slashes are off publicUrl, so the picture addresses, which append
    // "/graph/...", do not get a double slash.
    rankRoutes();
    graphRoutes();
    m_http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib calls this for every error status, including those the handlers set themselves.
        // The test for an empty body keeps the messages they have already written.
        if (res.body.empty()) refuse(res, res.status, res.status == 404 ? "not found" : "bad request");
    });
    // The store logs a lost database once; each request it could not serve hears 503 and may be sent again.
    m_http->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        bool unavailable = false;
        try {
            std::rethrow_exception(ep);
        } catch (const RankStoreUnavailable&) {
            unavailable = true;
        } catch (...) {
        }
        const int status = unavailable ? 503 : 500;
        const char* why = unavailable ? "the ranking database is unavailable" : "internal error";
        // Headers a handler set before it threw belong to the answer that failed, so they are
        // dropped before the error is written.
        res.headers.clear();
        if (unavailable) res.set_header("Retry-After", "1");
        // Graph paths get the nested error object that graphError builds, the others the form of
        // refuse.
        if (req.path.rfind("/graph", 0) == 0) graphError(res, status, why);
        else refuse(res, status, why);
    });
    // Zero or less keeps httplib's own default pool. The count is captured by value because the
    // pool is made later, when listening begins; httplib owns and deletes it.
    if (m_options.threads > 0) {
        const size_t threads = size_t(m_options.threads);
        m_http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    }
}

// Stopping here joins the thread before the members go; destroying a std::thread that is still
// joinable would end the program.
RankServer::~RankServer() { stop(); }

int RankServer::bindToAnyPort(const std::string& host) {
    // The system picks the port, and m_port keeps it for building picture addresses. A negative
    // result means that binding failed.
    m_port = m_http->bind_to_any_port(host.c_str());
    return m_port;
}

bool RankServer::bind(const std::string& host, int port) {
    if (!m_http->bind_to_port(host.c_str(), port)) return false;
    m_port = port;
    return true;
}

// Blocks until stop is called, and needs a successful bind first.
void RankServer::listen() { m_http->listen_after_bind(); }

void RankServer::start() {
    m_thread = std::thread([this] { listen(); });
    // Waits for the new thread to begin serving, so that a caller can connect or stop straight
    // away. It gives up after 2000 sleeps of 1 ms, at least two seconds, and returns without
    // saying which happened.
    for (int i = 0; i < 2000 && !m_http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void RankServer::stop() {
    // This makes listen return, so it has to come before the join, which would otherwise wait for
    // ever. The joinable test lets stop run again from the destructor or without a start.
    m_http->stop();
    if (m_thread.joinable()) m_thread.join();
}

void RankServer::rankRoutes() {
    m_http->Get("/brinmoor/user.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string id, stage, score, friendsText;
        if (!param(req, res, "idfb", RankDatabase::isPlayerId, id) || !param(req, res, "stage", isStage, stage) ||
            !param(req, res, "score", isScore, score) ||
            !param(req, res, "friends", [](const std::string& t) { return parseFriends(t).has_value(); }, friendsText))
            return;
        // The friends and the score are stored together or not at all.
        if (!m_db.commitFriendsAndScore(id, *parseFriends(friendsText), std::stoi(stage), std::stoi(score))) {
            refuse(res, 500, "the friends could not be recorded");
            return;
        }
        reply(res, 200, "{\"ok\":true}");
    });

    m_http->Get("/brinmoor/savescore.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string id, score, stage;
        if (!param(req, res, "idfb", RankDatabase::isPlayerId, id) || !param(req, res, "score", isScore, score) ||
            !param(req, res, "stage", isStage, stage))
            return;
        if (!m_db.recordScore(id, std::stoi(stage), std::stoi(score))) {
            refuse(res, 500, "the score could not be recorded");
            return;
        }
        reply(res, 200, "{\"ok\":true}");
    });

    m_http->Get("/brinmoor/getfriendrank.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string id;
        if (!param(req, res, "idfb", RankDatabase::isPlayerId, id)) return;
        reply(res, 200, boardJson(m_db.friendsBoard(id)));
    });

    m_http->Get("/brinmoor/getallrank.php", [this](const httplib::Request&, httplib::Response& res) {
        // The number of rows comes from the server's options, not from the request.
        reply(res, 200, boardJson(m_db.globalBoard(m_options.boardSize)));
    });

    m_http->Get("/brinmoor/getmyrank.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string id, around;
        if (!param(req, res, "idfb", RankDatabase::isPlayerId, id) ||
            !param(req, res, "around", [](const std::string& t) { return isDigits(t, 2) && std::stoi(t) <= RankDatabase::kMaxAround; }, around))
            return;
        std::optional<RankStanding> standing = m_db.standing(id, std::stoi(around));
        if (!standing) {
            refuse(res, 404, "no score for this player");
            return;
        }
        // The rows are joined as above, self, below, at most 50 + 1 + 50 = 101 of them. "rank" is
        // the rank of the player asked for, not of the first row.
        std::vector<RankEntry> rows = standing->above;
        rows.push_back(standing->self);
        rows.insert(rows.end(), standing->below.begin(), standing->below.end());
        reply(res, 200, "{\"rank\":" + jsonString(std::to_string(standing->rank)) + ",\"board\":" + boardJson(rows) + "}");
    });
}

void RankServer::graphRoutes() {
    // The player the request's token names, or an error answer and nothing.
    auto caller = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<RankPlayer> {
        std::string header = req.get_header_value("Authorization");
        const std::string bearer = "Bearer ";
        std::optional<RankPlayer> player;
        // A missing or shorter header simply compares unequal, so it ends in the same 401 as an
        // unknown token. The match is exact, with a capital B and one space.
        if (header.compare(0, bearer.size(), bearer) == 0) player = m_db.playerForToken(header.substr(bearer.size()));
        if (!player) graphError(res, 401, "invalid access token");
        return player;
    };
    // The path built here must keep matching the picture route below.
    auto pictureUrl = [this](const httplib::Request& req, const std::string& id) {
        return baseUrlOf(req, m_options.publicUrl, m_port) + "/graph/pictures/" + id + ".png";
    };

    // httplib tries the routes in the order they were added, and "me" also fits the id pattern of
    // the last route. This one must therefore stay ahead of it.
    m_http->Get("/graph/me", [caller](const httplib::Request& req, httplib::Response& res) {
        std::optional<RankPlayer> me = caller(req, res);
        if (!me) return;
        reply(res, 200, "{\"id\":" + jsonString(me->id) + ",\"name\":" + jsonString(me->name) + "}");
    });

    m_http->Get("/graph/me/permissions", [caller](const httplib::Request& req, httplib::Response& res) {
        std::optional<RankPlayer> me = caller(req, res);
        if (!me) return;
        std::string json = "{\"data\":[";
        size_t start = 0;
        bool first = true;
        // Splits the stored comma-separated list: "user_friends,public_profile" gives two objects.
        // Empty pieces are skipped, which is why a flag, not the position, decides on the comma.
        while (start < me->permissions.size()) {
            size_t comma = me->permissions.find(',', start);
            if (comma == std::string::npos) comma = me->permissions.size();
            std::string name = me->permissions.substr(start, comma - start);
            start = comma + 1;
            if (name.empty()) continue;
            json += std::string(first ? "" : ",") + "{\"permission\":" + jsonString(name) + ",\"status\":\"granted\"}";
            first = false;
        }
        reply(res, 200, json + "]}");
    });

    m_http->Get("/graph/me/friends", [this, caller](const httplib::Request& req, httplib::Response& res) {
        std::optional<RankPlayer> me = caller(req, res);
        if (!me) return;
        std::string json = "{\"data\":[";
        for (const RankPlayer& f : m_db.friendsOf(me->id, true)) {
            // An entry ends in '}', so a '[' at the end means that none has been written yet.
            if (json.back() != '[') json += ",";
            json += "{\"id\":" + jsonString(f.id) + ",\"name\":" + jsonString(f.name) + "}";
        }
        reply(res, 200, json + "]}");
    });

    m_http->Get("/graph/me/invitable_friends", [this, caller](const httplib::Request& req, httplib::Response& res) {
        std::optional<RankPlayer> me = caller(req, res);
        if (!me) return;
        std::string fields, limit;
        if (!graphParam(req, res, "fields", [](const std::string& t) { return t == "id"; }, fields) ||
            !graphParam(req, res, "limit", isLimit, limit))
            return;
        std::vector<RankPlayer> friends = m_db.friendsOf(me->id, false);
        // The limit only shortens the list, after all the friends are read; a limit of 0 gives an
        // empty one.
        if (friends.size() > size_t(std::stoi(limit))) friends.resize(size_t(std::stoi(limit)));
        std::string json = "{\"data\":[";
        for (const RankPlayer& f : friends) {
            if (json.back() != '[') json += ",";
            json += "{\"id\":" + jsonString(f.id) + "}";
        }
        reply(res, 200, json + "]}");
    });

    m_http->Get("/graph/me/apprequests", [this, caller](const httplib::Request& req, httplib::Response& res) {
        std::optional<RankPlayer> me = caller(req, res);
        if (!me) return;
        std::string to, title, message;
        if (!graphParam(req, res, "to", [](const std::string& t) { return parseIdList(t).has_value(); }, to) ||
            !graphParam(req, res, "title", isShortText, title) ||
            !graphParam(req, res, "message", isShortText, message))
            return;
        // Only the player's friends can be invited; anyone else in the list is left out.
        std::vector<std::string> recipients;
        std::vector<RankPlayer> friends = m_db.friendsOf(me->id, false);
        // friendsOf returns one group per call, so both are fetched and joined to test the ids
        // against all the friends.
        std::vector<RankPlayer> playing = m_db.friendsOf(me->id, true);
        friends.insert(friends.end(), playing.begin(), playing.end());
        std::vector<std::string> asked = *parseIdList(to);
        // Going through the asked ids on the outside keeps the recipients in the order of the
        // request.
        for (const std::string& id : asked)
            for (const RankPlayer& f : friends)
                if (f.id == id) recipients.push_back(id);
        if (recipients.empty()) {
            graphError(res, 400, "nobody in the list can be invited");
            return;
        }
        // Only a negative result is a failure. Zero means that there was no new invitation, and
        // the request still succeeds.
        if (m_db.recordInvites(me->id, recipients) < 0) {
            graphError(res, 500, "the invitation could not be recorded");
            return;
        }
        // The request id is the sender's invitation count read after recording, so asking again
        // for the same friends can return the same number.
        std::string json = "{\"request\":" + jsonString(std::to_string(m_db.inviteCount(me->id))) + ",\"to\":[";
        for (size_t i = 0; i < recipients.size(); ++i) json += (i ? "," : "") + jsonString(recipients[i]);
        reply(res, 200, json + "]}");
    });

    m_http->Get(R"(/graph/pictures/([A-Za-z0-9_-]{1,64})\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        // The picture has to be asked for with true, since findPlayer leaves it out by default.
        // The route's pattern has already limited the id to the player-id shape.
        std::optional<RankPlayer> p = m_db.findPlayer(req.matches[1].str(), true);
        if (!p || p->picture.empty()) {
            graphError(res, 404, "no such picture");
            return;
        }
        // Set only once a picture is found, so the 404 above does not carry the one-day cache
        // time.
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(p->picture, p->pictureType.c_str());
    });

    m_http->Get(R"(/graph/([A-Za-z0-9_-]{1,64}))", [this, caller, pictureUrl](const httplib::Request& req, httplib::Response& res) {
        // The token only has to name some player; the id in the path may be another's.
        if (!caller(req, res)) return;
        std::string fields;
        if (!graphParam(req, res, "fields",
                        [](const std::string& t) { return t == "picture" || t == "picture,name"; }, fields))
            return;
        // The picture itself is not loaded, as the answer holds only its address.
        std::optional<RankPlayer> p = m_db.findPlayer(req.matches[1].str());
        if (!p) {
            graphError(res, 404, "no such user");
            return;
        }
        std::string json = "{\"id\":" + jsonString(p->id);
        if (fields == "picture,name") json += ",\"name\":" + jsonString(p->name);
        // A player without a picture gets the service's silhouette address, which answers 404 like a broken one.
        json += ",\"picture\":{\"data\":{\"url\":" + jsonString(pictureUrl(req, p->id)) + "}}}";
        reply(res, 200, json);
    });
}

}  // namespace brinmoor::server
