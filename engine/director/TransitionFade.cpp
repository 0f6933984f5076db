/*
 * Builds a scene that holds a reference to the incoming scene from create until its own
 * destructor, along with the fade's duration and colour.
 */
#include "engine/director/TransitionFade.h"

#include <new>

namespace ferry {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) return nullptr;
    TransitionFade* t = new (std::nothrow) TransitionFade();
    if (!t || !t->init()) {
        delete t;
        return nullptr;
    }
    // Set only after init succeeds, so the delete above finds null and releases nothing.
    t->m_inScene = scene;
    scene->retain();
    t->m_duration = duration;
    t->m_fadeColor = color;
    t->autorelease();
    return t;
}

TransitionFade::~TransitionFade() {
    if (m_inScene) m_inScene->release();
}

}  // namespace ferry
