// Tests of MBoundingBox: the empty box, growing, transforming and overlap tests.
#include "mathTestUtil.h"

#include <maya/MBoundingBox.h>

#include <gtest/gtest.h>

using namespace vnhost::test;

TEST(MBoundingBoxTest, EmptyBoxHoldsNothing)
{
    MBoundingBox box;
    EXPECT_EQ(box.width(), 0.0);
    EXPECT_EQ(box.center(), MPoint::origin);
    EXPECT_FALSE(box.contains(MPoint::origin));
    // Even a tolerance of 10, far more than the distance to this box around the origin, must not
    // make an empty box hit anything.
    EXPECT_FALSE(box.intersects(MBoundingBox(MPoint(-1, -1, -1), MPoint(1, 1, 1)), 10.0));
    // A transform must keep an empty box empty. If it were treated as a point at the origin, it
    // would land on (5, 5, 5), which is the point checked next.
    box.transformUsing(translationMatrix(MVector(5, 5, 5)));
    EXPECT_FALSE(box.contains(MPoint(5, 5, 5)));
    // Growing by another empty box adds nothing, so the origin must still be outside.
    box.expand(MBoundingBox());
    EXPECT_FALSE(box.contains(MPoint::origin));
    // The first point becomes the whole box, even far from the origin.
    box.expand(MPoint(10, 20, 30));
    EXPECT_EQ(box.min(), MPoint(10, 20, 30));
    EXPECT_EQ(box.max(), MPoint(10, 20, 30));
    EXPECT_TRUE(box.contains(MPoint(10, 20, 30)));
    box.clear();
    EXPECT_FALSE(box.contains(MPoint(10, 20, 30)));
}

TEST(MBoundingBoxTest, GrowsToHoldPointsAndBoxes)
{
    // The two corners are given in mixed order and are sorted axis by axis: x 1 and -1 give -1..1,
    // y 5 and 2 give 2..5, z -2 and 3 stay as they are. The sizes below are 2, 3 and 5.
    MBoundingBox box(MPoint(1, 5, -2), MPoint(-1, 2, 3));
    EXPECT_EQ(box.min(), MPoint(-1, 2, -2));
    EXPECT_EQ(box.max(), MPoint(1, 5, 3));
    EXPECT_EQ(box.width(), 2.0);
    EXPECT_EQ(box.height(), 3.0);
    EXPECT_EQ(box.depth(), 5.0);
    EXPECT_EQ(box.center(), MPoint(0, 3.5, 0.5));
    box.expand(MPoint(4, 4, 4, 2)); // the cartesian point (2, 2, 2)
    EXPECT_EQ(box.max(), MPoint(2, 5, 3));
    // Only the sides that need it move: x drops to -9 and y to 0, while z keeps its old minimum of
    // -2 because the added box lies at z = 0.
    box.expand(MBoundingBox(MPoint(-9, 0, 0), MPoint(-8, 0, 0)));
    EXPECT_EQ(box.min(), MPoint(-9, 0, -2));
}

TEST(MBoundingBoxTest, TransformCoversTheRotatedCorners)
{
    MBoundingBox box(MPoint(-1, -1, -1), MPoint(1, 1, 1));
    MMatrix rotation; // 45 degrees about Z
    // The sine and cosine of 45 degrees are both √0.5. Points are row vectors, so row 0 is the
    // image of the X axis.
    const double c = std::sqrt(0.5);
    rotation[0][0] = c;
    rotation[0][1] = c;
    rotation[1][0] = -c;
    rotation[1][1] = c;
    box.transformUsing(rotation * translationMatrix(MVector(10, 0, 0)));
    // The corner (1, -1) maps to x = c + c = √2, so the new box is 2√2 wide, about 2.83. It
    // encloses the turned cube and is larger than the cube's own side of 2. The rotation applies
    // before the move, which puts the centre at (10, 0, 0).
    EXPECT_NEAR(box.width(), 2 * std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(box.height(), 2 * std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(box.depth(), 2.0, 1e-14);
    EXPECT_TRUE(box.center().isEquivalent(MPoint(10, 0, 0), 1e-14));
}

TEST(MBoundingBoxTest, ContainmentAndOverlapIncludeTheFaces)
{
    const MBoundingBox box(MPoint(0, 0, 0), MPoint(2, 2, 2));
    struct Case {
        MPoint point;
        bool inside;
    };
    const Case points[] = {{{1, 1, 1}, true}, {{2, 2, 2}, true}, {{0, 1, 2}, true},
        {{2.0001, 1, 1}, false}, {{1, -0.1, 1}, false}};
    for (const Case& c : points)
        EXPECT_EQ(box.contains(c.point), c.inside) << c.point;

    struct Overlap {
        MBoundingBox other;
        double tol;
        bool hits;
    };
    // The third and fourth rows use the same box, 0.5 away in x: it misses with tolerance 0 and
    // hits with 0.6.
    const Overlap overlaps[] = {
        {{{1, 1, 1}, {3, 3, 3}}, 0, true},
        {{{2, 0, 0}, {3, 1, 1}}, 0, true}, // touching faces
        {{{2.5, 0, 0}, {3, 1, 1}}, 0, false},
        {{{2.5, 0, 0}, {3, 1, 1}}, 0.6, true},
        {{{0.5, 0.5, 0.5}, {1, 1, 1}}, 0, true}, // inside
        {{{0, 5, 0}, {1, 6, 1}}, 0, false},
    };
    for (const Overlap& o : overlaps) {
        EXPECT_EQ(box.intersects(o.other, o.tol), o.hits) << o.other << " tol " << o.tol;
        // The reversed call passes no tolerance, so it can only be compared with rows whose
        // tolerance is 0.
        if (o.tol == 0) {
            EXPECT_EQ(o.other.intersects(box), o.hits) << o.other;
        }
    }
}
