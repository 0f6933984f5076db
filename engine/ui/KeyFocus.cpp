/*
 * Finds what can be tapped in the running scene and moves a focus ring among those places by key.
 * collectFocusTargets() walks the tree, drops what is hidden, covered or off screen, and sorts the
 * rest into reading order. KeyFocus remembers one target but collects a fresh list on each use and
 * locates the remembered one in it. The remembered node is only compared here, not followed, so it
 * may have been destroyed meanwhile.
 */
#include "engine/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace ferry {
namespace {

// A touch-enabled layout larger than this share of the screen is a backdrop, not a control.
constexpr float kBackdropShare = 0.25f;
// The ring: a dark band outside a gold one, this far outside the target's box.
constexpr float kRingGap = 3, kRingInner = 6, kRingOuter = 3;
const Color4B kRingGold{255, 210, 94, 255};
const Color4B kRingDark{143, 106, 30, 255};

// A bounding box is in the parent's space, hence the parent's transform; a node without a parent
// is already in the outermost space.
Rect worldBox(const Node* n) {
    return n->getParent() ? n->getParent()->getNodeToWorldTransform().applyToRect(n->getBoundingBox()) : n->getBoundingBox();
}

// The state of one walk. `topFirst` must be filled before walk() starts, because covered() reads
// it for each candidate.
struct Collector {
    EventDispatcher* events;
    Rect screen;
    std::vector<EventListener*> topFirst;   // live one-by-one touch listeners
    std::vector<FocusTarget> out;

    // Whether a tap here reaches `n` at all: the nearest node on its chain with touch listeners has a live one
    // (a paused subtree, as under a dialog, does not). `needListener` says a chain without any does not count.
    const Node* liveOwner(const Node* n, bool needListener) const {
        for (const Node* at = n; at; at = at->getParent()) {
            bool any = false;
            if (events->hasLiveTouchListener(at, any)) return at;
            // Listeners exist here but none is live: the search ends, even if an ancestor has a
            // live one.
            if (any) return nullptr;
        }
        return needListener ? nullptr : n;
    }

    // A node counts as its own ancestor.
    static bool isAncestorOf(const Node* a, const Node* n) {
        for (; n; n = n->getParent())
            if (n == a) return true;
        return false;
    }

    // A swallowing listener drawn above `owner` that covers `p` takes the tap first.
    bool covered(const Node* target, const Node* owner, const Vec2& p) const {
        for (EventListener* l : topFirst) {
            Node* by = l->getTarget();
            if (by == owner) return false;   // reached the owner's own place in the order
            auto* one = static_cast<EventListenerTouchOneByOne*>(l);
            // Listeners on the target's own chain, above or below it, belong to the same control
            // and do not count as cover.
            if (!one->isSwallowTouches() || isAncestorOf(by, target) || isAncestorOf(target, by)) continue;
            bool visible = true;
            // A node is drawn only if its whole chain is visible, so its own flag is not enough.
            for (const Node* v = by; v; v = v->getParent()) visible = visible && v->isVisible();
            if (!visible) continue;
            // A widget decides by its own hit test; other nodes go by their box, and one without
            // width covers nothing.
            if (auto* w = dynamic_cast<ui::Widget*>(by)) {
                if (w->hitTest(p)) return true;
            } else if (by->getContentSize().width > 0 && worldBox(by).containsPoint(p)) {
                return true;
            }
        }
        return false;
    }

    // The centre decides, as that is the point activate() returns: a box half off the screen
    // counts while its middle is inside.
    bool onScreen(const Rect& box) const {
        return box.size.width > 0 && box.size.height > 0 && screen.containsPoint(box.center());
    }

    void add(Node* n, int extra, const Rect& box, const Node* owner) {
        if (!onScreen(box) || covered(n, owner, box.center())) return;
        out.push_back({n, extra, box});
    }

