// Moves, rotations, scales and deletions of plug-in surface shape components.
#include "geometry/surfaceComponentEdit.h"

#include "anim/animCurveNode.h"
#include "command/commandAlgo.h"
#include "command/componentEdit.h"
#include "command/selectionListData.h"
#include "geometry/surfaceShapeAccess.h"

#include <maya/MAnimCurveChange.h>
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxGeometryIterator.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionList.h>

#include <cmath>
#include <memory>

namespace vnhost::geometry {

namespace {

/// The node's name in messages: its shortest unique path where short names repeat.
std::string nameOf(const MObject& node)
{
    return displayName(node);
}

/// The shape components one name gives; false when it gives none of a plug-in shape.
/// `status` fails (message in `error`) for a plug-in shape's component range it refuses.
bool resolveShapeComponents(
    const std::string& name, std::vector<SelectionItem>& items, std::string& error, MStatus& status)
{
    // There are three outcomes. False means the name is not for this code and the caller may try
    // other paths; true with a failed status means a plug-in shape's range was refused; true with
    // success means at least one item was appended.
    status = MStatus::kSuccess;
    std::vector<SelectionItem> resolved;
    const MStatus resolvedStatus = resolveSelectionText(name, resolved, &error);
    if (!resolvedStatus) {
        // A refused range of a plug-in shape is an error of this command; anything else
        // is left to the mesh and object paths.
        const size_t dot = name.find('.');
        // The node is the part before the first dot, so "shape1.cv[9]" looks up shape1. A name
        // without a dot gives a null node and cannot count as a refused range.
        const MObject node = dot == std::string::npos ? MObject() : findNode(name.substr(0, dot));
        const bool pluginShape = !node.isNull()
            && (node.hasFn(MFn::kPluginShape)
                || error.find("does not name components of") != std::string::npos);
        if (pluginShape) {
            status = MStatus::kInvalidParameter;
            return true;
        }
        return false;
    }
    bool any = false;
    for (const SelectionItem& item : resolved) {
        // Whole objects and components of other node types are passed over, not reported.
        if (item.component.isNull() || !item.node.hasFn(MFn::kPluginShape))
            continue;
        items.push_back(item);
        any = true;
    }
    return any;
}

/// The components of one shape gathered from all names of a command.
struct ShapeTarget {
    MObject node;
    // The path of the first item seen for this shape; its world matrix serves the whole group.
    MDagPath path;
    MObjectArray components;
    // The edit in the shape's own space, worked out once and used again by undo and redo.
    MMatrix matrix;
    // Filled by transformUsing with kSavePoints and handed back with kRestorePoints.
    MPointArray cache;
    // Filled by deleteComponents and handed back to undeleteComponents; moves leave it empty.
    MDoubleArray undo;
};

// Groups by node and keeps the order of first appearance: items of A, B, A give A with two
// components, then B with one. Instances of one shape share a node, so they form one target and
// the shape is edited by one call.
std::vector<ShapeTarget> groupByShape(const std::vector<SelectionItem>& items)
{
    std::vector<ShapeTarget> targets;
    for (const SelectionItem& item : items) {
        // Looked up afresh for each item, since push_back may move the targets and leave an older
        // pointer dangling.
        ShapeTarget* target = nullptr;
        for (ShapeTarget& existing : targets)
            if (existing.node == item.node)
                target = &existing;
        if (!target) {
            targets.push_back(ShapeTarget{item.node, item.path, {}, {}, {}, {}});
            target = &targets.back();
        }
        target->components.append(item.component);
    }
    return targets;
}

MMatrix translation(const MVector& v)
{
    // MMatrix starts as the identity. Points are row vectors, so an offset belongs in the last
    // row.
    MMatrix m;
    m.matrix[3][0] = v.x;
    m.matrix[3][1] = v.y;
    m.matrix[3][2] = v.z;
    return m;
}

MMatrix scaling(const MVector& s)
{
    MMatrix m;
    m.matrix[0][0] = s.x;
    m.matrix[1][1] = s.y;
    m.matrix[2][2] = s.z;
    return m;
}

// Inverting a singular world matrix can leave infinities or NaNs, and one such element is enough
// to refuse the edit.
bool isFinite(const MMatrix& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.matrix[r][c]))
                return false;
    return true;
}

