// vnAnimManipulator: the animation manipulator's container, its modes and conversions.
#include "manip/vnAnimManipulator.h"

#include "plugin/hostCheck.h"
#include "plugin/ids.h"

#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDirectionManip.h>
#include <maya/MFnFreePointTriadManip.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnRotateManip.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>

// Moves and rotates one object through a point triad, a rotate ring and a direction line, and
// takes a set of follower objects along. SetPath and SetChildPaths record the matrices a drag is
// measured from, and both must run before connectToDependNode, which registers the conversions for
// the object and its followers. During a drag, manipToPlugConversion turns manipulator values into
// translate and rotate values, while plugToManipConversion places the manipulators from the
// object. The main translate conversion also leaves the step that followers moving on their own
// add to their translate. A press or release records the starting state again.
MTypeId vnAnimManipulator::id(tolvane::ids::kAnimManipulator);
const MPoint vnAnimManipulator::kNoCustomPivot(-111.0, -222.0, -333.0, 1.0);
// Static, so the custom pivot is shared by the instances and outlives each of them. It starts at
// the same four numbers as kNoCustomPivot, which SetPivotMode compares exactly to tell that no
// pivot has been placed; the two initialisers must stay equal.
MPoint vnAnimManipulator::customPivotLocation(-111.0, -222.0, -333.0, 1.0);

using tolvane::manip::compensateOrient;
using tolvane::manip::followerLocal;
using tolvane::manip::followerTranslateFor;
using tolvane::manip::followerTranslateStep;
using tolvane::manip::Orientation;
using tolvane::manip::PivotedMotion;
using tolvane::manip::rotateAboutCustomPivot;
using tolvane::manip::rotateForManipRotation;
using tolvane::manip::rotationManipValue;
using tolvane::manip::rotationOfLocal;
using tolvane::manip::TransformFrame;
using tolvane::manip::translateForPivotAt;
using tolvane::manip::worldRotationOf;
using tolvane::manip::worldTurnedRotate;

namespace {

/// Three doubles as the manipulator data the host passes on.
MManipData threeDoubles(double x, double y, double z)
{
    // The three numbers travel in a k3Double data object, because MManipData holds either a single
    // simple value or a data object.
    MFnNumericData numeric;
    MObject data = numeric.create(MFnNumericData::k3Double);
    numeric.setData(x, y, z);
    return MManipData(data);
}

// Passes x, y and z on and drops w, so a point whose w is not 1 has to be made cartesian before it
// comes here.
MManipData threeDoubles(const MPoint& p)
{
    return threeDoubles(p.x, p.y, p.z);
}

// Maya multiplies row vectors from the left, so the translation sits in row 3. The rotation and
// scale rows and the last column stay as they are.
void setTranslationRow(MMatrix& matrix, const MPoint& p)
{
    matrix.matrix[3][0] = p.x;
    matrix.matrix[3][1] = p.y;
    matrix.matrix[3][2] = p.z;
}

// Divides by w so that two points can be subtracted component by component: (2, 4, 6, 2) becomes
// (1, 2, 3, 1). A w of 1 needs no division, and a w of 0 is left alone because it would divide by
// zero.
MPoint cartesian(MPoint p)
{
    if (p.w != 1.0 && p.w != 0.0)
        p.cartesianize();
    return p;
}

MEulerRotation eulerOf(const MMatrix& matrix)
{
    MEulerRotation rotation;
    rotation = matrix;
    return rotation;
}

} // namespace

vnAnimManipulator::vnAnimManipulator() = default;

vnAnimManipulator::~vnAnimManipulator()
{
    // The callback was registered with this object as its client data, so it has to go before the
    // object does, or the host would call into freed memory. An id of 0 means none is registered.
    if (m_callbackId != 0)
        MMessage::removeCallback(m_callbackId);
}

void* vnAnimManipulator::creator()
{
    return new vnAnimManipulator;
}

