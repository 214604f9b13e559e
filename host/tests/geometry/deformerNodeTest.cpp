// Tests of the deformer base types: inherited attributes, evaluation of outputGeometry
// (envelope, weights, node state, the matrix given to deform) and MFnGeometryFilter.
#include "deformerTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPxGeometryFilter.h>

#include <algorithm>
#include <cmath>

namespace vnhost::testing {
namespace {

// Scenes are built with commands, one or more of the fixture's plug-in deformers are attached, and
// the points of the output shape are compared with points worked out in the test. Reading the
// points is what makes a deformer run, so an edit shows its effect only at the next points() or
// pointsAre(). The offset deformer leaves its last matrix, world positions and call count in
// static members that outlive a test, so call counts are compared with a value taken just before.
// Expected offsets are multiples of this unit vector.
const MVector kUp(0, 1, 0);

// The test deformer's initialize() adds no attributes, so whatever is found on the node here comes
// from the base types.
TEST_F(DeformerTest, PlugInDeformersInheritTheBaseAttributesAndTypes)
{
    ok("polyCube");
    ok("deformer -type testOffsetDeformer pCube1");
    const MObject deformer = node("testOffsetDeformer1");
    EXPECT_EQ(deformer.apiType(), MFn::kPluginDeformerNode);
    for (MFn::Type type : {MFn::kGeometryFilt, MFn::kWeightGeometryFilt, MFn::kDependencyNode})
        EXPECT_TRUE(deformer.hasFn(type)) << MFnBase::typeString(type);
    EXPECT_FALSE(deformer.hasFn(MFn::kDagNode));

    MFnDependencyNode fn(deformer);
    struct Named {
        const char* longName;
        const char* shortName;
    };
    for (const Named& n : {Named{"input", "ip"}, Named{"inputGeometry", "ig"},
             Named{"groupId", "gi"}, Named{"outputGeometry", "og"}, Named{"envelope", "en"},
             Named{"weightList", "wl"}, Named{"weights", "w"}}) {
        EXPECT_EQ(fn.attribute(n.longName), fn.attribute(n.shortName)) << n.longName;
        // Needed beside the comparison above: two failed lookups would both give null objects and
        // compare equal.
        EXPECT_FALSE(fn.attribute(n.longName).isNull()) << n.longName;
    }
    // Plug-in code addresses the data block through these static members, as OffsetDeformer does
    // with envelope, so they must be the very attributes the node carries.
    EXPECT_EQ(fn.attribute("envelope"), MPxGeometryFilter::envelope);
    EXPECT_EQ(fn.attribute("weights"), MPxDeformerNode::weights);
    EXPECT_EQ(ok("getAttr testOffsetDeformer1.envelope").asFloat(), 1.0);
    EXPECT_TRUE(MFnAttribute(fn.attribute("envelope")).isKeyable());
    // No weight has been set, so this reads the default. It must be 1 for an unpainted deformer to
    // act in full on each point.
    EXPECT_EQ(ok("getAttr testOffsetDeformer1.weightList[0].weights[6]").asFloat(), 1.0);
    const std::string error = fails("createNode weightGeometryFilter");
    EXPECT_NE(error.find("abstract"), std::string::npos) << error;
}

TEST_F(DeformerTest, EnvelopeAndWeightsScaleTheOffset)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("deformer -type testOffsetDeformer -n lift pCube1");
    struct Case {
        double envelope;
        double weightOf4; // weightList[0].weights[4]; the others keep their default of 1
    };
    // The last case goes outside 0 to 1 on purpose: envelope 2 with weight -1 must move point 4 by
    // -2, so neither value may be clamped.
    for (const Case c :
        {Case{1, 1}, Case{0.5, 1}, Case{0, 1}, Case{1, 0}, Case{0.5, 0.25}, Case{2, -1}}) {
        ok("setAttr lift.envelope " + std::to_string(c.envelope));
        ok("setAttr lift.weightList[0].weights[4] " + std::to_string(c.weightOf4));
        std::vector<MPoint> expected = offsetPoints(before, kUp * c.envelope);
        // Replaces the full offset given to point 4 above, starting again from its original
        // position. With envelope 0.5 and weight 0.25 the other points rise by 0.5 and this one by
        // 0.125.
        expected[4] = before[4] + kUp * (c.envelope * c.weightOf4);
        EXPECT_TRUE(pointsAre("pCubeShape1", expected))
            << "envelope " << c.envelope << ", weight " << c.weightOf4;
    }
}

// weightValue keeps where it found a geometry's weights between calls: painting, changing and
// removing weights between evaluations, and two deformers evaluated in turn, each read their own.
TEST_F(DeformerTest, WeightsEditedBetweenEvaluationsAreReadAfresh)
{
    ok("polyCube");
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    const std::vector<MPoint> otherBefore = points("pCubeShape2");
    ok("deformer -type testOffsetDeformer -n lift pCube1");
    ok("deformer -type testOffsetDeformer -n other pCube2");
    // The second deformer's only painted weight is at index 3, which no step sets on lift, so
    // weights read from the wrong node give wrong points.
    ok("setAttr other.weightList[0].weights[3] 0.5");
    struct Step {
        const char* edit;
        std::vector<std::pair<int, double>> weights; // of lift; the others are 1
    };
    // The edits accumulate, and each entry lists all the weights of lift that differ from 1 after
    // its edit. Index 2 is added while 4 already exists, then 4 is removed while 2 stays, so a
    // remembered position in the sparse array would no longer fit.
    const Step steps[] = {
        {"", {}},
        {"setAttr lift.weightList[0].weights[4] 0.5", {{4, 0.5}}},
        {"setAttr lift.weightList[0].weights[4] 0", {{4, 0.0}}},
        {"setAttr lift.weightList[0].weights[2] 0.25", {{2, 0.25}, {4, 0.0}}},
        {"removeMultiInstance lift.weightList[0].weights[4]", {{2, 0.25}}},
        {"removeMultiInstance lift.weightList[0]", {}},
    };
    for (const Step& step : steps) {
        if (*step.edit)
            ok(step.edit);
        std::vector<MPoint> expected = offsetPoints(before, kUp);
        for (const auto& [index, weight] : step.weights)
            expected[static_cast<size_t>(index)]
                = before[static_cast<size_t>(index)] + kUp * weight;
        EXPECT_TRUE(pointsAre("pCubeShape1", expected)) << step.edit;
        // Both shapes are read in every step, which makes the two deformers take turns. The
        // expectation for this one stays the same because the edits touch only lift.
        std::vector<MPoint> otherExpected = offsetPoints(otherBefore, kUp);
        otherExpected[3] = otherBefore[3] + kUp * 0.5;
        EXPECT_TRUE(pointsAre("pCubeShape2", otherExpected)) << step.edit;
    }
}

TEST_F(DeformerTest, NodeStateHasNoEffectPassesTheInputThrough)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("deformer -type testOffsetDeformer -n lift pCube1");
    ok("deformer -type testDoubleYDeformer -n twice pCube1");
    std::vector<MPoint> doubled = before;
    for (MPoint& p : doubled)
        p.y *= 2.0;

