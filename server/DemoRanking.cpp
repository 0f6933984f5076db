/*
 * Draws avatars and loads a made-up set of players into a RankDatabase. fillDemoRanking adds each
 * player through one lambda, which also gives it the next avatar, and then records the friendships
 * and scores that set the groups apart. It returns false at the first call that fails and does not
 * undo the calls made before it.
 */
#include "server/DemoRanking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "server/DemoApps.h"

namespace brinmoor::server {
namespace {

constexpr int kSide = 128;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

struct Demo {
    const char* id;
    const char* name;
    int stage;
    int score;
};

// Names in both of the game's languages, some long, so cutting and accents show.
const Demo kFriends[] = {
    {"friend_lan", "Nguyễn Thị Lan", 21, 10850},   {"friend_tuan", "Trần Minh Tuấn", 17, 8420},
    {"friend_mai", "Lê Hoàng Mai", 12, 6010},      {"friend_oliver", "Oliver Pemberton-Hughes", 9, 4480},
    {"friend_huong", "Phạm Thu Hương", 4, 1900},
};
const Demo kStrangers[] = {
    {"global_01", "Đặng Quốc Bảo", 38, 21950}, {"global_02", "Amelia Hart", 36, 20310},
    {"global_03", "Võ Thanh Trúc", 33, 18760},  {"global_04", "Noah Fairweather", 30, 16880},
    {"global_05", "Bùi Gia Huy", 27, 15020},     {"global_06", "Isla Moreton", 25, 13900},
    {"global_07", "Hồ Ngọc Ánh", 22, 11990},     {"global_08", "Theo Lindqvist", 19, 9800},
};
const char* const kInvitable[] = {"Đỗ Văn Hải", "Grace Whitlow", "Trịnh Bảo Ngọc", "Samuel Ashby", "Lý Mỹ Linh",
                                  "Harriet Cole", "Dương Khánh", "Felix Marr", "Châu Tuệ Nhi", "Ivy Sandoval",
                                  "Mạc Đăng Khoa", "Jonah Pike"};

}  // namespace

std::string demoAvatarPng(int variant) {
    static const uint8_t kColours[][3] = {{86, 156, 214}, {226, 132, 84}, {120, 184, 96}, {196, 110, 170},
                                          {232, 190, 72},  {92, 176, 170}, {200, 90, 90}};
    // The sign is dropped before the remainder so that the index stays within 0 to 6: -3 gives 3
    // and 9 gives 2.
    const uint8_t* c = kColours[size_t(variant < 0 ? -variant : variant) % 7];
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            // Full inside radius 61 and gone at 62, so the rim has one pixel of soft edge.
            float badge = clamp01(62.0f - std::hypot(fx - 64, fy - 64));
            float head = clamp01(22.0f - std::hypot(fx - 64, fy - 52));
            // Scaling x by 0.9 stretches the circle to about 44 pixels each side of the middle,
            // and the test on fy cuts it off flat at 124.
            float shoulders = clamp01(40.0f - std::hypot((fx - 64) * 0.9f, fy - 118)) * (fy < 124 ? 1.0f : 0.0f);
            float figure = std::max(head, shoulders) * badge;
            uint8_t* p = &rgba[(size_t(y) * kSide + x) * 4];
            // The figure is the badge colour moved three quarters of the way to 250: a channel of
            // 86 becomes 250 - 164 * 0.25 = 209.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(c[k] * (1 - figure) + (250 - (250 - c[k]) * 0.25f) * figure);
            p[3] = uint8_t(255 * badge);
        }
    }
    return encodePng(rgba, kSide, kSide);
}

bool fillDemoRanking(RankDatabase& db, std::string* error) {
    // Shared by all the calls to add: the demo player takes 0, friends 1 to 5, strangers 6 to 13
    // and invitable people 14 to 25, so colours recur every seven players.
    int variant = 0;
    auto add = [&](const std::string& id, const std::string& name, bool plays) {
        RankPlayer p;
        p.id = id;
        p.name = name;
        p.permissions = "user_friends,public_profile";
        p.playsGame = plays;
        p.picture = demoAvatarPng(variant++);
        return db.putPlayer(p, error);
    };
    // Only putPlayer is handed the error pointer; a failure in the other database calls shows as
    // the false result alone.
    if (!add(kDemoPlayerId, "Minh Anh Nguyễn", true) || !db.setToken(kDemoPlayerId, kDemoToken)) return false;
    for (const Demo& d : kFriends) {
        if (!add(d.id, d.name, true) || !db.addFriendship(kDemoPlayerId, d.id) || !db.recordScore(d.id, d.stage, d.score))
            return false;
    }
    // Strangers get a score but no friendship with the demo player.
    for (const Demo& d : kStrangers)
        if (!add(d.id, d.name, true) || !db.recordScore(d.id, d.stage, d.score)) return false;
    int n = 0;
    for (const char* name : kInvitable) {
        // The counter rises before use, so the ids run from invitable_1 to invitable_12. These
        // players have playsGame false and get no score.
        std::string id = "invitable_" + std::to_string(++n);
        if (!add(id, name, false) || !db.addFriendship(kDemoPlayerId, id)) return false;
    }
    return true;
}

}  // namespace brinmoor::server
