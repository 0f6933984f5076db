/*
 * Reports the player's progress to the ranking server and brings the boards back, one HTTP request
 * at a time. Each request leaves through send(), and its successful answer reaches an onRequest
 * handler that starts the next step, so the order lives in the handlers rather than in a caller.
 * Entries have to pass readEntry() before they reach Common's lists. Common's m_myRankInfo must be
 * filled in first, because the commits and the friends board request take the player's id from it.
 */
#include "social/ZORequestRank.h"

#include "services/Common.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Json.h"
#include "engine/platform/UserDefault.h"
#include "framework/GameScr.h"
#include "social/ZOSDKFacebook.h"

namespace {

ZORequestRank* g_instance = nullptr;

ferry::UserDefault* store() { return ferry::UserDefault::getInstance(); }

// A JSON number is refused, since the boards give numbers as texts. The returned pointer is `out`
// itself, which lets readEntry() join the calls with &&.
const std::string* stringMember(const rapidjson::Value& v, const char* name, std::string& out) {
    auto it = v.FindMember(name);
    if (it == v.MemberEnd() || !it->value.IsString()) return nullptr;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return &out;
}

// One board element: an object with a file-safe "idfb" and decimal "score" and "stage".
bool readEntry(const rapidjson::Value& element, std::string& id, int& stage, int& score) {
    // The checks stop at the first failure, so `id` may already be filled when the result is
    // false; callers pass fresh variables and drop them then.
    if (!element.IsObject()) return false;
    std::string stageText, scoreText;
    return stringMember(element, "idfb", id) && stringMember(element, "stage", stageText) &&
           stringMember(element, "score", scoreText) && ZORankInfo::isFileId(id) &&
           ZORequestRank::parseDecimal(stageText, stage) && ZORequestRank::parseDecimal(scoreText, score);
}

// The array of a board answer, or null (with one log line) when the body is something else.
const rapidjson::Value* boardOf(const ferry::HttpResponse& response, rapidjson::Document& doc, const char* what) {
    std::string why;
    if (!ferry::parseJson(response.body, doc, &why)) {
        ferry::log("ZORequestRank: the %s answer is not JSON (%s)", what, why.c_str());
        return nullptr;
    }
    if (!doc.IsArray()) {
        ferry::log("ZORequestRank: the %s answer is not a list", what);
        return nullptr;
    }
    // The result points into `doc`, so the caller's document must outlive every use of it.
    return &doc;
}

}  // namespace

ZORequestRank* ZORequestRank::getInstance() {
    if (!g_instance) g_instance = new ZORequestRank();
    return g_instance;
}

void ZORequestRank::resetForTests() {
    delete g_instance;
    g_instance = nullptr;
}

bool ZORequestRank::parseDecimal(const std::string& text, int& out) {
    // Nine digits reach 999999999 at most, below the int limit of 2147483647, so the loop cannot
    // overflow. "1200" grows as 1, 12, 120, 1200 and "007" gives 7; a sign or a space fails and
    // leaves `out` untouched.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

bool ZORequestRank::send(const std::string& pathAndQuery, const std::string& tag,
                         void (ZORequestRank::*handler)(const ferry::HttpResponse&)) {
    // The paths begin with a slash, so trailing ones are cut from the setting: "host//" and
    // "/a.php" join as "host/a.php". A setting made of slashes alone counts as unset.
    std::string server = store()->getStringForKey(kServerKey, "");
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.empty()) {
        ferry::logOnce("rank-no-server", "ZORequestRank: no ranking server is set (%s); nothing sent", kServerKey);
        return false;
    }
    ferry::HttpRequest request;
    request.url = server + pathAndQuery;
    request.tag = tag;
    // The singleton is looked up when the answer comes, not captured: tests replace it between runs.
    request.callback = [handler](const ferry::HttpResponse& response) {
        if (!response.succeeded) return;   // the chain stops; the wait indicator gives input back
        (ZORequestRank::getInstance()->*handler)(response);
    };
    ferry::HttpClient::getInstance()->send(std::move(request));
    return true;
}

