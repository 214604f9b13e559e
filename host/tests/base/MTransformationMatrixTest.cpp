// Tests of MTransformationMatrix: the composition order of the components, decomposition of a
// matrix back into components, pivots, spaces and rotation orders.
#include "mathTestUtil.h"

#include <maya/MTransformationMatrix.h>

#include <gtest/gtest.h>

#include <random>

using namespace vnhost::test;

namespace {

// Describes a transform by its separate components and takes it to a matrix in two ways: through
// the setters of MTransformationMatrix, and as a product of simple matrices written out by hand.
// The tests compare the two, or start from the product and check what the class makes of it.
// Vectors are rows, so the leftmost factor of a product acts first. The helpers hold no state, and
// a setter that fails inside one is reported in the test that called it.
struct Components {
    MVector translate, rotate;
    // Counts from 0, as MEulerRotation does; build() converts it.
    MEulerRotation::RotationOrder order;
    MVector scale, shear;
    MPoint scalePivot;
    MVector scalePivotTranslate;
    MPoint rotatePivot;
    MVector rotatePivotTranslate;
    MQuaternion rotateOrientation;
};

MTransformationMatrix build(const Components& c)
{
    MTransformationMatrix tm;
    const double rot[3] = {c.rotate.x, c.rotate.y, c.rotate.z};
    const double scale[3] = {c.scale.x, c.scale.y, c.scale.z};
    const double shear[3] = {c.shear.x, c.shear.y, c.shear.z};
    // MEulerRotation::kXYZ is 0 and MTransformationMatrix::kXYZ is 1, so the order shifts by one:
    // kZXY goes from 2 to 3.
    EXPECT_TRUE(tm.setRotation(rot, MTransformationMatrix::RotationOrder(c.order + 1)));
    EXPECT_TRUE(tm.setTranslation(c.translate, MSpace::kTransform));
    EXPECT_TRUE(tm.setScale(scale, MSpace::kTransform));
    EXPECT_TRUE(tm.setShear(shear, MSpace::kTransform));
    // With false only the pivot is set. Balancing would also rewrite the pivot translation, which
    // has to come from c.
    EXPECT_TRUE(tm.setScalePivot(c.scalePivot, MSpace::kTransform, false));
    EXPECT_TRUE(tm.setScalePivotTranslation(c.scalePivotTranslate, MSpace::kTransform));
    EXPECT_TRUE(tm.setRotatePivot(c.rotatePivot, MSpace::kTransform, false));
    EXPECT_TRUE(tm.setRotatePivotTranslation(c.rotatePivotTranslate, MSpace::kTransform));
    tm.setRotationOrientation(c.rotateOrientation);
    return tm;
}

/// The composition written out as a product of one matrix per component.
MMatrix expectedMatrix(const Components& c)
{
    // Both start as the identity, so entries not set here have no effect.
    MMatrix s, sh;
    s[0][0] = c.scale.x;
    s[1][1] = c.scale.y;
    s[2][2] = c.scale.z;
    // The shear factors sit below the diagonal: entry [1][0] adds shear.x times y to x, [2][0]
    // adds shear.y times z to x, and [2][1] adds shear.z times z to y.
    sh[1][0] = c.shear.x;
    sh[2][0] = c.shear.y;
    sh[2][1] = c.shear.z;
    const MVector sp(c.scalePivot), rp(c.rotatePivot);
    // The factors stand in the order a point meets them: scale and shear about the scale pivot,
    // orientation and rotation about the rotate pivot, then the translation. Each pivot is moved
    // to the origin before its part and back after it, followed by its own pivot translation. The
    // product does not commute, so another order describes another transform.
    return translationMatrix(-sp) * s * sh * translationMatrix(sp)
        * translationMatrix(c.scalePivotTranslate) * translationMatrix(-rp)
        * c.rotateOrientation.asMatrix() * MEulerRotation(c.rotate, c.order).asMatrix()
        * translationMatrix(rp) * translationMatrix(c.rotatePivotTranslate)
        * translationMatrix(c.translate);
}

// No component is at its default value, and the scale is uneven with a negative z, so each one has
// an effect on the matrix that a comparison can see.
const Components kFull = {
    {1, -2, 3},
    {0.3, -0.5, 1.1},
    MEulerRotation::kZXY,
    {1.5, 0.5, -2},
    {0.2, -0.3, 0.4},
    {0.5, 1, -1},
    {0.1, 0.2, 0.3},
    {-1, 2, 0.5},
    {0.4, -0.2, 0.1},
    MQuaternion(0.6, MVector(1, 1, 0)),
};

} // namespace

