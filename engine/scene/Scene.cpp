/*
 * Sizes the director's root nodes from its window size at init, and lets the colour layer paint
 * its own box as a single quad. The shorter LayerColor create functions pass on to the one that
 * takes a size.
 */
#include "engine/scene/Scene.h"

#include <new>

#include "engine/director/Director.h"
#include "engine/scene/Renderer.h"

namespace ferry {

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Replaces the size that Layer::init has just set, so it must come after that call.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha is kept as the node's opacity, apart from the colour, so a layer from the plain
    // create() draws nothing until its opacity is raised.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_drawOpacity == 0) return;
    renderer.drawQuad(0, transform, Rect(0, 0, m_contentSize.width, m_contentSize.height), 0, 0, 1, 1,
                      Color4B(m_color, m_drawOpacity), m_drawGlobalZ);
}

}  // namespace ferry