/// The matrix in the shape's own space that moves, rotates or scales its components. Rotations
/// and scales turn about the components' centre; an absolute move takes the centre to the
/// point (each component there when it is one).
MMatrix editMatrix(ComponentTransformKind kind, const ShapeTarget& target, const MVector& value,
    bool relative, bool objectSpace)
{
    const MMatrix world = target.path.inclusiveMatrix();
    const MMatrix toObject = world.inverse();
    MPoint centre(0.0, 0.0, 0.0);
    int count = 0;
    // Averages the points of all the target's components, so a point held by two of them counts
    // twice. If the shape gives no points, the centre stays at the origin.
    for (unsigned int i = 0; i < target.components.length(); ++i) {
        std::vector<MPoint> points;
        shapeComponentPoints(target.node, target.components[i], points);
        for (const MPoint& p : points) {
            centre += MVector(p.x / p.w, p.y / p.w, p.z / p.w);
            ++count;
        }
    }
    if (count > 0)
        centre = MPoint(centre.x / count, centre.y / count, centre.z / count);
    // The pivot has to be in the same space as `value`: the shape's own or the world's.
    const MPoint pivot = objectSpace ? centre : centre * world;
    MMatrix edit;
    switch (kind) {
    case ComponentTransformKind::Move:
        // A relative move uses the value as the offset. An absolute one subtracts the pivot: with
        // the centre at (1, 0, 0) and the target (5, 0, 0), every point shifts by (4, 0, 0), so
        // the components keep their arrangement.
        edit = translation(relative ? value : MPoint(value) - pivot);
        break;
    case ComponentTransformKind::Rotate:
        // Read from left to right: the pivot goes to the origin, the rotation (in radians) is
        // applied, and the pivot goes back.
        edit = translation(-MVector(pivot)) * MEulerRotation(value).asMatrix()
            * translation(MVector(pivot));
        break;
    case ComponentTransformKind::Scale:
        // With the pivot at x = 1 and a scale of 2, a point at x = 2 goes to 1, then 2, then 3,
        // while the pivot itself stays put.
        edit = translation(-MVector(pivot)) * scaling(value) * translation(MVector(pivot));
        break;
    }
    // A world edit is wrapped so that it can act on the shape's own points: out to the world, the
    // edit, and back.
    return objectSpace ? edit : world * edit * toObject;
}

/// A move, rotation or scale made through transformUsing with the point cache. Undo hands the
/// cache back (kRestorePoints); the curve keys any of it edited are then put back exactly as
/// they were, which a shape's own restore, working from points, cannot promise.
class ShapeComponentTransform : public ComponentEdit {
public:
    ShapeComponentTransform(std::string command, std::vector<ShapeTarget> targets)
        : m_command(std::move(command)), m_targets(std::move(targets))
    {
    }

    // Does both the first run and each redo. The curve record is made anew every time, and the
    // journal tied to it lives until the function returns, so it spans all the transformUsing
    // calls.
    MStatus apply()
    {
        m_curves = std::make_unique<MAnimCurveChange>();
        AnimCurveEditJournal journal(*m_curves);
        for (ShapeTarget& target : m_targets) {
            MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(target.node);
            if (!shape)
                return commandError(m_command, "The shape of these components was deleted.");
            // Emptied so that a redo does not add its points after those of the run before.
            target.cache.clear();
            shape->transformUsing(
                target.matrix, target.components, MPxSurfaceShape::kSavePoints, &target.cache);
        }
        return MStatus::kSuccess;
    }

    MStatus undoIt() override
    {
        // Goes backwards through the shapes and skips one that is gone, where apply would fail.
        for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
            if (MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(it->node))
                shape->transformUsing(
                    it->matrix, it->components, MPxSurfaceShape::kRestorePoints, &it->cache);
        }
        // Comes after the shapes, because restoring their points may itself edit keys and the
        // recorded keys must have the last word.
        if (m_curves)
            m_curves->undoIt();
        return MStatus::kSuccess;
    }

    MStatus redoIt() override { return apply(); }

