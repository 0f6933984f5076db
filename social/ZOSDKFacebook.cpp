/*
 * Drives the ranking and invitation flows through the social plug-in, and also shares links and
 * screenshots. Both flows enter start(), which is run again after each login or permission answer
 * until the plug-in can be asked for data. The ranking flow then gathers friends and pictures,
 * passes to ZORequestRank, and returns at downloadIMGGlobals() to complete the global players
 * before the board opens. Its two gathering stages run requests in parallel and end by a
 * countdown, so every answer, good or bad, must reach subTask() or subTask2() exactly once.
 */
#include "social/ZOSDKFacebook.h"

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>

#include "services/Common.h"
#include "coins/AppIcon.h"
#include "coins/BuyGCoins.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Json.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "framework/GameScr.h"
#include "host/ZoEngine.h"
#include "social/ZORank.h"
#include "social/ZORequestRank.h"

namespace {

ZOSDKFacebook* g_instance = nullptr;
const std::vector<std::string> kPermissions = {"user_friends", "public_profile"};

ferry::UserDefault* store() { return ferry::UserDefault::getInstance(); }

// A directory or other special file does not count, and an empty path is simply absent.
bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The string at a path of members (picture.data.url), or null.
const rapidjson::Value* stringAt(const rapidjson::Value& root, std::initializer_list<const char*> path) {
    // The result points into the parsed document and is valid only while that document lives;
    // text() makes the copy that outlasts it.
    const rapidjson::Value* v = &root;
    for (const char* name : path) {
        if (!v->IsObject()) return nullptr;
        auto it = v->FindMember(name);
        if (it == v->MemberEnd()) return nullptr;
        v = &it->value;
    }
    return v->IsString() ? v : nullptr;
}

std::string text(const rapidjson::Value* v) { return v ? std::string(v->GetString(), v->GetStringLength()) : ""; }

// A graph answer that is a JSON object (the plug-in's "not empty, starting with {").
bool parseObject(const std::string& body, rapidjson::Document& doc) {
    return !body.empty() && body[0] == '{' && ferry::parseJson(body, doc) && doc.IsObject();
}

}  // namespace

bool ZOSDKFacebook::readMe(const std::string& body, std::string& id, std::string& name) {
    rapidjson::Document doc;
    if (!parseObject(body, doc)) return false;
    // Both members are looked up before either output is written, so a false result leaves `id`
    // and `name` as they were.
    const rapidjson::Value* n = stringAt(doc, {"name"});
    const rapidjson::Value* i = stringAt(doc, {"id"});
    if (!n || !i) return false;
    id = text(i);
    name = Common::getInstance()->cutString(text(n), int(kMaxNameBytes));
    return true;
}

bool ZOSDKFacebook::readPictureInfo(const std::string& body, bool refuseError, std::string& id, std::string& url) {
    rapidjson::Document doc;
    // refuseError searches the raw body for the text, before any member is read. It is off for the
    // player's own picture, where onPictureInfo() also ignores the id in the answer.
    if (!parseObject(body, doc) || (refuseError && body.find("error") != std::string::npos)) return false;
    const rapidjson::Value* u = stringAt(doc, {"picture", "data", "url"});
    const rapidjson::Value* i = stringAt(doc, {"id"});
    if (!u || !i) return false;
    id = text(i);
    url = text(u);
    return true;
}

bool ZOSDKFacebook::readGlobalInfo(const std::string& body, std::string& id, std::string& name, std::string& url) {
    rapidjson::Document doc;
    // `id` and `url` are already written when the name turns out to be missing or empty, so
    // callers may use the outputs only after a true result.
    if (!readPictureInfo(body, true, id, url) || !parseObject(body, doc)) return false;
    const rapidjson::Value* n = stringAt(doc, {"name"});
    if (!n || n->GetStringLength() == 0) return false;
    name = Common::getInstance()->cutString(text(n), int(kMaxNameBytes));
    return true;
}

