// Tests of the transform and joint matrix composition and decomposition.
#include "dag/transformAlgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vnhost::dag {
namespace {

// Hand-written elementary matrices, row-vector convention, independent of the code under test.
MMatrix fromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    // MMatrix starts as the identity, so a cell missing from rows would keep its identity value;
    // the helpers below pass all sixteen.
    MMatrix m;
    int r = 0;
    for (const auto& values : rows) {
        int c = 0;
        for (double v : values)
            m.matrix[r][c++] = v;
        ++r;
    }
    return m;
}

// Angles are in radians. Points are rows multiplied from the left, so row 1 is where the y axis
// goes: a quarter turn takes (0, 1, 0) to (0, 0, 1). Products therefore apply their leftmost
// factor first.
MMatrix rx(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return fromRows({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
}
MMatrix ry(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return fromRows({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
}
MMatrix rz(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return fromRows({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}
MMatrix tr(double x, double y, double z)
{
    return fromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}});
}
MMatrix sc(double x, double y, double z)
{
    return fromRows({{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}});
}
// The terms sit below the diagonal, so xy adds a share of y to x: with xy = 0.2, the point (0, 1,
// 0) goes to (0.2, 1, 0).
MMatrix sh(double xy, double xz, double yz)
{
    return fromRows({{1, 0, 0, 0}, {xy, 1, 0, 0}, {xz, yz, 1, 0}, {0, 0, 0, 1}});
}

void expectNear(const MMatrix& actual, const MMatrix& expected, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.matrix[r][c], expected.matrix[r][c], 1e-9)
                << what << " at [" << r << "][" << c << "]";
}

// The builders are listed in the order they are applied, and each axis number picks the matching
// angle from a rotate vector that is stored as x, y, z whatever the order. For yzx, ry takes r[1],
// rz takes r[2] and rx takes r[0].
struct OrderCase {
    MEulerRotation::RotationOrder order;
    const char* name;
    MMatrix (*first)(double);
    MMatrix (*second)(double);
    MMatrix (*third)(double);
    int firstAxis, secondAxis, thirdAxis;
};

const OrderCase kOrders[] = {
    {MEulerRotation::kXYZ, "xyz", rx, ry, rz, 0, 1, 2},
    {MEulerRotation::kYZX, "yzx", ry, rz, rx, 1, 2, 0},
    {MEulerRotation::kZXY, "zxy", rz, rx, ry, 2, 0, 1},
    {MEulerRotation::kXZY, "xzy", rx, rz, ry, 0, 2, 1},
    {MEulerRotation::kYXZ, "yxz", ry, rx, rz, 1, 0, 2},
    {MEulerRotation::kZYX, "zyx", rz, ry, rx, 2, 1, 0},
};

// The pivots, their translations, the shear and the rotate axis are all nonzero and unequal, so a
// factor that is dropped, swapped or given the wrong sign changes the matrix.
TransformValues fullTransform()
{
    TransformValues v;
    v.translate = MVector(1.5, -2, 3);
    v.rotate = MVector(0.4, 0.9, -0.3);
    v.rotateOrder = MEulerRotation::kZXY;
    v.scale = MVector(2, 0.5, 1.5);
    v.shear = MVector(0.2, -0.1, 0.3);
    v.rotatePivot = MVector(0.5, 1, -1);
    v.rotatePivotTranslate = MVector(0.1, 0.2, 0.3);
    v.scalePivot = MVector(-1, 0.5, 2);
    v.scalePivotTranslate = MVector(0.3, -0.2, 0.1);
    v.rotateAxis = MVector(0.2, -0.5, 0.7);
    return v;
}

TEST(TransformAlgo, TransformMatrixIsTheFullPivotProductInEveryRotateOrder)
{
    TransformValues v = fullTransform();
    const MVector& r = v.rotate;
    for (const OrderCase& c : kOrders) {
        v.rotateOrder = c.order;
        const MMatrix rotate
            = c.first(r[c.firstAxis]) * c.second(r[c.secondAxis]) * c.third(r[c.thirdAxis]);
        // Read from left to right: minus the scale pivot, scale, shear, plus the scale pivot,
        // scale pivot translate, minus the rotate pivot, rotate axis, rotate, plus the rotate
        // pivot, rotate pivot translate, translate. The rotate axis is applied as x, y, z in every
        // case; only the rotate factor follows the rotate order.
        const MMatrix expected = tr(1, -0.5, -2) * sc(2, 0.5, 1.5) * sh(0.2, -0.1, 0.3)
            * tr(-1, 0.5, 2) * tr(0.3, -0.2, 0.1) * tr(-0.5, -1, 1) * rx(0.2) * ry(-0.5) * rz(0.7)
            * rotate * tr(0.5, 1, -1) * tr(0.1, 0.2, 0.3) * tr(1.5, -2, 3);
        expectNear(localMatrix(v), expected, c.name);
    }
}

TEST(TransformAlgo, JointMatrixUsesOrientRotateAxisAndCompensatesParentScale)
{
    TransformValues v;
    v.isJoint = true;
    v.translate = MVector(0, 4, 1);
    v.rotate = MVector(0.1, 0.2, 0.3);
    v.rotateOrder = MEulerRotation::kYZX;
    v.scale = MVector(1, 2, 1);
    v.rotateAxis = MVector(0, 0.6, 0);
    v.jointOrient = MVector(0.5, 0, -0.25);
    v.inverseScale = MVector(2, 4, 0.5);
    // Pivots take no part in a joint's matrix.
    v.rotatePivot = MVector(9, 9, 9);
    v.scalePivot = MVector(-9, 9, 9);

    // The rotate axis comes before the rotation and the orient after it. The rotation follows yzx,
    // so its angles appear as 0.2, 0.3, 0.1, while the orient is applied as x, y, z.
    const MMatrix orientAndRotate
        = sc(1, 2, 1) * ry(0.6) * ry(0.2) * rz(0.3) * rx(0.1) * rx(0.5) * rz(-0.25);
    // The factors 0.5, 0.25 and 2 are the reciprocals of the inverse scale (2, 4, 0.5). They come
    // before the translation, so the joint's offset of (0, 4, 1) is not divided.
    expectNear(localMatrix(v), orientAndRotate * sc(0.5, 0.25, 2) * tr(0, 4, 1), "compensated");

    v.segmentScaleCompensate = false;
    expectNear(localMatrix(v), orientAndRotate * tr(0, 4, 1), "uncompensated");

    // A zero parent scale is not divided by.
    v.segmentScaleCompensate = true;
    // The x factor falls back to 1, and y and z are 1 anyway, so the uncompensated matrix is
    // expected.
    v.inverseScale = MVector(0, 1, 1);
    expectNear(localMatrix(v), orientAndRotate * tr(0, 4, 1), "zero parent scale");
}

TEST(TransformAlgo, SolveForMatrixKeepsPivotsAndReachesTheTarget)
{
    struct Case {
        const char* name;
        MMatrix target;
    };
    // The targets are built without regard to the zxy order and pivots of fullTransform, so the
    // solver has to express them through those. The mirror has a negative determinant, which no
    // rotation can give, so a scale must turn negative. Even the plain translation needs a
    // rotation, to cancel the rotate axis.
    const Case cases[] = {
        {"rotate-scale-shear", sh(0.1, 0.2, -0.3) * sc(1, 2, 3) * rx(0.5) * rz(1.0) * tr(4, 5, 6)},
        {"mirror", sc(1, 1, -2) * ry(0.7) * tr(-1, 0, 2)},
        {"translation only", tr(3, -3, 1)},
    };
    for (const Case& c : cases) {
        TransformValues v = fullTransform();
        ASSERT_TRUE(solveForMatrix(c.target, v)) << c.name;
        // The recomposed matrix is compared, not the channels, because different rotations and
        // scales can give the same matrix.
        expectNear(localMatrix(v), c.target, c.name);
        const TransformValues before = fullTransform();
        EXPECT_TRUE(v.rotatePivot.isEquivalent(before.rotatePivot)) << c.name;
        EXPECT_TRUE(v.scalePivotTranslate.isEquivalent(before.scalePivotTranslate)) << c.name;
        EXPECT_TRUE(v.rotateAxis.isEquivalent(before.rotateAxis)) << c.name;
        EXPECT_EQ(v.rotateOrder, before.rotateOrder) << c.name;
    }
    TransformValues v = fullTransform();
    // A zero y scale makes the target singular, and the solver has to report that without writing
    // to v.
    EXPECT_FALSE(solveForMatrix(sc(1, 0, 1), v));
    EXPECT_TRUE(v.translate.isEquivalent(fullTransform().translate)) << "left alone on failure";
}

TEST(TransformAlgo, SolveForMatrixOfJointKeepsOrientAndRefusesShear)
{
    TransformValues v;
    v.isJoint = true;
    v.jointOrient = MVector(0.3, 0.2, 0.1);
    v.rotateAxis = MVector(0.0, 0.0, 0.4);
    v.inverseScale = MVector(2, 2, 2);
    // The inverse scale of 2 halves the joint's own scale, so the solver has to reach 6 on each
    // axis for the matrix to show 3.
    const MMatrix target = sc(3, 3, 3) * rx(1.2) * ry(-0.4) * tr(1, 2, 3);
    ASSERT_TRUE(solveForMatrix(target, v));
    expectNear(localMatrix(v), target, "joint");
    EXPECT_TRUE(v.jointOrient.isEquivalent(MVector(0.3, 0.2, 0.1)));

    // The shear makes the first two rows (1, 0, 0) and (0.5, 1, 0), which are not perpendicular,
    // and a joint has no shear of its own to hold that.
    EXPECT_FALSE(solveForMatrix(sh(0.5, 0, 0) * tr(1, 0, 0), v));
}

TEST(TransformAlgo, SolveForOrientationSetsOnlyTheRotation)
{
    TransformValues v = fullTransform();
    const MMatrix wanted = rz(0.8) * rx(-0.2);
    // The scale of 5 in the input must be stripped before the rotation is read, and must not end
    // up in v.scale either.
    ASSERT_TRUE(solveForOrientation(sc(5, 5, 5) * wanted, v));
    expectNear(orientationMatrix(v), wanted, "orientation");
    EXPECT_TRUE(v.scale.isEquivalent(fullTransform().scale));
    EXPECT_TRUE(v.translate.isEquivalent(fullTransform().translate));

    TransformValues joint;
    joint.isJoint = true;
    joint.jointOrient = MVector(0, 0.5, 0);
    // The orient is applied after the rotation, so the solved rotation has to be wanted * ry(-0.5)
    // for the two together to give wanted.
    ASSERT_TRUE(solveForOrientation(wanted, joint));
    expectNear(orientationMatrix(joint), wanted, "joint orientation");
}

TEST(TransformAlgo, RotatePivotStaysWhileRotating)
{
    TransformValues v = fullTransform();
    // With unit scale and no shear the two scale pivot offsets cancel. A scale pivot translate
    // would still shift the point before the rotation and make it swing, so it is cleared; the
    // rotate pivot translate comes after the rotation and can stay.
    v.scale = MVector::one;
    v.shear = MVector::zero;
    v.scalePivotTranslate = MVector::zero;
    // Taken once, before the angles change. The pivot is brought to the origin, where rotation
    // leaves it, then gets rotate pivot, rotate pivot translate and translate added: (0.5 + 0.1 +
    // 1.5, 1 + 0.2 - 2, -1 + 0.3 + 3) = (2.1, -0.8, 2.3).
    const MPoint pivot = rotatePivotInParent(v);
    // The object-space rotate pivot maps to the pivot in parent space whatever the rotation.
    for (double angle : {0.0, 0.5, 2.0}) {
        v.rotate = MVector(angle, -angle, 0.3);
        const MPoint mapped = MPoint(v.rotatePivot) * localMatrix(v);
        EXPECT_TRUE(mapped.isEquivalent(pivot, 1e-9)) << angle;
    }
}

} // namespace
} // namespace vnhost::dag
