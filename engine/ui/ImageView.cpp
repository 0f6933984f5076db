/*
 * Implements a widget that draws one picture stretched to the content size, which follows the
 * picture while m_ignoreSize is set.
 */
#include "engine/ui/ImageView.h"

#include <new>

namespace ferry::ui {

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = new (std::nothrow) ImageView();
    if (!v || !v->init()) {
        delete v;
        return nullptr;
    }
    v->loadTexture(file, type);
    v->autorelease();
    return v;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    m_picture.load(file, type);
    // Clearing the picture keeps the last size, so layout around the view does not shift.
    if (m_ignoreSize && !m_picture.empty()) setContentSize(m_picture.getSize());
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Catches up with a picture that was loaded while the size was set by hand.
    if (ignore && !m_picture.empty()) setContentSize(m_picture.getSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& transform) {
    m_picture.draw(renderer, transform, m_contentSize, Color4B(m_color, m_drawOpacity), m_drawGlobalZ);
}

}  // namespace ferry::ui
