// TransitionFade: replaces the running scene through a colour. The outgoing scene fades to the colour in the
// first half, the incoming one fades in from it in the second. The incoming scene enters the stage when the
// transition starts (its actions and timers run from then) and counts as the running scene from then on; the
// outgoing one is frozen at once and destroyed at the end. No touches are taken meanwhile.
#pragma once

#include "engine/scene/Scene.h"

namespace ferry {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B(0, 0, 0));
    ~TransitionFade() override;
    Scene* getInScene() const { return m_inScene; }
    float getTransitionDuration() const { return m_duration; }
    const Color3B& getFadeColor() const { return m_fadeColor; }
private:
    TransitionFade() = default;
    Scene* m_inScene = nullptr;
    float m_duration = 0;
    Color3B m_fadeColor;
};

}  // namespace ferry