    ok("setAttr lift.nodeState 1");
    EXPECT_TRUE(pointsAre("pCubeShape1", doubled)) << "lift passes its input on unchanged";
    ok("setAttr twice.nodeState 1");
    EXPECT_TRUE(pointsAre("pCubeShape1", before));
    ok("setAttr lift.nodeState 0; setAttr twice.nodeState 0");
    // lift was attached first, so it adds before twice doubles: a point at y 0.5 goes to 1.5 and
    // then 3. The reverse order would give 2.
    std::vector<MPoint> both = before;
    for (MPoint& p : both)
        p.y = (p.y + 1.0) * 2.0;
    EXPECT_TRUE(pointsAre("pCubeShape1", both));
}

TEST_F(DeformerTest, DeformGetsTheOutputShapesWorldMatrix)
{
    // Rotation, translation and scale together make a transposed or partial matrix differ from the
    // right one.
    ok("polyCube; setAttr pCube1.translate 3 -2 5; setAttr pCube1.rotateY 90");
    ok("setAttr pCube1.scale 2 2 2");
    ok("deformer -type testOffsetDeformer pCube1");
    const int calls = OffsetDeformer::deformCalls;
    points("pCubeShape1");
    // The checks below read what the last deform() recorded, so stop here unless exactly one call
    // was made by the read above.
    ASSERT_EQ(OffsetDeformer::deformCalls, calls + 1);
    MDagPath path;
    ASSERT_TRUE(MDagPath::getAPathTo(node("pCubeShape1"), path));
    const MMatrix world = path.inclusiveMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(OffsetDeformer::lastMatrix.matrix[r][c], world.matrix[r][c], 1e-9);
    // Inside deform, world-space positions are the incoming points through that matrix.
    const std::vector<MPoint> original = points("pCubeShape1Orig");
    ASSERT_EQ(OffsetDeformer::lastWorldPositions.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_LT(OffsetDeformer::lastWorldPositions[i].distanceTo(original[i] * world), 1e-9) << i;
    // The scale of 2 tells the spaces apart: one unit up in world space would be only half a unit
    // in object space.
    EXPECT_TRUE(pointsAre("pCubeShape1", offsetPoints(original, kUp)))
        << "the offset is in object space";
}

TEST_F(DeformerTest, WholeArrayWritesInWorldSpaceMoveOnlyTheChosenPointsOfTheOutput)
{
    struct Case {
        const char* members;
        std::vector<int> moved; ///< empty: every point
    };
    const Case cases[] = {
        {"pCube1", {}},
        {"pCube1.vtx[1] pCube1.vtx[6]", {1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // Each case starts from an empty scene, so the same node names can be used again.
        ok("file -f -new");
        // The slight tilt mixes object x into world y, so doubling y in object space would give
        // different points.
        ok("polyCube; setAttr pCube1.translate 3 -2 5; setAttr pCube1.rotateZ 0.5");
        ok(std::string("deformer -type testWorldDoubleYDeformer -n testWorldDoubleYDeformer1 ")
            + c.members);
        MDagPath path;
        ASSERT_TRUE(MDagPath::getAPathTo(node("pCubeShape1"), path));
        const MMatrix world = path.inclusiveMatrix();
        const std::vector<MPoint> original = points("pCubeShape1Orig");
        std::vector<MPoint> expected = original;
        for (size_t i = 0; i < expected.size(); ++i) {
            const bool moved = c.moved.empty()
                || std::find(c.moved.begin(), c.moved.end(), static_cast<int>(i)) != c.moved.end();
            if (!moved)
                continue;
            // Points multiply matrices from the left, so this goes to world space and the inverse
            // comes back. Leaving out the tilt, y 0.5 with the translation of -2 is -1.5 in world
            // space, doubles to -3 and returns as -1.
            MPoint p = original[i] * world;
            p.y *= 2.0;
            expected[i] = p * world.inverse();
        }
        EXPECT_TRUE(pointsAre("pCubeShape1", expected, 1e-9));
        EXPECT_TRUE(pointsAre("pCubeShape1Orig", original)) << "the input mesh is untouched";
        // Another evaluation (any input change) starts again from the input, not from the
        // last output.
        ok("setAttr testWorldDoubleYDeformer1.envelope 0.5");
        // This deformer ignores the envelope, so the same points are expected; doubling the last
        // output once more would show here.
        EXPECT_TRUE(pointsAre("pCubeShape1", expected, 1e-9));
    }
}

TEST_F(DeformerTest, OutputsHeldByReadersKeepTheirPointsWhileTheDeformerRefillsItsBuffer)
{
    ok("polyCube; deformer -type testWorldDoubleYDeformer -n doubler pCube1");
    const MPlug output
        = MPlug(node("doubler"), MPxGeometryFilter::outputGeom).elementByLogicalIndex(0);
    const std::vector<MPoint> original = points("pCubeShape1Orig");
    auto expectedAt = [&](double ty) {
        std::vector<MPoint> expected = original;
        // For example, y 0.5 with ty 1 is 1.5 in world space, doubles to 3 and comes back as 2.
        // With ty 2 the same point ends at 3, so outputs of different passes can't be confused.
        for (MPoint& p : expected)
            p.y = 2.0 * (p.y + ty) - ty; // world y doubled, back in object space
        return expected;
    };
    auto pointsOf = [](const MObject& data) {
        const geometry::MeshData* mesh = geometry::MeshData::from(data);
        // Returns a copy of the points. Data without a mesh gives an empty list, which fails the
        // comparison instead of dereferencing null.
        return mesh ? mesh->points() : std::vector<MPoint>();
    };

    // A reader holds the first output while the deformer evaluates again and again; the
    // outputs nobody holds any more are the ones whose buffers get refilled.
    ok("setAttr pCube1.ty 1");
    // This reference must live through the whole loop, since it is what marks the first output as
    // still in use.
    const MObject held = output.asMObject();
    EXPECT_EQ(pointsOf(held), expectedAt(1.0));
    // Several passes are needed so that outputs dropped in earlier ones can be refilled. The
    // envelope becomes 0.2, 0.3 and 0.4, a new value each time.
    for (double ty : {2.0, 3.0, 4.0}) {
        SCOPED_TRACE(ty);
        // The shape's matrix is not an input of the deformer: the envelope (which this
        // deformer does not read) makes it evaluate.
        ok("setAttr pCube1.ty " + std::to_string(ty) + "; setAttr doubler.envelope "
            + std::to_string(ty / 10.0));
        EXPECT_EQ(pointsOf(output.asMObject()), expectedAt(ty));
        EXPECT_EQ(pointsOf(held), expectedAt(1.0)) << "a held output is never written";
        EXPECT_TRUE(pointsAre("pCubeShape1Orig", original)) << "the input mesh is untouched";
    }
}

TEST_F(DeformerTest, EvaluatesOnlyWhenAnInputChanges)
{
    ok("polyCube");
    ok("deformer -type testOffsetDeformer -n lift pCube1");
    // Evaluates once before the count is taken, so the next read finds a clean output.
    points("pCubeShape1");
    const int calls = OffsetDeformer::deformCalls;
    points("pCubeShape1");
    EXPECT_EQ(OffsetDeformer::deformCalls, calls) << "a clean output is not deformed again";
    ok("setAttr lift.envelope 0.3");
    points("pCubeShape1");
    EXPECT_EQ(OffsetDeformer::deformCalls, calls + 1);
    ok("setAttr pCubeShape1Orig.pnts[1].pntz 1");
    points("pCubeShape1");
    EXPECT_EQ(OffsetDeformer::deformCalls, calls + 2) << "an upstream edit reaches the deformer";
}

TEST_F(DeformerTest, FunctionSetFollowsTheDeformerStack)
{
    ok("polyCube; polyCube");
    ok("deformer -type testOffsetDeformer -n lift pCube1 pCube2");
    // The second cube now runs from pCubeShape2Orig through lift at index 1 and twice at index 0
    // to pCubeShape2, while the first passes through lift alone. The same shape therefore has a
    // different index in each deformer.
    ok("deformer -type testDoubleYDeformer -n twice pCube2");
    MStatus status;
    MFnGeometryFilter lift(node("lift"), &status);
    ASSERT_TRUE(status);
    MFnGeometryFilter twice(node("twice"));

    EXPECT_EQ(lift.inputShapeAtIndex(1), node("pCubeShape2Orig"));
    EXPECT_EQ(lift.outputShapeAtIndex(1), node("pCubeShape2")) << "found through 'twice'";
    EXPECT_EQ(twice.inputShapeAtIndex(0), node("pCubeShape2Orig")) << "found through 'lift'";
    EXPECT_EQ(twice.outputShapeAtIndex(0), node("pCubeShape2"));
    EXPECT_EQ(lift.indexForOutputShape(node("pCubeShape2")), 1u);
    // The original shape feeds the deformer and is not one of its outputs, so the lookup must
    // fail.
    lift.indexForOutputShape(node("pCubeShape1Orig"), &status);
    EXPECT_FALSE(status);
    lift.outputShapeAtIndex(7, &status);
    EXPECT_FALSE(status);

    MObjectArray inputs, outputs;
    ASSERT_TRUE(lift.getInputGeometry(inputs));
    ASSERT_TRUE(lift.getOutputGeometry(outputs));
    ASSERT_EQ(inputs.length(), 2u);
    ASSERT_EQ(outputs.length(), 2u);
    EXPECT_EQ(inputs[0], node("pCubeShape1Orig"));
    EXPECT_EQ(outputs[1], node("pCubeShape2"));
    EXPECT_EQ(lift.numOutputConnections(), 2u);
    // Takes a position among the connections and returns the geometry index. With two connections
    // the valid positions are 0 and 1, so 2 fails below.
    EXPECT_EQ(lift.indexForOutputConnection(1), 1u);
    lift.indexForOutputConnection(2, &status);
    EXPECT_FALSE(status);

    MDagPath path;
    ASSERT_TRUE(lift.getPathAtIndex(0, path));
    EXPECT_EQ(path.node(), node("pCubeShape1"));

    ASSERT_TRUE(lift.setEnvelope(0.25f));
    EXPECT_FLOAT_EQ(lift.envelope(), 0.25f);
    // Reads the value back by command as well, to show that setEnvelope() changed the node itself.
    EXPECT_NEAR(ok("getAttr lift.envelope").asFloat(), 0.25, 1e-7);

    MFnGeometryFilter notADeformer(node("pCube1"), &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    // A function set that was refused its object must go on reporting failure from its methods.
    notADeformer.envelope(&status);
    EXPECT_FALSE(status);
}

} // namespace
} // namespace vnhost::testing
