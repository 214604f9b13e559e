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
#include <maya/MQuaternion.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>

MTypeId vnAnimManipulator::id(tolvane::ids::kAnimManipulator);
const MPoint vnAnimManipulator::kNoCustomPivot(-111.0, -222.0, -333.0, 1.0);
MPoint vnAnimManipulator::customPivotLocation(-111.0, -222.0, -333.0, 1.0);

namespace {

/// Three doubles as the manipulator data the host passes on.
MManipData threeDoubles(double x, double y, double z)
{
    MFnNumericData numeric;
    MObject data = numeric.create(MFnNumericData::k3Double);
    numeric.setData(x, y, z);
    return MManipData(data);
}

MManipData threeDoubles(const MPoint& p)
{
    return threeDoubles(p.x, p.y, p.z);
}

void setTranslationRow(MMatrix& matrix, const MPoint& p)
{
    matrix.matrix[3][0] = p.x;
    matrix.matrix[3][1] = p.y;
    matrix.matrix[3][2] = p.z;
}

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
    rotation = xform.eulerRotation();
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::CompensateOrient(const MDagPath& path, MMatrix& matrix, bool inverse)
{
    MQuaternion q1, q2;
    VN_CHECK_MSTATUS_AND_RETURN_IT(orientationOf(path, q1, q2));
    return turnByOrientation(q1, q2, matrix, inverse);
}

MStatus vnAnimManipulator::orientationOf(const MDagPath& path, MQuaternion& q1, MQuaternion& q2)
{
    MStatus status;
    q1 = q2 = MQuaternion();
    if (path.hasFn(MFn::kJoint)) {
        MFnIkJoint joint(path, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(joint.getOrientation(q1));
        VN_CHECK_MSTATUS_AND_RETURN_IT(joint.getScaleOrientation(q2));
    } else if (path.hasFn(MFn::kTransform)) {
        MFnTransform transform(path, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        q1 = transform.rotateOrientation(MSpace::kTransform, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    }
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::turnByOrientation(
    const MQuaternion& q1, const MQuaternion& q2, MMatrix& matrix, bool inverse)
{
    MStatus status;
    // No orientation: nothing to turn (and no round trip through a decomposition).
    const MQuaternion identity;
    if (q1 == identity && q2 == identity)
        return MStatus::kSuccess;
    MTransformationMatrix xform(matrix);
    if (inverse) {
        xform.rotateBy(q1.inverse(), MSpace::kTransform, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        xform.rotateBy(q2.inverse(), MSpace::kTransform, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    } else {
        xform.rotateBy(q1, MSpace::kTransform, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        xform.rotateBy(q2, MSpace::kTransform, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    }
    matrix = xform.asMatrix();
    return MStatus::kSuccess;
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
    MPoint start = MPoint(pivot) * m_path.inclusiveMatrix();
    VN_CHECK_MSTATUS_AND_RETURN_IT(point.setPoint(start));

    MEulerRotation rotation;
    VN_CHECK_MSTATUS_AND_RETURN_IT(GetLocalRotation(rotation, m_path));

    MFnDirectionManip direction(m_directionPath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setDrawStart(false));
    VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setStartPoint(start));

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
        if (m_followerOfIndex.size() <= rotateIndex || m_followerOfIndex.size() <= translateIndex)
            m_followerOfIndex.resize(std::max(translateIndex, rotateIndex) + 1, -1);
        m_followerOfIndex[translateIndex] = static_cast<int>(i);
        m_followerOfIndex[rotateIndex] = static_cast<int>(i);
    }
    m_translateIndex = addManipToPlugConversion(m_translatePlug);
    m_rotateIndex = addManipToPlugConversion(m_rotatePlug);

    MFnRotateManip rotate(m_rotatePath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    addPlugToManipConversion(point.pointIndex());
    addPlugToManipConversion(rotate.rotationIndex());
    addPlugToManipConversion(rotate.rotationCenterIndex());
    addPlugToManipConversion(direction.startPointIndex());

    VN_CHECK_MSTATUS_AND_RETURN_IT(finishAddingManips());
    VN_CHECK_MSTATUS_AND_RETURN_IT(MPxManipContainer::connectToDependNode(node));
    return MStatus::kSuccess;
}

void vnAnimManipulator::SetPath(const MDagPath& path)
{
    m_path = path;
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
        VN_CHECK_MSTATUS_AND_RETURN_IT(direction.setNormalizeDirection(false));
        MPoint position;
        VN_CHECK_MSTATUS_AND_RETURN_IT(GetWorldSpacePosition(path, position));
        const MPoint& custom = customPivotLocation;
        if (custom.x != kNoCustomPivot.x || custom.y != kNoCustomPivot.y
            || custom.z != kNoCustomPivot.z || custom.w != kNoCustomPivot.w) {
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
    m_childLocalCache.valid = false;
    m_groupInverse = m_path.inclusiveMatrix().inverse();
    m_childWorldMatrices.clear();
    m_followerFrames.clear();
    for (unsigned int i = 0; i < m_childPaths.length(); ++i) {
        m_childWorldMatrices.append(m_childPaths[i].inclusiveMatrix());
        // A follower's orientation and rotation order cannot change while it is dragged: they
        // are read once here (at every press and release) instead of at every conversion.
        FollowerFrame frame;
        frame.known = orientationOf(m_childPaths[i], frame.q1, frame.q2)
            && GetLocalRotation(frame.rotation, m_childPaths[i]);
        m_followerFrames.push_back(frame);
    }
    return MStatus::kSuccess;
}

MStatus vnAnimManipulator::SetDirection(int mode, const MDagPath& path, const MString& name)
{
    m_directionMode = mode;
    MStatus status;
    MEulerRotation rotation = eulerOf(m_path.inclusiveMatrix());
    if (m_callbackId != 0) {
        VN_CHECK_MSTATUS(MMessage::removeCallback(m_callbackId));
        m_callbackId = 0;
    }
    switch (mode) {
    case 0: break;
    case 1: rotation = eulerOf(m_path.exclusiveMatrix()); break;
    case 3: {
        MSelectionList list;
        VN_CHECK_MSTATUS_AND_RETURN_IT(MGlobal::getSelectionListByName(name, list));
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
    static_cast<vnAnimManipulator*>(clientData)->AttributeChangeCallback(msg, plug, otherPlug);
}

void vnAnimManipulator::AttributeChangeCallback(MNodeMessage::AttributeMessage msg, MPlug&, MPlug&)
{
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
    MEulerRotation current;
    VN_CHECK_MSTATUS_AND_RETURN_IT(GetLocalRotation(current, m_path));
    MMatrix matrix = current.asMatrix();
    VN_CHECK_MSTATUS_AND_RETURN_IT(CompensateOrient(m_path, matrix, false));
    matrix = matrix * m_path.exclusiveMatrix();
    const MEulerRotation world = eulerOf(matrix);
    MStatus status;
    MFnRotateManip rotate(m_rotatePath, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    switch (mode) {
    case 2:
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setInitialRotation(world));
        VN_CHECK_MSTATUS_AND_RETURN_IT(rotate.setRotateMode(MFnRotateManip::kGimbal));
        break;
    case 1:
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

void vnAnimManipulator::SetMultiMode(int value)
{
    m_multiMode = value;
}

MStatus vnAnimManipulator::doRelease()
{
    // An object deleted while the tool is active leaves nothing to re-read.
    if (!m_path.isValid())
        return MStatus::kUnknownParameter;
    SetPath(m_path);
    SetPivotMode(m_pivotMode, m_path);
    MDagPathArray followers;
    for (unsigned int i = 0; i < m_childPaths.length(); ++i)
        followers.append(m_childPaths[i]);
    SetChildPaths(followers);
    SetDirection(m_directionMode, m_lastSelectedPath, m_orientationName);
    SetRotateMode(m_rotateMode, m_path);
    SetDisplayMode(m_displayMode);
    return MStatus::kUnknownParameter;
}

MStatus vnAnimManipulator::doPress()
{
    return doRelease();
}

// --- conversions ------------------------------------------------------------------------------

MManipData vnAnimManipulator::plugToManipConversion(unsigned int index)
{
    MStatus status;
    MFnFreePointTriadManip point(m_pointPath);
    MFnRotateManip rotate(m_rotatePath);
    MFnDirectionManip direction(m_directionPath);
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
        MEulerRotation current;
        status = GetLocalRotation(current, m_path);
        if (!status) {
            VN_CHECK_MSTATUS(status);
            MGlobal::displayError("Error retrieving plug value");
            return threeDoubles(0.0, 0.0, 0.0);
        }
        MMatrix matrix = current.asMatrix();
        VN_CHECK_MSTATUS(CompensateOrient(m_path, matrix, false));
        matrix = matrix * m_path.exclusiveMatrix();
        const MEulerRotation world = eulerOf(matrix);
        if (m_rotateMode == 0 || m_rotateMode == 2)
            return threeDoubles(world.x, world.y, world.z);
        return threeDoubles(0.0, 0.0, 0.0);
    }
    if (index == rotate.rotationCenterIndex()) {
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
    MStatus status;
    // A follower's result depends only on the state the main conversions keep (the translation
    // step, the world-mode rotation) and on the matrices: it skips the main computation.
    if (index != m_translateIndex && index != m_rotateIndex) {
        if (m_pivotMode == 2) {
            MFnDirectionManip direction(m_directionPath);
            MPoint customPivot;
            VN_CHECK_MSTATUS(getConverterManipValue(direction.endPointIndex(), customPivot));
            customPivotLocation = customPivot;
        }
        return followerConversion(index);
    }
    MFnFreePointTriadManip point(m_pointPath);
    MFnRotateManip rotate(m_rotatePath);
    MFnDirectionManip direction(m_directionPath);
    MFnTransform transform(m_path, &status);
    VN_CHECK_MSTATUS(status);
    const MTransformationMatrix xform = transform.transformation();
    const MMatrix parent = m_path.exclusiveMatrix();
    const MMatrix parentInverse = m_path.exclusiveMatrixInverse();

    // The candidate translate: the value that puts the rotate pivot at the triad's point.
    MPoint candidate;
    VN_CHECK_MSTATUS(getConverterManipValue(point.pointIndex(), candidate));
    const MVector pivot(xform.rotatePivot(MSpace::kTransform));
    const MVector pivotTranslation = xform.rotatePivotTranslation(MSpace::kTransform);
    const MVector offset = pivot * parent + pivotTranslation * parent;
    candidate.x -= offset.x;
    candidate.y -= offset.y;
    candidate.z -= offset.z;
    candidate = candidate * parentInverse;

    // The manipulator's rotation in the object's space and rotation order.
    MEulerRotation rotation;
    VN_CHECK_MSTATUS(getConverterManipValue(rotate.rotationIndex(), rotation));
    MMatrix rotationMatrix = rotation.asMatrix();
    if (m_rotateMode != 1) {
        rotationMatrix = rotationMatrix * parentInverse;
        VN_CHECK_MSTATUS(CompensateOrient(m_path, rotationMatrix, true));
    }
    rotation = eulerOf(rotationMatrix);
    MEulerRotation current;
    VN_CHECK_MSTATUS(GetLocalRotation(current, m_path));
    rotation.reorderIt(current.order);
    m_initialRotation.reorderIt(current.order);

    if (m_rotateMode == 1) {
        if (index == m_rotateIndex) {
            const MMatrix turn = rotation.asMatrix() * m_initialRotation.asMatrix().inverse();
            MMatrix turned = m_path.inclusiveMatrix() * turn * parentInverse;
            VN_CHECK_MSTATUS(CompensateOrient(m_path, turned, true));
            rotation = MTransformationMatrix(turned).eulerRotation();
            rotation.reorderIt(current.order);
            m_worldRotation = rotation;
        } else {
            rotation = m_worldRotation;
        }
    }

    MMatrix pivotLocal; // the new local matrix about the custom pivot (pivot mode 2)
    if (m_pivotMode == 2) {
        MPoint customPivot;
        VN_CHECK_MSTATUS(getConverterManipValue(direction.endPointIndex(), customPivot));
        customPivotLocation = customPivot;
        MMatrix atPivot = m_referenceMatrix;
        setTranslationRow(atPivot, customPivot);
        MMatrix turned = rotation.asMatrix();
        VN_CHECK_MSTATUS(CompensateOrient(m_path, turned, false));
        MMatrix placed = turned * parent;
        setTranslationRow(placed, customPivot);
        pivotLocal = m_referenceMatrix * atPivot.inverse() * placed * parentInverse;
        candidate.x = pivotLocal.matrix[3][0] - (pivot.x + pivotTranslation.x);
        candidate.y = pivotLocal.matrix[3][1] - (pivot.y + pivotTranslation.y);
        candidate.z = pivotLocal.matrix[3][2] - (pivot.z + pivotTranslation.z);
        VN_CHECK_MSTATUS(CompensateOrient(m_path, pivotLocal, true));
    }

    if (index == m_translateIndex) {
        const MPoint now = MPoint(vectorPlugValue(m_translatePlug));
        m_translationDelta = cartesian(candidate) - cartesian(now);
        return threeDoubles(candidate.x, candidate.y, candidate.z);
    }
    if (index == m_rotateIndex) {
        if (m_pivotMode == 2) {
            MEulerRotation r = MTransformationMatrix(pivotLocal).eulerRotation();
            r.reorderIt(current.order);
            return threeDoubles(r.x, r.y, r.z);
        }
        return threeDoubles(rotation.x, rotation.y, rotation.z);
    }
    return followerConversion(index);
}

MManipData vnAnimManipulator::followerConversion(unsigned int index)
{
    MStatus status;
    if (index >= m_followerOfIndex.size() || m_followerOfIndex[index] < 0)
        return threeDoubles(0.0, 0.0, 0.0);
    const unsigned int i = static_cast<unsigned int>(m_followerOfIndex[index]);
    const MDagPath& follower = m_childPaths[i];
    const bool independent = m_multiMode == 0 && m_pivotMode == 0;
    if (static_cast<unsigned int>(m_childTranslateIndices[i]) == index) {
        if (!independent) {
            const MVector t = MTransformationMatrix(RotateChildPaths(i, false))
                                  .getTranslation(MSpace::kTransform);
            return threeDoubles(t.x, t.y, t.z);
        }
        MFnTransform followerTransform(follower, &status);
        VN_CHECK_MSTATUS(status);
        MTransformationMatrix followerXform = followerTransform.transformation();
        const MMatrix parent = m_path.exclusiveMatrix();
        MVector step;
        switch (m_directionMode) {
        case 0:
            step = m_translationDelta * parent * m_path.inclusiveMatrixInverse()
                * follower.exclusiveMatrixInverse() * follower.inclusiveMatrix();
            break;
        case 1: step = m_translationDelta; break;
        default: step = m_translationDelta * parent * follower.exclusiveMatrixInverse(); break;
        }
        followerXform.addTranslation(step, MSpace::kTransform);
        const MVector t = followerXform.getTranslation(MSpace::kTransform);
        return threeDoubles(t.x, t.y, t.z);
    }
    const MMatrix local = RotateChildPaths(i, independent);
    MEulerRotation r = MTransformationMatrix(local).eulerRotation();
    MEulerRotation followerRotation;
    if (i < m_followerFrames.size() && m_followerFrames[i].known)
        followerRotation = m_followerFrames[i].rotation;
    else
        VN_CHECK_MSTATUS(GetLocalRotation(followerRotation, follower));
    r.reorderIt(followerRotation.order);
    return threeDoubles(r.x, r.y, r.z);
}

MMatrix vnAnimManipulator::RotateChildPaths(unsigned int index, bool flag)
{
    // A follower's translate and rotate conversions of one step ask for the same matrix: the
    // second gets the first's while the manipulated object has not moved since.
    const MMatrix world = m_path.inclusiveMatrix();
    if (m_childLocalCache.valid && m_childLocalCache.index == index
        && m_childLocalCache.flag == flag && m_childLocalCache.world == world)
        return m_childLocalCache.local;
    const MMatrix& groupInverse = m_groupInverse;
    MMatrix motion = groupInverse * world;
    const MMatrix& start = m_childWorldMatrices[index];
    if (flag && (m_rotateMode == 0 || m_rotateMode == 2))
        motion = (groupInverse * start) * motion * start.inverse() * groupInverse.inverse();
    MMatrix local = start * motion * m_childPaths[index].exclusiveMatrixInverse();
    if (index < m_followerFrames.size() && m_followerFrames[index].known)
        VN_CHECK_MSTATUS(
            turnByOrientation(m_followerFrames[index].q1, m_followerFrames[index].q2, local, true));
    else
        VN_CHECK_MSTATUS(CompensateOrient(m_childPaths[index], local, true));
    m_childLocalCache = {true, index, flag, world, local};
    return local;
}
