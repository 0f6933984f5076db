/*
 * Plays a list of sprite frames on a node by choosing a frame from the elapsed time. Animation
 * retains its frames, Animate retains the Animation, and the length and frame delay are read from
 * it on each advance.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <new>

#include "engine/scene/Sprite.h"

namespace ferry {

Animation* Animation::create() {
    Animation* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    Animation* a = create();
    if (!a) return nullptr;
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : m_frames) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    m_frames.push_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) { addSpriteFrame(SpriteFrame::create(fileName)); }

Animate* Animate::create(Animation* animation) { return animation ? makeAction<Animate>(animation) : nullptr; }

Animate::Animate(Animation* animation) : m_animation(animation) { m_animation->retain(); }
Animate::~Animate() { m_animation->release(); }

int64_t Animate::getDurationUs() const { return secondsToMicros(m_animation->getDuration()); }

void Animate::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // No frame has index -1, so the first advance after a start sets a frame even on a replay.
    m_shown = -1;
}

void Animate::advanceTo(int64_t elapsedUs) {
    if (m_done || !m_target) return;
    const auto& frames = m_animation->getFrames();
    int64_t d = getDurationUs();
    if (!frames.empty()) {
        int64_t perFrame = secondsToMicros(m_animation->getDelayPerUnit());
        // Three frames at 100000 each show index 2 at 250000, and the clamp keeps it there later;
        // a zero delay goes straight to the last frame.
        int index = perFrame > 0 ? int(std::min<int64_t>(elapsedUs / perFrame, int64_t(frames.size()) - 1))
                                 : int(frames.size()) - 1;
        if (index != m_shown) {
            // A target that is not a Sprite still runs the full time.
            if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setSpriteFrame(frames[size_t(index)]);
            m_shown = index;
        }
    }
    if (elapsedUs >= d) m_done = true;
}

}  // namespace ferry
