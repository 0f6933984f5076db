// Couples: what the crossings of married couples share. A wife may never be at a place (a bank, the island, the
// boat lying there) where some man is while her own husband is elsewhere; when she is, her husband is the one
// who gets angry. The rule reads a plain list of the people, so a level judges its own pieces with it and tests
// judge it alone; the anger is the husband's frames looping while he jumps on the spot.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace ferry {
class Sprite;
}  // namespace ferry

namespace couples {

struct Person {
    bool wife = false;
    int couple = 0;   // husband and wife of one couple share it
    int place = 0;    // where they are: the same number for one place, riders counting for the boat's
};

// The index of the first husband, in list order, whose wife is at another place than he while at least one
// husband is at hers; -1 when no wife is in danger. His wife is the first wife of his couple in the list.
int firstJealousHusband(const std::vector<Person>& people);

constexpr float kAngerFrameSeconds = 0.4f;   // his two angry frames, looped
constexpr float kAngerJumpSeconds = 1;
constexpr float kAngerJumpHeight = 150;

// The husband of `couple` is angry: his actions stop, his frames "gameLayer/man<couple>_" 1 and 2 loop on his
// picture, and he jumps to `target` (his own place: a jump on the spot).
void playAnger(ferry::Sprite* husband, int couple, const ferry::Vec2& target);

}  // namespace couples
