// Helpers shared by the DAG commands.
#pragma once

#include "dag/transformAlgo.h"
#include "dag/transformEdit.h"

#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include <string>
#include <vector>

class MArgDatabase;
class MStringArray;

namespace vnhost::dag {

/// The nodes the names name, in order; each must exist and, with `transformsOnly`, be a
/// transform. Shows "command: ..." naming the first bad name and fails otherwise.
MStatus nodesFromNames(const std::string& command, const MStringArray& names, bool transformsOnly,
    std::vector<MObject>& nodes);

/// The three values of a flag, or the first three command arguments. Distance and angle
/// arguments arrive in internal units (centimetres, radians), converted from the UI units they
/// were typed in.
MVector flagTriple(const MArgDatabase& args, const char* flag);
MVector commandTriple(const MArgDatabase& args);

/// The rotation of a node's parent's world matrix, without scale (identity under the world).
MMatrix parentRotation(const MObject& node);

/// The world length of each of a transform's own axes before its scale: how much one unit of
/// scale along that axis measures in world space.
MVector worldAxisLengths(const MObject& node, const TransformValues& values);

/// Where the values of move, rotate, scale and xform are measured.
enum class EditSpace {
    Channels, ///< the channel values themselves (translate in the parent's space)
    Object, ///< along the object's own rotated axes (translation only)
    World, ///< world space
};

/// The values after moving the node by (relative) or to (absolute) `v`. In World, absolute puts
/// the translate point (the transform's origin before pivots) at `v` in world space.
TransformValues translated(
    const MObject& node, TransformValues values, const MVector& v, bool relative, EditSpace space);
/// The values after rotating by or to `angles` (radians, in the node's rotate order). Channels
/// and Object set or add the rotate channels; World sets the world orientation of the object's
/// axes, or turns them about the world axes. The rotation turns about the rotate pivot.
/// False when the orientation cannot be solved (a degenerate parent).
bool rotated(const MObject& node, TransformValues& values, const MVector& angles, bool relative,
    EditSpace space);
/// The values after scaling to or by `factors`. Relative multiplies the scale channels in every
/// space; World absolute sets the scale that gives each of the object's axes that world length.
TransformValues scaled(const MObject& node, TransformValues values, const MVector& factors,
    bool relative, EditSpace space);

/// Queues, on `modifier`, what keeps a joint's inverseScale in step with its parent: breaks a
/// connection into it from a node that will not be its parent, and connects
/// newParent.scale -> joint.inverseScale when the new parent is a joint. Returns whether the
/// joint ends without a driven inverse scale (so it should be reset to 1).
bool queueInverseScaleLinks(const MObject& joint, const MObject& newParent, MDGModifier& modifier);

/// Moves the components a name gives ("pCube1.vtx[0:3]") for the move command; the geometry
/// area sets it at start-up. It queues its plug writes on `modifier` (the caller does it) and
/// returns true when `name` names components, with `status` failed (error shown) when they
/// cannot move. Absolute moves place each component at `value`; world space is the default,
/// `objectSpace` measures in the shape's own space.
using ComponentMoveHook = bool (*)(const std::string& name, const MVector& value, bool relative,
    bool objectSpace, MDGModifier& modifier, MStatus& status);
void setComponentMoveHook(ComponentMoveHook hook);

/// Answers where a single component a name gives ("pCube1.vtx[3]") lies, for `xform -q -t`;
/// the geometry area sets it at start-up. Returns true when `name` names components, with
/// `status` failed (error shown) when it names no single vertex that exists. `world` asks for
/// world space, otherwise the shape's own space.
using ComponentPositionHook
    = bool (*)(const std::string& name, bool world, MPoint& point, MStatus& status);
void setComponentPositionHook(ComponentPositionHook hook);

/// Remembers the active selection, to give it back when a command that changed it is undone.
class SelectionSnapshot {
public:
    void take();
    void restore() const;

private:
    MSelectionList m_list;
};

/// Base of the undoable DAG commands: what doIt changed goes through the modifier (nodes,
/// hierarchy, connections, plain plug values), the transform edit (channel values) and,
/// when the command selects, the selection. Undo takes back the values, then the modifier,
/// then gives back the old selection; redo does the same forwards.
class DagEditCommand : public MPxCommand {
public:
    bool isUndoable() const override { return true; }
    MStatus undoIt() override;
    MStatus redoIt() override;

protected:
    MDagModifier& modifier() { return m_modifier; }
    TransformEdit& edit() { return m_edit; }
    /// Selects `list`, remembering the selection it replaces for undo.
    void select(const MSelectionList& list);
    /// Takes back whatever doIt did so far (for a doIt that fails part way).
    void revert();

private:
    MDagModifier m_modifier;
    TransformEdit m_edit;
    bool m_selects = false;
    SelectionSnapshot m_previousSelection;
    MSelectionList m_selection;
};

} // namespace vnhost::dag
