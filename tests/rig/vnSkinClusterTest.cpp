// vnSkinCluster through the host: a cube skinned by matrices set on the node (or joints wired to
// it), its points checked against the skinning formula worked out here in the plain order.
#include "tests/fixture/hostTestCase.h"

#include <maya/MEulerRotation.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Builds a matrix that scales first, then rotates, then translates; the angles are radians. s must
// not be zero, because the third axis is scaled by its reciprocal.
MMatrix transform(double tx, double ty, double tz, double rx, double ry, double rz, double s = 1.0)
{
    MTransformationMatrix m;
    // Three different factors keep the scale non-uniform: s = 1.5 gives 1.5, 2.25 and about 0.667,
    // so swapped axes or a swapped multiplication order change the result. The default of 1 leaves
    // a rigid transform.
    const double scale[3] = {s, s * s, 1.0 / s};
    m.setScale(scale, MSpace::kTransform);
    m.rotateTo(MEulerRotation(rx, ry, rz));
    m.setTranslation(MVector(tx, ty, tz), MSpace::kTransform);
    return m.asMatrix();
}

// Formats a matrix as the tail of a setAttr command: the type flag, then sixteen numbers row by
// row, which is the order setAttr reads them in.
std::string melMatrix(const MMatrix& m)
{
    std::ostringstream text;
    // Seventeen significant digits bring a double back unchanged from text. With the stream's
    // default of six, the node would hold other values than the rig and the 1e-12 comparisons
    // would fail.
    text.precision(17);
    text << "-type \"matrix\"";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            text << ' ' << m(r, c);
    return text.str();
}

/// The attribute values of one skin cluster, and the points they give by the plain formula.
struct Rig {
    // Stays the identity when a test does not set it, since MMatrix starts as one.
    MMatrix geom;
    std::map<unsigned int, MMatrix> bindPre; // logical index -> bindPreMatrix
    std::map<unsigned int, MMatrix> current; // logical index -> matrix
    // Weights of point i by array position: logical index of the element, then k -> weight.
    std::vector<std::pair<unsigned int, std::map<unsigned int, double>>> weights;

    // Works out the skinned points without the node: weighted sums in the space of the geometry
    // matrix, brought back by its inverse, then blended with the input by the envelope. Each input
    // point gives one output point, in the same order.
    std::vector<MPoint> expected(const std::vector<MPoint>& input, double envelope) const
    {
        // Length of the influence tables: the highest bind index plus one. A single bind matrix at
        // index 7 starts from a count of 1 and ends at 8, so influences 0 to 7 count and 8 does
        // not.
        unsigned int length = static_cast<unsigned int>(bindPre.size());
        for (const auto& [k, m] : bindPre)
            length = std::max(length, k + 1);
        const MMatrix inverse = geom.inverse();
        std::vector<MPoint> out;
        for (std::size_t i = 0; i < input.size(); ++i) {
            const MPoint& p = input[i];
            // Starts at the origin, so a point without a usable weight ends at the origin times
            // the inverse geometry matrix and not at its input position.
            MPoint sum(0, 0, 0, 1);
            // The lookup goes by position i; the logical index stored in first plays no part here,
            // while apply uses it to address the plug.
            if (i < weights.size())
                for (const auto& [k, w] : weights[i].second) {
                    // Written as a negated comparison so that NaN is skipped too, along with
                    // negative weights and a weight of exactly 0.001. A plain w <= 0.001 would let
                    // NaN through and spoil the sum.
                    if (!(w > 0.001) || k >= length)
                        continue;
                    // Without a bind matrix the entry is the plain identity, and the geometry
                    // matrix is left out of it as well.
                    const MMatrix bind
                        = bindPre.count(k) ? geom * bindPre.at(k) : MMatrix::identity;
                    // Without a current matrix the whole product is replaced by the identity, even
                    // where a bind matrix exists.
                    const MMatrix skin
                        = current.count(k) ? bind * current.at(k) : MMatrix::identity;
                    // The weight scales the entire matrix, translation included. The w of q is
                    // scaled along with it and is not added up, so nothing divides by the sum of
                    // the weights.
                    const MPoint q = p * (skin * w);
                    sum.x += q.x;
                    sum.y += q.y;
                    sum.z += q.z;
                }
            // The w of sum is still 1 here, so the translation of the inverse is applied exactly
            // once whatever the weights add up to.
            MPoint skinned = sum * inverse;
            // From 1 upwards the skinned point is taken as it is, so 1.5 gives the same as 1.
            // Below that the blend is linear and not clamped at zero: from x = 1 to a skinned x =
            // 3, 0.25 gives 1.5 and -0.5 gives 0.
            if (envelope < 1.0)
                skinned = MPoint(p.x + envelope * (skinned.x - p.x),
                    p.y + envelope * (skinned.y - p.y), p.z + envelope * (skinned.z - p.z));
            out.push_back(skinned);
        }
        return out;
    }
};