private:
    std::string m_command;
    std::vector<ShapeTarget> m_targets;
    std::unique_ptr<MAnimCurveChange> m_curves;
};

// A null result with a successful status means that none of the names is for this code; null with
// a failure means the edit was refused. Otherwise the returned edit has already been applied and
// is ready for undo.
std::unique_ptr<ComponentEdit> transformShapeComponents(ComponentTransformKind kind,
    const char* command, const MStringArray& names, const MVector& value, bool relative,
    bool objectSpace, MStatus& status)
{
    status = MStatus::kSuccess;
    std::vector<SelectionItem> items;
    unsigned int shapeNames = 0;
    for (unsigned int i = 0; i < names.length(); ++i) {
        std::string error;
        if (!resolveShapeComponents(names[i].asChar(), items, error, status))
            continue;
        if (!status) {
            status = commandError(command, error);
            return nullptr;
        }
        ++shapeNames;
    }
    if (shapeNames == 0)
        return nullptr;
    // Three names of which two give shape components stop here, before a shape has been touched.
    if (shapeNames != names.length()) {
        status = commandError(command, "Edit components or objects, not both at once.");
        return nullptr;
    }
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
        status = commandError(command, "The values are not finite numbers; nothing was changed.");
        return nullptr;
    }
    std::vector<ShapeTarget> targets = groupByShape(items);
    // All matrices are worked out and checked before the first shape changes, so a bad one leaves
    // every shape as it was. Each shape has its own centre, so two shapes turn about two pivots.
    for (ShapeTarget& target : targets) {
        target.matrix = editMatrix(kind, target, value, relative, objectSpace);
        if (!isFinite(target.matrix)) {
            status = commandError(command,
                "The components of '" + nameOf(target.node)
                    + "' cannot be edited: their shape's world matrix cannot be inverted.");
            return nullptr;
        }
    }
    auto edit = std::make_unique<ShapeComponentTransform>(command, std::move(targets));
    status = edit->apply();
    if (!status) {
        // Shapes edited before the one that failed are put back.
        edit->undoIt();
        return nullptr;
    }
    return edit;
}

/// Components deleted through deleteComponents; undo gives the shape its undo array back
/// (undeleteComponents).
class ShapeComponentDelete : public ComponentEdit {
public:
    explicit ShapeComponentDelete(std::vector<ShapeTarget> targets) : m_targets(std::move(targets))
    {
    }

    MStatus apply()
    {
        for (size_t i = 0; i < m_targets.size(); ++i) {
            ShapeTarget& target = m_targets[i];
            MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(target.node);
            target.undo.clear();
            if (!shape || !shape->deleteComponents(target.components, target.undo)) {
                // Restores only the targets before this one, as the refusing shape has deleted
                // nothing to give back.
                undoFirst(i);
                return commandError("delete",
                    "'" + nameOf(target.node) + "' does not delete components of this kind.");
            }
        }
        return MStatus::kSuccess;
    }

    MStatus undoIt() override
    {
        undoFirst(m_targets.size());
        return MStatus::kSuccess;
    }

    MStatus redoIt() override { return apply(); }

private:
    void undoFirst(size_t count)
    {
        // Testing before decrementing keeps the unsigned index from wrapping: a count of 2 visits
        // 1, then 0, and a count of 0 visits none.
        for (size_t i = count; i-- > 0;) {
            ShapeTarget& target = m_targets[i];
            if (MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(target.node))
                shape->undeleteComponents(target.components, target.undo);
        }
    }

    std::vector<ShapeTarget> m_targets;
};

std::unique_ptr<ComponentEdit> deleteShapeComponents(MSelectionList& list, MStatus& status)
{
    status = MStatus::kSuccess;
    std::vector<SelectionItem> items;
    // Runs from the end because remove(i) shifts the entries after it; inserting at the front then
    // restores the original order. Whatever stays in the list is left to the caller.
    for (unsigned int i = list.length(); i-- > 0;) {
        MDagPath path;
        MObject component;
        if (!list.getDagPath(i, path, component) || component.isNull())
            continue;
        const MObject node = path.node();
        if (!node.hasFn(MFn::kPluginShape))
            continue;
        items.insert(items.begin(), SelectionItem::ofPath(path, component));
        list.remove(i);
    }
    if (items.empty())
        return nullptr;
    auto edit = std::make_unique<ShapeComponentDelete>(groupByShape(items));
    status = edit->apply();
    if (!status)
        return nullptr;
    return edit;
}