MStatus vnAnimManipulator::initialize()
{
    return MPxManipContainer::initialize();
}

void vnAnimManipulator::draw(
    M3dView& view, const MDagPath& path, M3dView::DisplayStyle style, M3dView::DisplayStatus status)
{
    MPxManipContainer::draw(view, path, style, status);
}

// The three paths stored here are what the other methods attach their manipulator function sets
// to, so the children must exist before a mode is set or a node is connected.
MStatus vnAnimManipulator::createChildren()
{
    m_pointPath = addFreePointTriadManip("freePointTriadManip", "point");
    m_rotatePath = addRotateManip("RotateManip", "rotation");
    m_directionPath = addDirectionManip("directionManip", "direction");
    return MStatus::kSuccess;
}

// --- support operations -----------------------------------------------------------------------

MVector vnAnimManipulator::vectorPlugValue(const MPlug& plug)
{
    // A plug without exactly three children is reported and read as zero, so callers get a usable
    // vector but cannot tell this case from a real zero.
    if (plug.numChildren() != 3) {
        MGlobal::displayError("Expected 3 children for plug " + plug.name());
        return MVector(0.0, 0.0, 0.0);
    }
    double v[3] = {0.0, 0.0, 0.0};
    for (unsigned int i = 0; i < 3; ++i)
        VN_CHECK_MSTATUS(plug.child(i).getValue(v[i]));
    return MVector(v[0], v[1], v[2]);
}