TEST(MTransformationMatrixTest, ComposesInTheDocumentedOrder)
{
    const MTransformationMatrix tm = build(kFull);
    EXPECT_TRUE(matricesNear(tm.asMatrix(), expectedMatrix(kFull), 1e-12));
    // The scale part includes the scale pivot's moves and the rotate part includes the rotate
    // pivot's, so only the translation is left to multiply on.
    EXPECT_TRUE(
        matricesNear(tm.asScaleMatrix() * tm.asRotateMatrix() * translationMatrix(kFull.translate),
            tm.asMatrix(), 1e-12));
    EXPECT_TRUE(matricesNear(tm.asMatrix() * tm.asMatrixInverse(), MMatrix::identity, 1e-12));
    // The argument blends between the identity at 0 and the whole transform at 1.
    EXPECT_TRUE(matricesNear(tm.asMatrix(1.0), tm.asMatrix(), 1e-12));
    EXPECT_TRUE(matricesNear(tm.asMatrix(0.0), MMatrix::identity, 1e-12));
    EXPECT_EQ(MTransformationMatrix().asMatrix(), MMatrix::identity);
}

TEST(MTransformationMatrixTest, DecomposesAffineMatricesBack)
{
    // The fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937 random(11);
    // Sizes stay at 0.2 or more because an axis scaled to nothing would leave no direction to
    // recover a rotation from.
    std::uniform_real_distribution<double> value(-3.0, 3.0), size(0.2, 3.0);
    std::bernoulli_distribution flip(0.5);
    for (int n = 0; n < 300; ++n) {
        // Pivots, pivot translations and the orientation stay at their defaults. A bare matrix
        // cannot tell them apart from the other components, so they could not come back.
        Components c{};
        c.translate = MVector(value(random), value(random), value(random));
        c.rotate = MVector(value(random), value(random), value(random));
        c.order = MEulerRotation::kXYZ;
        const bool mirrored = n % 3 == 0;
        c.scale = MVector(size(random), size(random), size(random));
        // One case in three flips x or y but not z, so a negative z found below must come from the
        // decomposition and not from the input.
        if (mirrored)
            c.scale[flip(random) ? 0 : 1] *= -1.0;
        c.shear = MVector(value(random), value(random), value(random)) * 0.3;
        const MMatrix m = expectedMatrix(c);
        SCOPED_TRACE(::testing::Message() << m);

        const MTransformationMatrix tm(m);
        // This holds for mirrored cases too: however the parts are split, they must multiply back
        // to m.
        EXPECT_TRUE(matricesNear(tm.asMatrix(), m, 1e-11));
        EXPECT_TRUE(vectorsNear(tm.getTranslation(MSpace::kTransform), c.translate, 1e-14));
        EXPECT_EQ(tm.rotatePivot(MSpace::kTransform), MPoint::origin);
        if (!mirrored) {
            // With positive scale the split is unique: the very components come back.
            double scale[3], shear[3];
            tm.getScale(scale, MSpace::kTransform);
            tm.getShear(shear, MSpace::kTransform);
            EXPECT_TRUE(vectorsNear(MVector(scale), c.scale, 1e-11));
            EXPECT_TRUE(vectorsNear(MVector(shear), c.shear, 1e-11));
            // Compares the matrices and not the angles, because different Euler angles can
            // describe the same rotation.
            EXPECT_TRUE(matricesNear(
                tm.eulerRotation().asMatrix(), MEulerRotation(c.rotate).asMatrix(), 1e-11));
        } else {
            double scale[3];
            tm.getScale(scale, MSpace::kTransform);
            // One flipped axis makes the determinant negative, which no rotation can produce. The
            // decomposition carries the sign on z whichever axis was flipped, so the components
            // differ from c while the matrix agrees.
            EXPECT_LT(scale[2], 0.0);
        }
    }
}

TEST(MTransformationMatrixTest, AssignmentDecomposesInTheCurrentOrder)
{
    MTransformationMatrix tm;
    // The order is set first and must survive the assignment, whereas a transform constructed from
    // a matrix starts in kXYZ.
    EXPECT_TRUE(tm.reorderRotation(MTransformationMatrix::kYXZ));
    const MMatrix m = expectedMatrix(kFull);
    tm = m;
    EXPECT_EQ(tm.rotationOrder(), MTransformationMatrix::kYXZ);
    EXPECT_EQ(tm.eulerRotation().order, MEulerRotation::kYXZ);
    EXPECT_TRUE(matricesNear(tm.asMatrix(), m, 1e-11));
    EXPECT_EQ(MTransformationMatrix(m).rotationOrder(), MTransformationMatrix::kXYZ);
}

