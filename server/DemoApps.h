// DemoApps: a small made-up catalogue for trying the app service out: three sister apps with icons drawn here
// (so the service needs no picture files), and the game's own entry, which the game must leave out of its list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/AppDatabase.h"

namespace brinmoor::server {

// Straight RGBA rows (top to bottom) to a PNG file.
std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height);
// A 128 x 128 PNG: a rounded tile in one of a few colours with a simple emblem; `variant` picks them.
std::string demoIconPng(int variant);
// The demo apps; `ownPackage` is the game's package, listed too so that the game's filtering shows.
std::vector<PromotedApp> demoApps(const std::string& ownPackage);

}  // namespace brinmoor::server
