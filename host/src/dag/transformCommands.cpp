// The move, rotate, scale, xform and makeIdentity commands.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "command/componentEdit.h"
#include "dag/dagAlgo.h"
#include "dag/dagBounds.h"
#include "dag/dagCommandAlgo.h"
#include "dag/dagCommands.h"
#include "dag/locatorNode.h"
#include "dag/transformNode.h"

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MBoundingBox.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MEulerRotation.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <functional>

namespace vnhost::dag {

namespace {

// Implements the commands that move, turn, scale, query and freeze transforms, and the one that
// measures world boxes. Each command parses its arguments, resolves names or the selection to
// nodes, reads a node's channels into TransformValues, changes that copy and writes it back
// through edit(). If one object fails, revert() is called before the error is returned, so that
// objects handled earlier do not stay changed. The two hooks held here are shared by all command
// instances and let components be handled before names are looked up as transforms; a null hook
// skips that step.
ComponentMoveHook g_componentMove = nullptr;
ComponentPositionHook g_componentPosition = nullptr;

// Conflicting pairs are accepted by the syntax itself; spaceOf and relativeOf refuse them after
// parsing.
void addSpaceFlags(MSyntax& syntax)
{
    syntax.addFlag("-r", "-relative");
    syntax.addFlag("-a", "-absolute");
    syntax.addFlag("-ws", "-worldSpace");
    syntax.addFlag("-os", "-objectSpace");
}

/// The space the flags ask for; `fallback` when neither -ws nor -os is given. Both is an error.
bool spaceOf(const std::string& command, const MArgDatabase& parsed, EditSpace objectSpace,
    EditSpace fallback, EditSpace& space)
{
    const bool world = parsed.isFlagSet("-ws");
    const bool object = parsed.isFlagSet("-os");
    if (world && object) {
        commandError(command, "Use -worldSpace or -objectSpace, not both.");
        return false;
    }
    // What -os means depends on the command: move passes EditSpace::Object, while rotate, scale
    // and xform pass EditSpace::Channels. So move without a flag works in World, and rotate gives
    // the same space with -os as with no flag.
    space = world ? EditSpace::World : (object ? objectSpace : fallback);
    return true;
}

// With neither flag the edit is absolute; -a only matters for detecting the conflict with -r.
bool relativeOf(const std::string& command, const MArgDatabase& parsed, bool& relative)
{
    relative = parsed.isFlagSet("-r");
    if (relative && parsed.isFlagSet("-a")) {
        commandError(command, "Use -relative or -absolute, not both.");
        return false;
    }
    return true;
}

/// The transforms a command works on: the named objects, or the selection.
MStatus targets(const std::string& command, const MArgDatabase& parsed, std::vector<MObject>& nodes)
{
    // The syntaxes turn on useSelectionAsDefault, so this also returns the selection when no
    // objects were typed. An empty list therefore means that neither was there.
    MStringArray names;
    parsed.getObjects(names);
    if (names.length() == 0)
        return commandError(command, "Nothing to work on: give objects or select some.");
    return nodesFromNames(command, names, true, nodes);
}

/// move, rotate and scale: three values then objects.
class ChannelCommand : public DagEditCommand {
public:
    using Change
        = std::function<bool(const MObject&, TransformValues&, const MVector&, bool, EditSpace)>;

    ChannelCommand(const char* name, ComponentTransformKind kind, EditSpace objectSpace,
        EditSpace fallback, Change change)
        : m_name(name)
        , m_kind(kind)
        , m_objectSpace(objectSpace)
        , m_fallback(fallback)
        , m_change(std::move(change))
    {
    }

