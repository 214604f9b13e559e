// The pose deformer: attributes, reading the poses and the per-point deformation.
#include "pose/vnPoseDeformer.h"

#include "plugin/hostCheck.h"
#include "plugin/ids.h"
#include "pose/poseDeltas.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>

#include <algorithm>
#include <utility>

// Moves points by sparse offsets stored per pose, each scaled by its pose's weight and carried
// into world space. Attributes are registered once by initialize(); each deform() then reads the
// driver matrices, reads the pose weights and directions against them, blends the weights, gathers
// the points, queues the deltas and writes the result back in object space. Weights are held by
// position in the pose array, not by logical index, so the weight pass and the delta pass must
// walk that array in the same order. Missing matrices or poses end the evaluation with success and
// leave the geometry as it came in.
MTypeId vnPoseDeformer::id(tolvane::ids::kPoseDeformer);

// These handles are shared by all nodes of the type and are null until initialize() fills them.
MObject vnPoseDeformer::aInputSettings;
MObject vnPoseDeformer::aRBFWidth;
MObject vnPoseDeformer::aBlendMode;
MObject vnPoseDeformer::aDeformSpace;
MObject vnPoseDeformer::aIsolate;
MObject vnPoseDeformer::aUserScale;
MObject vnPoseDeformer::aUserScaleX;
MObject vnPoseDeformer::aUserScaleY;
MObject vnPoseDeformer::aUserScaleZ;
MObject vnPoseDeformer::aInputData;
MObject vnPoseDeformer::aWorldMatrix;
MObject vnPoseDeformer::aPose;
MObject vnPoseDeformer::aPoseName;
MObject vnPoseDeformer::aPoseWeight;
MObject vnPoseDeformer::aPoseXForm;
MObject vnPoseDeformer::aPoseXFormStr;
MObject vnPoseDeformer::aPoseXFormIdx;
MObject vnPoseDeformer::aPoseXFormWorldMatrix;
MObject vnPoseDeformer::aPoseXFormReadAxis;
MObject vnPoseDeformer::aPoseXFormNumPts;
MObject vnPoseDeformer::aPoseDelta;
MObject vnPoseDeformer::aPoseDeltaX;
MObject vnPoseDeformer::aPoseDeltaY;
MObject vnPoseDeformer::aPoseDeltaZ;
MObject vnPoseDeformer::aPoseActive;