// Fixture whose helpers all address the scene by the fixed names "box", "boxShape" and "skin", so
// makeSkinnedCube has to run before the others. The usual course is to create the cube, apply a
// Rig to the node, read the points back, and compare them with what Rig::expected gives for the
// points read before skinning.
class SkinClusterTest : public HostTestCase {
protected:
    /// A cube "box" with a skin cluster "skin"; returns the cube's points before skinning.
    std::vector<MPoint> makeSkinnedCube()
    {
        eval("polyCube -n box");
        // Read before the deformer exists; afterwards boxShape yields the deformed points.
        const std::vector<MPoint> input = points();
        // The returned name is checked because a clash would make the host rename the node, and
        // the helpers would then address another one.
        EXPECT_EQ(eval("deformer -type vnSkinCluster -n skin box"), "skin");
        return input;
    }

    /// Writes a rig's values onto the node "skin".
    void apply(const Rig& rig)
    {
        eval("setAttr skin.geomMatrix " + melMatrix(rig.geom));
        // Writes the entries the rig has and removes none, so applying a second rig leaves
        // elements that only the first one had.
        for (const auto& [k, m] : rig.bindPre)
            eval("setAttr skin.bindPreMatrix[" + std::to_string(k) + "] " + melMatrix(m));
        setCurrent(rig);
        // Through plugs, which take any double (NaN included).
        MPlug list = MFnDependencyNode(node("skin")).findPlug("skinWeightList", true);
        // Here the first member is the logical index of the list element, and child 0 is
        // skinWeights, the sole child of the compound. A failed ASSERT leaves this helper but not
        // the test that called it.
        for (const auto& [index, weights] : rig.weights)
            for (const auto& [k, w] : weights)
                ASSERT_TRUE(
                    list.elementByLogicalIndex(index).child(0).elementByLogicalIndex(k).setValue(
                        w));
    }

    // Kept apart from apply so that a test can move the influences without writing weights or bind
    // matrices again.
    void setCurrent(const Rig& rig)
    {
        for (const auto& [k, m] : rig.current)
            eval("setAttr skin.matrix[" + std::to_string(k) + "] " + melMatrix(m));
    }

    // Reading the mesh makes the host bring it up to date first, so a call to this also serves to
    // trigger an evaluation. The points are in object space.
    std::vector<MPoint> points(const char* shape = "boxShape")
    {
        MSelectionList list;
        list.add(shape);
        MObject object;
        list.getDependNode(0, object);
        MPointArray array;
        EXPECT_TRUE(MFnMesh(object).getPoints(array, MSpace::kObject));
        return std::vector<MPoint>(array.items().begin(), array.items().end());
    }