    // Shared by the three commands, which differ only in the type of their values. The values are
    // plain arguments, not flags, so they must come before the object names.
    static MSyntax syntaxOf(MSyntax::MArgType valueType)
    {
        MSyntax syntax;
        addSpaceFlags(syntax);
        for (int i = 0; i < 3; ++i)
            syntax.addArg(valueType);
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    // Offers the objects to three handlers in turn: the plug-in shape hook, the component move
    // hook (move only), and finally the transforms themselves. The first that takes them ends the
    // command. Flag conflicts are refused before any handler runs.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        EditSpace space;
        bool relative;
        if (!spaceOf(m_name, parsed, m_objectSpace, m_fallback, space)
            || !relativeOf(m_name, parsed, relative))
            return MStatus::kInvalidParameter;
        const MVector values = commandTriple(parsed);
        if (ShapeComponentTransformHook shapeHook = shapeComponentTransformHook()) {
            MStringArray names;
            parsed.getObjects(names);
            // A returned edit means the hook took the objects; it is kept because undoIt and
            // redoIt must go to it later. A null edit with a good status means the objects are not
            // its business, and the command goes on.
            m_componentEdit = shapeHook(m_kind, m_name.c_str(), names, values, relative,
                space == EditSpace::Object, status);
            if (!status || m_componentEdit)
                return status;
        }
        if (m_name == "move" && g_componentMove) {
            bool handled = false;
            status = moveComponents(parsed, values, relative, space, handled);
            if (!status || handled)
                return status;
        }
        std::vector<MObject> nodes;
        status = targets(m_name, parsed, nodes);
        if (!status)
            return status;
        // A relative edit moves each object once in world terms: an object below another one
        // of them already goes along with it, and one named twice is moved once.
        if (relative)
            nodes = withoutSelectedDescendants(nodes);
        // Values are read afresh for each node and changed in a local copy, so a node is only
        // written once its change has succeeded.
        for (const MObject& node : nodes) {
            TransformValues v = readTransformValues(node);
            // Of the three change functions only rotated can return false, since moveChange and
            // scaleChange return true unconditionally. That is why the message speaks of
            // orientation.
            if (!m_change(node, v, values, relative, space)) {
                revert();
                return commandError(
                    m_name, "Cannot orient '" + nodeName(node) + "' in world space.");
            }
            status = edit().apply(node, v);
            if (!status) {
                revert();
                return status;
            }
        }
        return MStatus::kSuccess;
    }

    // Only edits made by the plug-in shape hook have their own undo. Transform edits and moves
    // made through g_componentMove are recorded in the base class's edit() and modifier(), so they
    // are undone there.
    MStatus undoIt() override
    {
        return m_componentEdit ? m_componentEdit->undoIt() : DagEditCommand::undoIt();
    }

    MStatus redoIt() override
    {
        return m_componentEdit ? m_componentEdit->redoIt() : DagEditCommand::redoIt();
    }

private:
    /// Moves the components among the objects when every object names components; `handled`
    /// tells whether they did (a mix of components and transforms is refused).
    MStatus moveComponents(const MArgDatabase& parsed, const MVector& values, bool relative,
        EditSpace space, bool& handled)
    {
        MStringArray names;
        parsed.getObjects(names);
        unsigned int components = 0;
        for (unsigned int i = 0; i < names.length(); ++i) {
            MStatus status;
            // A false return means the name is not a component and is passed over without an
            // error. The hook gets modifier() to record into; the recorded moves are run together
            // after the loop.
            if (!g_componentMove(names[i].asChar(), values, relative, space == EditSpace::Object,
                    modifier(), status))
                continue;
            ++components;
            if (!status) {
                revert();
                return status;
            }
        }
        // With no component found, the caller goes on and treats the names as transforms.
        handled = components > 0;
        if (!handled)
            return MStatus::kSuccess;
        // Catches a mix: with three names of which two are components, 2 differs from 3 and the
        // recorded moves are dropped before they are run.
        if (components != names.length()) {
            revert();
            return commandError(m_name, "Move components or objects, not both at once.");
        }
        const MStatus status = modifier().doIt();
        if (!status)
            revert();
        return status;
    }

