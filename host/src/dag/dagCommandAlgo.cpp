// Helpers shared by the DAG commands.
#include "dag/dagCommandAlgo.h"

#include "command/commandAlgo.h"
#include "dag/dagAlgo.h"
#include "dag/jointNode.h"
#include "dag/transformNode.h"
#include "dg/graph.h"

#include <maya/MArgDatabase.h>
#include <maya/MEulerRotation.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MStringArray.h>

namespace vnhost::dag {

// Turns command arguments into nodes and vectors, works out the channel values a move, rotate or
// scale should give, and carries undo and redo for the commands that apply them. The functions
// taking TransformValues only calculate: they combine the given values with the parent's world
// matrix, and the caller still has to write the result to the node. DagEditCommand holds a
// modifier and a transform edit; redo runs the modifier first, undo runs it last.
MStatus nodesFromNames(const std::string& command, const MStringArray& names, bool transformsOnly,
    std::vector<MObject>& nodes)
{
    nodes.clear();
    for (unsigned int i = 0; i < names.length(); ++i) {
        const std::string name = names[i].asChar();
        const MObject node = findNode(name);
        if (node.isNull())
            return commandError(command, lookupError(name));
        if (transformsOnly && !node.hasFn(MFn::kTransform))
            return commandError(command, "'" + name + "' is not a transform.");
        if (!transformsOnly && !isDagNode(node))
            return commandError(command, "'" + name + "' is not a DAG node.");
        nodes.push_back(node);
    }
    return MStatus::kSuccess;
}

MVector flagTriple(const MArgDatabase& args, const char* flag)
{
    MVector v;
    for (unsigned int i = 0; i < 3; ++i)
        v[i] = args.flagArgumentDouble(flag, i);
    return v;
}

MVector commandTriple(const MArgDatabase& args)
{
    MVector v;
    for (unsigned int i = 0; i < 3; ++i)
        v[i] = args.commandArgumentDouble(i);
    return v;
}

MMatrix parentRotation(const MObject& node)
{
    return rotationPart(parentWorldMatrix(node));
}

// Matrices act on row vectors here, so each row of the product is one of the object's axes as seen
// in world space, and the row's length is the answer. Under an unrotated parent scaled by 2 the
// result is (2, 2, 2).
MVector worldAxisLengths(const MObject& node, const TransformValues& values)
{
    const MMatrix axes = orientationMatrix(values) * withoutTranslation(parentWorldMatrix(node));
    MVector lengths;
    for (int i = 0; i < 3; ++i)
        lengths[i] = MVector(axes.matrix[i][0], axes.matrix[i][1], axes.matrix[i][2]).length();
    return lengths;
}

TransformValues translated(
    const MObject& node, TransformValues values, const MVector& v, bool relative, EditSpace space)
{
    switch (space) {
    case EditSpace::Channels: values.translate = relative ? values.translate + v : v; break;
    case EditSpace::Object: {
        // Turns the vector from the object's axes into the parent's, where translate is measured.
        // With a rotation of 90 degrees about Z, (1, 0, 0) becomes (0, 1, 0).
        const MVector inParent = v * rotationPart(orientationMatrix(values));
        values.translate = relative ? values.translate + inParent : inParent;
        break;
    }
    case EditSpace::World: {
        // An absolute target is a point and needs the parent's translation; a relative one is a
        // direction and must not get it. Under a plain parent at (5, 0, 0), moving to (7, 0, 0)
        // gives translate (2, 0, 0), while moving by (1, 0, 0) just adds (1, 0, 0).
        const MMatrix toParent = parentWorldMatrix(node).inverse();
        if (relative)
            values.translate += v * withoutTranslation(toParent);
        else
            values.translate = MVector(MPoint(v) * toParent);
        break;
    }
    }
    return values;
}

bool rotated(const MObject& node, TransformValues& values, const MVector& angles, bool relative,
    EditSpace space)
{
    if (space != EditSpace::World) {
        values.rotate = relative ? values.rotate + angles : angles;
        return true;
    }
    const MMatrix parent = parentRotation(node);
    const MMatrix given = rotationMatrix(angles, values.rotateOrder);
    // The given turn is multiplied last, which makes it a turn about the world axes rather than
    // the object's own.
    const MMatrix world
        = relative ? rotationPart(orientationMatrix(values)) * parent * given : given;
    // Kept because the solve overwrites values.rotate. If one angle was 350 degrees and the solve
    // gives -5, the closest equal turn is 355.
    const MVector previous = values.rotate;
    // The transpose serves as the inverse because parentRotation has already removed scale.
    if (!solveForOrientation(world * parent.transpose(), values))
        return false;
    // Keep the angles near the old ones so a small turn reads as a small change.
    MEulerRotation e(values.rotate, values.rotateOrder);
    e.setToClosestSolution(MEulerRotation(previous, values.rotateOrder));
    values.rotate = e.asVector();
    return true;
}

TransformValues scaled(const MObject& node, TransformValues values, const MVector& factors,
    bool relative, EditSpace space)
{
    if (relative) {
        for (unsigned int i = 0; i < 3; ++i)
            values.scale[i] *= factors[i];
        return values;
    }
    if (space != EditSpace::World) {
        values.scale = factors;
        return values;
    }
    const MVector lengths = worldAxisLengths(node, values);
    for (unsigned int i = 0; i < 3; ++i) {
        // An axis with no world length cannot reach any size, so its scale stays as it was instead
        // of being divided by zero. Otherwise, with a length of 2, a factor of 3 gives scale 1.5.
        if (lengths[i] > 1.0e-12)
            values.scale[i] = factors[i] / lengths[i];
    }
    return values;
}

bool queueInverseScaleLinks(const MObject& joint, const MObject& newParent, MDGModifier& modifier)
{
    MPlug inverseScale(joint, JointNode::inverseScale);
    const MPlug source = graph::sourceOf(inverseScale);
    const bool parentIsJoint = !newParent.isNull() && newParent.hasFn(MFn::kJoint);
    const MPlug wanted = parentIsJoint ? MPlug(newParent, TransformNode::scale) : MPlug();
    // A link that already comes from the wanted plug is left alone. The old link is queued for
    // removal before the new one, since a plug takes a single source.
    if (!source.isNull() && (wanted.isNull() || source != wanted))
        modifier.disconnect(source, inverseScale);
    if (!wanted.isNull() && source != wanted)
        modifier.connect(wanted, inverseScale);
    // True for any parent that is not a joint, even when nothing was connected before.
    return wanted.isNull();
}

void SelectionSnapshot::take()
{
    MGlobal::getActiveSelectionList(m_list);
}

void SelectionSnapshot::restore() const
{
    MGlobal::setActiveSelectionList(m_list);
}

MStatus DagEditCommand::undoIt()
{
    // Values go back first because they were written after the modifier ran. The modifier is
    // undone even when this fails, and the first failure is the one returned.
    MStatus status = m_edit.undo();
    const MStatus modifierStatus = m_modifier.undoIt();
    if (status)
        status = modifierStatus;
    if (m_selects)
        m_previousSelection.restore();
    return status;
}

MStatus DagEditCommand::redoIt()
{
    MStatus status = m_modifier.doIt();
    if (!status)
        return status;
    status = m_edit.redo();
    if (m_selects)
        MGlobal::setActiveSelectionList(m_selection);
    return status;
}

void DagEditCommand::select(const MSelectionList& list)
{
    // Only the first call takes the snapshot, so undo returns to the selection from before the
    // command even if it selects several times.
    if (!m_selects)
        m_previousSelection.take();
    m_selects = true;
    m_selection = list;
    MGlobal::setActiveSelectionList(list);
}

void DagEditCommand::revert()
{
    undoIt();
}

} // namespace vnhost::dag