    // Compares within a tolerance that grows with the size of the expected point: for (0.5, 0.5,
    // 0.5) the scale is 2.5 and the limit 2.5e-12. The added 1 keeps the limit above zero at the
    // origin. A NaN coordinate fails, and w must be exactly 1.
    void expectPoints(const std::vector<MPoint>& expected, const char* what)
    {
        const std::vector<MPoint> actual = points();
        // Has to stop here on a mismatch, since the loop indexes both lists by the size of one.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(std::string(what) + ", point " + std::to_string(i));
            const double scale
                = 1.0 + std::abs(expected[i].x) + std::abs(expected[i].y) + std::abs(expected[i].z);
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12 * scale);
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12 * scale);
            EXPECT_NEAR(actual[i].z, expected[i].z, 1e-12 * scale);
            EXPECT_EQ(actual[i].w, 1.0);
        }
    }

    // Exact comparison without a tolerance, for cases where two routes must run the same
    // arithmetic or leave the points untouched.
    void expectSamePoints(
        const std::vector<MPoint>& a, const std::vector<MPoint>& b, const char* what)
    {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i], b[i]) << what << ", point " << i;
    }

    // Call it after points(): it is the evaluation that resets the flag, as the tests on envelope
    // 0 and on the rebuild show.
    bool dirtyFlag() { return eval("getAttr skin.dirty") == "1"; }
};

/// Two influences bound away from the origin, a non-identity geometry matrix, and per point a
/// different mix: plain weights, weights summing to 2, the threshold on both sides, NaN and
/// negative weights, no significant weight at all, and a point without an element.
Rig mixedRig()
{
    Rig rig;
    rig.geom = transform(0.5, -1.0, 2.0, 0.3, -0.2, 0.1);
    // Bind matrices are the inverses of the influences' poses at bind time, so an influence still
    // in that pose adds no movement of its own.
    rig.bindPre[0] = transform(0.0, 1.0, 0.0, 0.1, 0.2, 0.0).inverse();
    rig.bindPre[1] = transform(1.0, 2.0, -1.0, 0.0, 0.5, 0.2).inverse();
    rig.current[0] = transform(0.2, 1.1, 0.3, 0.4, 0.1, -0.3);
    // The last argument adds a non-uniform scale to this influence, so the formula is also tried
    // with a matrix that is not rigid.
    rig.current[1] = transform(1.5, 2.5, -0.5, -0.2, 0.9, 0.4, 1.5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Elements 0 to 6 are contiguous, so logical index and array position agree here. Point 4
    // keeps just its 0.5 on influence 1, as does point 5, and points 3 and 7 both end at the
    // origin times the inverse geometry matrix.
    rig.weights = {
        {0, {{0, 0.25}, {1, 0.75}}}, {1, {{0, 1.0}, {1, 1.0}}}, // sums to 2
        {2, {{0, 0.001}, {1, 0.0011}}}, // dropped, kept
        {3, {{0, 0.001}}}, // nothing left
        {4, {{0, nan}, {1, 0.5}}}, {5, {{0, -0.5}, {1, 0.5}}}, {6, {{1, 0.3}, {0, 0.7}}},
        // point 7 has no element
    };
    return rig;
}

TEST_F(SkinClusterTest, AttributesHaveTheirNamesDefaultsAndFlags)
{
    makeSkinnedCube();
    MFnDependencyNode fn(node("skin"));
    // Binary scene files refer to a node type by this number, so a changed id would leave saved
    // scenes unable to find the node.
    EXPECT_EQ(fn.typeId().id(), 381522u);
    EXPECT_EQ(eval("nodeType skin"), "vnSkinCluster");

    struct Expected {
        const char* longName;
        const char* shortName;
        bool array;
        bool hidden;
    };
    const Expected table[] = {
        {"bindPreMatrix", "pm", true, true},
        {"geomMatrix", "gm", false, true},
        {"matrix", "ma", true, true},
        {"skinWeightList", "swl", true, true},
        {"skinWeights", "sw", true, true},
        {"numTasks", "numTasks", false, false},
        {"dirty", "dirty", false, false},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.longName);
        MObject byLong = fn.attribute(expected.longName);
        ASSERT_FALSE(byLong.isNull());
        // Both names must lead to the same attribute object, so scripts using either one reach the
        // same plug.
        EXPECT_EQ(byLong, fn.attribute(expected.shortName));
        MFnAttribute attribute(byLong);
        EXPECT_EQ(attribute.isArray(), expected.array);
        EXPECT_EQ(attribute.isHidden(), expected.hidden);
    }
    MFnCompoundAttribute list(fn.attribute("skinWeightList"));
    // apply reaches the weights through child(0), which relies on skinWeights being the first
    // child.
    ASSERT_EQ(list.numChildren(), 1u);
    EXPECT_EQ(list.child(0), fn.attribute("skinWeights"));
    EXPECT_TRUE(MFnAttribute(fn.attribute("skinWeights")).usesArrayDataBuilder());

    MFnNumericAttribute numTasks(fn.attribute("numTasks"));
    double value = 0, minimum = 0;
    numTasks.getDefault(value);
    EXPECT_EQ(value, 32.0);
    // The minimum limits what setAttr accepts; a connection can still deliver less, which
    // TaskCountsGiveIdenticalPoints covers.
    EXPECT_TRUE(numTasks.hasMin());
    numTasks.getMin(minimum);
    EXPECT_EQ(minimum, 1.0);
    // No upper limit, so the count of 70000 used further down can be set.
    EXPECT_FALSE(numTasks.hasMax());
    EXPECT_EQ(numTasks.unitType(), MFnNumericData::kInt);
    MFnNumericAttribute dirty(fn.attribute("dirty"));
    EXPECT_EQ(dirty.unitType(), MFnNumericData::kBoolean);
    dirty.getDefault(value);
    EXPECT_EQ(value, 0.0);
    MFnNumericAttribute weights(fn.attribute("skinWeights"));
    EXPECT_EQ(weights.unitType(), MFnNumericData::kDouble);
}