namespace {

// The numbers are registered as enum field values and compared again in deform(), so changing one
// changes what a saved setting means.
enum BlendMode : short { kAdditive = 0, kNormalize = 1, kRadialBasis = 2 };
enum DeformSpace : short { kJointSpace = 0, kPoseSpace = 1 };
enum ReadAxis : short { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

/// The node state that switches a deformer off.
constexpr short kNodeStateHasNoEffect = 1;

// Values other than X and Y, including ones outside the enum, give the Z axis.
MVector axisVector(short axis)
{
    switch (axis) {
    case kAxisX: return MVector(1.0, 0.0, 0.0);
    case kAxisY: return MVector(0.0, 1.0, 0.0);
    default: return MVector(0.0, 0.0, 1.0);
    }
}

/// The matrix of driving transform k, or the identity when k is outside the array.
const MMatrix& matrixOrIdentity(const vnPoseDeformer::DriverMatrices& matrices, int k)
{
    const MMatrix* matrix = matrices.find(k);
    return matrix ? *matrix : MMatrix::identity;
}

using tolvane::pose::PointSet;

// Leaves `numeric` attached to the new attribute, so the caller's next setMin, setMax or
// setKeyable applies to it. Those calls must come before the function set is used to create
// another attribute.
MStatus createNumeric(MObject& attribute, MFnNumericAttribute& numeric, const char* longName,
    const char* shortName, MFnNumericData::Type type, double value)
{
    MStatus status;
    attribute = numeric.create(longName, shortName, type, value, &status);
    return status;
}

} // namespace

vnPoseDeformer::~vnPoseDeformer() = default;

void* vnPoseDeformer::creator()
{
    // The host takes ownership of the returned node.
    return new vnPoseDeformer;
}

MStatus vnPoseDeformer::initialize()
{
    MFnNumericAttribute numeric;
    MFnEnumAttribute enumeration;
    MFnCompoundAttribute compound;
    MFnMatrixAttribute matrix;
    MFnTypedAttribute typed;
    MStatus status;

    // inputSettings
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aRBFWidth, numeric, "avgPoseSepRBF", "rbfw", MFnNumericData::kDouble, 45.0));
    // Keeps a set width above zero; deform() passes it on divided by 180, and the kernel divides
    // by that.
    numeric.setMin(0.001);
    numeric.setMax(180.0);
    numeric.setKeyable(true);

    aBlendMode = enumeration.create("blendMode", "bmod", kRadialBasis, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    enumeration.addField("Additive", kAdditive);
    enumeration.addField("Normalize", kNormalize);
    enumeration.addField("RBF-LUFactorize", kRadialBasis);
    enumeration.setKeyable(true);

    aDeformSpace = enumeration.create("deformSpace", "dspc", kJointSpace, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    enumeration.addField("joint-space", kJointSpace);
    enumeration.addField("pose-space", kPoseSpace);
    enumeration.setKeyable(true);

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aIsolate, numeric, "isolate", "iso", MFnNumericData::kInt, 0));
    // 0 switches isolation off, so pose index 0 is selected by the value 1.
    numeric.setMin(0);
    numeric.setKeyable(true);

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aUserScaleX, numeric, "userScaleX", "usx", MFnNumericData::kDouble, 1.0));
    numeric.setKeyable(true);
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aUserScaleY, numeric, "userScaleY", "usy", MFnNumericData::kDouble, 1.0));
    numeric.setKeyable(true);
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aUserScaleZ, numeric, "userScaleZ", "usz", MFnNumericData::kDouble, 1.0));
    numeric.setKeyable(true);
    // The three components must exist before the parent is created from them.
    aUserScale
        = numeric.create("userScale", "uscl", aUserScaleX, aUserScaleY, aUserScaleZ, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    numeric.setKeyable(true);

    aInputSettings = compound.create("inputSettings", "inset", &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    for (const MObject* child : {&aRBFWidth, &aBlendMode, &aDeformSpace, &aIsolate, &aUserScale})
        VN_CHECK_MSTATUS_AND_RETURN_IT(compound.addChild(*child));

    // inputData
    aWorldMatrix = matrix.create("worldMatrix", "wm", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setArray(true);
    // Lets code that writes this array grow it through a data builder.
    matrix.setUsesArrayDataBuilder(true);

    aInputData = compound.create("inputData", "indat", &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(compound.addChild(aWorldMatrix));

    // pose
    MFnStringData emptyName;
    aPoseName = typed.create("poseName", "pnm", MFnData::kString, emptyName.create(""), &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aPoseWeight, numeric, "poseWeight", "pwt", MFnNumericData::kDouble, 0.0));

    VN_CHECK_MSTATUS_AND_RETURN_IT(createNumeric(
        aPoseXFormStr, numeric, "poseXFormStr", "pxstr", MFnNumericData::kDouble, 0.0));
    // The default of -1 means no driving transform: deform() skips such a record, so a new one
    // moves nothing until it is given an index.
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aPoseXFormIdx, numeric, "poseXFormIdx", "pxidx", MFnNumericData::kInt, -1));

    aPoseXFormWorldMatrix
        = matrix.create("poseXFormWorldMatrix", "pxmat", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setDefault(MMatrix::identity);

    aPoseXFormReadAxis = enumeration.create("poseXFormReadAxis", "pxaxi", kAxisY, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    enumeration.addField("X-Axis", kAxisX);
    enumeration.addField("Y-Axis", kAxisY);
    enumeration.addField("Z-Axis", kAxisZ);

    VN_CHECK_MSTATUS_AND_RETURN_IT(createNumeric(
        aPoseXFormNumPts, numeric, "poseXFormNumPts", "pxnpt", MFnNumericData::kInt, 0));

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aPoseDeltaX, numeric, "poseDeltaX", "pdx", MFnNumericData::kDouble, 0.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aPoseDeltaY, numeric, "poseDeltaY", "pdy", MFnNumericData::kDouble, 0.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aPoseDeltaZ, numeric, "poseDeltaZ", "pdz", MFnNumericData::kDouble, 0.0));
    aPoseDelta
        = numeric.create("poseDelta", "pdlt", aPoseDeltaX, aPoseDeltaY, aPoseDeltaZ, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // The logical index of each element is the index of the point it moves, so only points with an
    // offset need an element.
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);

    aPoseXForm = compound.create("poseXForm", "pxfm", &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    for (const MObject* child : {&aPoseXFormStr, &aPoseXFormIdx, &aPoseXFormWorldMatrix,
             &aPoseXFormReadAxis, &aPoseXFormNumPts, &aPoseDelta})
        VN_CHECK_MSTATUS_AND_RETURN_IT(compound.addChild(*child));
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createNumeric(aPoseActive, numeric, "poseActive", "pact", MFnNumericData::kBoolean, 1));

    // Built last because its children, among them the whole record compound, have to be created
    // first.
    aPose = compound.create("pose", "pos", &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    for (const MObject* child : {&aPoseName, &aPoseWeight, &aPoseXForm, &aPoseActive})
        VN_CHECK_MSTATUS_AND_RETURN_IT(compound.addChild(*child));
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);

    struct Added {
        const MObject& attribute;
        const char* error;
    };
    const Added added[] = {
        {aInputSettings, "Cannot add attribute aInputSettings."},
        {aInputData, "Cannot add attribute aInputData."},
        {aPose, "Cannot add attribute aPose."},
    };
    // Only the three top-level compounds are added here; adding a parent adds its children with
    // it.
    for (const Added& each : added) {
        status = addAttribute(each.attribute);
        if (!status) {
            MGlobal::displayError(each.error);
            return status;
        }
    }
    // A failed dependency leaves the node usable, with a stale output until the next change
    // of another input, so it does not fail the registration.
    attributeAffects(aInputSettings, outputGeom);
    attributeAffects(aInputData, outputGeom);
    attributeAffects(aPose, outputGeom);
    return MStatus::kSuccess;
}