void ZORequestRank::commitUserFriends(const std::string& friendsText) {
    // The friends text holds brackets, quotes and commas, so it is percent-encoded to stay one
    // query value.
    const ZORankInfo& me = Common::getInstance()->m_myRankInfo;
    send(ferry::format("/brinmoor/user.php?idfb=%s&stage=%d&score=%d&friends=%s", ferry::percentEncode(me.id).c_str(),
                       GameScr::getStages(), GameScr::getRankScores(), ferry::percentEncode(friendsText).c_str()),
         "user_friends", &ZORequestRank::onRequestUserFriends);
}

void ZORequestRank::commitScores() {
    const ZORankInfo& me = Common::getInstance()->m_myRankInfo;
    send(ferry::format("/brinmoor/savescore.php?idfb=%s&score=%d&stage=%d", ferry::percentEncode(me.id).c_str(),
                       GameScr::getRankScores(), GameScr::getStages()),
         "save_score", &ZORequestRank::onRequestScores);
}

void ZORequestRank::getRankFriends() {
    const ZORankInfo& me = Common::getInstance()->m_myRankInfo;
    send("/brinmoor/getfriendrank.php?idfb=" + ferry::percentEncode(me.id), "rank_friends",
         &ZORequestRank::onRequestRankFriends);
}

void ZORequestRank::getRankGloblas() {
    send("/brinmoor/getallrank.php", "rank_globals", &ZORequestRank::onRequestRankGlobals);
}

void ZORequestRank::onRequestUserFriends(const ferry::HttpResponse&) {
    // Cleared on a successful answer, not when the request leaves: after a failed commit the flag
    // stays set, and the next ranking flow sends the friends list again.
    store()->setBoolForKey(kFirstCommitKey, false);
    store()->flush();
    commitScores();
}

void ZORequestRank::onRequestScores(const ferry::HttpResponse&) {
    if (m_friendsBoardFetched) getRankGloblas();
    else getRankFriends();
}

void ZORequestRank::onRequestRankFriends(const ferry::HttpResponse& response) {
    rapidjson::Document doc;
    if (const rapidjson::Value* board = boardOf(response, doc, "friends board")) {
        Common* common = Common::getInstance();
        size_t seen = 0;
        for (const auto& element : board->GetArray()) {
            // Skipped elements count too, so the cap bounds the work done and not just the entries
            // taken.
            if (++seen > kMaxBoardElements) break;
            std::string id;
            int stage = 0, score = 0;
            if (readEntry(element, id, stage, score)) common->modifyInfoFriends(id, stage, score);
        }
    }
    // Set even when the body was unusable: the chain still moves on, and later commits in this run
    // go straight to the global board.
    m_friendsBoardFetched = true;
    getRankGloblas();
}

void ZORequestRank::onRequestRankGlobals(const ferry::HttpResponse& response) {
    rapidjson::Document doc;
    if (const rapidjson::Value* board = boardOf(response, doc, "global board")) {
        Common* common = Common::getInstance();
        // Cleared only once the body has proved to be a list; a broken answer leaves the previous
        // board in place.
        common->m_listGlobals.clear();
        size_t seen = 0;
        for (const auto& element : board->GetArray()) {
            if (++seen > kMaxBoardElements || common->m_listGlobals.size() >= kMaxGlobals) break;
            ZORankInfo info;
            if (!readEntry(element, info.id, info.stage, info.score)) continue;
            info.avatarPath = ZORankInfo::avatarPathFor(info.id);
            // The player's own row is copied from Common, with the name, stage and score held
            // there; its position is still the server's.
            if (info.id == common->m_myRankInfo.id) common->m_listGlobals.push_back(common->m_myRankInfo);
            else common->m_listGlobals.push_back(info);
            common->modifyInfoFriends(info.id, info.stage, info.score);
        }
    }
    ZOSDKFacebook::getInstance()->downloadIMGGlobals();
}