bool ZOSDKFacebook::readInvitable(const std::string& body, int& start,
                                  const std::function<bool(const std::string&)>& known, std::vector<std::string>& ids) {
    rapidjson::Document doc;
    if (!parseObject(body, doc)) return false;
    auto it = doc.FindMember("data");
    if (it == doc.MemberEnd() || !it->value.IsArray()) return false;
    const rapidjson::Value& data = it->value;
    int n = int(data.Size());
    if (start < 0) start = 0;   // a hand-edited setting
    // With nine or fewer entries left, the page starts over: of 100 friends, a start of 91 leaves
    // 9 and becomes 0, while 90 leaves 10 and stands. `start` is passed back changed, so that the
    // caller stores the next position from where this page really began.
    if (start != 0 && n - start <= 9) start = 0;
    for (int i = start; i < n && int(ids.size()) < kInvitePage; ++i) {
        const rapidjson::Value* id = stringAt(data[rapidjson::SizeType(i)], {"id"});
        if (!id || !ZORankInfo::isFileId(text(id)) || known(text(id))) continue;
        ids.push_back(text(id));
    }
    return true;
}

ZOSDKFacebook* ZOSDKFacebook::getInstance() {
    if (!g_instance) g_instance = new ZOSDKFacebook();
    // Done on every call, so a plug-in installed after the singleton was created still gets its
    // listener.
    if (ferry::SocialPlugin* plugin = ferry::socialPlugin()) plugin->setListener(g_instance);
    return g_instance;
}