    // Whether `n` itself is a target, and the node whose listener takes its tap.
    const Node* ownerIfTarget(Node* n) const {
        // Never excludes the node itself, but walk() still goes on to its children.
        if (n->getKeyFocus() == Node::KeyFocus::Never) return nullptr;
        // Always skips the tests of kind, size and tag below, and accepts a chain that has no
        // touch listeners at all.
        if (n->getKeyFocus() == Node::KeyFocus::Always) return liveOwner(n, false);
        if (auto* w = dynamic_cast<ui::Widget*>(n)) {
            // A scroll view is passed over as a target, while the controls inside it are still
            // found.
            if (!w->isTouchEnabled() || dynamic_cast<ui::ScrollView*>(n)) return nullptr;
            if (dynamic_cast<ui::Layout*>(n)) {
                Rect box = worldBox(n);
                // On a 960 x 640 screen the limit is 153600, so a 480 x 320 layout still counts
                // and anything larger is passed over.
                if (box.size.width * box.size.height > kBackdropShare * screen.size.width * screen.size.height)
                    return nullptr;
            }
            bool any = false;
            return events->hasLiveTouchListener(n, any) ? n : nullptr;
        }
        // Menu items are tapped through their menu's listener, so the menu is returned as owner
        // and both must be enabled.
        if (auto* item = dynamic_cast<ui::MenuItemImage*>(n)) {
            auto* menu = dynamic_cast<ui::Menu*>(n->getParent());
            if (!item->isEnabled() || !menu || !menu->isEnabled()) return nullptr;
            bool any = false;
            return events->hasLiveTouchListener(menu, any) ? menu : nullptr;
        }
        // Any other node counts only if it has a tag of 0 or more, an area, some opacity, and a
        // live listener on its chain.
        if (n->getTag() >= 0 && n->getContentSize().width > 0 && n->getContentSize().height > 0 && n->getOpacity() > 0)
            return liveOwner(n, true);
        return nullptr;
    }

    void walk(Node* n) {
        if (!n->isVisible()) return;
        n->sortChildren();
        // The return holds even when add() rejects the node, so the parts of a covered button are
        // not offered instead.
        if (const Node* owner = ownerIfTarget(n)) {
            add(n, -1, worldBox(n), owner);
            return;   // inside a target nothing else counts
        }
        if (const auto& extra = n->getKeyFocusTargets()) {
            if (const Node* owner = liveOwner(n, false)) {
                std::vector<Rect> rects = extra();
                // The index is the rectangle's place in the full list, so it stays the same when
                // an earlier one is covered or off screen.
                for (size_t i = 0; i < rects.size(); ++i) add(n, int(i), rects[i], owner);
            }
        }
        for (Node* c : n->getChildren()) walk(c);
    }
};

void readingOrder(std::vector<FocusTarget>& targets) {
    // Rows from the top: a target joins the row above while its centre is within half the row's height.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const FocusTarget& a, const FocusTarget& b) { return a.box.getMidY() > b.box.getMidY(); });
    std::vector<FocusTarget> sorted;
    size_t rowStart = 0;
    // Runs one step past the end so that the last row is closed and sorted too.
    for (size_t i = 0; i <= targets.size(); ++i) {
        bool newRow = i == targets.size();
        if (!newRow && i > rowStart) {
            const Rect& first = targets[rowStart].box;
            // Heights 80 and 50 give a reach of 25; very low boxes still get 20. The distance is
            // measured from the row's first target, not the previous one, so a staircase of
            // targets cannot merge into one row.
            float reach = std::max(20.0f, std::min(first.size.height, targets[i].box.size.height) / 2);
            newRow = first.getMidY() - targets[i].box.getMidY() > reach;
        }
        if (newRow) {
            std::stable_sort(targets.begin() + long(rowStart), targets.begin() + long(i),
                             [](const FocusTarget& a, const FocusTarget& b) { return a.box.getMidX() < b.box.getMidX(); });
            rowStart = i;
        }
    }
}

}  // namespace

std::vector<FocusTarget> collectFocusTargets(Node* scene) {
    if (!scene) return {};
    Director* d = Director::getInstance();
    Size win = d->getWinSize();
    Collector c{d->getEventDispatcher(), Rect(0, 0, win.width, win.height), {}, {}};
    // Taken once per collection, so all candidates are checked against the same listener order.
    c.topFirst = c.events->liveTouchListenersTopFirst();
    c.walk(scene);
    readingOrder(c.out);
    return c.out;
}

