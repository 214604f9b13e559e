// The command that records a sculpted corrective shape into one pose of a vnPoseDeformer.
#include "pose/vnPoseDeformerEdit.h"

#include "plugin/hostCheck.h"
#include "plugin/ids.h"
#include "pose/vnPoseDeformer.h"

#include <maya/MArgDatabase.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnSet.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <cstdint>
#include <utility>

namespace {

// Turns the offset between a target geometry and the deformed one into per-point deltas, one
// record per driving transform. A first run parses the arguments, matches each transform to a
// driver input of the deformer, reads both geometries and then writes, saving each old value just
// before it is replaced. The saved and the written values stay in m_records, from which undoIt
// puts the old ones back and a later redoIt writes the new ones again. m_help and m_done choose
// the path: a help run touches no scene data, and a finished run is replayed instead of computed
// again.
const char* const kHelpFlag = "-h";
const char* const kHelpFlagLong = "-help";
const char* const kXFormFlag = "-x";
const char* const kXFormFlagLong = "-xform";
const char* const kGeoFlag = "-geo";
const char* const kGeoFlagLong = "-geom";
const char* const kPoseIdxFlag = "-pi";
const char* const kPoseIdxFlagLong = "-pindex";
const char* const kMergeFlag = "-mrg";
const char* const kMergeFlagLong = "-merge";

/// A progress line is shown every this many recorded points.
constexpr unsigned int kProgressEvery = 25;

/// Shows `text` as an error and gives back `status`.
MStatus fail(const MString& text, MStatus status = MStatus::kFailure)
{
    // The status is passed through so that a caller can write `return fail(...)` and keep the code
    // of the call that failed; without one the caller gets kFailure.
    MGlobal::displayError(text);
    return status;
}

/// The message prefix of the command's own errors.
MString named(const char* text)
{
    return MString("vnPoseDeformerEdit: ") + text;
}

/// The matrix held by a matrix plug.
MStatus matrixOf(const MPlug& plug, MMatrix& matrix)
{
    MStatus status;
    const MObject data = plug.asMObject(&status);
    if (!status)
        return status;
    MFnMatrixData matrixData(data, &status);
    if (!status)
        return status;
    matrix = matrixData.matrix(&status);
    return status;
}

/// A point with a homogeneous w of 1.
MPoint cartesian(const MPoint& point)
{
    // A point whose w is already 1 is returned as it is, with no division. Otherwise (2, 4, 6, 2)
    // becomes (1, 2, 3, 1), so that the target and deformed positions can be subtracted component
    // by component.
    if (point.w == 1.0)
        return point;
    return MPoint(point.x / point.w, point.y / point.w, point.z / point.w, 1.0);
}

/// The deformer's pose plug at `poseIndex`, with the command's errors.
MStatus posePlugAt(const MObject& deformer, int poseIndex, MPlug& pose)
{
    // The cast to unsigned below relies on parseArgs having refused a negative -pindex.
    MStatus status;
    MFnDependencyNode node(deformer, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const MPlug poses = node.findPlug("pose", true, &status);
    if (!status)
        return fail(named("Can't find pose plug on deformer."), status);
    pose = poses.elementByLogicalIndex(static_cast<unsigned int>(poseIndex), &status);
    if (!status)
        return fail(named("Can't get to pose index on deformer."), status);
    return MStatus::kSuccess;
}

/// Record `xformIndex` of a pose plug, with the command's errors.
MStatus recordPlugAt(const MPlug& pose, unsigned int xformIndex, MPlug& record)
{
    // xformIndex is the position of the -xform use on the command line, not an index into
    // worldMatrix. The two are linked by the index setting stored inside the record: record 0 may
    // well name driver 5.
    MStatus status;
    const MPlug records = pose.child(vnPoseDeformer::aPoseXForm, &status);
    if (!status)
        return fail(named("Can't get poseXForm array in pose."), status);
    record = records.elementByLogicalIndex(xformIndex, &status);
    if (!status)
        return fail(named("Can't get to XForm index in poseXForm."), status);
    return MStatus::kSuccess;
}

/// Sets a plug back to a saved value unless it holds that value already, so that putting back a
/// setting the edit never managed to change cannot fail on a locked plug.
MStatus putBack(MPlug& plug, double saved)
{
    MStatus status;
    const double current = plug.asDouble(&status);
    // The write is skipped when the plug could be read and holds exactly the saved value. A plug
    // that cannot be read is written anyway, so the caller gets the status of the write and not
    // that of the failed read.
    return status && current == saved ? MStatus(MStatus::kSuccess) : plug.setValue(saved);
}

// The same rule for the whole-number settings, the transform index and the point count.
MStatus putBack(MPlug& plug, int saved)
{
    MStatus status;
    const int current = plug.asInt(&status);
    return status && current == saved ? MStatus(MStatus::kSuccess) : plug.setValue(saved);
}

// Writes the three components one after the other and stops at the first failure, which can leave
// a delta half new and half old. writeRecords therefore marks the point as saved before it calls
// this, so that restoreRecords rewrites all three.
MStatus writeDelta(const MPlug& element, const MVector& delta)
{
    MStatus status;
    // The order x, y, z has to match the component numbers 0, 1, 2 of the vector, here and in
    // readDelta.
    MObject* axes[] = {
        &vnPoseDeformer::aPoseDeltaX, &vnPoseDeformer::aPoseDeltaY, &vnPoseDeformer::aPoseDeltaZ};
    for (unsigned int axis = 0; axis < 3; ++axis) {
        MPlug component = element.child(*axes[axis], &status);
        if (!status)
            return status;
        status = component.setValue(delta[axis]);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

// The counterpart of writeDelta. After a failure the vector may be filled in part, so the caller
// must not use it.
MStatus readDelta(const MPlug& element, MVector& delta)
{
    MStatus status;
    MObject* axes[] = {
        &vnPoseDeformer::aPoseDeltaX, &vnPoseDeformer::aPoseDeltaY, &vnPoseDeformer::aPoseDeltaZ};
    for (unsigned int axis = 0; axis < 3; ++axis) {
        const MPlug component = element.child(*axes[axis], &status);
        if (!status)
            return status;
        delta[axis] = component.asDouble(&status);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace

vnPoseDeformerEdit::~vnPoseDeformerEdit() = default;

// Maya calls this to make a command object and owns what it gets back. The object stays alive as
// long as the command is in the undo queue, which is what lets the members carry the undo data.
void* vnPoseDeformerEdit::creator()
{
    return new vnPoseDeformerEdit;
}

// True for a help run as well, since the answer does not depend on the arguments. That is why
// redoIt and undoIt both test m_help before anything else.
bool vnPoseDeformerEdit::isUndoable() const
{
    return true;
}

// On a failure the syntax built so far is returned after a message, since the return type has no
// room for a status.
MSyntax vnPoseDeformerEdit::newSyntax()
{
    MSyntax syntax;
    // Each step depends on the flag added before it, so the first failure ends the building.
    // A failed help flag has no message of its own; the usage text needs no flag to be shown.
    if (!syntax.addFlag(kHelpFlag, kHelpFlagLong))
        return syntax;
    // As a selection item the argument is resolved against the scene, and parseArgs can read the
    // -geo argument straight into a selection list.
    if (!syntax.addFlag(kXFormFlag, kXFormFlagLong, MSyntax::kSelectionItem)) {
        MGlobal::displayError("Can't add kXFormFlag flag.");
        return syntax;
    }
    // Without multi-use a second -xform would be refused, and a pose could not be shared among
    // several drivers.
    if (!syntax.makeFlagMultiUse(kXFormFlag)) {
        MGlobal::displayError("Can't make kXFormFlag multiuse.");
        return syntax;
    }
    if (!syntax.makeFlagMultiUse(kXFormFlagLong)) {
        MGlobal::displayError("Can't make kXFormFlagLong multiuse.");
        return syntax;
    }
    if (!syntax.addFlag(kGeoFlag, kGeoFlagLong, MSyntax::kSelectionItem)) {
        MGlobal::displayError("Can't add kGeoFlag flag.");
        return syntax;
    }
    if (!syntax.addFlag(kPoseIdxFlag, kPoseIdxFlagLong, MSyntax::kLong)) {
        MGlobal::displayError("Can't add kPoseIdxFlag flag.");
        return syntax;
    }
    if (!syntax.addFlag(kMergeFlag, kMergeFlagLong, MSyntax::kBoolean)) {
        MGlobal::displayError("Can't add kMergeFlag flag.");
        return syntax;
    }
    syntax.enableQuery(false);
    // With this the deformer can be left off the command line and taken from the current
    // selection.
    syntax.useSelectionAsDefault(true);
    // Exactly one object is accepted, so the code below can read item 0 of m_deformer without
    // looking at its length.
    syntax.setObjectType(MSyntax::kSelectionList, 1, 1);
    return syntax;
}

void vnPoseDeformerEdit::showUsage()
{
    const char* const lines[] = {
        "// ---------------------------------------",
        "// vnPoseDeformerEdit USAGE: - Sets up pose targets for a vnPoseDeformer. ",
        "// ---------------------------------------",
        "//     vnPoseDeformerEdit -geom TargetGeom -xform joint1 -xform joint2 -pindex 0 "
        "vnPoseDeformer1 ;  ",
        "//     vnPoseDeformerEdit -geom TargetGeom -xform joint1 -xform joint2 -pindex 0 -merge "
        "true vnPoseDeformer1 ;  ",
        "// ",
        "//   FLAGS:",
        "//       -h     | -help           :  Show Help. ",
        "//       -geo   | -geom           :  Object that is the geometry of the target shape.",
        "//       -x     | -xform          :  What transform(s) were used to generate this "
        "target. (Multi-Use)",
        "//       -pi    | -pindex         :  The pose index in the main pose array that is being "
        "created/edited. ",
        "//       -mrg   | -merge          :  Whether or not to merge current values with the "
        "existing pose index values. true of false.  Defaults to false. ",
    };
    // The lines are joined first so that the usage text goes out as one message, not one per line.
    MString usage;
    for (const char* line : lines) {
        usage += line;
        usage += '\n';
    }
    MGlobal::displayInfo(usage);
}

// Fills the members that redoIt, undoIt and their helpers work from; the arguments themselves are
// not kept. It checks names, counts and ranges, while the checks that need the deformer, such as
// its type and its driver connections, are left to redoIt. Nothing in the scene is changed here,
// so a failure needs no clean-up.
MStatus vnPoseDeformerEdit::parseArgs(const MArgList& args)
{
    MStatus status;
    MArgDatabase argData(syntax(), args, &status);
    if (!status)
        return status;
    // The members are reset before any flag is read, so a flag that is not given leaves its
    // default: merge off, and a pose index of -1 that the range check below would refuse.
    m_help = false;
    m_poseIndex = -1;
    m_transformCount = 0;
    m_merge = false;
    m_transforms.clear();
    m_target.clear();
    m_deformer.clear();

    // Help is looked at first, so that -h works alone, without the flags that are required
    // otherwise. The other members stay empty, and m_help keeps redoIt and undoIt away from them.
    if (argData.isFlagSet(kHelpFlag)) {
        m_help = true;
        showUsage();
        return MStatus::kSuccess;
    }

    if (!argData.isFlagSet(kGeoFlag)) {
        showUsage();
        return fail(named("You must provide the -geo flag."));
    }
    status = argData.getFlagArgument(kGeoFlag, 0, m_target);
    if (!status)
        return status;

    // From here on the count is at least 1. writeRecords divides by it to get the strength.
    m_transformCount = argData.numberOfFlagUses(kXFormFlag);
    if (m_transformCount == 0) {
        showUsage();
        return fail(named("You must provide the -xform flag at least once and provide a valid "
                          "transform for it."));
    }
    // Item i of m_transforms must come from use i of the flag, because matchTransforms and
    // writeRecords share the index. The length tells whether that holds: adding "joint1" takes it
    // from 0 to 1, while a pattern that matches three joints takes it from 0 to 3 and is refused.
    for (unsigned int i = 0; i < m_transformCount; ++i) {
        MArgList use;
        status = argData.getFlagArgumentList(kXFormFlag, i, use);
        if (!status)
            return fail(named("Can't getFlagArgumentList for multi flag."), status);
        // One record per use: a name that adds no item (given already) or several (a pattern)
        // would leave the records out of step with the transforms.
        const MString name = use.asString(0);
        const unsigned int before = m_transforms.length();
        status = m_transforms.add(name);
        if (!status)
            return fail(named("Can't find the transform \"") + name + "\".", status);
        if (m_transforms.length() == before)
            return fail(named("The transform \"") + name
                    + "\" is given more than once; give each driving transform once.",
                MStatus::kInvalidParameter);
        if (m_transforms.length() != before + 1)
            return fail(named("The -xform name \"") + name
                    + "\" matches more than one object; give one transform per -xform.",
                MStatus::kInvalidParameter);
    }

    if (!argData.isFlagSet(kPoseIdxFlag)) {
        showUsage();
        return fail(named("You must provide the -pindex flag."));
    }
    VN_CHECK_MSTATUS_AND_RETURN_IT(argData.getFlagArgument(kPoseIdxFlag, 0, m_poseIndex));
    // Pose elements are addressed by unsigned logical index: a negative one would wrap to an
    // element far out of the array.
    if (m_poseIndex < 0)
        return fail(named("The -pindex value ") + m_poseIndex
                + " is negative; the pose index must be 0 or more.",
            MStatus::kInvalidParameter);
    if (argData.isFlagSet(kMergeFlag)) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(argData.getFlagArgument(kMergeFlag, 0, m_merge));
    }
    return argData.getObjects(m_deformer);
}

// Maya calls this once per command, and calls redoIt on the same object for a later redo. Parsing
// therefore happens here and the work in redoIt.
MStatus vnPoseDeformerEdit::doIt(const MArgList& args)
{
    const MStatus status = parseArgs(args);
    if (!status)
        return status;
    return redoIt();
}

// Goes from the deformer to its deformer set and from there to the set member at `index`, giving
// the path of the geometry and the component of it that belongs to the set. Both callers pass 0,
// so the first member is the one that is edited.
MStatus vnPoseDeformerEdit::getDeformerPathComp(
    MObject& deformer, unsigned int index, MDagPath& path, MObject& component)
{
    MStatus status;
    MFnDependencyNode node(deformer, &status);
    if (!status)
        return fail("getDeformerPathComp, Can't get depNode node from oNode.", status);
    MFnGeometryFilter geometryFilter(deformer, &status);
    if (!status)
        return fail("getDeformerPathComp, Can't get geoFilter from oNode.", status);
    const MObject deformerSet = geometryFilter.deformerSet(&status);
    if (!status)
        return fail("getDeformerPathComp, Can't get oDeformerSet from geoFilter.", status);
    MFnSet set(deformerSet, &status);
    if (!status)
        return fail("getDeformerPathComp, Can't create MFnSet fnSet from oDeformerSet.", status);
    // The members are asked for flattened, so that sets nested in the deformer set are replaced by
    // what they contain.
    MSelectionList members;
    status = set.getMembers(members, true);
    if (!status)
        return fail("getDeformerPathComp, Can't get selList members from fnSet.", status);
    // An empty set leaves the path invalid; the caller's geometry iterator then reports it.
    members.getDagPath(index, path, component);
    return MStatus::kSuccess;
}

// Finds, for each -xform, the worldMatrix element it drives and stores that element's index in
// m_transformIndices. One transform without a connection fails the whole command, and since this
// runs before writeRecords the pose is still untouched at that point.
MStatus vnPoseDeformerEdit::matchTransforms(const MObject& deformer)
{
    MStatus status;
    m_transformIndices.setLength(m_transformCount);
    MFnDependencyNode deformerNode(deformer, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    for (unsigned int i = 0; i < m_transformCount; ++i) {
        MObject transform;
        VN_CHECK_MSTATUS_AND_RETURN_IT(m_transforms.getDependNode(i, transform));
        // -1 stands for "no element found" and is tested after the search.
        m_transformIndices[i] = -1;

        const MPlug worldMatrix = deformerNode.findPlug("worldMatrix", true, &status);
        if (!status)
            return fail(named("Can't find worldMatrix plug on deformer."), status);
        const unsigned int elements = worldMatrix.numElements(&status);
        if (!status)
            return fail(named("Can't determine number of elements on worldMatrix plug."), status);
        for (unsigned int physical = 0; physical < elements; ++physical) {
            const MPlug element = worldMatrix.elementByPhysicalIndex(physical, &status);
            if (!status)
                return status;
            MPlugArray sources;
            // Incoming connections only: the arguments ask for the plugs this element is a
            // destination of, not for those it feeds.
            element.connectedTo(sources, true, false, &status);
            if (!status)
                return fail(named("Can't get connectedTo for worldMatrix element."), status);
            // The comparison is by node, so it does not matter which attribute of the transform is
            // connected. A transform that reaches the element through another node in between is
            // not matched. If a transform drives several elements, the first one found is used.
            if (sources.length() > 0 && sources[0].node() == transform) {
                // The logical index is stored, not the position in the loop. With elements at
                // logical 0 and 5, the second has position 1 but must be recorded as 5, because
                // writeRecords and the deformer look the driver up by logical index.
                m_transformIndices[i] = static_cast<int>(element.logicalIndex());
                break;
            }
        }
        if (m_transformIndices[i] < 0) {
            const MString name = MFnDependencyNode(transform).name();
            return fail(named("The provided transform \"") + name
                + "\" does not appear to be connected to the vnPoseDeformer node.");
        }
    }
    return MStatus::kSuccess;
}

// Either does nothing (help), replays the stored values (after a run that succeeded) or computes
// the pose. In the last case all lookups and geometry reads come before writeRecords, so an error
// in one of them returns without anything to put back.
MStatus vnPoseDeformerEdit::redoIt()
{
    if (m_help)
        return MStatus::kSuccess;
    // The replay does not read the target geometry again, so a redo gives the values of the first
    // run whatever has become of the target since.
    if (m_done)
        return replayRecords();
    // Records of an earlier run describe values this run may not write.
    m_records.clear();

    MStatus status;
    MObject deformer;
    VN_CHECK_MSTATUS_AND_RETURN_IT(m_deformer.getDependNode(0, deformer));

    // The type is checked before the driver inputs are matched, so that a node of another type
    // gets this message rather than one about a plug it does not have.
    MFnDependencyNode deformerNode(deformer, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    if (deformerNode.typeId() != MTypeId(tolvane::ids::kPoseDeformer)) {
        showUsage();
        return fail(named("You must specify a vnPoseDeformer deformer node."));
    }

    status = matchTransforms(deformer);
    if (!status)
        return status;

    // The target.
    MDagPath targetPath;
    if (!m_target.getDagPath(0, targetPath))
        return fail(named("Can't create geometry iter from target."));
    const MString targetName = MFnDependencyNode(targetPath.transform()).name();
    MItGeometry targetIter(targetPath, &status);
    if (!status)
        return fail(named("Can't create geometry iter from target."));
    const int targetCount = targetIter.count();

    // The geometry the deformer deforms, and the component of it in the deformer set.
    MDagPath deformedPath;
    MObject component;
    status = getDeformerPathComp(deformer, 0, deformedPath, component);
    if (!status)
        return status;
    MItGeometry deformedIter(deformedPath, &status);
    if (!status)
        return fail(named("Can't create geometry iter from deforming geometry."));
    // The count of the whole geometry, not of the members of the deformer set. The iterator's
    // point indices refer to the whole geometry, so arrays indexed by them need this size: a set
    // holding just points 90 to 99 of 100 still needs 100 entries.
    const int deformedCount = deformedIter.count();
    // This iterator is limited to the component in the deformer set, so points outside the set get
    // no delta.
    MItGeometry componentIter(deformedPath, component, &status);
    if (!status)
        return fail(named("Can't create geometry iter from deforming geometry."));
    const unsigned int componentCount = static_cast<unsigned int>(componentIter.count());

    const MObject deformedTransform = deformedPath.transform();
    MFnDependencyNode deformedTransformNode(deformedTransform, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const MPlug geometryWorldMatrix = deformedTransformNode.findPlug("worldMatrix", true, &status);
    if (!status)
        return fail(named("Can't find worldMatrix on geometry transform."), status);
    MMatrix geometryToWorld;
    // Element 0 is the world matrix of the transform's first instance. It carries the object-space
    // offsets into world space.
    status = matrixOf(geometryWorldMatrix.elementByLogicalIndex(0), geometryToWorld);
    if (!status)
        return fail(named("Can't find worldMatrix on geometry transform."), status);

    MGlobal::displayInfo(named("Generating pose at index ") + m_poseIndex + " with "
        + m_transformCount + " transforms from " + targetName + " onto "
        + deformedTransformNode.name() + " with " + deformedCount + " points.");
    // A mismatch is a warning, not an error. With 90 target points and 100 deformed ones, points
    // 90 to 99 are skipped in writeRecords and keep the deltas they had.
    if (targetCount != deformedCount)
        MGlobal::displayWarning(named("!!! Target and Deforming point counts do not match! !!!"));

    // Both geometries are read before anything is written: writing the deltas dirties the
    // deformer, and a pose with a non-zero weight would otherwise move the deformed points
    // that the later transforms' offsets are taken from.
    std::vector<std::pair<int, MPoint>> deformedPoints; // point index, object-space position
    deformedPoints.reserve(componentCount);
    for (componentIter.reset(); !componentIter.isDone(); componentIter.next())
        deformedPoints.emplace_back(
            componentIter.index(), cartesian(componentIter.position(MSpace::kObject)));
    MPointArray targetPoints;
    VN_CHECK_MSTATUS_AND_RETURN_IT(targetIter.allPositions(targetPoints, MSpace::kObject));

    // One record per transform is in place before the first write, so writeRecords can fill
    // m_records[j] as it goes and restoreRecords can tell from the records how far it got.
    m_records.assign(m_transformCount, UndoRecord());
    status = writeRecords(deformer, deformedPoints, targetPoints, geometryToWorld, deformedCount);
    if (!status) {
        // Nothing half-done is left behind: what was written goes back, and with nothing done
        // there is nothing for undo to put back.
        restoreRecords(deformer, deformedPath, component);
        m_records.clear();
        // The caller gets the status of the write that failed; the outcome of putting the values
        // back does not replace it.
        return status;
    }

    // Set after the last write has succeeded. A first run that fails leaves it alone, so that the
    // next redoIt does not replay records that were just cleared.
    m_done = true;
    clearResult();
    return MStatus::kSuccess;
}

// Writes the stored values and, if that fails part of the way, goes back through undoIt. The
// records are kept in that case, and the status returned is that of the failed write, not of the
// undo.
MStatus vnPoseDeformerEdit::replayRecords()
{
    const MStatus status = writeAgain();
    if (!status) {
        // As a first run that fails: nothing half-done is left behind.
        undoIt();
    }
    return status;
}

// Writes the new settings and deltas of each record without saving anything first: the old values
// were saved by the first run and must stay as they are for the next undo. It stops at the first
// failure and leaves the clean-up to replayRecords.
MStatus vnPoseDeformerEdit::writeAgain() const
{
    MStatus status;
    MObject deformer;
    VN_CHECK_MSTATUS_AND_RETURN_IT(m_deformer.getDependNode(0, deformer));
    MPlug pose;
    status = posePlugAt(deformer, m_poseIndex, pose);
    if (!status)
        return status;
    for (unsigned int j = 0; j < m_records.size(); ++j) {
        const UndoRecord& record = m_records[j];
        if (!record.settingsSaved)
            continue;
        MPlug xform;
        status = recordPlugAt(pose, j, xform);
        if (!status)
            return status;
        MPlug strengthPlug = xform.child(vnPoseDeformer::aPoseXFormStr, &status);
        if (status)
            status = strengthPlug.setValue(record.newStrength);
        if (!status)
            return fail(named("Can't get XForm Str in XForm."), status);
        MPlug indexPlug = xform.child(vnPoseDeformer::aPoseXFormIdx, &status);
        if (status)
            status = indexPlug.setValue(record.newTransformIndex);
        if (!status)
            return fail(named("Can't get XForm Idx in XForm."), status);
        MPlug countPlug = xform.child(vnPoseDeformer::aPoseXFormNumPts, &status);
        if (status)
            status = countPlug.setValue(record.newPointCount);
        if (!status)
            return fail(named("Can't get XForm NumPts in XForm."), status);
        const MPlug deltas = xform.child(vnPoseDeformer::aPoseDelta, &status);
        if (!status)
            return fail(named("Can't get poseDelta array in XForm."), status);
        // The position in deltaSaved is the point index. Points the first run did not write are
        // skipped, so their deltas are not overwritten.
        for (unsigned int index = 0; index < record.deltaSaved.size(); ++index) {
            if (!record.deltaSaved[index])
                continue;
            const MPlug element = deltas.elementByLogicalIndex(index, &status);
            if (!status)
                return fail(named("Can't get to delta index in Delta"), status);
            // An entry of newDeltas is filled after its delta has been written, and this method
            // runs after a first run that went all the way through, so each entry marked in
            // deltaSaved has its value here.
            const MPoint& written = record.newDeltas[index];
            VN_CHECK_MSTATUS_AND_RETURN_IT(
                writeDelta(element, MVector(written.x, written.y, written.z)));
        }
    }
    return MStatus::kSuccess;
}

// For each transform it saves and writes the three settings, then does the same for each point's
// delta. The order save, mark as saved, write must hold throughout, because restoreRecords puts
// back what is marked and leaves the rest alone. On a failure it returns at once; redoIt does the
// restoring.
MStatus vnPoseDeformerEdit::writeRecords(const MObject& deformer,
    const std::vector<std::pair<int, MPoint>>& deformed, const MPointArray& target,
    const MMatrix& geometryToWorld, int deformedCount)
{
    MStatus status;
    MPlug pose;
    status = posePlugAt(deformer, m_poseIndex, pose);
    if (!status)
        return status;
    const MPlug worldMatrix = MFnDependencyNode(deformer).findPlug("worldMatrix", true, &status);
    if (!status)
        return fail(named("Can't find worldMatrix plug on deformer."), status);

    // The deformer adds up the contributions of all records of a pose, and each record holds the
    // full offset in its own driver's frame. Equal shares make the sum come out as one offset:
    // with two transforms each has strength 0.5, and 0.5 + 0.5 gives the sculpted shape at pose
    // weight 1.
    const double strength = 1.0 / static_cast<double>(m_transformCount);
    // 64 bits because the percentage multiplies the counter by 100, which would overflow 32 bits
    // at about 43 million points. The total is 0 when no point is deformed, but then the loop that
    // divides by it has no pass.
    const std::uint64_t progressTotal
        = static_cast<std::uint64_t>(m_transformCount) * deformed.size();
    std::uint64_t counter = 0;

    for (unsigned int j = 0; j < m_transformCount; ++j) {
        UndoRecord& record = m_records[j];
        const int transformIndex = m_transformIndices[j];

        MMatrix driver;
        const MPlug driverPlug
            = worldMatrix.elementByLogicalIndex(static_cast<unsigned int>(transformIndex), &status);
        if (status)
            status = matrixOf(driverPlug, driver);
        if (!status)
            return fail(named("Can't get to worldMatrix index on deformer."), status);
        // The driver's current matrix is used, so the transforms should stand in the pose being
        // recorded when the command runs.
        const MMatrix worldToDriver = driver.inverse();

        MPlug xform;
        status = recordPlugAt(pose, j, xform);
        if (!status)
            return status;

        // All three settings are saved before any is written, so that a failed write leaves
        // nothing changed that the record cannot put back.
        MPlug strengthPlug = xform.child(vnPoseDeformer::aPoseXFormStr, &status);
        if (status)
            record.strength = strengthPlug.asDouble(&status);
        if (!status)
            return fail(named("Can't get XForm Str in XForm."), status);
        MPlug indexPlug = xform.child(vnPoseDeformer::aPoseXFormIdx, &status);
        if (status)
            record.transformIndex = indexPlug.asInt(&status);
        if (!status)
            return fail(named("Can't get XForm Idx in XForm."), status);
        MPlug countPlug = xform.child(vnPoseDeformer::aPoseXFormNumPts, &status);
        if (status)
            record.pointCount = countPlug.asInt(&status);
        if (!status)
            return fail(named("Can't get XForm NumPts in XForm."), status);
        // Set before the first setValue, so that a failure in any of the three writes below still
        // has the settings put back.
        record.settingsSaved = true;

        status = strengthPlug.setValue(strength);
        if (!status)
            return fail(named("Can't get XForm Str in XForm."), status);
        status = indexPlug.setValue(transformIndex);
        if (!status)
            return fail(named("Can't get XForm Idx in XForm."), status);
        // The comparison needs the saved index, as the plug itself already holds the new one. It
        // matters for merging because the old deltas are in the frame of the old driver, and
        // adding offsets from another frame to them would mix two sets of axes. The edit goes on
        // all the same.
        if (m_merge && record.transformIndex != transformIndex)
            MGlobal::displayWarning(MString("The transform index ") + j
                + " does not match from the original pose to this edit.  Make sure you pick the "
                  "exact same transforms in the exact same order before merging/editing.");
        status = countPlug.setValue(deformedCount);
        if (!status)
            return fail(named("Can't get XForm NumPts in XForm."), status);
        record.newStrength = strength;
        record.newTransformIndex = transformIndex;
        record.newPointCount = deformedCount;

        const MPlug deltas = xform.child(vnPoseDeformer::aPoseDelta, &status);
        if (!status)
            return fail(named("Can't get poseDelta array in XForm."), status);
        status = record.deltas.setLength(static_cast<unsigned int>(deformedCount));
        if (!status)
            return fail(named("Can't set points for undo."), status);
        // Entries of points that are not reached keep this zero, but it is not what undo goes by:
        // deltaSaved decides whether an entry is put back.
        for (unsigned int p = 0; p < record.deltas.length(); ++p)
            record.deltas[p] = MPoint(0.0, 0.0, 0.0);
        record.deltaSaved.assign(static_cast<std::size_t>(deformedCount), false);
        status = record.newDeltas.setLength(static_cast<unsigned int>(deformedCount));
        if (!status)
            return fail(named("Can't set points for undo."), status);

        for (const auto& [index, deformedPoint] : deformed) {
            // Only the points the target has too; an index outside the deformed geometry has no
            // place in the undo record.
            if (index < 0 || index >= deformedCount || index >= static_cast<int>(target.length()))
                continue;
            // The counter runs on across the transforms and counts written points. With 2
            // transforms and 100 points the total is 200, so the message at counter 50 shows 25%.
            if (counter % kProgressEvery == 0)
                MGlobal::displayInfo(MString()
                    + static_cast<unsigned int>(counter * 100 / progressTotal) + "% XForm: "
                    + (j + 1) + "/" + m_transformCount + " Point: " + index + "/" + deformedCount);

            const MPlug element
                = deltas.elementByLogicalIndex(static_cast<unsigned int>(index), &status);
            if (!status)
                return fail(named("Can't get to delta index in Delta"), status);
            MVector previous;
            VN_CHECK_MSTATUS_AND_RETURN_IT(readDelta(element, previous));
            record.deltas[static_cast<unsigned int>(index)]
                = MPoint(previous.x, previous.y, previous.z);
            // Marked before the write, so that a delta of which only one or two components were
            // written is restored too.
            record.deltaSaved[static_cast<std::size_t>(index)] = true;

            MVector delta = cartesian(target[static_cast<unsigned int>(index)]) - deformedPoint;
            // The offset goes from object space to world and on into the driver's frame; as a
            // vector it takes no part of the translations. For example, target (1, 3, 0) minus
            // deformed (1, 2, 0) is (0, 1, 0). A geometry scaled by 2 makes it (0, 2, 0) in world,
            // and a driver turned 90 degrees about z, whose x axis points along world y, sees it
            // as (2, 0, 0).
            if (delta != MVector(0.0, 0.0, 0.0))
                delta = (delta * geometryToWorld) * worldToDriver;
            // The previous delta is already in the driver's frame, so it is added after the
            // conversion. A previous (0.5, 0, 0) and a new (2, 0, 0) are stored as (2.5, 0, 0).
            if (m_merge)
                delta += previous;
            // A zero offset is written as well. Without merging, that is what clears the delta of
            // a point that an earlier recording moved and this target does not.
            VN_CHECK_MSTATUS_AND_RETURN_IT(writeDelta(element, delta));
            record.newDeltas[static_cast<unsigned int>(index)] = MPoint(delta.x, delta.y, delta.z);
            ++counter;
        }
    }
    return MStatus::kSuccess;
}

// Puts the saved settings and deltas back, both for undoIt and for a first run that failed part of
// the way. It relies on the marks in the records and not on the run having been complete, and it
// returns at the first plug that fails.
MStatus vnPoseDeformerEdit::restoreRecords(
    MObject& deformer, const MDagPath& deformedPath, MObject& component) const
{
    MStatus status;
    MPlug pose;
    status = posePlugAt(deformer, m_poseIndex, pose);
    if (!status)
        return status;
    for (unsigned int j = 0; j < m_records.size(); ++j) {
        const UndoRecord& record = m_records[j];
        MPlug xform;
        status = recordPlugAt(pose, j, xform);
        if (!status)
            return status;

        // A record the edit stopped before saving was not written either.
        if (!record.settingsSaved)
            continue;
        MPlug strengthPlug = xform.child(vnPoseDeformer::aPoseXFormStr, &status);
        if (status)
            status = putBack(strengthPlug, record.strength);
        if (!status)
            return fail(named("Can't get XForm Str in XForm."), status);
        MPlug indexPlug = xform.child(vnPoseDeformer::aPoseXFormIdx, &status);
        if (status)
            status = putBack(indexPlug, record.transformIndex);
        if (!status)
            return fail(named("Can't get XForm Idx in XForm."), status);
        MPlug countPlug = xform.child(vnPoseDeformer::aPoseXFormNumPts, &status);
        if (status)
            status = putBack(countPlug, record.pointCount);
        if (!status)
            return fail(named("Can't get XForm NumPts in XForm."), status);

        const MPlug deltas = xform.child(vnPoseDeformer::aPoseDelta, &status);
        if (!status)
            return fail(named("Can't get poseDelta array in XForm."), status);
        MItGeometry points(deformedPath, component, &status);
        if (!status)
            return fail(named("Can't create geometry iter from deforming geometry."));
        // The walk goes over the points that are in the deformer set now, and the marks in the
        // record decide which of them have a value to put back.
        for (; !points.isDone(); points.next()) {
            const int index = points.index();
            // Points the deformer set gained since the edit, and points the edit did not reach
            // (the target lacked them, or it failed first), have nothing saved.
            if (index < 0 || static_cast<std::size_t>(index) >= record.deltaSaved.size()
                || !record.deltaSaved[static_cast<std::size_t>(index)])
                continue;
            const MPlug element
                = deltas.elementByLogicalIndex(static_cast<unsigned int>(index), &status);
            if (!status)
                return fail(named("Can't get to delta index in Delta"), status);
            const MPoint& saved = record.deltas[static_cast<unsigned int>(index)];
            VN_CHECK_MSTATUS_AND_RETURN_IT(writeDelta(element, MVector(saved.x, saved.y, saved.z)));
        }
    }
    return MStatus::kSuccess;
}

// The path and component are looked up again, because the command keeps the deformer and not its
// geometry. m_done stays set, so a redo after this replays the records.
MStatus vnPoseDeformerEdit::undoIt()
{
    if (m_help)
        return MStatus::kSuccess;

    MStatus status;
    MObject deformer;
    VN_CHECK_MSTATUS_AND_RETURN_IT(m_deformer.getDependNode(0, deformer));
    MDagPath deformedPath;
    MObject component;
    status = getDeformerPathComp(deformer, 0, deformedPath, component);
    if (!status)
        return status;
    {
        // The iterator is built only for its status and then dropped. It makes an unusable
        // geometry, such as the invalid path of an empty set, fail here, before restoreRecords has
        // changed any plug.
        MItGeometry points(deformedPath, component, &status);
        if (!status)
            return fail(named("Can't create geometry iter from deforming geometry."));
    }
    return restoreRecords(deformer, deformedPath, component);
}