TEST_F(SkinClusterTest, PointsFollowTheFormulaForEachEnvelope)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    const Rig rig = mixedRig();
    apply(rig);
    // 1.0 and 1.5 expect the same points, and -0.5 moves them away from the skinned position. The
    // caches built in the first round serve the later ones, as only the envelope changes.
    for (double envelope : {1.0, 1.5, 0.5, 0.25, -0.5}) {
        SCOPED_TRACE(envelope);
        // to_string prints six decimals, which hold each of these envelopes exactly, so node and
        // formula work with the same number.
        eval("setAttr skin.envelope " + std::to_string(envelope));
        expectPoints(rig.expected(input, envelope), "mixed weights");
    }
}

// With identity matrices each influence contributes the point itself, so a corner at (0.5, 0.5,
// -0.5) must come out at (1, 1, -1). Dividing by the weight sum would leave it in place.
TEST_F(SkinClusterTest, WeightsSummingToTwoCarryThePointTwiceAsFarFromTheOrigin)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    eval("setAttr skin.bindPreMatrix[0] " + melMatrix(MMatrix::identity));
    eval("setAttr skin.bindPreMatrix[1] " + melMatrix(MMatrix::identity));
    eval("setAttr skin.matrix[0] " + melMatrix(MMatrix::identity));
    eval("setAttr skin.matrix[1] " + melMatrix(MMatrix::identity));
    for (int i = 0; i < 8; ++i)
        eval("setAttr skin.skinWeightList[" + std::to_string(i)
            + "].skinWeights[0] 1; setAttr skin.skinWeightList[" + std::to_string(i)
            + "].skinWeights[1] 1");
    std::vector<MPoint> twice;
    for (const MPoint& p : input)
        twice.push_back(MPoint(2 * p.x, 2 * p.y, 2 * p.z));
    expectPoints(twice, "no normalisation");
}

TEST_F(SkinClusterTest, EnvelopeZeroLeavesPointsAndReadsNoCache)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    const Rig rig = mixedRig();
    apply(rig);
    // The flag is raised together with the zero envelope so that it can act as a witness: building
    // the caches would clear it.
    eval("setAttr skin.envelope 0; setAttr skin.dirty 1");
    // The read has to come before the flag is checked, since without an evaluation the flag would
    // be unchanged in any case.
    expectSamePoints(points(), input, "envelope 0");
    EXPECT_TRUE(dirtyFlag()) << "the caches were built with envelope 0";

    // The rebuild put off at envelope 0 now has to happen, giving full skinning and a cleared
    // flag.
    eval("setAttr skin.envelope 1");
    expectPoints(rig.expected(input, 1.0), "envelope back to 1");
    EXPECT_FALSE(dirtyFlag());
}