// Gives -1 only for an empty list. Without a focus yet it gives 0, the first in reading order.
int KeyFocus::locate(const std::vector<FocusTarget>& targets) const {
    if (targets.empty()) return -1;
    if (!m_hasFocus) return 0;
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].node == m_node && targets[i].extra == m_extra) return int(i);
    // What it rested on is gone (a new scene, a piece that left): the nearest to where the ring was.
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < targets.size(); ++i) {
        float distance = (targets[i].box.center() - m_box.center()).length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

// The box is stored along with the node so that locate() can still find the nearest target once
// the node is gone.
void KeyFocus::take(const FocusTarget& target) {
    m_hasFocus = true;
    m_node = target.node;
    m_extra = target.extra;
    m_box = target.box;
}

bool KeyFocus::move(Move move) {
    std::vector<FocusTarget> targets = collectFocusTargets(Director::getInstance()->getRunningScene());
    int at = locate(targets);
    if (at < 0) {
        // The ring counts as shown even with nothing to rest on, so it appears as soon as a target
        // does.
        m_shown = true;
        return false;
    }
    // The first key only reveals the ring; a move needs a ring the player can already see.
    if (!m_shown || !m_hasFocus) {
        m_shown = true;
        take(targets[size_t(at)]);
        return true;
    }
    int n = int(targets.size());
    int next = at;
    if (move == Move::Next) next = (at + 1) % n;
    else if (move == Move::Previous) next = (at + n - 1) % n;
    else {
        Vec2 dir = move == Move::Left ? Vec2(-1, 0) : move == Move::Right ? Vec2(1, 0) : move == Move::Up ? Vec2(0, 1) : Vec2(0, -1);
        Vec2 from = targets[size_t(at)].box.center();
        float best = std::numeric_limits<float>::max();
        for (int i = 0; i < n; ++i) {
            if (i == at) continue;
            Vec2 d = targets[size_t(i)].box.center() - from;
            float along = d.x * dir.x + d.y * dir.y;
            // With nothing ahead `next` stays at `at`, so the ring keeps its place.
            if (along < 1) continue;   // not ahead
            float across = std::fabs(d.x * dir.y - d.y * dir.x);
            // Sideways distance costs double. Going right, a target 100 straight ahead scores 100
            // and beats one 60 ahead and 30 aside, which scores 120.
            float score = along + 2 * across;
            if (score < best) {
                best = score;
                next = i;
            }
        }
    }
    m_shown = true;
    take(targets[size_t(next)]);
    return true;
}

std::optional<Vec2> KeyFocus::activate() {
    if (!m_shown) {
        move(Move::Next);   // shows the ring without moving it
        return std::nullopt;
    }
    std::optional<Rect> box = ringBox();
    if (!box) return std::nullopt;
    return box->center();
}

// Locates the target anew and stores it, so the ring follows a moving node or jumps to the nearest
// one left. Both draw() and activate() come through here, so the point returned is the middle of
// the ring as it would be drawn now.
std::optional<Rect> KeyFocus::ringBox() {
    if (!m_shown) return std::nullopt;
    std::vector<FocusTarget> targets = collectFocusTargets(Director::getInstance()->getRunningScene());
    int at = locate(targets);
    if (at < 0) return std::nullopt;
    take(targets[size_t(at)]);
    return m_box;
}

void KeyFocus::draw(Renderer& renderer) {
    std::optional<Rect> box = ringBox();
    if (!box) return;
    // `out` is how far the frame's outer edge lies from the box; `width` is measured inwards from
    // there.
    auto frame = [&](float out, float width, const Color4B& colour) {
        Rect r(box->getMinX() - out, box->getMinY() - out, box->size.width + 2 * out, box->size.height + 2 * out);
        // The side bars stop short of the top and bottom ones, so no corner is drawn twice.
        const Rect bars[4] = {
            Rect(r.getMinX(), r.getMinY(), r.size.width, width),                       // bottom
            Rect(r.getMinX(), r.getMaxY() - width, r.size.width, width),               // top
            Rect(r.getMinX(), r.getMinY() + width, width, r.size.height - 2 * width),  // left
            Rect(r.getMaxX() - width, r.getMinY() + width, width, r.size.height - 2 * width),
        };
        for (const Rect& bar : bars) renderer.drawQuad(0, AffineTransform::identity(), bar, 0, 0, 1, 1, colour, 2e9f);
    };
    // The bands meet without overlapping: dark from 12 to 9 outside the box, gold from 9 to 3,
    // then a thin dark line from 3 to 1.5.
    frame(kRingGap + kRingInner + kRingOuter, kRingOuter, kRingDark);
    frame(kRingGap + kRingInner, kRingInner, kRingGold);
    frame(kRingGap, 1.5f, kRingDark);
}

}  // namespace ferry
