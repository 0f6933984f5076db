// Animation and Animate: a list of frames with a delay per frame, kept as a reusable value, and the action
// that shows them on a sprite in order. Each frame sets the sprite's picture and content size, so it works
// on a sprite that started with no picture; the last frame stays shown at the end.
#pragma once

#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/scene/SpriteFrame.h"

namespace ferry {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    ~Animation() override;
    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFile(const std::string& fileName);   // a missing picture is skipped (logged once)
    void setDelayPerUnit(float seconds) { m_delay = seconds; }
    float getDelayPerUnit() const { return m_delay; }
    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }
    float getDuration() const { return m_delay * float(m_frames.size()); }
private:
    Animation() = default;
    std::vector<SpriteFrame*> m_frames;
    float m_delay = 0;
};

class Animate : public Action {
public:
    static Animate* create(Animation* animation);             // null for a null animation
    Action* clone() const override { return create(m_animation); }
    void startWithTarget(Node* target) override;
    void advanceTo(int64_t elapsedUs) override;
    int64_t getDurationUs() const override;
    Animation* getAnimation() const { return m_animation; }
    explicit Animate(Animation* animation);
    ~Animate() override;
private:
    Animation* m_animation;
    int m_shown = -1;
};

}  // namespace ferry