TEST_F(SkinClusterTest, WeightElementsGoToPointsByArrayPosition)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    Rig rig;
    rig.geom = transform(0.0, 0.5, 0.0, 0.0, 0.0, 0.2);
    rig.bindPre[0] = MMatrix::identity;
    rig.bindPre[1] = MMatrix::identity;
    rig.current[0] = transform(1.0, 0.0, 0.0, 0.0, 0.3, 0.0);
    rig.current[1] = transform(0.0, 0.0, 2.0, 0.5, 0.0, 0.0);
    // Sparse logical indices on purpose: looked up by logical index, points 1 and 2 would find no
    // element and point 5 would take the one meant for point 1.
    rig.weights = {{0, {{0, 1.0}}}, {5, {{1, 1.0}}}, {9, {{0, 0.5}, {1, 0.5}}}};
    apply(rig);
    // Points 0, 1, 2 take the elements 0, 5, 9; points 3 to 7 have none and go to the origin.
    expectPoints(rig.expected(input, 1.0), "logical indices 0, 5, 9");
    // The geometry matrix moves and turns, so this differs from (0, 0, 0) and tells a point sent
    // through the inverse from one merely zeroed.
    const MPoint origin = MPoint(0, 0, 0) * rig.geom.inverse();
    EXPECT_TRUE(points()[7].isEquivalent(origin, 1e-12));
}

TEST_F(SkinClusterTest, BindPreMatrixAtIndexSevenMakesTablesOfEight)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    Rig rig;
    rig.geom = transform(0.2, 0.0, 0.0, 0.0, 0.1, 0.0);
    // One element at index 7: sizing the tables by element count would give 1 and drop influence 7
    // itself.
    rig.bindPre[7] = transform(0.0, -1.0, 0.0, 0.2, 0.0, 0.0);
    rig.current[7] = transform(0.0, 1.0, 0.5, 0.0, 0.0, 0.4);
    rig.current[3] = transform(3.0, 0.0, 0.0, 0.0, 0.0, 0.0); // bind entry 3 is the identity
    // Point 2 keeps just the half share of influence 7. Point 3 is not left where it was either:
    // its identity stands for the whole product, so the inverse geometry matrix still moves it.
    rig.weights = {
        {0, {{7, 1.0}}}, {1, {{3, 1.0}}},
        {2, {{7, 0.5}, {8, 0.5}}}, // influence 8 lies beyond the tables
        {3, {{5, 1.0}}}, // within the tables, no matrix: identity
    };
    apply(rig);
    // A matrix beyond the tables is ignored.
    eval("setAttr skin.matrix[9] " + melMatrix(transform(9, 9, 9, 0, 0, 0)));
    // The rig was not given matrix 9, so the formula yields the points as if that element did not
    // exist.
    expectPoints(rig.expected(input, 1.0), "tables of eight");
}

TEST_F(SkinClusterTest, DirtyRebuildEqualsAFreshNodeAndResetsTheFlag)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    Rig rig = mixedRig();
    apply(rig);
    expectPoints(rig.expected(input, 1.0), "first evaluation");
    EXPECT_FALSE(dirtyFlag());

    // New weights and bind matrices are not read until dirty is set.
    const std::vector<MPoint> cachedResult = points();
    Rig changed = rig;
    changed.weights[0].second = {{0, 0.9}, {1, 0.1}};
    changed.bindPre[1] = transform(0.0, 0.0, 1.0, 0.0, 0.0, 0.0);
    apply(changed);
    // Exact equality shows that the old weights and bind matrices are still in use although the
    // node already holds new ones.
    expectSamePoints(points(), cachedResult, "cached weights and bind matrices");

    eval("setAttr skin.dirty 1");
    // Read before the flag is checked, because this evaluation does the rebuild and clears it.
    const std::vector<MPoint> rebuilt = points();
    EXPECT_FALSE(dirtyFlag());
    expectPoints(changed.expected(input, 1.0), "after the rebuild");

    // A new node with the same values gives the same bits.
    eval("delete skin; delete box");
    makeSkinnedCube();
    apply(changed);
    // Bit equality with a new node shows that the rebuild leaves nothing behind from the earlier
    // values.
    expectSamePoints(points(), rebuilt, "fresh node");
}