void ZOSDKFacebook::resetForTests() {
    // The listener is detached before the delete, or the plug-in would keep a pointer to a
    // destroyed object; a listener set by someone else is left alone.
    if (ferry::SocialPlugin* plugin = ferry::socialPlugin())
        if (plugin->getListener() == g_instance) plugin->setListener(nullptr);
    delete g_instance;
    g_instance = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Starting a flow, logging in

void ZOSDKFacebook::updateFriendFromFaceBook() {
    // The mode outlives the asynchronous steps: 2 is the ranking flow, 1 the invitation flow.
    // start() picks the request by it, and giveInputBack() decides whether to resume.
    m_mode = 2;
    start();
}

void ZOSDKFacebook::inviteFriends() {
    m_mode = 1;
    start();
}

bool ZOSDKFacebook::isLogin() {
    ferry::SocialPlugin* plugin = ferry::socialPlugin();
    return plugin && plugin->isLoggedIn();
}

// Takes one step per call and returns: log in, ask for missing permissions, or send the flow's
// request. onLogin() calls it again after a success, and onPermission() goes the same way, so the
// conditions are checked afresh from the top each time.
void ZOSDKFacebook::start() {
    ferry::SocialPlugin* plugin = ferry::socialPlugin();
    if (!plugin) {
        ferry::logOnce("social-no-plugin", "ZOSDKFacebook: no social plug-in is installed");
        giveInputBack();
        return;
    }
    plugin->setListener(this);
    if (!plugin->isLoggedIn()) {
        plugin->login(kPermissions);
        return;
    }
    std::vector<std::string> granted = plugin->getPermissionList();
    bool all = true;
    for (const std::string& p : kPermissions)
        if (std::find(granted.begin(), granted.end(), p) == granted.end()) all = false;
    if (!all) {
        plugin->requestReadPermissions(kPermissions);
        return;
    }
    if (m_mode == 2) plugin->fetchFriends();
    else if (m_mode == 1)
        plugin->requestGraph("me/invitable_friends", {{"fields", "id"}, {"limit", "3000"}}, "invitable_friends");
}

// Only the ranking flow paused the scene; the invitation flow runs under whatever the player was doing (the
// get-coins dialog keeps its own pause), so resuming there would wake the scene under an open dialog.
void ZOSDKFacebook::giveInputBack() {
    if (m_mode == 2) Common::getInstance()->__resume();
}

void ZOSDKFacebook::onLogin(bool ok, const std::string&) {
    if (!ok) {
        giveInputBack();
        return;
    }
    if (m_mode == 1 || m_mode == 2) start();
}

void ZOSDKFacebook::onPermission(bool ok, const std::string& message) { onLogin(ok, message); }

// ---------------------------------------------------------------------------------------------------------------
// The friends flow

void ZOSDKFacebook::onFetchFriends(bool ok, const std::string&) {
    if (!ok) {
        giveInputBack();
        return;
    }
    onFriendsFetched();
}

void ZOSDKFacebook::onFriendsFetched() {
    Common* common = Common::getInstance();
    ferry::SocialPlugin* plugin = ferry::socialPlugin();
    m_taskCount = 0;
    // Friends already in Common are not fetched twice in a run. A count of 1 makes subTask()
    // submit at once, using m_friends and m_newFriends as the earlier fetch left them.
    if (!common->m_listFriends.empty() || !plugin) {
        m_taskCount = 1;
        subTask();
        return;
    }
    // Every request raises the count before it is sent, and the loop's own end counts as one more
    // task. With two pictures to fetch the count reaches 1 + 2 + 1 = 4; the closing subTask()
    // makes it 3, two answers bring it to 1, and the last one submits.
    ++m_taskCount;
    plugin->requestGraph("me", {}, "me");
    m_friends.clear();
    m_newFriends.clear();
    int refused = 0;
    for (const ferry::SocialUser& user : plugin->getFriends()) {
        if (!ZORankInfo::isFileId(user.id)) {
            ++refused;
            continue;
        }
        ZORankInfo info;
        info.id = user.id;
        info.name = common->cutString(user.name, int(kMaxNameBytes));
        info.avatarPath = ZORankInfo::avatarPathFor(user.id);
        common->m_listFriends.push_back(info);
        m_friends.push_back(user);
        if (!checkImageFriendOnDisk(user.id)) {
            ++m_taskCount;
            plugin->requestGraph(user.id, {{"fields", "picture"}}, "downloadIcon");
        }
        // checkID() reads the stored list, which is not updated until after the loop, so a friend
        // listed twice in this fetch has to be caught in m_newFriends itself.
        if (!checkID(user.id) && std::none_of(m_newFriends.begin(), m_newFriends.end(),
                                              [&](const ferry::SocialUser& u) { return u.id == user.id; }))
            m_newFriends.push_back(user);
    }
    // The new ids are stored in one write and one flush, not one per friend.
    if (!m_newFriends.empty()) {
        std::string known = store()->getStringForKey(kKnownFriendsKey, "");
        for (const ferry::SocialUser& user : m_newFriends) known += (known.empty() ? "" : ",") + user.id;
        store()->setStringForKey(kKnownFriendsKey, known);
        store()->flush();
    }
    if (refused) ferry::log("ZOSDKFacebook: %d friends with ids that cannot be used were left out", refused);
    ++m_taskCount;
    subTask();
}

void ZOSDKFacebook::subTask() {
    if (m_taskCount == 1) {
        // Parked before the submit, so anything that call sets off already sees the parked value.
        m_taskCount = kParkedCount;
        submitListFriendsToServer();
    } else {
        --m_taskCount;
    }
}

void ZOSDKFacebook::submitListFriendsToServer() {
    // The full list goes out when there are new friends or when no friends commit has succeeded
    // yet; the flag defaults to true, so a first run sends it even with nobody new. Otherwise the
    // scores are enough.
    if (m_newFriends.empty() && !store()->getBoolForKey(ZORequestRank::kFirstCommitKey, true)) {
        ZORequestRank::getInstance()->commitScores();
        return;
    }
    std::string ids = "[";
    // The opening bracket alone has size 1, so only the first id goes without a comma: ["a","b"].
    // The ids in m_friends have all passed isFileId().
    for (const ferry::SocialUser& f : m_friends) ids += (ids.size() > 1 ? ",\"" : "\"") + f.id + "\"";
    ZORequestRank::getInstance()->commitUserFriends(ids + "]");
}

void ZOSDKFacebook::onRequestGraph(const std::string& tag, const std::string& body) {
    if (tag == "me") onMe(body);
    else if (tag == "downloadIcon") onPictureInfo(body, false);
    else if (tag == "downloadMyIcon") onPictureInfo(body, true);
    else if (tag == "invitable_friends") onInvitableFriends(body);
    else if (tag == "downloadIMGGlobals") onGlobalInfo(body);
}

void ZOSDKFacebook::onMe(const std::string& body) {
    std::string id, name;
    if (readMe(body, id, name)) {
        ZORankInfo& me = Common::getInstance()->m_myRankInfo;
        me.id = id;
        me.name = name;
        me.stage = GameScr::getStages();
        me.score = GameScr::getRankScores();
        me.avatarPath = ZORankInfo::avatarPathFor(me.id);
        // The extra task is counted before the subTask() below ends this one, so the submit also
        // waits for the player's picture. An unusable answer still reaches subTask(), or the flow
        // would hang.
        if (!me.avatarPath.empty() && !checkImageFriendOnDisk(me.id)) {
            if (ferry::SocialPlugin* plugin = ferry::socialPlugin()) {
                ++m_taskCount;
                plugin->requestGraph(me.id, {{"fields", "picture"}}, "downloadMyIcon");
            }
        }
    } else {
        ferry::log("ZOSDKFacebook: the player's own info is not usable");
    }
    subTask();
}

void ZOSDKFacebook::onPictureInfo(const std::string& body, bool mine) {
    std::string id, url;
    bool usable = readPictureInfo(body, !mine, id, url);
    // A friend's picture is filed under the id in the answer, the player's own under the id that
    // onMe() stored.
    std::string owner = mine ? Common::getInstance()->m_myRankInfo.id : id;
    if (!usable || !ZORankInfo::isFileId(owner)) {
        subTask();
        return;
    }
    downloadPicture(url, owner, &ZOSDKFacebook::subTask);
}

void ZOSDKFacebook::downloadPicture(const std::string& url, const std::string& id, void (ZOSDKFacebook::*done)()) {
    ferry::HttpRequest request;
    request.url = url;
    request.tag = id;
    // The id travels as the request's tag and comes back with the response to name the file.
    // `done` runs whether the picture was saved, refused or never arrived, because the countdown
    // waits for it.
    request.callback = [done](const ferry::HttpResponse& response) {
        ZOSDKFacebook* self = ZOSDKFacebook::getInstance();
        std::string path = ZORankInfo::avatarPathFor(response.tag);
        if (response.succeeded && !path.empty()) {
            ferry::Image image;
            std::string why;
            if (!AppIcon::decode(response.body, image, &why)) ferry::log("ZOSDKFacebook: a picture was refused: %s", why.c_str());
            else AppIcon::save(image, path);   // beside its name, then renamed over it
        }
        (self->*done)();
    };
    ferry::HttpClient::getInstance()->send(std::move(request));
}

// ---------------------------------------------------------------------------------------------------------------
// The global board's names and pictures

void ZOSDKFacebook::downloadIMGGlobals() {
    m_taskCountGlobals = 0;
    ferry::SocialPlugin* plugin = ferry::socialPlugin();
    // A copy, so the loop stays valid if an answer changes Common's list while requests are still
    // being sent.
    std::vector<ZORankInfo> globals = Common::getInstance()->m_listGlobals;
    for (const ZORankInfo& info : globals) {
        if (!plugin || !ZORankInfo::isFileId(info.id)) continue;
        ++m_taskCountGlobals;
        plugin->requestGraph(info.id, {{"fields", "picture,name"}}, "downloadIMGGlobals");
    }
    // The loop's own end counts as a task: with no usable player the count is 1, and the board
    // opens at once.
    ++m_taskCountGlobals;
    subTask2();
}

void ZOSDKFacebook::onGlobalInfo(const std::string& body) {
    std::string id, name, url;
    if (!readGlobalInfo(body, id, name, url)) {
        subTask2();
        return;
    }
    // The name is stored before the picture check, since a player whose picture is already on disk
    // still needs it.
    Common::getInstance()->modifyInfoGlobals(id, name);
    if (!ZORankInfo::isFileId(id) || checkImageFriendOnDisk(id)) {
        subTask2();
        return;
    }
    downloadPicture(url, id, &ZOSDKFacebook::subTask2);
}

void ZOSDKFacebook::subTask2() {
    if (m_taskCountGlobals == 1) {
        m_taskCountGlobals = kParkedCount;
        // Has to come before show(), because the board is built from the lists as they stand when
        // it opens.
        Common::getInstance()->removeNotExitPlayerglobals();
        ZORank::show();
    } else {
        --m_taskCountGlobals;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Invitations

void ZOSDKFacebook::onInvitableFriends(const std::string& body) {
    int start = store()->getIntegerForKey(kInviteIndexKey, 0);
    std::vector<std::string> ids;
    if (!readInvitable(body, start, [this](const std::string& id) { return checkID(id); }, ids)) {
        ferry::log("ZOSDKFacebook: the invitable friends answer is not usable");
        return;
    }
    // `start` may have been reset to 0 by readInvitable(). The position advances by a whole page
    // even if fewer ids were collected, and it is stored before the invitation's outcome is known.
    store()->setIntegerForKey(kInviteIndexKey, start + kInvitePage);
    store()->flush();
    if (ferry::SocialPlugin* plugin = ferry::socialPlugin()) plugin->inviteFriends(ids, kInviteTitle, kInviteMessage);
}

void ZOSDKFacebook::onInviteFriends(bool ok, const std::string&) {
    if (!ok) return;
    bool first = store()->getBoolForKey(kFirstShareKey, true);
    int count = store()->getIntegerForKey(kRewardedInvitesKey, 0) + 1;
    // The count includes this invitation, so the 35th is still rewarded and the 36th is not. From
    // fresh settings the first passes 5 and the next 34 pass 1 each, 39 in all while a scene is
    // running.
    if (count > 35) return;
    if (first) {
        store()->setBoolForKey(kFirstShareKey, false);
        store()->flush();
    }
    if (ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene()) {
        int amount = first ? 5 : 1;
        scene->runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f), ferry::CallFunc::create([amount] {
            BuyGCoins::getInstance()->addGcoinsInvite(amount, true);
        })));
    }
    store()->setIntegerForKey(kRewardedInvitesKey, count);
    store()->flush();
}

