// Edits of plug-in shape components that host commands make through the shape's own
// interface (transformUsing, deleteComponents) and undo and redo through the same interface.
#pragma once

#include <maya/MStatus.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include <memory>
#include <string>
#include <vector>

class MPlug;
class MSelectionList;

namespace vnhost {

/// One command's edit of plug-in shape components, already made when it is handed out.
class ComponentEdit {
public:
    virtual ~ComponentEdit() = default;
    virtual MStatus undoIt() = 0;
    virtual MStatus redoIt() = 0;
};

enum class ComponentTransformKind { Move, Rotate, Scale };

/// Moves, rotates or scales the components of plug-in surface shapes that `names` give
/// (move/rotate/scale arguments: distances or angles in internal units, factors). Returns null
/// with `status` success when no name gives such components, null with `status` failed (error
/// shown) when they cannot be edited, otherwise the edit it made. The geometry area sets it.
using ShapeComponentTransformHook = std::unique_ptr<ComponentEdit> (*)(ComponentTransformKind kind,
    const char* command, const MStringArray& names, const MVector& value, bool relative,
    bool objectSpace, MStatus& status);
void setShapeComponentTransformHook(ShapeComponentTransformHook hook);
ShapeComponentTransformHook shapeComponentTransformHook();

/// Deletes the plug-in shape components among `list` and takes them out of it (what is left
/// are nodes to delete). Returns null when there were none; `status` as above.
using ShapeComponentDeleteHook
    = std::unique_ptr<ComponentEdit> (*)(MSelectionList& list, MStatus& status);
void setShapeComponentDeleteHook(ShapeComponentDeleteHook hook);
ShapeComponentDeleteHook shapeComponentDeleteHook();

/// The plugs of the plug-in shape components a name gives ("trail1Shape.vtx[2]"), as the
/// shape's componentToPlugs gives them, each compound taken down to its leaf children: what
/// keying commands key for components. Returns false when the name gives no plug-in shape
/// components; true with `status` failed (error shown, naming `command`) when the shape refuses
/// the range.
using ShapeComponentPlugsHook = bool (*)(
    const char* command, const std::string& name, std::vector<MPlug>& plugs, MStatus& status);
void setShapeComponentPlugsHook(ShapeComponentPlugsHook hook);
ShapeComponentPlugsHook shapeComponentPlugsHook();

} // namespace vnhost
