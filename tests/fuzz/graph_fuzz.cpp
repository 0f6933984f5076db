// Graph service answers, as a hostile or broken service could send them, through the readers the game and the
// desktop plug-in use: the player's own info, a picture answer, a global player's name and picture, the
// invitable friends, the granted permissions and the friends. Beyond not crashing: names stay within their
// limit and whole UTF-8 characters, invitations are at most one page of ids that could name files, and the lists
// the plug-in keeps are bounded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Common.h"
#include "engine/base/Log.h"
#include "host/DesktopSocial.h"
#include "social/ZOSDKFacebook.h"

namespace {
bool endsInWholeCharacter(const std::string& text) {
    // The last lead byte's sequence must be complete.
    size_t i = text.size();
    int continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xc0) == 0x80 && continuation < 4) {
        --i;
        ++continuation;
    }
    if (i == 0 || continuation == 0) return true;
    unsigned char lead = static_cast<unsigned char>(text[i - 1]);
    int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return length == 1 || continuation == length - 1;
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
            if (ZOSDKFacebook::readMe(body, id, name) &&
                (name.size() > ZOSDKFacebook::kMaxNameBytes || !endsInWholeCharacter(name)))
                __builtin_trap();
            break;
        case 1: ZOSDKFacebook::readPictureInfo(body, data[0] & 8, id, url); break;
        case 2:
            if (ZOSDKFacebook::readGlobalInfo(body, id, name, url) &&
                (name.empty() || name.size() > ZOSDKFacebook::kMaxNameBytes || !endsInWholeCharacter(name)))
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