TEST(MTransformationMatrixTest, BalancedPivotMovesKeepTheMatrix)
{
    for (MSpace::Space space : {MSpace::kTransform, MSpace::kPostTransform}) {
        SCOPED_TRACE(space);
        MTransformationMatrix tm = build(kFull);
        const MMatrix before = tm.asMatrix();
        // With balancing on, the pivot translation takes up the pivot's move, so the matrix stays.
        // The point is given in the loop's space and must read back the same there.
        EXPECT_TRUE(tm.setRotatePivot(MPoint(3, -1, 2), space, true));
        EXPECT_TRUE(matricesNear(tm.asMatrix(), before, 1e-12));
        EXPECT_TRUE(tm.rotatePivot(space).isEquivalent(MPoint(3, -1, 2), 1e-12));
        EXPECT_TRUE(tm.setScalePivot(MPoint(-2, 0.5, 4), space, true));
        EXPECT_TRUE(matricesNear(tm.asMatrix(), before, 1e-12));
        EXPECT_TRUE(tm.scalePivot(space).isEquivalent(MPoint(-2, 0.5, 4), 1e-12));
    }
    // Unbalanced, the pivot moves and the matrix with it.
    MTransformationMatrix tm = build(kFull);
    const MMatrix before = tm.asMatrix();
    EXPECT_TRUE(tm.setRotatePivot(MPoint(3, -1, 2), MSpace::kTransform, false));
    EXPECT_FALSE(tm.asMatrix().isEquivalent(before, 1e-6));
}

TEST(MTransformationMatrixTest, PivotsInPostTransformSpaceAreWhereTheyLand)
{
    const MTransformationMatrix tm = build(kFull);
    // The rotate pivot is where rotation happens: changing only the rotation leaves it.
    MTransformationMatrix turned = tm;
    turned.rotateBy(MQuaternion(1.0, MVector(0, 1, 1)), MSpace::kTransform);
    const MPoint rp = tm.rotatePivot(MSpace::kPostTransform);
    EXPECT_TRUE(rp.isEquivalent(turned.rotatePivot(MSpace::kPostTransform), 1e-14));
    // The sum is (-1, 2, 0.5) + (0.4, -0.2, 0.1) + (1, -2, 3) = (0.4, -0.2, 3.6).
    EXPECT_TRUE(rp.isEquivalent(
        MPoint(kFull.rotatePivot) + kFull.rotatePivotTranslate + kFull.translate, 1e-14));
    // The scale pivot lands through the rotate part and the translation.
    const MPoint sp = tm.scalePivot(MSpace::kPostTransform);
    // Scale and shear act about this pivot and so leave it in place, which is why neither appears
    // here.
    const MPoint expected
        = (MPoint(kFull.scalePivot) + kFull.scalePivotTranslate) * tm.asRotateMatrix()
        + kFull.translate;
    EXPECT_TRUE(sp.isEquivalent(expected, 1e-12));
}

TEST(MTransformationMatrixTest, TranslationInObjectSpaceFollowsTheObjectAxes)
{
    MTransformationMatrix tm;
    const double scale[3] = {2, 2, 2};
    tm.setScale(scale, MSpace::kTransform);
    tm.rotateTo(MEulerRotation(0, 0, kPi / 2));
    // One unit along the object's x: the object's x points along the parent's y, scaled by 2.
    EXPECT_TRUE(tm.addTranslation(MVector(1, 0, 0), MSpace::kObject));
    EXPECT_TRUE(vectorsNear(tm.getTranslation(MSpace::kTransform), MVector(0, 2, 0), 1e-15));
    EXPECT_TRUE(vectorsNear(tm.getTranslation(MSpace::kObject), MVector(1, 0, 0), 1e-15));
    EXPECT_TRUE(vectorsNear(tm.getTranslation(MSpace::kWorld), MVector(0, 2, 0), 1e-15));
    // This replaces the earlier offset. The turn about z leaves the z axis alone, so only the
    // scale of 2 shows in the result.
    EXPECT_TRUE(tm.setTranslation(MVector(0, 0, 1), MSpace::kPreTransform));
    EXPECT_TRUE(vectorsNear(tm.translation(MSpace::kPostTransform), MVector(0, 0, 2), 1e-15));
}