TEST_F(SkinClusterTest, RemovedMatrixElementKeepsItsLastSkinMatrix)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    Rig rig = mixedRig();
    apply(rig);
    expectPoints(rig.expected(input, 1.0), "both matrices");

    // Influence 1 loses its element: its skin entry keeps the last value it was given, so the
    // points stay where the last matrix put them while influence 0 goes on moving them.
    eval("removeMultiInstance skin.matrix[1]");
    // Just entry 0 changes in the rig. Entry 1 stays in it although the node has lost the element,
    // which is how the formula models the kept value.
    rig.current[0] = transform(-0.4, 0.6, 0.2, 0.1, -0.5, 0.2);
    setCurrent(rig);
    expectPoints(rig.expected(input, 1.0), "matrix[1] removed, matrix[0] moved");

    // A new element for influence 1 is read again at the next evaluation.
    rig.current[1] = transform(0.3, -0.2, 0.9, 0.0, 0.2, -0.6);
    setCurrent(rig);
    expectPoints(rig.expected(input, 1.0), "matrix[1] given again");

    // A connected element is removed with its connection broken; the driver no longer moves it.
    eval("createNode -n driver transform");
    eval("connectAttr driver.worldMatrix[0] skin.matrix[1]");
    eval("setAttr driver.tx 2");
    // A transform moved by 2 in x has exactly this world matrix, so the rig matches what the
    // connection delivers.
    rig.current[1] = transform(2.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    expectPoints(rig.expected(input, 1.0), "matrix[1] connected");
    eval("removeMultiInstance -b true skin.matrix[1]");
    eval("setAttr driver.tx 5");
    // The assignment inside the call updates rig and node together. Writing this matrix also
    // forces a new evaluation, which the disconnected driver can no longer cause.
    eval("setAttr skin.matrix[0] " + melMatrix(rig.current[0] = MMatrix::identity));
    // The rig still holds the translation of 2 for influence 1, so picking up the driver's later 5
    // would fail here.
    expectPoints(rig.expected(input, 1.0), "connected matrix[1] removed");
}

TEST_F(SkinClusterTest, TaskCountsGiveIdenticalPoints)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    const Rig rig = mixedRig();
    apply(rig);
    const std::vector<MPoint> reference = points();
    expectPoints(rig.expected(input, 1.0), "32 tasks");
    // Against 8 points these cover a single task, counts that do not divide evenly, one task per
    // point, far more tasks than points, and a drop from 100 back to 2.
    for (int tasks : {1, 3, 7, 8, 100, 2, 70000}) {
        SCOPED_TRACE(tasks);
        eval("setAttr skin.numTasks " + std::to_string(tasks));
        // numTasks alone does not dirty the output: the count applies at the next evaluation.
        eval("setAttr skin.envelope 0.999; setAttr skin.envelope 1");
        expectSamePoints(points(), reference, "same points");
    }

    // A count below 1 from a connection counts as 1.
    eval("createNode transform -n source; addAttr -ln tasks -at long -dv -3 source");
    // setAttr is held to the attribute's minimum of 1, so a connection is used to bring in a lower
    // value.
    eval("connectAttr source.tasks skin.numTasks");
    eval("setAttr skin.envelope 0.999; setAttr skin.envelope 1");
    expectSamePoints(points(), reference, "count -3");
    eval("setAttr source.tasks 0; setAttr skin.envelope 0.999; setAttr skin.envelope 1");
    expectSamePoints(points(), reference, "count 0");
}

