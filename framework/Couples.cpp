/*
 * Judges a plain list of people for a wife left among other husbands, and plays the angry
 * husband's animation. The two functions share no state; the caller maps the returned index to its
 * own sprite.
 */
#include "framework/Couples.h"

#include <cstdio>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/scene/Sprite.h"
#include "services/Common.h"

namespace couples {

// With husband 1 at place -1, his wife at 1 and husband 2 at 1, the answer is husband 1's index;
// were husband 2 at -1 as well, it would be -1.
int firstJealousHusband(const std::vector<Person>& people) {
    for (size_t h = 0; h < people.size(); ++h) {
        const Person& husband = people[h];
        if (husband.wife) continue;
        const Person* wife = nullptr;
        for (const Person& p : people)
            if (p.wife && p.couple == husband.couple) {
                wife = &p;
                break;
            }
        // A husband whose wife is not in the list counts as unconcerned.
        if (!wife || wife->place == husband.place) continue;
        // Away from him, she is among other men as soon as any husband is at her place.
        for (const Person& other : people)
            if (!other.wife && other.place == wife->place) return int(h);
    }
    return -1;
}

void playAnger(ferry::Sprite* husband, int couple, const ferry::Vec2& target) {
    if (!husband) return;
    husband->stopAllActions();
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "gameLayer/man%d_", couple);
    if (ferry::Animate* anger = Common::getInstance()->createAnimation(prefix, 1, 2, kAngerFrameSeconds))
        husband->runAction(ferry::RepeatForever::create(anger));
    // Runs beside the endless frame loop, so the frames go on after he lands.
    husband->runAction(ferry::JumpTo::create(kAngerJumpSeconds, target, kAngerJumpHeight, 1));
}

}  // namespace couples
