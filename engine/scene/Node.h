// Node: the scene-graph element everything on screen derives from.
//
// A node has a transform (position, anchor, content size, scale, rotation), display state (visible, opacity,
// colour, the orbit turn), children ordered by local z then arrival, and it owns the per-node services the
// game reaches through it: actions, timers and the pause of both. Children are retained by their parent;
// pointers held elsewhere are non-owning. A node's actions, timers and listeners run only while it is on the
// stage of the running scene (between onEnter and onExit) and not paused.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ferry {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    FERRY_CREATE_FUNC(Node)
    ~Node() override;
    virtual bool init() { return true; }

    // Hierarchy.
    virtual void addChild(Node* child);                  // z 0
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;                   // first direct child with that tag
    Node* getChildByName(const std::string& name) const;  // first direct child with that name
    Node* findDescendantByName(const std::string& name) const;  // depth-first, first match
    const std::vector<Node*>& getChildren() const { return m_children; }  // in draw order
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);  // moves it last among its new equals
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZ; }
    void setGlobalZOrder(float z) { m_globalZ = z; }      // overrides local order for drawing and touches
    float getGlobalZOrder() const { return m_globalZ; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // Transform. Rotation is in degrees, clockwise positive on screen.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    virtual void setAnchorPoint(const Vec2& anchor) { m_anchor = anchor; }
    const Vec2& getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(const Size& size) { m_contentSize = size; }
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    void setScale(float sx, float sy) { m_scaleX = sx; m_scaleY = sy; }
    virtual void setScaleX(float sx) { m_scaleX = sx; }
    virtual void setScaleY(float sy) { m_scaleY = sy; }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees) { m_rotation = degrees; }
    float getRotation() const { return m_rotation; }
    // Turn about the vertical axis (degrees); drawn as an x-scale by cos(angle). It never changes the
    // transform used for positions, boxes or touches.
    void setOrbitAngle(float degrees) { m_orbitAngle = degrees; }
    float getOrbitAngle() const { return m_orbitAngle; }

    // Display.
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const;                  // own opacity times cascading ancestors'
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    // Coordinate conversion. "World" is design space of the scene.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;   // relative to the anchor point
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Content rectangle through the node-to-parent transform, axis aligned; independent of visibility.
    virtual Rect getBoundingBox() const;

    // Stage.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops actions and timers and removes listeners of this node and its descendants.
    virtual void cleanup();

    // Actions.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. The first call comes one interval after scheduling; interval 0 is every frame.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();                                // calls update(dt) every frame
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float /*dt*/) {}

    // Pausing one node holds its own actions, timers and listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return m_paused; }
    bool isActive() const { return m_running && !m_paused; }   // its actions and timers advance
    int64_t getActiveSinceMicros() const { return m_activeSinceUs; }  // when it last entered the stage or resumed

    // Keyboard play (engine/ui/KeyFocus.h): whether the focus ring may rest on this node. Auto leaves it to
    // the engine's rule (touch-enabled widgets, and tagged pieces under a live touch listener); Always and Never
    // decide it for this node. Extra targets are world rectangles a level adds where nothing is a node of its
    // own (cells drawn on one board picture, say); they count while this node could be tapped.
    enum class KeyFocus { Auto, Always, Never };
    void setKeyFocus(KeyFocus mode) { m_keyFocus = mode; }
    KeyFocus getKeyFocus() const { return m_keyFocus; }
    void setKeyFocusTargets(std::function<std::vector<Rect>()> targets) { m_keyFocusTargets = std::move(targets); }
    const std::function<std::vector<Rect>()>& getKeyFocusTargets() const { return m_keyFocusTargets; }

    // Drawing.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       bool parentCascades, float parentGlobalZ);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/) {}
    // Children in draw order, sorted lazily.
    void sortChildren();
    uint64_t getOrderOfArrival() const { return m_arrival; }

protected:
    Node();
    uint8_t displayedOpacityForDraw() const { return m_drawOpacity; }
    float drawGlobalZ() const { return m_drawGlobalZ; }
    virtual void onChildrenChanged() {}

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    bool m_childrenDirty = false;
    Vec2 m_position;
    Vec2 m_anchor{0, 0};
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1, m_rotation = 0, m_orbitAngle = 0;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    int m_localZ = 0;
    float m_globalZ = 0;
    int m_tag = -1;
    std::string m_name;
    bool m_running = false;
    bool m_paused = false;
    int64_t m_activeSinceUs = 0;
    uint64_t m_arrival = 0;
    uint8_t m_drawOpacity = 255;
    float m_drawGlobalZ = 0;
    KeyFocus m_keyFocus = KeyFocus::Auto;
    std::function<std::vector<Rect>()> m_keyFocusTargets;

private:
    void insertChild(Node* child, int z);
};

}  // namespace ferry