    std::string m_name;
    ComponentTransformKind m_kind;
    std::unique_ptr<ComponentEdit> m_componentEdit; ///< plug-in shape components it edited
    EditSpace m_objectSpace;
    EditSpace m_fallback;
    Change m_change;
};

// Adapts translated, which returns the new values, to the Change signature, which edits them in
// place and reports success. rotated already has that signature and is passed directly.
bool moveChange(
    const MObject& node, TransformValues& v, const MVector& value, bool relative, EditSpace space)
{
    v = translated(node, v, value, relative, space);
    return true;
}

bool scaleChange(
    const MObject& node, TransformValues& v, const MVector& value, bool relative, EditSpace space)
{
    v = scaled(node, v, value, relative, space);
    return true;
}

// The two spaces are first the meaning of -os and then the default: a plain move works in world
// space, and -os switches to the object's space.
void* moveCreator()
{
    return new ChannelCommand(
        "move", ComponentTransformKind::Move, EditSpace::Object, EditSpace::World, moveChange);
}
MSyntax moveSyntax()
{
    return ChannelCommand::syntaxOf(MSyntax::kDistance);
}
void* rotateCreator()
{
    return new ChannelCommand("rotate", ComponentTransformKind::Rotate, EditSpace::Channels,
        EditSpace::Channels, rotated);
}
MSyntax rotateSyntax()
{
    return ChannelCommand::syntaxOf(MSyntax::kAngle);
}
void* scaleCreator()
{
    return new ChannelCommand("scale", ComponentTransformKind::Scale, EditSpace::Channels,
        EditSpace::Channels, scaleChange);
}
MSyntax scaleSyntax()
{
    return ChannelCommand::syntaxOf(MSyntax::kDouble);
}

MDoubleArray asArray(std::initializer_list<double> values)
{
    MDoubleArray array;
    for (double v : values)
        array.append(v);
    return array;
}

MDoubleArray distances(const MVector& v)
{
    return asArray(
        {MDistance::internalToUI(v.x), MDistance::internalToUI(v.y), MDistance::internalToUI(v.z)});
}

// Angles are held in radians, so pi/2 is returned as 90 when the user's unit is degrees.
MDoubleArray angles(const MVector& v)
{
    return asArray(
        {MAngle::internalToUI(v.x), MAngle::internalToUI(v.y), MAngle::internalToUI(v.z)});
}

/// exactWorldBoundingBox [objects]: the world box round the objects given (or selected), as
/// xmin ymin zmin xmax ymax zmax in the UI unit; all zeros when nothing has an extent.
class ExactWorldBoundingBoxCommand : public MPxCommand {
public:
    static void* creator() { return new ExactWorldBoundingBoxCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    // An unknown name stops the command with an error, while an object without an extent is just
    // left out. Nothing is changed in the scene, so the class keeps MPxCommand's default of not
    // being undoable.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray names;
        parsed.getObjects(names);
        if (names.length() == 0)
            return commandError("exactWorldBoundingBox", "No objects were given or selected.");
        MBoundingBox all;
        bool found = false;
        for (unsigned int i = 0; i < names.length(); ++i) {
            const MObject node = findNode(names[i].str());
            if (node.isNull())
                return commandError("exactWorldBoundingBox", lookupError(names[i].str()));
            MBoundingBox box;
            if (!worldBoundingBox(node, box))
                continue;
            // The first box replaces the default one rather than growing it, so that only real
            // objects count. Boxes spanning 1 to 2 and 5 to 6 in x give 1 to 6.
            if (found)
                all.expand(box);
            else
                all = box;
            found = true;
        }
        const MPoint low = found ? all.min() : MPoint(), high = found ? all.max() : MPoint();
        MDoubleArray result;
        for (const MPoint& corner : {low, high}) {
            const MDoubleArray d = distances(MVector(corner));
            for (unsigned int i = 0; i < d.length(); ++i)
                result.append(d[i]);
        }
        setResult(result);
        return MStatus::kSuccess;
    }
};

/// Rotate order names in MEulerRotation's order.
constexpr const char* kRotateOrders[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};

/// xform: query or edit translation, rotation, scale, pivot and matrix.
class XformCommand : public DagEditCommand {
public:
    static void* creator() { return new XformCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        addSpaceFlags(syntax);
        syntax.addFlag(
            "-t", "-translation", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
        syntax.addFlag("-ro", "-rotation", MSyntax::kAngle, MSyntax::kAngle, MSyntax::kAngle);
        syntax.addFlag("-s", "-scale", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        syntax.addFlag(
            "-piv", "-pivots", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
        syntax.addFlag(
            "-rp", "-rotatePivot", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
        syntax.addFlag(
            "-sp", "-scalePivot", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
        syntax.addFlag("-roo", "-rotateOrder", MSyntax::kString);
        // Declared without arguments because the matrix can only be queried; editOne refuses the
        // flag in an edit.
        syntax.addFlag("-m", "-matrix");
        syntax.addFlag("-bb", "-boundingBox");
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        EditSpace space;
        bool relative;
        if (!spaceOf("xform", parsed, EditSpace::Channels, EditSpace::Channels, space)
            || !relativeOf("xform", parsed, relative))
            return MStatus::kInvalidParameter;
        if (parsed.isQuery() && parsed.isFlagSet("-t") && g_componentPosition) {
            MStringArray objects;
            parsed.getObjects(objects);
            MPoint point;
            // A translation query for a single name is offered to the component hook first, since
            // a component would not resolve to a transform. If the hook returns false, the name is
            // handled as a node below.
            if (objects.length() == 1
                && g_componentPosition(
                    objects[0].asChar(), space == EditSpace::World, point, status)) {
                m_query = true;
                if (status)
                    setResult(distances(MVector(point)));
                return status;
            }
        }
        std::vector<MObject> nodes;
        status = targets("xform", parsed, nodes);
        if (!status)
            return status;
        // A query answers for the first object only, while an edit goes through all of them.
        if (parsed.isQuery())
            return query(parsed, nodes.front(), space == EditSpace::World);
        for (const MObject& node : nodes) {
            status = editOne(parsed, node, relative, space);
            if (!status) {
                revert();
                return status;
            }
        }
        return MStatus::kSuccess;
    }

    // Maya asks this after doIt, so each query path must set m_query before it returns. Otherwise
    // a query would land on the undo queue.
    bool isUndoable() const override { return !m_query; }

private:
    MStatus query(const MArgDatabase& parsed, const MObject& node, bool world)
    {
        // Set before any check, so that a query that fails is not undoable either.
        m_query = true;
        int asked = 0;
        for (const char* flag : {"-t", "-ro", "-s", "-piv", "-rp", "-sp", "-roo", "-m", "-bb"})
            asked += parsed.isFlagSet(flag) ? 1 : 0;
        // Exactly one flag is needed because a command has one result: -t with -ro counts 2 and is
        // refused, as is a query with no flag. The branches below rely on this, and the last one
        // takes -matrix without testing for it.
        if (asked != 1)
            return commandError("xform",
                "Query one of -translation, -rotation, -scale, -pivots, -rotatePivot, "
                "-scalePivot, -rotateOrder, -matrix or -boundingBox.");
        if (parsed.isFlagSet("-bb")) {
            // The box in the object's own space, or the world's with -ws: xmin ymin zmin xmax
            // ymax zmax.
            MBoundingBox box;
            const bool found = world ? worldBoundingBox(node, box) : objectBoundingBox(node, box);
            const MPoint low = found ? box.min() : MPoint(), high = found ? box.max() : MPoint();
            MDoubleArray result;
            for (const MPoint& corner : {low, high}) {
                const MDoubleArray d = distances(MVector(corner));
                for (unsigned int i = 0; i < d.length(); ++i)
                    result.append(d[i]);
            }
            setResult(result);
            return MStatus::kSuccess;
        }
        const TransformValues v = readTransformValues(node);
        const MMatrix parent = parentWorldMatrix(node);
        if (parsed.isFlagSet("-t")) {
            // The channel is treated as a point, so the parent's translation counts too: translate
            // (1, 0, 0) under a parent moved by (5, 0, 0) gives (6, 0, 0). Pivots are not part of
            // this value.
            setResult(distances(world ? MVector(MPoint(v.translate) * parent) : v.translate));
        } else if (parsed.isFlagSet("-ro")) {
            MVector r = v.rotate;
            if (world) {
                // The world orientation includes the rotate axis and, for joints, the joint
                // orient, so it can differ from the rotate channel even without a parent. The
                // angles are given in the node's own rotate order.
                r = MEulerRotation::decompose(
                    orientationMatrix(v) * parentRotation(node), v.rotateOrder)
                        .asVector();
            }
            setResult(angles(r));
        } else if (parsed.isFlagSet("-s")) {
            MVector s = v.scale;
            if (world) {
                const MVector lengths = worldAxisLengths(node, v);
                s = MVector(s.x * lengths.x, s.y * lengths.y, s.z * lengths.z);
            }
            setResult(asArray({s.x, s.y, s.z}));
        } else if (parsed.isFlagSet("-roo")) {
            // The enum value serves as the index, so the table must keep MEulerRotation's
            // numbering: kYZX is 1 and gives "yzx".
            setResult(MString(kRotateOrders[static_cast<int>(v.rotateOrder)]));
        } else if (parsed.isFlagSet("-rp") || parsed.isFlagSet("-sp")) {
            // rotatePivotInParent already gives a point in parent space, so only the parent matrix
            // is applied to it. The scale pivot is a point of the object and has to pass through
            // the local matrix first.
            const MVector pivot = parsed.isFlagSet("-rp")
                ? (world ? MVector(rotatePivotInParent(v) * parent) : v.rotatePivot)
                : (world ? MVector(MPoint(v.scalePivot) * localMatrix(v) * parent) : v.scalePivot);
            setResult(distances(pivot));
        } else if (parsed.isFlagSet("-piv")) {
            // The rotate pivot, then the scale pivot (object space, or where they are in the
            // world: the scale pivot is a point of the object that scaling leaves in place).
            const MVector rotatePivot
                = world ? MVector(rotatePivotInParent(v) * parent) : v.rotatePivot;
            const MVector scalePivot
                = world ? MVector(MPoint(v.scalePivot) * localMatrix(v) * parent) : v.scalePivot;
            MDoubleArray both = distances(rotatePivot);
            const MDoubleArray second = distances(scalePivot);
            for (unsigned int i = 0; i < second.length(); ++i)
                both.append(second[i]);
            setResult(both);
        } else {
            // Sixteen numbers row by row, so the translation is at positions 12 to 14. Unlike the
            // other distances these are not converted to the user's unit.
            const MMatrix m = world ? worldMatrixOf(node) : localMatrix(v);
            MDoubleArray result;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    result.append(m.matrix[r][c]);
            setResult(result);
        }
        return MStatus::kSuccess;
    }

    // Gathers all requested changes in one copy of the values and writes them once at the end.
    // Each step starts from the result of the one before: pivots, rotate order, translation,
    // rotation, then scale. An error on the way returns before this node is written.
    MStatus editOne(const MArgDatabase& parsed, const MObject& node, bool relative, EditSpace space)
    {
        if (parsed.isFlagSet("-m"))
            return commandError("xform", "-matrix can only be queried (use -query).");
        if (parsed.isFlagSet("-sp") && !parsed.isFlagSet("-piv"))
            return commandError(
                "xform", "-scalePivot can only be queried here; move both pivots with -pivots.");
        TransformValues v = readTransformValues(node);
        // When both are given, -pivots wins and -rotatePivot is not looked at. Pivots go first
        // because the later steps work on the values that withPivot returns.
        if (parsed.isFlagSet("-piv"))
            v = withPivot(node, v, flagTriple(parsed, "-piv"), relative, space, true);
        else if (parsed.isFlagSet("-rp"))
            v = withPivot(node, v, flagTriple(parsed, "-rp"), relative, space, false);
        if (parsed.isFlagSet("-roo")) {
            // The order changes; the angles stay as they are (the real host's default).
            const std::string order = parsed.flagArgumentString("-roo", 0).str();
            const auto found = std::find(std::begin(kRotateOrders), std::end(kRotateOrders), order);
            if (found == std::end(kRotateOrders))
                return commandError("xform",
                    "'" + order + "' is not a rotate order (xyz, yzx, zxy, xzy, yxz, zyx).");
            // The position in the table is the enum value: "zxy" is found at index 2, which is
            // kZXY. This comes before -rotation, so rotated already sees the new order.
            v.rotateOrder
                = static_cast<MEulerRotation::RotationOrder>(found - std::begin(kRotateOrders));
        }
        if (parsed.isFlagSet("-t"))
            v = translated(node, v, flagTriple(parsed, "-t"), relative, space);
        if (parsed.isFlagSet("-ro")
            && !rotated(node, v, flagTriple(parsed, "-ro"), relative, space))
            return commandError("xform", "Cannot orient '" + nodeName(node) + "' in world space.");
        if (parsed.isFlagSet("-s"))
            v = scaled(node, v, flagTriple(parsed, "-s"), relative, space);
        return edit().apply(node, v);
    }

    /// Both pivots moved to the point (object space, or world with -ws), balanced by the pivot
    /// translations so that the matrix does not change.
    static TransformValues withPivot(const MObject& node, TransformValues v, const MVector& given,
        bool relative, EditSpace space, bool bothPivots)
    {
        MPoint point(given);
        if (space == EditSpace::World) {
            // Takes world points back to object space. A relative offset is a direction, so it
            // uses the inverse without its translation; an absolute point uses all of it.
            const MMatrix toObject = (localMatrix(v) * parentWorldMatrix(node)).inverse();
            point = relative ? MPoint(v.rotatePivot) + given * withoutTranslation(toObject)
                             : point * toObject;
        } else if (relative) {
            // Relative pivots are measured from the rotate pivot, even when both are moved: from
            // (1, 0, 0) an offset of (2, 0, 0) puts both at (3, 0, 0).
            point = MPoint(v.rotatePivot) + given;
        }
        // Pivots only move the translation row: the rotate pivot translation takes up the
        // difference.
        const MMatrix before = localMatrix(v);
        v.rotatePivot = MVector(point);
        if (bothPivots)
            v.scalePivot = MVector(point);
        const MMatrix after = localMatrix(v);
        // The rotate pivot translation acts after the rotation, so the difference can be added to
        // it directly. Moving the pivot of an object turned 180 degrees about z from the origin to
        // (1, 0, 0) shifts row 3 by (2, 0, 0); adding (-2, 0, 0) here cancels that.
        for (unsigned int i = 0; i < 3; ++i)
            v.rotatePivotTranslate[i] += before.matrix[3][i] - after.matrix[3][i];
        return v;
    }

    bool m_query = false;
};

/// makeIdentity [-a bool] [-t bool] [-r bool] [-s bool] objects
class MakeIdentityCommand : public DagEditCommand {
public:
    static void* creator() { return new MakeIdentityCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-a", "-apply", MSyntax::kBoolean);
        syntax.addFlag("-t", "-translate", MSyntax::kBoolean);
        syntax.addFlag("-r", "-rotate", MSyntax::kBoolean);
        syntax.addFlag("-s", "-scale", MSyntax::kBoolean);
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<MObject> nodes;
        status = targets("makeIdentity", parsed, nodes);
        if (!status)
            return status;
        // Without -apply, or with it false, the channels are reset and the object jumps. With it
        // true, freeze clears them while keeping the children and locators in place.
        const bool apply = parsed.isFlagSet("-a") && parsed.flagArgumentBool("-a", 0);
        const bool any = parsed.isFlagSet("-t") || parsed.isFlagSet("-r") || parsed.isFlagSet("-s");
        auto chosen = [&](const char* flag) {
            // With none of the three flags given, all channels are chosen. Once any is given, only
            // those set to true count: -t 1 picks translation alone, and -r 0 by itself picks
            // nothing.
            return !any || (parsed.isFlagSet(flag) && parsed.flagArgumentBool(flag, 0));
        };
        const bool t = chosen("-t"), r = chosen("-r"), s = chosen("-s");
        for (const MObject& node : nodes) {
            status = apply ? freeze(node, t, r, s) : reset(node, t, r, s);
            if (!status) {
                revert();
                return status;
            }
        }
        // Runs the locator positions that freeze put on modifier(). They have no effect until this
        // call, so it must follow the loop.
        status = modifier().doIt();
        if (!status)
            revert();
        return status;
    }

private:
    // Pivots, rotate axis and joint orient are kept, and children are not compensated, so they
    // move along with the object.
    MStatus reset(const MObject& node, bool t, bool r, bool s)
    {
        TransformValues v = readTransformValues(node);
        if (t)
            v.translate = MVector::zero;
        if (r)
            v.rotate = MVector::zero;
        if (s) {
            v.scale = MVector::one;
            v.shear = MVector::zero;
        }
        return edit().apply(node, v);
    }

    MStatus freeze(const MObject& node, bool t, bool r, bool s)
    {
        const TransformValues old = readTransformValues(node);
        const MMatrix oldMatrix = localMatrix(old);
        TransformValues v = old;
        if (v.isJoint) {
            // The full orientation moves into jointOrient, so the joint's axes stay as they are.
            // For example, a z rotation of 30 degrees with a joint orient of 10 about z becomes
            // joint orient 40 and rotation 0. The rotate axis can be cleared because it is now
            // included. A joint's translate is left alone, whatever -t says.
            if (r) {
                MEulerRotation orient
                    = MEulerRotation::decompose(orientationMatrix(old), MEulerRotation::kXYZ);
                v.jointOrient = orient.asVector();
                v.rotate = v.rotateAxis = MVector::zero;
            }
            if (s)
                v.scale = MVector::one;
        } else {
            // Must be taken from the old values before any channel is cleared. With translate (5,
            // 0, 0) and rotate pivot (1, 0, 0) it is (6, 0, 0); the new pivot is then 6 in x if
            // translate is frozen, or 6 - 5 = 1 if it stays.
            const MPoint pivot = rotatePivotInParent(old);
            if (t)
                v.translate = MVector::zero;
            if (r)
                v.rotate = v.rotateAxis = MVector::zero;
            if (s) {
                v.scale = MVector::one;
                v.shear = MVector::zero;
            }
            // The rotate pivot keeps its place in the parent's space; the scale pivot joins it.
            v.rotatePivot = MVector(pivot) - v.translate;
            v.scalePivot = v.rotatePivot;
            v.rotatePivotTranslate = v.scalePivotTranslate = MVector::zero;
        }
        // Record the children's world placement before the node changes.
        std::vector<std::pair<MObject, MMatrix>> children;
        for (const MObject& child : childrenOf(node)) {
            // The placement is held in the space of the node's own parent. That is enough, because
            // nothing above the node changes.
            if (child.hasFn(MFn::kTransform))
                children.emplace_back(child, localMatrix(readTransformValues(child)) * oldMatrix);
        }
        MStatus status = edit().apply(node, v);
        if (!status)
            return status;
        // Built from the values read back from the node after the edit rather than from v, so the
        // children are fitted to what the node now holds.
        const MMatrix toNew = localMatrix(readTransformValues(node)).inverse();
        for (const auto& [child, inOldParent] : children) {
            TransformValues cv = readTransformValues(child);
            // The child needs a matrix that, times the node's new one, gives its old placement. If
            // the node's translate (5, 0, 0) was frozen and the child was at (1, 0, 0), the old
            // placement is (6, 0, 0) and the child's translate becomes 6 in x. This fails when the
            // matrix is singular or when a child joint would need shear.
            if (!solveForMatrix(inOldParent * toNew, cv))
                return commandError("makeIdentity",
                    "Cannot keep '" + nodeName(child)
                        + "' in place: its channels cannot make the matrix it needs.");
            status = edit().apply(child, cv);
            if (!status)
                return status;
        }
        // Locators carry their marker position along.
        const MMatrix shapeCarry = oldMatrix * toNew;
        for (const MObject& child : childrenOf(node)) {
            if (!child.hasFn(MFn::kLocator))
                continue;
            const MObject* channels[3] = {&LocatorNode::localPositionX,
                &LocatorNode::localPositionY, &LocatorNode::localPositionZ};
            MPoint p;
            for (int i = 0; i < 3; ++i)
                p[i] = MPlug(child, *channels[i]).asDouble();
            p = p * shapeCarry;
            // Only queued here; doIt runs the modifier once all nodes have been frozen.
            for (int i = 0; i < 3; ++i)
                modifier().newPlugValueDouble(MPlug(child, *channels[i]), p[i]);
        }
        return MStatus::kSuccess;
    }
};

} // namespace

// Replaces the hook used by translation queries in xform; passing null turns component queries
// off.
void setComponentPositionHook(ComponentPositionHook hook)
{
    g_componentPosition = hook;
}

// Replaces the hook that move tries before transforms. With null, move treats names that the shape
// hook did not take as transforms.
void setComponentMoveHook(ComponentMoveHook hook)
{
    g_componentMove = hook;
}

// Each command is registered with its creator and its own syntax function. The doIt methods parse
// with syntax(), so the two must belong to the same command.
void registerTransformCommands()
{
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin("move", moveCreator, moveSyntax);
    registry.registerBuiltin("rotate", rotateCreator, rotateSyntax);
    registry.registerBuiltin("scale", scaleCreator, scaleSyntax);
    registry.registerBuiltin("xform", XformCommand::creator, XformCommand::newSyntax);
    registry.registerBuiltin("exactWorldBoundingBox", ExactWorldBoundingBoxCommand::creator,
        ExactWorldBoundingBoxCommand::newSyntax);
    registry.registerBuiltin(
        "makeIdentity", MakeIdentityCommand::creator, MakeIdentityCommand::newSyntax);
}

} // namespace vnhost::dag
