// The manipulator's value conversions as matrix algebra: where the handles sit, what a drag of
// each gives, the followers, the custom pivot and the orientations of transforms and joints.
#include "manip/manipulatorAlgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tolvane::manip {
namespace {

// MEulerRotation stores radians, so the angles written in degrees in these tests are multiplied by
// this first.
constexpr double kDegree = M_PI / 180.0;
// An absolute bound checked per component, not relative to size. The values compared stay small
// (tens at most), which leaves double rounding well below it.
constexpr double kTolerance = 1e-9;

// x, y and z are the angles about those axes whatever the order is; `order` only sets which axis
// turns first. degrees(30, 40, 50, kZYX) still means 30 about X, but applied last.
MEulerRotation degrees(
    double x, double y, double z, MEulerRotation::RotationOrder order = MEulerRotation::kXYZ)
{
    return MEulerRotation(x * kDegree, y * kDegree, z * kDegree, order);
}

// Maya multiplies row vectors from the left, so the offset sits in row 3 and products read left to
// right: `rotation * translation(5, 0, 0)` turns first and then moves.
MMatrix translation(double x, double y, double z)
{
    MMatrix m;
    m.matrix[3][0] = x;
    m.matrix[3][1] = y;
    m.matrix[3][2] = z;
    return m;
}

// Clears the translation row only. A scale or shear would stay in the upper 3x3, so the result is
// a pure rotation only for unscaled frames, which is what frameOf builds from the parents used
// here.
MMatrix rotationOnly(const MMatrix& m)
{
    MMatrix r = m;
    r.matrix[3][0] = r.matrix[3][1] = r.matrix[3][2] = 0.0;
    return r;
}

/// A transform's or joint's channels, and the frame the conversions read of it, built the way
/// the host composes such an object: a transform as [Rp]⁻¹·[Ro]·[R]·[Rp]·[Rpt]·[T], a joint as
/// [So]·[R]·[Jo]·[T].
struct Channels {
    // The cases fill these fields by position, with {} for a skipped one, so a field added or
    // moved in the middle shifts the values of the existing cases.
    MVector translate = MVector(0, 0, 0);
    MEulerRotation rotate = MEulerRotation(0, 0, 0);
    // Read for transforms only; frameOf ignores it when `joint` is set.
    MPoint rotatePivot = MPoint(0, 0, 0);
    // [Ro] of a transform, and [So] of a joint: in both it is applied before the rotate channel.
    MEulerRotation rotateAxis = MEulerRotation(0, 0, 0);
    bool joint = false;
    MEulerRotation jointOrient = MEulerRotation(0, 0, 0);
    MMatrix parent = MMatrix();
};

// Fills the frame from the channels without calling the conversions under test, so a test can put
// a converted value back into Channels, build the frame again and compare world matrices. The
// world matrix is local times parent, as row vectors need.
TransformFrame frameOf(const Channels& c)
{
    TransformFrame frame;
    MTransformationMatrix& xform = frame.transformation;
    xform.setTranslation(c.translate, MSpace::kTransform);
    // Hands over the Euler rotation itself, not a matrix, because the rotation order has no other
    // way into the frame, and the round-trip test expects the object's own order back.
    xform.rotateTo(c.rotate);
    MMatrix local;
    if (c.joint) {
        // For a joint the transformation holds translate and rotate alone. Both orientations
        // travel beside it in `orientation`, so the local matrix has to be multiplied out by hand
        // below.
        frame.orientation.before = c.rotateAxis.asQuaternion();
        frame.orientation.after = c.jointOrient.asQuaternion();
        local = c.rotateAxis.asMatrix() * c.rotate.asMatrix() * c.jointOrient.asMatrix()
            * translation(c.translate.x, c.translate.y, c.translate.z);
    } else {
        // With balancing off, no pivot translation is added to keep the matrix as it was. A pivot
        // on a rotated object therefore shifts its local matrix, just as [Rp]⁻¹ and [Rp] around
        // [R] do.
        xform.setRotatePivot(c.rotatePivot, MSpace::kTransform, false);
        xform.setRotationOrientation(c.rotateAxis.asQuaternion());
        // The rotate axis is now in two places: inside `transformation`, and here for conversions
        // that need it apart from the rotate channel.
        frame.orientation.before = c.rotateAxis.asQuaternion();
        local = xform.asMatrix();
    }
    frame.parent = c.parent;
    frame.parentInverse = c.parent.inverse();
    frame.world = local * c.parent;
    frame.worldInverse = frame.world.inverse();
    return frame;
}

void expectNear(const MVector& got, const MVector& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kTolerance) << what;
    EXPECT_NEAR(got.y, want.y, kTolerance) << what;
    EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

// Compares all 16 cells, so translation and scale count as well as rotation. The message names the
// row and column that differ.
void expectNear(const MMatrix& got, const MMatrix& want, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(got.matrix[i][j], want.matrix[i][j], 1e-9)
                << what << " [" << i << "][" << j << "]";
}

// Pivot positions are in world space while translates are in the parent's space. Each case is
// checked three ways: where the triad sits, the translate after a drag, and that dropping it in
// place changes nothing.
TEST(ManipulatorAlgo, TheTriadSitsOnThePivotAndADragMovesThePivotThere)
{
    // Under this parent local X points along world -Z and local Z along world X. Translate (1, 0,
    // 0) thus sits at (5, 0, -1), and a drag to (6, 2, -1) is (1, 2, -1) from the parent's origin,
    // which reads back as translate (1, 2, 1).
    MMatrix turnedParent = degrees(0, 90, 0).asMatrix() * translation(5, 0, 0);
    struct Case {
        const char* name;
        Channels object;
        MPoint pivot; // where the triad sits
        MPoint dragTo; // where the triad is dragged
        MVector translate; // the translate that puts the pivot there
    };
    // In the rotated case the rotation leaves its own pivot fixed, so the triad is at translate
    // plus pivot, (1, 0, 0) + (0, 1, 0). Dragging to (1, 3, 0) and taking the pivot off again
    // gives (1, 2, 0).
    const Case cases[] = {
        {"identity parent, translate (1, 2, 3)", {MVector(1, 2, 3)}, MPoint(1, 2, 3),
            MPoint(2, 2, 3), MVector(2, 2, 3)},
        {"rotate pivot (0, 1, 0)", {MVector(0, 0, 0), {}, MPoint(0, 1, 0)}, MPoint(0, 1, 0),
            MPoint(1, 1, 0), MVector(1, 0, 0)},
        {"rotated object: the pivot does not turn with it",
            {MVector(1, 0, 0), degrees(0, 0, 90), MPoint(0, 1, 0)}, MPoint(1, 1, 0),
            MPoint(1, 3, 0), MVector(1, 2, 0)},
        {"parent turned a quarter about Y and moved",
            {MVector(1, 0, 0), {}, {}, {}, false, {}, turnedParent}, MPoint(5, 0, -1),
            MPoint(6, 2, -1), MVector(1, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransformFrame frame = frameOf(c.object);
        expectNear(MVector(worldPivotOf(frame)), MVector(c.pivot), "triad position");
        const MPoint translate = translateForPivotAt(c.dragTo, frame);
        expectNear(MVector(translate), c.translate, "translate");
        // Dropping the triad where it sits leaves the translate as it is.
        expectNear(MVector(translateForPivotAt(c.pivot, frame)), c.object.translate, "no move");
    }
    // The step a follower sees is the new minus the current translate.
    const TransformFrame plain = frameOf({MVector(1, 2, 3)});
    expectNear(MVector(translateForPivotAt(MPoint(2, 2, 3), plain)) - MVector(1, 2, 3),
        MVector(1, 0, 0), "translation step");
}

// Modes 0 and 2 start from the rotate channel followed by the parent's rotation, mode 1 starts
// from zero, and an unknown mode reports failure through the return value.
TEST(ManipulatorAlgo, TheRotateManipulatorStartsAtTheWorldRotationOrUnrotatedInWorldMode)
{
    Channels turned;
    turned.rotate = degrees(0, 30, 0);
    turned.parent = degrees(0, 0, 20).asMatrix();
    const TransformFrame frame = frameOf(turned);
    MVector value;
    ASSERT_TRUE(rotationManipValue(1, frame, value));
    expectNear(value, MVector(0, 0, 0), "world mode starts unrotated");
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(rotationManipValue(mode, frame, value));
        // Compared as matrices because different Euler triples can describe the same rotation.
        expectNear(MEulerRotation(value).asMatrix(),
            degrees(0, 30, 0).asMatrix() * degrees(0, 0, 20).asMatrix(), "world rotation");
    }
    EXPECT_FALSE(rotationManipValue(3, frame, value)) << "no value in an unknown rotate mode";
}

// `delta` is a step in the lead's parent space, and the result is a step in the follower's parent
// space. Multiplying each by its own parent brings both to world space, where they can be
// compared.
TEST(ManipulatorAlgo, IndependentFollowersMoveByTheSameWorldStep)
{
    const MVector delta(1, 0, 0);
    // Direction mode 1: exactly the step.
    expectNear(followerTranslateStep(1, delta, MMatrix(), MMatrix(), MMatrix(), MMatrix()), delta,
        "direction mode 1");

    // World axes (mode 2, and any other value): the same world step under any parent.
    const MMatrix leadParent = degrees(0, 0, 90).asMatrix() * translation(3, 0, 0);
    // The lead's parent turns (1, 0, 0) into world (0, 1, 0). A quarter turn about Y leaves that
    // direction alone, so the follower's step is (0, 1, 0). The offsets 3 and 7 must have no
    // effect, since a step is a direction, not a position.
    const MMatrix followerParent = degrees(0, 90, 0).asMatrix() * translation(0, 0, 7);
    for (int mode : {2, 3, 4, 5, -1}) {
        SCOPED_TRACE(mode);
        const MVector step = followerTranslateStep(
            mode, delta, leadParent, MMatrix(), followerParent.inverse(), MMatrix());
        expectNear(step * followerParent, delta * leadParent, "same world step");
    }

    // Object axes (mode 0): the step along the lead's own axes, re-expressed along the
    // follower's; a follower oriented like the lead moves by the same world step.
    const MMatrix leadWorld = degrees(0, 45, 0).asMatrix() * translation(1, 0, 0);
    const MMatrix followerWorld = degrees(0, 45, 0).asMatrix() * translation(0, 0, 4);
    const MMatrix followerParentTurned = degrees(0, 45, 0).asMatrix();
    // The step goes into the lead's axes and out through the follower's. Both are turned 45
    // degrees about Y, so the two turns cancel and world (1, 0, 0) remains.
    const MVector step = followerTranslateStep(
        0, delta, MMatrix(), leadWorld.inverse(), followerParentTurned.inverse(), followerWorld);
    expectNear(step * followerParentTurned, delta, "a follower oriented like the lead");

    // A follower turned under a turned parent: it moves along its own X axis as the lead moved
    // along its own.
    const MMatrix turnedParent = degrees(0, 0, 90).asMatrix();
    // The follower's X axis goes to -Z by its own turn, and the parent's turn about Z leaves it
    // there, so the lead's step along X becomes world (0, 0, -1).
    const MMatrix turnedFollower = degrees(0, 90, 0).asMatrix() * turnedParent;
    // Default construction gives the identity, which is its own inverse, so it can be passed where
    // the lead's inverse world matrix is expected.
    const MMatrix unturnedLead;
    const MVector own = followerTranslateStep(
        0, delta, MMatrix(), unturnedLead, turnedParent.inverse(), turnedFollower);
    expectNear(own * turnedParent, MVector(1, 0, 0) * turnedFollower, "along its own X axis");
}

// The first group of cases expects the follower's whole start matrix to be carried by
// inverse(leadStart) * leadNow. The independent cases expect its position to stay, with only the
// turn taken over.
TEST(ManipulatorAlgo, GroupPivotCarriesFollowersRoundTheManipulatedObject)
{
    struct Case {
        const char* name;
        MMatrix leadStart, leadNow, followerStart;
        bool aboutFollower;
        MVector translate;
        MEulerRotation rotate;
    };
    const MMatrix quarterY = degrees(0, 90, 0).asMatrix();
    // In the second case the follower is 2 along X from the lead's pivot at x = 1. The quarter
    // turn makes that offset (0, 0, -2), giving (1, 0, -2). The independent cases put the turn
    // before the follower's rotation, so it acts about the follower's own axes, and the last one
    // takes it as leadNow * inverse(leadStart).
    const Case cases[] = {
        {"a quarter turn about Y: 2 along X goes to 2 along -Z", MMatrix(), quarterY,
            translation(2, 0, 0), false, MVector(0, 0, -2), degrees(0, 90, 0)},
        {"the turn is about the lead's own pivot", translation(1, 0, 0),
            quarterY * translation(1, 0, 0), translation(3, 0, 0), false, MVector(1, 0, -2),
            degrees(0, 90, 0)},
        {"the lead's move carries the follower", translation(1, 0, 0), translation(1, 5, 0),
            degrees(10, 0, 0).asMatrix() * translation(3, 0, 0), false, MVector(3, 5, 0),
            degrees(10, 0, 0)},
        {"independent: turned about its own pivot", MMatrix(), quarterY, translation(2, 0, 0), true,
            MVector(2, 0, 0), degrees(0, 90, 0)},
        {"independent: a follower on its side turns about its own Y axis", MMatrix(), quarterY,
            degrees(0, 0, 90).asMatrix() * translation(2, 0, 0), true, MVector(2, 0, 0),
            MEulerRotation::decompose(
                quarterY * degrees(0, 0, 90).asMatrix(), MEulerRotation::kXYZ)},
        {"independent: the lead turned from a turned start", degrees(30, 0, 0).asMatrix(),
            degrees(30, 0, 0).asMatrix() * quarterY, translation(2, 0, 0), true, MVector(2, 0, 0),
            MEulerRotation::decompose(
                degrees(30, 0, 0).asMatrix() * quarterY * degrees(-30, 0, 0).asMatrix(),
                MEulerRotation::kXYZ)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MMatrix local = followerLocal(c.leadStart.inverse(), c.leadNow, c.followerStart,
            c.aboutFollower, MMatrix(), Orientation());
        expectNear(MTransformationMatrix(local).getTranslation(MSpace::kTransform), c.translate,
            "translate");
        expectNear(
            rotationOfLocal(local, MEulerRotation::kXYZ).asMatrix(), c.rotate.asMatrix(), "rotate");
    }
    // Under a parent the result is local to it, and the follower's own orientation is taken out.
    Orientation axis;
    axis.before = degrees(0, 0, 30).asQuaternion();
    const MMatrix parent = translation(0, 0, 10);
    // The quarter turn takes the start position (2, 0, 10) to (10, 0, -2) in world space, and
    // removing the parent's offset of 10 along Z leaves (10, 0, -12).
    const MMatrix start = degrees(0, 0, 30).asMatrix() * translation(2, 0, 10);
    const MMatrix local = followerLocal(MMatrix(), quarterY, start, false, parent.inverse(), axis);
    expectNear(MTransformationMatrix(local).getTranslation(MSpace::kTransform), MVector(10, 0, -12),
        "carried round under a parent");
    // The rotate axis is already part of `start`. The rotate value must hold only the rest, so
    // that putting the axis in front again gives the turned start and not 30 degrees too much.
    expectNear(axis.before.asMatrix() * rotationOfLocal(local, MEulerRotation::kXYZ).asMatrix(),
        degrees(0, 0, 30).asMatrix() * quarterY, "the rotate axis is not counted twice");

    // A follower with its rotate pivot moved and a scale: the whole of it is carried, so its
    // pivot goes round with it rather than staying put.
    MTransformationMatrix pivoted;
    pivoted.setTranslation(MVector(2, 0, 0), MSpace::kTransform);
    pivoted.setRotatePivot(MPoint(0, 1, 0), MSpace::kTransform, false);
    const double scale[3] = {1, 2, 1};
    pivoted.setScale(scale, MSpace::kTransform);
    const MMatrix pivotedStart = pivoted.asMatrix();
    const MMatrix quarterX = degrees(90, 0, 0).asMatrix();
    const MMatrix carried
        = followerLocal(MMatrix(), quarterX, pivotedStart, false, MMatrix(), Orientation());
    // Starts as a copy so that pivot and scale stay. Only rotate and translate are replaced, which
    // are the channels a follower receives.
    MTransformationMatrix moved = pivoted;
    moved.rotateTo(rotationOfLocal(carried, MEulerRotation::kXYZ));
    // The translation row of `carried` is (2, 0, 0), but with the pivot at (0, 1, 0) the quarter
    // turn itself shifts the object by (0, 1, -1). The translate has to be (2, -1, 1) to make up
    // for it, which also puts the pivot at (2, 0, 1).
    moved.setTranslation(followerTranslateFor(carried, pivoted, false), MSpace::kTransform);
    expectNear(moved.asMatrix(), pivotedStart * quarterX, "carried rigidly, pivot and all");
    expectNear(MVector(moved.rotatePivot(MSpace::kPostTransform)), MVector(2, 0, 1),
        "its pivot carried round");
    // A joint's pivots do not move it: it takes the translation row.
    expectNear(followerTranslateFor(carried, pivoted, true),
        MVector(carried.matrix[3][0], carried.matrix[3][1], carried.matrix[3][2]), "a joint");
}

// Conversions of the main object share the index range with those of the followers, so a lookup
// must answer -1 for an index that was never added, whether it lies past the end, in a gap or in a
// cleared table.
TEST(ManipulatorAlgo, AConversionIndexOfNoFollowerFindsNone)
{
    FollowerIndexTable table;
    // Two followers (translate, rotate each) before the main translate (4) and rotate (5).
    table.add(0, 0);
    table.add(1, 0);
    table.add(2, 1);
    table.add(3, 1);
    EXPECT_EQ(table.followerOf(0), 0);
    EXPECT_EQ(table.followerOf(3), 1);
    for (unsigned int unmatched : {4u, 5u, 1000u}) {
        SCOPED_TRACE(unmatched);
        EXPECT_EQ(table.followerOf(unmatched), -1);
    }
    FollowerIndexTable gap;
    // Adding index 6 first leaves 0 to 5 without a follower. They must read as -1, not as follower
    // 0.
    gap.add(6, 2);
    EXPECT_EQ(gap.followerOf(3), -1) << "an index below the last one added but never added";
    gap.clear();
    EXPECT_EQ(gap.followerOf(6), -1) << "cleared";
}

// The object's pivot keeps its offset from the custom pivot while that offset turns. From x = 4
// about x = 2 the offset (2, 0, 0) becomes (0, 0, -2), so the object lands on (2, 0, -2). When
// both pivots coincide the offset is zero and the translate stays.
TEST(ManipulatorAlgo, ACustomPivotSwingsTheObjectRoundIt)
{
    struct Case {
        const char* name;
        Channels object;
        MPoint customPivot;
        MEulerRotation rotate;
        MVector translate;
    };
    const Case cases[] = {
        {"on the object's own pivot: translate unchanged", {MVector(4, 0, 0)}, MPoint(4, 0, 0),
            degrees(0, 45, 0), MVector(4, 0, 0)},
        {"on an offset rotate pivot: translate unchanged", {MVector(4, 0, 0), {}, MPoint(1, 0, 0)},
            MPoint(5, 0, 0), degrees(0, 90, 0), MVector(4, 0, 0)},
        {"2 units in -X: a quarter turn about Y", {MVector(4, 0, 0)}, MPoint(2, 0, 0),
            degrees(0, 90, 0), MVector(2, 0, -2)},
        {"under a moved parent", {MVector(4, 0, 0), {}, {}, {}, false, {}, translation(0, 3, 0)},
            MPoint(2, 3, 0), degrees(0, 90, 0), MVector(2, 0, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransformFrame frame = frameOf(c.object);
        // The reference is the start frame with its origin moved onto the world rotate pivot. With
        // rotate pivot (1, 0, 0) the world matrix has its origin at x = 4 but the pivot is at x =
        // 5; measured from 4, a turn about 5 would wrongly seem to move the object.
        MMatrix reference = frame.world;
        const MPoint pivot = worldPivotOf(frame);
        reference.matrix[3][0] = pivot.x;
        reference.matrix[3][1] = pivot.y;
        reference.matrix[3][2] = pivot.z;
        const PivotedMotion motion
            = rotateAboutCustomPivot(reference, c.customPivot, c.rotate, frame);
        expectNear(MVector(motion.translate), c.translate, "translate");
        expectNear(motion.rotate.asMatrix(), c.rotate.asMatrix(), "rotate");
    }
}

/// Objects whose orientations sit around their rotate channels, in several rotation orders.
struct OrientedCase {
    const char* name;
    Channels object;
};

// The middle angle of each rotate stays well inside 90 degrees either way in its own order. That
// keeps its Euler angles unique in the usual range, which the angle-by-angle round trip relies on,
// so a new case should keep to it.
std::vector<OrientedCase> orientedCases()
{
    const MMatrix parent = degrees(20, -35, 60).asMatrix() * translation(1, 2, 3);
    std::vector<OrientedCase> cases;
    auto add = [&](const char* name, Channels c) { cases.push_back({name, c}); };
    add("transform, zyx order", {{}, degrees(30, 40, 50, MEulerRotation::kZYX)});
    add("transform with a rotate axis, yzx order, under a parent",
        {{}, degrees(30, 40, 50, MEulerRotation::kYZX), {}, degrees(10, 20, 30), false, {},
            parent});
    add("joint with a joint orientation", {{}, degrees(45, 0, 0), {}, {}, true, degrees(0, 30, 0)});
    add("joint with joint and scale orientations, zxy order, under a parent",
        {MVector(1, 0, 0), degrees(30, 40, 50, MEulerRotation::kZXY), {}, degrees(15, -25, 5), true,
            degrees(10, 20, 30), parent});
    return cases;
}

// Goes from the object to the manipulator and back, first untouched and then with the ring turned.
// The turned result is judged by rebuilding the object from its new rotate, so parent, rotate axis
// and joint orientation must all have been taken out correctly.
TEST(ManipulatorAlgo, TheRotateManipulatorTakesTheObjectsFrameExactly)
{
    for (const OrientedCase& c : orientedCases()) {
        SCOPED_TRACE(c.name);
        const TransformFrame frame = frameOf(c.object);
        // Where the manipulator sits: the object's own axes in world space.
        const MEulerRotation world = worldRotationOf(frame);
        expectNear(world.asMatrix(), rotationOnly(frame.world), "the object's world frame");
        // Nothing dragged: the rotate values come back as they were, in the object's order.
        const MEulerRotation back = rotateForManipRotation(world, 0, frame);
        EXPECT_EQ(back.order, c.object.rotate.order);
        // Stricter than comparing matrices: the channel values themselves must return, or a mere
        // click on the manipulator could change them.
        expectNear(back.asVector(), c.object.rotate.asVector(), "round trip");
        // The ring turned: the object's frame follows the manipulator exactly.
        const MEulerRotation turned = MEulerRotation::decompose(
            world.asMatrix() * degrees(25, 0, -40).asMatrix(), MEulerRotation::kXYZ);
        // Only the rotate channel is replaced; the orientations and the parent stay, as they do
        // when the result is written to the object.
        Channels after = c.object;
        after.rotate = rotateForManipRotation(turned, 2, frame);
        expectNear(rotationOnly(frameOf(after).world), turned.asMatrix(), "follows the ring");
    }
}

// Here the manipulator starts unrotated, and its value is a turn to add to the object's present
// rotation, not the rotation the object should end up with.
TEST(ManipulatorAlgo, AWorldTurnTurnsTheObjectsFrameInWorldSpace)
{
    for (const OrientedCase& c : orientedCases()) {
        SCOPED_TRACE(c.name);
        const TransformFrame frame = frameOf(c.object);
        const MEulerRotation::RotationOrder order = c.object.rotate.order;
        const MEulerRotation initial(0, 0, 0, order);
        // reorder changes the angles but not the rotation, so the expected matrix below can still
        // use the plain XYZ form.
        const MEulerRotation turn = degrees(0, 90, 30).reorder(order);
        const MEulerRotation rotate = worldTurnedRotate(turn, initial, frame);
        EXPECT_EQ(rotate.order, order);
        Channels after = c.object;
        after.rotate = rotate;
        // The turn stands on the right of the world rotation, so it acts about the world axes. On
        // the left it would act about the object's own.
        expectNear(rotationOnly(frameOf(after).world),
            rotationOnly(frame.world) * degrees(0, 90, 30).asMatrix(), "turned in world space");
        // No turn: the rotate values stay.
        expectNear(worldTurnedRotate(initial, initial, frame).asMatrix(),
            c.object.rotate.asMatrix(), "no turn");
    }
}

// Both orientations are set and differ, so swapping them or undoing them in the wrong order would
// show up in the inverse check.
TEST(ManipulatorAlgo, CompensationKeepsScaleAndTranslationAndUndoesItself)
{
    Orientation orientation;
    orientation.before = degrees(15, -25, 5).asQuaternion();
    orientation.after = degrees(10, 20, 30).asQuaternion();
    MTransformationMatrix xform;
    // An equal scale on all axes commutes with rotation, so it can come back as exactly 2. Unequal
    // factors could turn partly into shear once orientations are multiplied in.
    const double scale[3] = {2, 2, 2};
    xform.setScale(scale, MSpace::kTransform);
    xform.rotateTo(degrees(30, 40, 50));
    xform.setTranslation(MVector(1, 2, 3), MSpace::kTransform);
    const MMatrix m = xform.asMatrix();
    const MMatrix forward = compensateOrient(orientation, m, false);
    expectNear(MTransformationMatrix(forward).getTranslation(MSpace::kTransform), MVector(1, 2, 3),
        "translation kept");
    // Starts at zero so that a getScale that writes nothing fails the comparison with 2.
    double kept[3] = {0, 0, 0};
    MTransformationMatrix(forward).getScale(kept, MSpace::kTransform);
    expectNear(MVector(kept[0], kept[1], kept[2]), MVector(2, 2, 2), "scale kept");
    expectNear(compensateOrient(orientation, forward, true), m, "the inverse undoes it");
    expectNear(compensateOrient(Orientation(), m, true), m, "no orientation: unchanged");
}

} // namespace
} // namespace tolvane::manip