// Tells an index outside the array from a gap inside it. With elements at 0 and 3, count is 4:
// index 3 gives the stored matrix, index 2 the identity, and index 4 or -1 null. A returned
// pointer to a stored element holds only while `elements` is not changed.
const MMatrix* vnPoseDeformer::DriverMatrices::find(int k) const
{
    if (k < 0 || static_cast<unsigned int>(k) >= count)
        return nullptr;
    const auto index = static_cast<unsigned int>(k);
    // The binary search relies on the ascending order that readMatrixArray() leaves behind.
    const auto found = std::lower_bound(elements.begin(), elements.end(), index,
        [](const std::pair<unsigned int, MMatrix>& element, unsigned int wanted) {
            return element.first < wanted;
        });
    return found != elements.end() && found->first == index ? &found->second : &MMatrix::identity;
}

MStatus vnPoseDeformer::readMatrixArray(
    MDataBlock& block, const MString& name, DriverMatrices& matrices) const
{
    // Clears the result first, so an early return cannot leave matrices from a previous read.
    matrices = DriverMatrices();
    MStatus status;
    MArrayDataHandle array = block.inputArrayValue(aWorldMatrix, &status);
    if (!status) {
        MGlobal::displayError(name + ": Cannot obtain worldMatrix array data handle.");
        return status;
    }
    const unsigned int elements = array.elementCount();
    // An empty array fails without a message, since an unconnected deformer is an ordinary state
    // that deform() passes over.
    if (elements == 0)
        return MStatus::kFailure;

    matrices.elements.reserve(elements);
    for (unsigned int position = 0; position < elements; ++position) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(array.jumpToArrayElement(position));
        const unsigned int index = array.elementIndex();
        MDataHandle element = array.inputValue(&status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        matrices.elements.emplace_back(index, element.asMatrix());
        // One past the highest logical index, not the number of elements; find() uses it as the
        // upper bound for valid indices.
        matrices.count = std::max(matrices.count, index + 1);
    }
    std::sort(matrices.elements.begin(), matrices.elements.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    return MStatus::kSuccess;
}

// Fills `weights`, `poseVectors` and `present` with one entry per pose element, and `current` with
// the live direction they are compared with. A zero count is returned together with a failure, so
// deform() can stop on either.
MStatus vnPoseDeformer::readPoseWeights(MDataBlock& block, const MString& /*name*/, int isolate,
    const DriverMatrices& matrices, unsigned int& count, MDoubleArray& weights,
    MVectorArray& poseVectors, MVector& current, tolvane::pose::Presence& present) const
{
    MStatus status;
    count = 0;
    MArrayDataHandle poses = block.inputArrayValue(aPose, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // One entry per pose element, in array order: a pose at a far logical index costs no more
    // than any other.
    count = poses.elementCount();
    if (count == 0)
        return MStatus::kFailure;

    weights = MDoubleArray(count, 0.0);
    poseVectors = MVectorArray(count, MVector(0.0, 0.0, 0.0));
    // Only existing elements are visited, so each entry is marked present, and the blending counts
    // all of them.
    present.assign(count, true);
    current = MVector(0.0, 0.0, 0.0);

    for (unsigned int position = 0; position < count; ++position) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(poses.jumpToArrayElement(position));
        // The logical index matters only for isolation; the output arrays are filled by position.
        const unsigned int i = poses.elementIndex();
        MDataHandle pose = poses.inputValue(&status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);

        double weight = pose.child(aPoseActive).asBool() ? pose.child(aPoseWeight).asDouble() : 0.0;
        // Isolation replaces both the stored weight and the active switch: with isolate at 3, the
        // pose at logical index 2 gets 1 even if inactive, and the others get 0.
        if (isolate > 0)
            weight = i == static_cast<unsigned int>(isolate - 1) ? 1.0 : 0.0;
        weights[position] = weight;

        MArrayDataHandle records(pose.child(aPoseXForm), &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        // The weight is already stored, so a pose without records still counts in the blending,
        // with a zero pose vector.
        if (records.elementCount() == 0)
            continue;
        // The first record alone sets the pose's direction; later ones matter only for their
        // deltas.
        VN_CHECK_MSTATUS_AND_RETURN_IT(records.jumpToArrayElement(0));
        MDataHandle first = records.inputValue(&status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        const int k = first.child(aPoseXFormIdx).asInt();
        const MMatrix poseMatrix = first.child(aPoseXFormWorldMatrix).asMatrix();
        const MVector axis = axisVector(first.child(aPoseXFormReadAxis).asShort());
        // A vector ignores the matrix's translation row, so this is the read axis as turned and
        // scaled by the stored pose.
        poseVectors[position] = axis * poseMatrix;
        // One live direction serves all the poses: each pose with a record overwrites it, so the
        // last one read decides. A driver index outside the array gives the bare axis.
        current = axis * matrixOrIdentity(matrices, k);
    }
    return MStatus::kSuccess;
}

MStatus vnPoseDeformer::normalizeWeights(
    MDoubleArray& weights, const tolvane::pose::Presence& present) const
{
    // The qualified name is needed: inside the class, a plain normalizeWeights would name this
    // member.
    tolvane::pose::normalizeWeights(weights, present);
    return MStatus::kSuccess;
}

MStatus vnPoseDeformer::interpWeights(MDoubleArray& weights, const MVectorArray& poseVectors,
    const MVector& current, double width, const tolvane::pose::Presence& present) const
{
    // Qualified for the same reason, to reach the free function rather than this member.
    tolvane::pose::interpWeights(weights, poseVectors, current, width, present);
    return MStatus::kSuccess;
}

MStatus vnPoseDeformer::deform(
    MDataBlock& block, MItGeometry& iter, const MMatrix& mat, unsigned int multiIndex)
{
    MStatus status;
    // Deltas are added in world space, and this brings the finished points back to object space.
    const MMatrix inverse = mat.inverse();
    const MString nodeName = MFnDependencyNode(thisMObject()).name();

    // Returning before anything is written leaves the incoming geometry as the output.
    if (block.inputValue(state).asShort() == kNodeStateHasNoEffect)
        return MStatus::kSuccess;
    MDataHandle envelopeHandle = block.inputValue(envelope, &status);
    if (!status)
        return status;
    const float envelopeValue = envelopeHandle.asFloat();
    // With a blend of zero no point could move, so the matrices and poses need not be read.
    if (envelopeValue <= 0.0f)
        return MStatus::kSuccess;

    const short blendMode = block.inputValue(aBlendMode).asShort();
    const short deformSpace = block.inputValue(aDeformSpace).asShort();
    const int isolate = block.inputValue(aIsolate).asInt();
    const double rbfWidth = block.inputValue(aRBFWidth).asDouble();
    const MVector userScale(block.inputValue(aUserScaleX).asDouble(),
        block.inputValue(aUserScaleY).asDouble(), block.inputValue(aUserScaleZ).asDouble());

    DriverMatrices matrices;
    // Success rather than an error: a node without drivers passes its geometry through.
    if (!readMatrixArray(block, nodeName, matrices) || matrices.elements.empty())
        return MStatus::kSuccess;

    unsigned int poseCount = 0;
    MDoubleArray weights;
    MVectorArray poseVectors;
    MVector current;
    tolvane::pose::Presence present;
    // A failed read also ends in success, before any point has been touched.
    if (!readPoseWeights(
            block, nodeName, isolate, matrices, poseCount, weights, poseVectors, current, present)
        || poseCount == 0)
        return MStatus::kSuccess;

    // An isolated pose bypasses the blending, so it shows at exactly weight 1. Additive mode has
    // no branch because it uses the weights as read.
    if (isolate == 0) {
        if (blendMode == kNormalize)
            normalizeWeights(weights, present);
        else if (blendMode == kRadialBasis)
            interpWeights(weights, poseVectors, current, rbfWidth / 180.0, present);
    }

    // The points in iteration order, and where each point index sits in that order. The
    // positions are read and written in one go: a point the deformer leaves alone is written
    // back exactly as it was read.
    MPointArray positions;
    VN_CHECK_MSTATUS_AND_RETURN_IT(iter.allPositions(positions, MSpace::kObject));
    const unsigned int pointCount = positions.length();
    PointSet points;
    points.reserve(pointCount);
    unsigned int slot = 0;
    // Pairs each iterator step with the position at the same slot; the second condition stops the
    // walk from reading past the positions fetched above.
    for (iter.reset(); !iter.isDone() && slot < pointCount; iter.next(), ++slot) {
        const int index = iter.index();
        // A negative index cast to unsigned would become a huge one, so the paint weight is not
        // looked up and 0 keeps the point out of the write below.
        const float weight
            = index >= 0 ? weightValue(block, multiIndex, static_cast<unsigned int>(index)) : 0.0f;
        // Stored in world space, where the carried deltas are added.
        points.add(index, positions[slot] * mat, weight);
    }

    // Every record that moves anything, in array order, adds its deltas, carried into world
    // space and scaled, to the points they name: each point takes its deltas in record order.
    tolvane::pose::DeltaBatch batch(points);
    // Fetched again for a second walk; `position` has to match the one readPoseWeights() used for
    // weights[position].
    MArrayDataHandle poses = block.inputArrayValue(aPose, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const unsigned int poseElements = poses.elementCount();
    for (unsigned int position = 0; position < poseElements; ++position) {
        // Failures from here to the final write return with the geometry unchanged, because the
        // deltas only reach the local point set.
        VN_CHECK_MSTATUS_AND_RETURN_IT(poses.jumpToArrayElement(position));
        const double weight = weights[position];
        // Only an exact zero is skipped, so a negative weight still applies its deltas in reverse.
        if (weight == 0.0)
            continue;
        MDataHandle pose = poses.inputValue(&status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        MArrayDataHandle xforms(pose.child(aPoseXForm), &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        const unsigned int xformElements = xforms.elementCount();
        for (unsigned int x = 0; x < xformElements; ++x) {
            VN_CHECK_MSTATUS_AND_RETURN_IT(xforms.jumpToArrayElement(x));
            MDataHandle xform = xforms.inputValue(&status);
            VN_CHECK_MSTATUS_AND_RETURN_IT(status);
            const double strength = xform.child(aPoseXFormStr).asDouble();
            const int k = xform.child(aPoseXFormIdx).asInt();
            // Such a record adds nothing, so its deltas are not read. The index is required even
            // in pose space, where the driver's live matrix is not used.
            if (strength == 0.0 || k < 0)
                continue;
            // The matrix that carries the record's deltas into world space; other spaces
            // leave them as stored.
            bool carry = false;
            MMatrix carryMatrix;
            // Joint space uses the driver's live matrix, so offsets turn with it as it moves; pose
            // space uses the matrix stored in the record, so their direction stays fixed.
            if (deformSpace == kJointSpace) {
                const MMatrix* current = matrices.find(k);
                // A driver outside the array drops the record, while a gap inside it yields the
                // identity and leaves the deltas as stored.
                if (!current)
                    continue;
                carry = true;
                carryMatrix = *current;
            } else if (deformSpace == kPoseSpace) {
                carry = true;
                carryMatrix = xform.child(aPoseXFormWorldMatrix).asMatrix();
            }

            // Strength 0.5 at pose weight 0.8 adds 0.4 of each delta.
            const double factor = strength * weight;
            MArrayDataHandle deltas(xform.child(aPoseDelta), &status);
            VN_CHECK_MSTATUS_AND_RETURN_IT(status);
            const unsigned int deltaElements = deltas.elementCount();
            for (unsigned int e = 0; e < deltaElements; ++e) {
                VN_CHECK_MSTATUS_AND_RETURN_IT(deltas.jumpToArrayElement(e));
                MDataHandle delta = deltas.inputValue(&status);
                VN_CHECK_MSTATUS_AND_RETURN_IT(status);
                // The delta is a three-double compound: read in one go rather than child by
                // child.
                const double3& stored = delta.asDouble3();
                // Held as a vector, not a point, so that carrying it applies rotation and scale
                // but not the matrix's translation.
                MVector d(stored[0], stored[1], stored[2]);
                if (carry)
                    d = d * carryMatrix;
                // Scaling comes after the carry, so it acts along world axes whenever a matrix was
                // applied. If the carry turns (1, 0, 0) into (0, 1, 0), a user scale of 2 in X
                // changes nothing and one in Y doubles it.
                d = MVector(d.x * userScale.x, d.y * userScale.y, d.z * userScale.z);
                // The logical index names the point; one that is not in the set or has no paint
                // weight is dropped at the flush.
                batch.add(deltas.elementIndex(), d, factor);
            }
        }
    }

    // Adds the last, partly filled batch, and must run before blending. Of 10000 deltas, full
    // batches take 8192 and the remaining 1808 are still queued here.
    batch.flush();

    // Every point with a paint weight above 0 is blended and written, moved or not.
    bool written = false;
    for (slot = 0; slot < pointCount; ++slot)
        if (points.weight[slot] > 0.0f) {
            // Paint weight 0.5 at envelope 0.5 moves a point a quarter of the way: from 0 towards
            // a moved position of 4 it lands on 1. The inverse then undoes the world transform
            // applied when the point was gathered.
            positions[slot] = tolvane::pose::blendedPoint(points, slot, envelopeValue) * inverse;
            written = true;
        }
    // With no painted point the positions are unchanged, so writing them is skipped.
    if (written)
        VN_CHECK_MSTATUS_AND_RETURN_IT(iter.setAllPositions(positions, MSpace::kObject));
    return MStatus::kSuccess;
}
