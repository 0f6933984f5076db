// Sprite: a node that shows a picture (a file, or a frame of an atlas). A sprite may start with no picture
// (an empty box until a picture or a frame animation gives it one). Replacing the picture resets the content
// size to the new picture and keeps position, anchor, flip and children. Mirroring never moves or resizes the
// bounding box.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace ferry {

class Sprite : public Node {
public:
    static Sprite* create();                                  // no picture
    static Sprite* create(const std::string& fileName);       // empty (and logged) when the picture is missing
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithSpriteFrame(SpriteFrame* frame);

    bool setTexture(const std::string& fileName);             // replaces the picture; false if missing
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    Texture2D* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    const std::string& getFileName() const { return m_fileName; }  // last picture file set ("" for frames)
    void setFlippedX(bool flipped) { m_flipX = flipped; }
    bool isFlippedX() const { return m_flipX; }
    void setFlippedY(bool flipped) { m_flipY = flipped; }
    bool isFlippedY() const { return m_flipY; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Sprite();
    SpriteFrame* m_frame = nullptr;
    std::string m_fileName;
    bool m_flipX = false, m_flipY = false;
};

}  // namespace ferry
