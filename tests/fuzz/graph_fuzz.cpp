// Graph service answers, as a hostile or broken service could send them, through the readers the game and the
// desktop plug-in use: the player's own info, a picture answer, a global player's name and picture, the
// invitable friends, the granted permissions and the friends. Beyond not crashing: names stay within their
// limit (cut before a character that would not fit whole), invitations are at most one page of ids that could name files, and the lists
// the plug-in keeps are bounded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "services/Common.h"
#include "engine/base/Log.h"
#include "host/DesktopSocial.h"
#include "social/ZOSDKFacebook.h"

namespace {
// A cut that keeps whole characters: a prefix of the text, at most n bytes, and not followed by a continuation
// byte, unless nothing was cut or nothing is kept (a text of stray continuation bytes).
bool isWholeCut(const std::string& text, const std::string& cut, size_t n) {
    if (cut.size() > n || text.compare(0, cut.size(), cut) != 0) return false;
    return cut.size() == text.size() || cut.empty() || (static_cast<unsigned char>(text[cut.size()]) & 0xc0) != 0x80;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        ferry::setLogQuiet(true);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string id, name, url;
    switch (data[0] % 6) {
        case 0:
            if (ZOSDKFacebook::readMe(body, id, name) && name.size() > ZOSDKFacebook::kMaxNameBytes) __builtin_trap();
            // The names' cut itself, on any bytes and any length.
            if (!isWholeCut(body, Common::getInstance()->cutString(body, data[0] >> 3), data[0] >> 3)) __builtin_trap();
            break;
        case 1: ZOSDKFacebook::readPictureInfo(body, data[0] & 8, id, url); break;
        case 2:
            if (ZOSDKFacebook::readGlobalInfo(body, id, name, url) &&
                (name.empty() || name.size() > ZOSDKFacebook::kMaxNameBytes))
                __builtin_trap();
            break;
        case 3: {
            int start = data[0] >> 3;
            std::vector<std::string> ids;
            if (ZOSDKFacebook::readInvitable(body, start, [](const std::string& s) { return s == "known"; }, ids)) {
                if (ids.size() > size_t(ZOSDKFacebook::kInvitePage) || start < 0) __builtin_trap();
                for (const std::string& i : ids)
                    if (!ZORankInfo::isFileId(i) || i == "known") __builtin_trap();
            }
            break;
        }
        case 4: {
            std::vector<std::string> granted;
            if (DesktopSocial::readPermissions(body, granted) && granted.size() > 64) __builtin_trap();
            break;
        }
        default: {
            std::vector<ferry::SocialUser> friends;
            if (DesktopSocial::readFriends(body, friends)) {
                if (friends.size() > DesktopSocial::kMaxFriends) __builtin_trap();
                for (const auto& f : friends)
                    if (f.id.empty()) __builtin_trap();
            }
        }
    }
    return 0;
}