// ---------------------------------------------------------------------------------------------------------------
// Sharing and the known friends

void ZOSDKFacebook::processShareLinkWithDialog() {
    if (ferry::SocialPlugin* plugin = ferry::socialPlugin()) plugin->shareLink(ZoEngine::kStoreLink, kPictureLink);
    else no_sdk_shareLink();
}

void ZOSDKFacebook::no_sdk_shareLink() { ZoEngine::no_sdk_shareLink(ZoEngine::kStoreLink); }

void ZOSDKFacebook::captureScreen() {
    std::string path = ferry::FileUtils::getInstance()->getWritablePath() + "screen.png";
    ferry::Director::getInstance()->captureScreen(path, [](bool ok, const std::string& saved) {
        // The file is checked as well as the flag, so neither sharing route is handed a path with
        // nothing behind it.
        if (!ok || !fileExists(saved)) {
            ferry::log("share: the screenshot %s could not be written", saved.c_str());
            return;
        }
        ferry::SocialPlugin* plugin = ferry::socialPlugin();
        if (plugin && ZoEngine::isEnableFaceBookSDK()) plugin->sharePhoto(saved);
        else ZoEngine::no_sdk_shareIMG(saved);
    });
}

bool ZOSDKFacebook::checkID(const std::string& id) {
    std::string known = store()->getStringForKey(kKnownFriendsKey, "");
    size_t start = 0;
    // Entries are compared whole, so "12" is not found in "123,45". For "45" the first comma is at
    // 3, the next entry runs from 4 to the end at 6, and it matches. After the last entry `start`
    // passes the size and the loop ends.
    while (start <= known.size()) {
        size_t comma = known.find(',', start);
        if (comma == std::string::npos) comma = known.size();
        if (known.compare(start, comma - start, id) == 0 && comma - start == id.size()) return true;
        start = comma + 1;
    }
    return false;
}

void ZOSDKFacebook::saveIDFriendOnDisk(const std::string& id) {
    // Appends without looking for a duplicate, so checkID() has to be asked first. Each call costs
    // a write and a flush, which is why onFriendsFetched() joins its new ids itself.
    std::string known = store()->getStringForKey(kKnownFriendsKey, "");
    known += (known.empty() ? "" : ",") + id;
    store()->setStringForKey(kKnownFriendsKey, known);
    store()->flush();
}

bool ZOSDKFacebook::checkImageFriendOnDisk(const std::string& id) { return fileExists(ZORankInfo::avatarPathFor(id)); }
