// Ranking board answers, as a hostile or broken ranking server could send them, through the game's own handlers
// for the friends board and the global board (no server address and no social plug-in, so nothing is sent and
// no board opens). Beyond not crashing: the global list is bounded, every entry's id could name a file, its
// picture path is that id's, and friends' figures are non-negative.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/Common.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpRequest.h"
#include "social/ZORequestRank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        ferry::setLogQuiet(true);
        ferry::FileUtils::getInstance()->setWritablePath("/nonexistent-fuzz-dir/");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    Common* common = Common::getInstance();
    common->m_myRankInfo = {"me", "Me", ZORankInfo::avatarPathFor("me"), 1, 2};
    common->m_listFriends = {{"f1", "F", "", 0, 0}, {"f2", "G", "", 0, 0}};
    ferry::HttpResponse response;
    response.succeeded = true;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    ZORequestRank* rank = ZORequestRank::getInstance();
    if (data[0] & 1) rank->onRequestRankFriends(response);
    else rank->onRequestRankGlobals(response);

    if (common->m_listGlobals.size() > ZORequestRank::kMaxGlobals) __builtin_trap();
    for (const ZORankInfo& info : common->m_listGlobals) {
        if (!ZORankInfo::isFileId(info.id)) __builtin_trap();
        if (info.avatarPath != ZORankInfo::avatarPathFor(info.id)) __builtin_trap();
        if (info.stage < 0 || info.score < 0) __builtin_trap();
    }
    for (const ZORankInfo& info : common->m_listFriends)
        if (info.stage < 0 || info.score < 0) __builtin_trap();
    return 0;
}