TEST_F(SkinClusterTest, PointCountChangeRebuildsTheTasks)
{
    makeSkinnedCube();
    // A small count, so that each task has several points and work still divided for 8 points
    // would leave the other 34 wrong.
    eval("setAttr skin.numTasks 3");
    Rig rig;
    rig.bindPre[0] = MMatrix::identity;
    rig.current[0] = transform(0.0, 2.0, 0.0, 0.0, 0.4, 0.0);
    // All 42 weights are written before the first evaluation, because weights written later are
    // not read until dirty is set.
    for (unsigned int i = 0; i < 42; ++i)
        rig.weights.push_back({i, {{0, 1.0}}});
    apply(rig);
    // The result is dropped; the call makes the node evaluate once with 8 points, so that the next
    // evaluation sees the count change.
    points();

    // The cylinder's 42 points replace the cube's 8.
    eval("polyCylinder -n cyl");
    const std::vector<MPoint> cylinder = points("cylShape");
    // The force flag replaces the cube's incoming connection; boxShape then delivers the
    // cylinder's points through the same node.
    eval("connectAttr -f cylShape.outMesh skin.input[0].inputGeometry");
    expectPoints(rig.expected(cylinder, 1.0), "42 points");
}

TEST_F(SkinClusterTest, MeshFollowsConnectedJoints)
{
    const std::vector<MPoint> input = makeSkinnedCube();
    // The selection is cleared first because a new joint is parented to what is selected; the tip
    // then becomes a child of the root.
    eval("select -cl; joint -n root -p 0 -1 0; joint -n tip -p 0 1 0");
    eval("connectAttr root.worldMatrix[0] skin.matrix[0]; connectAttr tip.worldMatrix[0] "
         "skin.matrix[1]");
    // The inverse of the root's world matrix: the joint sits at y = -1, so its bind matrix moves
    // by +1. The tip at y = 1 gets -1.
    eval("setAttr skin.bindPreMatrix[0] " + melMatrix(transform(0, 1, 0, 0, 0, 0)));
    eval("setAttr skin.bindPreMatrix[1] " + melMatrix(transform(0, -1, 0, 0, 0, 0)));
    for (int i = 0; i < 8; ++i)
        eval("setAttr skin.skinWeightList[" + std::to_string(i) + "].skinWeights["
            + (input[i].y > 0 ? "1" : "0") + "] 1");
    // Exact equality is possible because moving by 1 and back loses nothing for coordinates of
    // 0.5.
    expectSamePoints(points(), input, "bind pose");

    eval("rotate -r 0 0 90 tip");
    for (int i = 0; i < 8; ++i) {
        // Worked for a top corner: (0.5, 0.5, z) lies (0.5, -0.5) from the tip, a quarter turn
        // makes that (0.5, 0.5), and the corner lands at (0.5, 1.5, z).
        const MPoint& p = input[i];
        // The top points turn a quarter about the tip at (0, 1, 0); the bottom ones stay.
        const MPoint expected = p.y > 0 ? MPoint(-(p.y - 1.0), 1.0 + p.x, p.z) : p;
        // Looser than elsewhere, since the cosine of a quarter turn is not exactly zero in
        // floating point.
        EXPECT_TRUE(points()[i].isEquivalent(expected, 1e-9)) << "point " << i;
    }
}

TEST_F(SkinClusterTest, EmptyMeshEvaluates)
{
    eval("polyCube -n box");
    eval("deformer -type vnSkinCluster -n skin box");
    eval("setAttr skin.matrix[0] " + melMatrix(transform(1, 2, 3, 0, 0, 0)));
    MFnMesh empty;
    MPointArray none;
    // Without a parent, create returns the new transform and not the mesh, so the shape is fetched
    // as its first child.
    MObject transformNode = empty.create(0, 0, none, MIntArray(), MIntArray());
    ASSERT_FALSE(transformNode.isNull());
    const std::string shape = MFnDagNode(MFnDagNode(transformNode).child(0)).name().asChar();
    eval("connectAttr -f " + shape + ".outMesh skin.input[0].inputGeometry");
    // Zero points in must give zero points out, with no weights or bind matrices set either.
    EXPECT_TRUE(points().empty());
}

} // namespace
} // namespace tolvane::test
