// Scene, Layer and LayerColor: the roots of what the director shows. A scene and a layer fill the design
// area with their origin at the bottom left; a colour layer also paints it (RGBA). None of them takes
// touches by itself: modality comes from pausing the listeners of what lies beneath.
#pragma once

#include "engine/scene/Node.h"

namespace ferry {

class Scene : public Node {
public:
    FERRY_CREATE_FUNC(Scene)
    bool init() override;
};

class Layer : public Node {
public:
    FERRY_CREATE_FUNC(Layer)
    bool init() override;
    void setKeypadEnabled(bool enabled) { m_keypadEnabled = enabled; }  // a flag only; listeners do the work
    bool isKeypadEnabled() const { return m_keypadEnabled; }
private:
    bool m_keypadEnabled = false;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace ferry