TEST(MTransformationMatrixTest, RotateByIsLocalOrGlobalBySpace)
{
    const MEulerRotation start(0.3, 0.2, -0.4, MEulerRotation::kYZX);
    const MQuaternion delta(0.7, MVector(1, 0, 1));
    struct Case {
        MSpace::Space space;
        bool local;
    };
    const Case cases[] = {{MSpace::kTransform, true}, {MSpace::kObject, true},
        {MSpace::kPostTransform, false}, {MSpace::kWorld, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        MTransformationMatrix tm;
        tm.rotateTo(start);
        MStatus status;
        tm.rotateBy(delta, c.space, &status);
        EXPECT_TRUE(status);
        // The left factor acts first, so a local turn goes before the existing rotation and a
        // global one after it.
        const MMatrix expected
            = c.local ? delta.asMatrix() * start.asMatrix() : start.asMatrix() * delta.asMatrix();
        EXPECT_TRUE(matricesNear(tm.asMatrix(), expected, 1e-12));
        EXPECT_EQ(tm.eulerRotation().order, MEulerRotation::kYZX);
    }
    MTransformationMatrix tm;
    MStatus status;
    tm.rotateBy(delta, MSpace::kInvalid, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(tm.asMatrix(), MMatrix::identity);
}

TEST(MTransformationMatrixTest, RotationOrdersUseTheirOwnNumbering)
{
    EXPECT_EQ(MTransformationMatrix::kXYZ, 1);
    EXPECT_EQ(MEulerRotation::kXYZ, 0);
    MTransformationMatrix tm;
    const double rot[3] = {0.1, 0.2, 0.3};
    EXPECT_TRUE(tm.setRotation(rot, MTransformationMatrix::kZYX));
    EXPECT_EQ(tm.eulerRotation().order, MEulerRotation::kZYX);
    double back[3];
    MTransformationMatrix::RotationOrder order;
    EXPECT_TRUE(tm.getRotation(back, order));
    EXPECT_EQ(order, MTransformationMatrix::kZYX);
    // Compared exactly: the angles must come back as they were set, not worked out again from a
    // matrix.
    EXPECT_EQ(MVector(back), MVector(rot));
    EXPECT_EQ(tm.setRotation(rot, MTransformationMatrix::kInvalid), MStatus::kInvalidParameter);
    EXPECT_EQ(tm.setRotation(rot, MTransformationMatrix::kLast), MStatus::kInvalidParameter);

    // Reordering keeps the orientation.
    const MMatrix before = tm.asMatrix();
    // The three angles change to suit the new order, so the matrix is what shows that the
    // orientation was kept.
    EXPECT_TRUE(tm.reorderRotation(MTransformationMatrix::kYZX));
    EXPECT_EQ(tm.rotationOrder(), MTransformationMatrix::kYZX);
    EXPECT_TRUE(matricesNear(tm.asMatrix(), before, 1e-12));

    double x, y, z, w;
    EXPECT_TRUE(tm.getRotationQuaternion(x, y, z, w));
    // Equivalence accepts q and -q, which are the same rotation.
    EXPECT_TRUE(MQuaternion(x, y, z, w).isEquivalent(tm.rotation()));
    EXPECT_TRUE(matricesNear(MQuaternion(x, y, z, w).asMatrix(), before, 1e-12));
}

TEST(MTransformationMatrixTest, InvalidSpacesAreRefused)
{
    MTransformationMatrix tm = build(kFull);
    // The values passed below differ from those in kFull, and the exact comparison at the end
    // shows that the refused calls left the matrix as it was.
    const MMatrix before = tm.asMatrix();
    const double values[3] = {1, 1, 1};
    MStatus status;
    EXPECT_EQ(tm.setTranslation(MVector(1, 1, 1), MSpace::kInvalid), MStatus::kInvalidParameter);
    EXPECT_EQ(tm.setScale(values, MSpace::kLast), MStatus::kInvalidParameter);
    EXPECT_EQ(tm.setShear(values, MSpace::kInvalid), MStatus::kInvalidParameter);
    EXPECT_EQ(tm.setRotatePivot(MPoint(), MSpace::kInvalid, true), MStatus::kInvalidParameter);
    // The getter returns a vector, so the refusal is reported through the status pointer.
    tm.getTranslation(MSpace::kInvalid, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(tm.asMatrix(), before);
}