MStatus vnAnimManipulator::GetWorldSpacePosition(const MDagPath& path, MPoint& point)
{
    MStatus status;
    MFnTransform transform(path, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const MTransformationMatrix xform = transform.transformation(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const MMatrix parent = path.exclusiveMatrix(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // In post-transform space the pivot already includes the object's own translate, so only the
    // parent's matrix is applied; the inclusive matrix would count the local transform twice. With
    // the pivot at (5, 0, 0) there and a parent moved by (0, 2, 0), the result is (5, 2, 0).
    point = xform.rotatePivot(MSpace::kPostTransform) * parent;
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::GetLocalRotation(MEulerRotation& rotation, const MDagPath& path)
{
    MStatus status;
    MFnTransform transform(path, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const MTransformationMatrix xform = transform.transformation(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // These are the rotate values without the orientations around them, and the result carries the
    // object's rotation order, which followerConversion relies on.
    rotation = xform.eulerRotation();
    return MStatus::kSuccess;
}

// Works in place, and leaves the matrix unchanged when the orientations cannot be read.
MStatus vnAnimManipulator::CompensateOrient(const MDagPath& path, MMatrix& matrix, bool inverse)
{
    Orientation orientation;
    VN_CHECK_MSTATUS_AND_RETURN_IT(orientationOf(path, orientation));
    matrix = compensateOrient(orientation, matrix, inverse);
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::orientationOf(const MDagPath& path, Orientation& orientation)
{
    MStatus status;
    // Starting from identities covers the cases that set only one side or neither: a plain
    // transform keeps an identity after its rotate channels, and any other node keeps both.
    orientation = Orientation();
    // A joint's frame is scale orientation · rotate · joint orientation, a transform's rotate
    // orientation · rotate: each orientation goes on its own side of the rotate channels.
    if (path.hasFn(MFn::kJoint)) {
        MFnIkJoint joint(path, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(joint.getOrientation(orientation.after));
        VN_CHECK_MSTATUS_AND_RETURN_IT(joint.getScaleOrientation(orientation.before));
    } else if (path.hasFn(MFn::kTransform)) {
        MFnTransform transform(path, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        orientation.before = transform.rotateOrientation(MSpace::kTransform, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    }
    return MStatus::kSuccess;
}

// Stops at the first read that fails, leaving the fields before it filled and the later ones
// untouched, so the frame is complete only when success is returned.
MStatus vnAnimManipulator::frameOf(const MDagPath& path, TransformFrame& frame)
{
    MStatus status;
    MFnTransform transform(path, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    frame.transformation = transform.transformation(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    frame.world = path.inclusiveMatrix(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    frame.worldInverse = path.inclusiveMatrixInverse(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    frame.parent = path.exclusiveMatrix(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    frame.parentInverse = path.exclusiveMatrixInverse(&status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    return orientationOf(path, frame.orientation);
}

// --- connection and modes ---------------------------------------------------------------------

MStatus vnAnimManipulator::connectToDependNode(const MObject& node)
{
    MStatus status;
    MFnDagNode dagNode(node, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    m_translatePlug = dagNode.findPlug("translate", false, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    m_rotatePlug = dagNode.findPlug("rotate", false, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    m_rotatePivotPlug = dagNode.findPlug("rotatePivot", false, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);

    MFnFreePointTriadManip point(m_pointPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const MVector pivot = vectorPlugValue(m_rotatePivotPlug);
    // The rotatePivot channel is in the object's own space, before its local matrix, so here the
    // inclusive matrix takes it to world space. The triad and the direction line both start at
    // this point.
    MPoint start = MPoint(pivot) * m_path.inclusiveMatrix();
    VN_CHECK_MSTATUS_AND_RETURN_IT(point.setPoint(start));

    MEulerRotation rotation;
    VN_CHECK_MSTATUS_AND_RETURN_IT(GetLocalRotation(rotation, m_path));

    MFnDirectionManip direction(m_directionPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setDrawStart(false));
    VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setStartPoint(start));

    // Position i in the index and plug arrays stands for follower i of m_childPaths. The arrays
    // are only appended to here, so they must be empty beforehand for the positions to match.
    for (unsigned int i = 0; i < m_childPaths.length(); ++i) {
        MFnDependencyNode follower(m_childPaths[i].node(), &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        MPlug translate = follower.findPlug("translate", false, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        MPlug rotate = follower.findPlug("rotate", false, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        const unsigned int translateIndex = addManipToPlugConversion(translate);
        m_childTranslateIndices.append(static_cast<int>(translateIndex));
        const unsigned int rotateIndex = addManipToPlugConversion(rotate);
        m_childRotateIndices.append(static_cast<int>(rotateIndex));
        m_childTranslatePlugs.append(translate);
        m_childRotatePlugs.append(rotate);
        // Both indices of a follower lead to the same entry; followerConversion then compares with
        // the translate index to see which of the two plugs is being asked for.
        m_followerOfIndex.add(translateIndex, static_cast<int>(i));
        m_followerOfIndex.add(rotateIndex, static_cast<int>(i));
    }
    m_translateIndex = addManipToPlugConversion(m_translatePlug);
    m_rotateIndex = addManipToPlugConversion(m_rotatePlug);

    MFnRotateManip rotate(m_rotatePath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // These four manipulator values are computed in plugToManipConversion, which recognises them
    // by the same indices.
    addPlugToManipConversion(point.pointIndex());
    addPlugToManipConversion(rotate.rotationIndex());
    addPlugToManipConversion(rotate.rotationCenterIndex());
    addPlugToManipConversion(direction.startPointIndex());

    // The host requires this call once the conversions have been added, and before the base class
    // connects the node.
    VN_CHECK_MSTATUS_AND_RETURN_IT(finishAddingManips());
    VN_CHECK_MSTATUS_AND_RETURN_IT(MPxManipContainer::connectToDependNode(node));
    return MStatus::kSuccess;
}

void vnAnimManipulator::SetPath(const MDagPath& path)
{
    m_path = path;
    // The reference keeps the object's world rotation and scale but has the world pivot as its
    // translation, the form rotateAboutCustomPivot expects. An object whose matrix translation is
    // (5, 0, 0) and whose pivot is at (5, 2, 0) gets (5, 2, 0) in that row.
    m_referenceMatrix = path.inclusiveMatrix();
    GetWorldSpacePosition(path, m_worldPivot);
    setTranslationRow(m_referenceMatrix, m_worldPivot);
}

MStatus vnAnimManipulator::SetPivotMode(int mode, const MDagPath& path)
{
    m_pivotMode = mode;
    MStatus status;
    MFnFreePointTriadManip point(m_pointPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    MFnDirectionManip direction(m_directionPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    if (mode == 2) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(point.setVisible(false));
        VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setVisible(true));
        // The direction must keep its length, because its end point is read back as the custom
        // pivot; normalised, the end would land one unit from the start.
        VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setNormalizeDirection(false));
        MPoint position;
        VN_CHECK_MSTATUS_AND_RETURN_IT(GetWorldSpacePosition(path, position));
        const MPoint& custom = customPivotLocation;
        if (custom.x != kNoCustomPivot.x || custom.y != kNoCustomPivot.y
            || custom.z != kNoCustomPivot.z || custom.w != kNoCustomPivot.w) {
            // Points the line from the rotate pivot to the stored custom pivot, so that its end
            // falls on it: from (1, 0, 0) to (4, 2, 0) the direction is (3, 2, 0). With no pivot
            // stored, the direction is left as it was.
            MVector offset = cartesian(custom) - cartesian(position);
            VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setDirection(offset));
        }
    } else {
        VN_CHECK_MSTATUS_AND_RETURN_IT(point.setVisible(true));
        VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setVisible(false));
    }
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::SetChildPaths(MDagPathArray paths)
{
    m_childPaths = paths;
    // The cached matrix was derived from the previous starting matrices, so it cannot be used
    // after they are replaced.
    m_childLocalCache.valid = false;
    // The inverse of the object's world matrix at this moment; multiplied by a later world matrix
    // it gives the motion since then. It reads m_path, so SetPath has to come first.
    m_groupInverse = m_path.inclusiveMatrix().inverse();
    m_childWorldMatrices.clear();
    m_followerFrames.clear();
    for (unsigned int i = 0; i < m_childPaths.length(); ++i) {
        m_childWorldMatrices.append(m_childPaths[i].inclusiveMatrix());
        // A follower's orientation and rotation order cannot change while it is dragged: they
        // are read once here (at every press and release) instead of at every conversion.
        FollowerFrame frame;
        MStatus status;
        MFnTransform transform(m_childPaths[i], &status);
        frame.known = status && orientationOf(m_childPaths[i], frame.orientation);
        if (frame.known) {
            frame.transformation = transform.transformation(&status);
            frame.known = status;
            frame.rotation = frame.transformation.eulerRotation();
            frame.joint = m_childPaths[i].hasFn(MFn::kJoint);
        }
        // An entry is added even when the reading failed, which keeps the positions in step with
        // m_childPaths. The conversions see known as false and read that follower directly
        // instead.
        m_followerFrames.push_back(frame);
    }
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::SetDirection(int mode, const MDagPath& path, const MString& name)
{
    m_directionMode = mode;
    MStatus status;
    MEulerRotation rotation = eulerOf(m_path.inclusiveMatrix());
    // The old callback is removed whatever the new mode is, so at most one is registered and
    // leaving mode 3 stops the updates. Clearing the id keeps the destructor from removing it a
    // second time.
    if (m_callbackId != 0) {
        VN_CHECK_MSTATUS(MMessage::removeCallback(m_callbackId));
        m_callbackId = 0;
    }
    switch (mode) {
    case 0: break;
    // Mode 1 aligns the triad with the parent, mode 0 with the object itself, mode 3 with a named
    // object and mode 4 with the given path. Any other mode gives zero angles, which are the world
    // axes.
    case 1: rotation = eulerOf(m_path.exclusiveMatrix()); break;
    case 3: {
        MSelectionList list;
        VN_CHECK_MSTATUS_AND_RETURN_IT(MGlobal::getSelectionListByName(name, list));
        // The name is kept because doRelease passes it back to this method to set mode 3 up again;
        // m_lastSelectedPath does the same for mode 4.
        m_orientationName = name;
        VN_CHECK_MSTATUS_AND_RETURN_IT(list.getDagPath(0, m_orientationPath));
        rotation = eulerOf(m_orientationPath.inclusiveMatrix());
        MObject node = m_orientationPath.node();
        m_callbackId = MNodeMessage::addAttributeChangedCallback(
            node, AttributeChangeCallbackStatic, this, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        break;
    }
    case 4:
        m_lastSelectedPath = path;
        rotation = eulerOf(path.inclusiveMatrix());
        break;
    default: rotation = MEulerRotation(0.0, 0.0, 0.0); break;
    }
    MFnFreePointTriadManip point(m_pointPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(point.setDirection(MVector(rotation.x, rotation.y, rotation.z)));
    return MStatus::kSuccess;
}

void vnAnimManipulator::AttributeChangeCallbackStatic(
    MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug& otherPlug, void* clientData)
{
    // The client data is the this pointer given at registration in SetDirection, so the cast back
    // is to the same type.
    static_cast<vnAnimManipulator*>(clientData)->AttributeChangeCallback(msg, plug, otherPlug);
}

void vnAnimManipulator::AttributeChangeCallback(MNodeMessage::AttributeMessage msg, MPlug&, MPlug&)
{
    // The message is a set of bit flags, so it is tested with a mask; events without the set flag,
    // such as connections being made, are ignored.
    if (!(msg & MNodeMessage::kAttributeSet))
        return;
    MStatus status;
    MFnTransform transform(m_orientationPath, &status);
    VN_CHECK_MSTATUS(status);
    if (!status)
        return;
    const MEulerRotation rotation = transform.transformation().eulerRotation();
    MFnFreePointTriadManip point(m_pointPath, &status);
    VN_CHECK_MSTATUS(status);
    if (status)
        VN_CHECK_MSTATUS(point.setDirection(MVector(rotation.x, rotation.y, rotation.z)));
}

MStatus vnAnimManipulator::SetRotateMode(int mode, const MDagPath&)
{
    m_rotateMode = mode;
    TransformFrame frame;
    VN_CHECK_MSTATUS_AND_RETURN_IT(frameOf(m_path, frame));
    const MEulerRotation current = frame.transformation.eulerRotation();
    const MEulerRotation world = worldRotationOf(frame);
    MStatus status;
    MFnRotateManip rotate(m_rotatePath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    switch (mode) {
    case 2:
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setInitialRotation(world));
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setRotateMode(MFnRotateManip::kGimbal));
        break;
    case 1:
        // World mode starts from zero angles, since the ring is aligned with the world and not
        // with the object. The zero is given the object's rotation order because worldTurnedRotate
        // expects its two rotations in that order.
        m_initialRotation = MEulerRotation(0.0, 0.0, 0.0, current.order);
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setInitialRotation(m_initialRotation));
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setRotateMode(MFnRotateManip::kWorldSpace));
        break;
    case 0:
        m_initialRotation = MEulerRotation(0.0, 0.0, 0.0, current.order);
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setInitialRotation(world));
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setRotateMode(MFnRotateManip::kObjectSpace));
        break;
    default: break;
    }
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::SetDisplayMode(int mode)
{
    m_displayMode = mode;
    MStatus status;
    MFnFreePointTriadManip point(m_pointPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    MFnRotateManip rotate(m_rotatePath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    switch (mode) {
    case 0:
        // In pivot mode 2 the direction line stands in for the triad, so display modes 0 and 1
        // must not bring the triad back.
        if (m_pivotMode != 2)
            point.setVisible(true);
        rotate.setVisible(true);
        break;
    case 1:
        if (m_pivotMode != 2) {
            rotate.setVisible(false);
            point.setVisible(true);
        }
        break;
    case 2:
        point.setVisible(false);
        rotate.setVisible(true);
        break;
    default: break;
    }
    return MStatus::kSuccess;
}

// A value of 0 together with pivot mode 0 lets followers move and turn on their own; any other
// combination carries them with the main object.
void vnAnimManipulator::SetMultiMode(int value)
{
    m_multiMode = value;
}

MStatus vnAnimManipulator::doRelease()
{
    // An object deleted while the tool is active leaves nothing to re-read.
    if (!m_path.isValid())
        return MStatus::kUnknownParameter;
    // SetPath goes first because the group inverse and the reference matrix are taken from the
    // object's current matrix. SetDisplayMode goes after SetPivotMode, which shows the triad in
    // any pivot mode but 2: with display mode 2 and pivot mode 0, the triad is shown and then
    // hidden again.
    SetPath(m_path);
    SetPivotMode(m_pivotMode, m_path);
    MDagPathArray followers;
    for (unsigned int i = 0; i < m_childPaths.length(); ++i)
        followers.append(m_childPaths[i]);
    SetChildPaths(followers);
    SetDirection(m_directionMode, m_lastSelectedPath, m_orientationName);
    SetRotateMode(m_rotateMode, m_path);
    SetDisplayMode(m_displayMode);
    // This return value tells the host to carry on with its regular handling, so the child
    // manipulators still receive the event.
    return MStatus::kUnknownParameter;
}

MStatus vnAnimManipulator::doPress()
{
    // A press needs the same fresh starting matrices as a release, because the object or its
    // followers may have been moved by other means since.
    return doRelease();
}

// --- conversions ------------------------------------------------------------------------------

MManipData vnAnimManipulator::plugToManipConversion(unsigned int index)
{
    MStatus status;
    MFnFreePointTriadManip point(m_pointPath);
    MFnRotateManip rotate(m_rotatePath);
    MFnDirectionManip direction(m_directionPath);
    // When the requested index differs from the last one, the ring's present value becomes the
    // start of the next world-mode turn. If it reads 30 degrees here and 40 degrees about the same
    // axis at the next rotate conversion, a turn of 10 degrees is applied.
    if (static_cast<int>(index) != m_lastPlugIndex) {
        VN_CHECK_MSTATUS(getConverterManipValue(rotate.rotationIndex(), m_initialRotation));
        m_lastPlugIndex = static_cast<int>(index);
    }
    MPoint position;
    if (index == point.pointIndex() || index == direction.startPointIndex()) {
        if (index == direction.startPointIndex() && m_pivotMode == 2)
            position = m_worldPivot;
        else
            VN_CHECK_MSTATUS(GetWorldSpacePosition(m_path, position));
        return threeDoubles(position);
    }
    if (index == rotate.rotationIndex()) {
        TransformFrame frame;
        status = frameOf(m_path, frame);
        if (!status) {
            VN_CHECK_MSTATUS(status);
            MGlobal::displayError("Error retrieving plug value");
            return threeDoubles(0.0, 0.0, 0.0);
        }
        MVector value;
        if (rotationManipValue(m_rotateMode, frame, value))
            return threeDoubles(value.x, value.y, value.z);
        return threeDoubles(0.0, 0.0, 0.0);
    }
    if (index == rotate.rotationCenterIndex()) {
        // In pivot mode 2 the ring is centred on the end of the direction line, which is the point
        // the object turns about.
        if (m_pivotMode == 2)
            VN_CHECK_MSTATUS(getConverterManipValue(direction.endPointIndex(), position));
        else
            VN_CHECK_MSTATUS(GetWorldSpacePosition(m_path, position));
        return threeDoubles(position);
    }
    VN_CHECK_MSTATUS(GetWorldSpacePosition(m_path, position));
    return threeDoubles(position);
}

MManipData vnAnimManipulator::manipToPlugConversion(unsigned int index)
{
    // A follower's result depends only on the state the main conversions keep (the translation
    // step, the world-mode rotation) and on the matrices: it skips the main computation.
    if (index != m_translateIndex && index != m_rotateIndex) {
        if (m_pivotMode == 2) {
            MFnDirectionManip direction(m_directionPath);
            MPoint customPivot;
            VN_CHECK_MSTATUS(getConverterManipValue(direction.endPointIndex(), customPivot));
            // Stored on this path too, so the shared custom pivot stays current even when only a
            // follower's value is requested.
            customPivotLocation = customPivot;
        }
        return followerConversion(index);
    }
    MFnFreePointTriadManip point(m_pointPath);
    MFnRotateManip rotate(m_rotatePath);
    MFnDirectionManip direction(m_directionPath);
    TransformFrame frame;
    VN_CHECK_MSTATUS(frameOf(m_path, frame));

    // The candidate translate: the value that puts the rotate pivot at the triad's point.
    MPoint triad;
    VN_CHECK_MSTATUS(getConverterManipValue(point.pointIndex(), triad));
    MPoint candidate = translateForPivotAt(triad, frame);

    // The manipulator's rotation in the object's space and rotation order.
    MEulerRotation manipRotation;
    VN_CHECK_MSTATUS(getConverterManipValue(rotate.rotationIndex(), manipRotation));
    MEulerRotation rotation = rotateForManipRotation(manipRotation, m_rotateMode, frame);
    // The value read from the ring may be in another order. Reordering changes the angles but not
    // the rotation, and gives both ends of the turn the object's order.
    m_initialRotation.reorderIt(frame.transformation.eulerRotation().order);

    if (m_rotateMode == 1) {
        if (index == m_rotateIndex) {
            rotation = worldTurnedRotate(rotation, m_initialRotation, frame);
            m_worldRotation = rotation;
        } else {
            // The turn is applied to the object's current world matrix, so working it out again
            // here could apply it twice. The translate conversion takes the result of the latest
            // rotate conversion instead.
            rotation = m_worldRotation;
        }
    }

    PivotedMotion pivoted; // about the custom pivot (pivot mode 2)
    if (m_pivotMode == 2) {
        MPoint customPivot;
        VN_CHECK_MSTATUS(getConverterManipValue(direction.endPointIndex(), customPivot));
        customPivotLocation = customPivot;
        // Measured from the reference matrix and not from the current one, so repeated conversions
        // in a drag do not add up. Both the translate and the rotate conversion compute the whole
        // motion, and each returns its own part.
        pivoted = rotateAboutCustomPivot(m_referenceMatrix, customPivot, rotation, frame);
        candidate = pivoted.translate;
    }

    if (index == m_translateIndex) {
        const MPoint now = MPoint(vectorPlugValue(m_translatePlug));
        // The step is the new translate minus the value still on the plug: from (1, 0, 0) to (4,
        // 0, 0) it is (3, 0, 0). It has to be taken before the host writes the new value, or it
        // would be zero.
        m_translationDelta = cartesian(candidate) - cartesian(now);
        return threeDoubles(candidate.x, candidate.y, candidate.z);
    }
    if (m_pivotMode == 2)
        return threeDoubles(pivoted.rotate.x, pivoted.rotate.y, pivoted.rotate.z);
    return threeDoubles(rotation.x, rotation.y, rotation.z);
}

MManipData vnAnimManipulator::followerConversion(unsigned int index)
{
    MStatus status;
    const int found = m_followerOfIndex.followerOf(index);
    // An index that belongs to no follower, or to one past the current list, yields zeros instead
    // of reading outside the arrays.
    if (found < 0 || static_cast<unsigned int>(found) >= m_childPaths.length())
        return threeDoubles(0.0, 0.0, 0.0);
    const unsigned int i = static_cast<unsigned int>(found);
    const MDagPath& follower = m_childPaths[i];
    const bool independent = m_multiMode == 0 && m_pivotMode == 0;
    if (static_cast<unsigned int>(m_childTranslateIndices[i]) == index) {
        // A follower that is carried gets its translate from its new local matrix, since a turn of
        // the main object moves it as well, which a plain translation step would not show.
        if (!independent) {
            const MMatrix local = RotateChildPaths(i, false);
            MVector t;
            if (i < m_followerFrames.size() && m_followerFrames[i].known) {
                t = followerTranslateFor(
                    local, m_followerFrames[i].transformation, m_followerFrames[i].joint);
            } else {
                MFnTransform followerTransform(follower, &status);
                VN_CHECK_MSTATUS(status);
                t = followerTranslateFor(
                    local, followerTransform.transformation(), follower.hasFn(MFn::kJoint));
            }
            return threeDoubles(t.x, t.y, t.z);
        }
        // Read live and not from the stored frame, because the step is added to the follower's
        // present translate: (1, 0, 0) plus a step of (3, 0, 0) gives (4, 0, 0). The stored value
        // dates from the press and would lose the steps already made.
        MFnTransform followerTransform(follower, &status);
        VN_CHECK_MSTATUS(status);
        MTransformationMatrix followerXform = followerTransform.transformation();
        const MVector step = followerTranslateStep(m_directionMode, m_translationDelta,
            m_path.exclusiveMatrix(), m_path.inclusiveMatrixInverse(),
            follower.exclusiveMatrixInverse(), follower.inclusiveMatrix());
        followerXform.addTranslation(step, MSpace::kTransform);
        const MVector t = followerXform.getTranslation(MSpace::kTransform);
        return threeDoubles(t.x, t.y, t.z);
    }
    const MMatrix local = RotateChildPaths(i, independent);
    MEulerRotation followerRotation;
    if (i < m_followerFrames.size() && m_followerFrames[i].known)
        followerRotation = m_followerFrames[i].rotation;
    else
        VN_CHECK_MSTATUS(GetLocalRotation(followerRotation, follower));
    // The same matrix gives different angles in different orders, so the follower's own order is
    // needed for the values to fit its rotate channels.
    const MEulerRotation r = rotationOfLocal(local, followerRotation.order);
    return threeDoubles(r.x, r.y, r.z);
}

MMatrix vnAnimManipulator::RotateChildPaths(unsigned int index, bool flag)
{
    // A follower's translate and rotate conversions of one step ask for the same matrix: the
    // second gets the first's while the manipulated object has not moved since.
    const MMatrix world = m_path.inclusiveMatrix();
    // One entry is enough when a follower's two conversions run one after the other; another
    // follower's request replaces it. The flag is compared because it can change the result for
    // the same world matrix.
    if (m_childLocalCache.valid && m_childLocalCache.index == index
        && m_childLocalCache.flag == flag && m_childLocalCache.world == world)
        return m_childLocalCache.local;
    Orientation orientation;
    if (index < m_followerFrames.size() && m_followerFrames[index].known)
        orientation = m_followerFrames[index].orientation;
    else
        VN_CHECK_MSTATUS(orientationOf(m_childPaths[index], orientation));
    // In world rotate mode even an independent follower takes the main object's world-space
    // motion. Its rotate conversion reads only the rotation of that matrix, so the follower is not
    // moved round the main object.
    const bool aboutFollower = flag && (m_rotateMode == 0 || m_rotateMode == 2);
    // For a carried follower, the motion since the press is applied to its starting world matrix:
    // if the main object goes from x = 2 to x = 5, a follower that began at x = 10 goes to x = 13,
    // before its parent's inverse takes it into local space.
    const MMatrix local = followerLocal(m_groupInverse, world, m_childWorldMatrices[index],
        aboutFollower, m_childPaths[index].exclusiveMatrixInverse(), orientation);
    m_childLocalCache = {true, index, flag, world, local};
    return local;
}