/// The leaf plugs under a plug: itself, or its children's leaves in order.
void appendLeaves(const MPlug& plug, std::vector<MPlug>& plugs)
{
    // A point plug with x, y and z children yields those three plugs, and a plug without children
    // yields itself.
    const unsigned int children = plug.isCompound() ? plug.numChildren() : 0;
    if (children == 0) {
        plugs.push_back(plug);
        return;
    }
    for (unsigned int i = 0; i < children; ++i)
        appendLeaves(plug.child(i), plugs);
}

bool shapeComponentPlugs(
    const char* command, const std::string& name, std::vector<MPlug>& plugs, MStatus& status)
{
    std::vector<SelectionItem> items;
    std::string error;
    if (!resolveShapeComponents(name, items, error, status))
        return false;
    if (!status) {
        // Returns true on an error as well, since the name was for this code; false would send the
        // caller on to other paths.
        status = commandError(command, error);
        return true;
    }
    for (const SelectionItem& item : items) {
        const MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(item.node);
        if (!shape)
            continue;
        // componentToPlugs takes a non-const reference, so it gets a copy.
        MObject component = item.component;
        MSelectionList list;
        shape->componentToPlugs(component, list);
        for (unsigned int i = 0; i < list.length(); ++i) {
            MPlug plug;
            if (list.getPlug(i, plug) && !plug.isNull())
                appendLeaves(plug, plugs);
        }
    }
    if (plugs.empty()) {
        status = commandError(command,
            "The components '" + name + "' of '" + nameOf(items[0].node)
                + "' have no plugs to work on.");
    }
    return true;
}

} // namespace

bool shapeComponentPoints(
    const MObject& shapeNode, const MObject& component, std::vector<MPoint>& points)
{
    MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(shapeNode);
    if (!shape)
        return false;
    MObject one = component;
    MObjectArray list;
    if (!component.isNull())
        list.append(component);
    // Asks for read-only access (not writeable, for reading only), matching the read-only iterator
    // requested below.
    if (!shape->acceptsGeometryIterator(one, false, true))
        return false;
    // The caller owns the iterator that geometryIteratorSetup returns, so it is deleted on every
    // way out.
    std::unique_ptr<MPxGeometryIterator> it(shape->geometryIteratorSetup(list, one, true));
    if (!it)
        return false;
    // Points are appended in the shape's own space; what `points` held before stays, and
    // editMatrix and shapeComponentPosition pass it in empty.
    for (it->reset(); !it->isDone(); it->next())
        points.push_back(it->point());
    return true;
}

bool shapeComponentPosition(
    const char* command, const std::string& name, bool world, MPoint& point, MStatus& status)
{
    std::vector<SelectionItem> items;
    std::string error;
    if (!resolveShapeComponents(name, items, error, status))
        return false;
    if (!status) {
        status = commandError(command, error);
        return true;
    }
    std::vector<MPoint> points;
    // Exactly one item with exactly one point is accepted, so a range of two points is refused.
    // The message can use items[0], because a successful resolve gives at least one item.
    if (items.size() != 1 || !shapeComponentPoints(items[0].node, items[0].component, points)
        || points.size() != 1) {
        status = commandError(command,
            "'" + name + "' does not name one component point of '" + nameOf(items[0].node) + "'.");
        return true;
    }
    point = points[0];
    // Uses the path of the named item, so an instanced shape gives the position under that
    // instance.
    if (world)
        point = point * items[0].path.inclusiveMatrix();
    status = MStatus::kSuccess;
    return true;
}

// The three hooks are file-local functions, so the move, delete and plug commands reach them only
// after this has run.
void installShapeComponentEditing()
{
    setShapeComponentTransformHook(transformShapeComponents);
    setShapeComponentDeleteHook(deleteShapeComponents);
    setShapeComponentPlugsHook(shapeComponentPlugs);
}

} // namespace vnhost::geometry
