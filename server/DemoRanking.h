// DemoRanking: a small made-up world for trying the ranking out: the demo player (whose access token the game's
// settings take), friends who play and friends who could be invited, strangers on the global board, and avatars
// drawn here, so the server needs no picture files.
#pragma once

#include <string>

#include "server/RankDatabase.h"

namespace brinmoor::server {

constexpr const char* kDemoPlayerId = "demo_player";
constexpr const char* kDemoToken = "demo-token-brinmoor";   // only for the demo world; set another with `token`

// A 128 x 128 PNG avatar: a round badge in one of a few colours with a head and shoulders; `variant` picks it.
std::string demoAvatarPng(int variant);
// Fills `db` with the demo world (players, friendships, scores, the demo player's token).
bool fillDemoRanking(RankDatabase& db, std::string* error = nullptr);

}  // namespace brinmoor::server
