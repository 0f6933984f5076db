/*
 * Exercises three engine basics without opening a game: reference counts with the release pool, a
 * transform's bounding box and inverse, and the text of an event line.
 */
#include <gtest/gtest.h>

#include "engine/base/EventLog.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

using namespace ferry;

namespace {
// Counts living objects, so the test can see a destruction without reading a freed object.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, ReleasePoolDropsItsReferenceOnDrain) {
    auto* kept = new Counted();
    auto* dropped = new Counted();
    kept->autorelease();
    dropped->autorelease();
    // This second reference is what drain leaves behind: 2 - 1 = 1, while `dropped` goes from 1 to
    // 0.
    kept->retain();
    ReleasePool::getInstance()->drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Geometry, TransformedRectIsAxisAlignedBox) {
    // A 20 x 100 stick turned 90 degrees lies 100 wide and 20 tall.
    float rad = degreesToRadians(90);
    AffineTransform t{std::cos(rad), -std::sin(rad), std::sin(rad), std::cos(rad), 50, 50};
    Rect box = t.applyToRect({0, 0, 20, 100});
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
    AffineTransform inv = t.inverse();
    // Mapping forward and back must return the same point, translation included.
    Vec2 p = inv.apply(t.apply({3, 7}));
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 7, 1e-4);
}

TEST(EventLog, QuotesValuesWithSpaces) {
    EXPECT_EQ(EventLog::formatLine(1.5, "toast", {{"text", "Hello there"}}), "1.500 toast text=\"Hello there\"");
    EXPECT_EQ(EventLog::formatLine(0, "win", {{"level", "5"}, {"score", "290"}}), "0.000 win level=5 score=290");
}
