// The mesh commands: polyCube, polyPlane, polySphere, polyCylinder, polyEvaluate, pointPosition
// and duplicate.
//
// Each creation command makes a transform named after the primitive ("pCube1", or -n) with a
// mesh shape under it ("pCubeShape1") driven by a creator node ("polyCube1"), selects the
// transform and returns the transform's and the creator's names.
#include "geometry/polyCommands.h"

#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dag/dagAlgo.h"
#include "dag/dagCommandAlgo.h"
#include "dg/node.h"
#include "dg/scene.h"
#include "geometry/component.h"
#include "geometry/meshAlgo.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "geometry/meshTopology.h"
#include "geometry/surfaceComponentEdit.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItSelectionList.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MQuaternion.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MVector.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace vnhost::geometry {

namespace {

/// The most points a creation command makes; more is refused rather than exhausting memory.
constexpr double kMaxPrimitivePoints = 16.0 * 1024.0 * 1024.0;

std::string nameOf(const MObject& node)
{
    return MFnDependencyNode(node).name().asChar();
}

MSelectionList only(const MObject& node)
{
    MSelectionList list;
    MDagPath path;
    if (MDagPath::getAPathTo(node, path))
        list.add(path);
    return list;
}

/// One value of a primitive: its command flag and the creator node's attribute it sets.
struct PrimitiveValue {
    const char* flag;
    const char* longFlag;
    const char* attribute;
    double fallback;
    /// Subdivision counts are whole numbers of at least `minimum`; sizes are 0 or more.
    bool isCount;
    int minimum;
};

/// The values a command was given (or their defaults), by attribute name.
using PrimitiveValues = std::map<std::string, double>;

/// Base of the creation commands: each gives its table of values, how many points they make and
/// how to build the mesh from them.
///
/// With construction history (the default, -ch true) the command makes the creator node of
/// its name ("polyCube1") with the values set, connects its output to the new shape's inMesh
/// and returns {transform, creator}; with -ch false the mesh is baked into the shape and the
/// result is {transform}. -q FLAG and -e FLAG VALUE... work on a creator node, or on a shape or
/// transform whose mesh one drives.
class PrimitiveCommand : public dag::DagEditCommand {
public:
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (parsed.isQuery() || parsed.isEdit())
            return queryOrEdit(parsed, args);
        PrimitiveValues values;
        for (const PrimitiveValue& value : table())
            values[value.attribute] = value.fallback;
        if (!readValues(parsed, values))
            return MStatus::kInvalidParameter;
        const double points = pointCount(values);
        if (points > kMaxPrimitivePoints) {
            commandError(command(),
                "The subdivisions give " + std::to_string(points) + " points; at most "
                    + std::to_string(kMaxPrimitivePoints) + " are made.");
            return MStatus::kInvalidParameter;
        }
        const bool history = !parsed.isFlagSet("-ch") || parsed.flagArgumentBool("-ch", 0);
        const std::string name
            = parsed.isFlagSet("-n") ? parsed.flagArgumentString("-n", 0).asChar() : stem() + "#";
        return create(parsed, name, values, history);
    }

    bool isUndoable() const override { return !m_query; }

    /// Adds the flags every creation command takes and the command's own table.
    static MSyntax syntaxOf(const std::vector<PrimitiveValue>& table)
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-ch", "-constructionHistory", MSyntax::kBoolean);
        syntax.addFlag("-ax", "-axis", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        syntax.addFlag("-cuv", "-createUVs", MSyntax::kLong);
        for (const PrimitiveValue& value : table)
            syntax.addFlag(value.flag, (std::string("-") + value.longFlag).c_str(),
                value.isCount ? MSyntax::kLong : MSyntax::kDouble);
        syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
        return syntax;
    }

protected:
    virtual const char* command() const = 0;
    /// Base name of the transform ("pCube").
    virtual std::string stem() const = 0;
    virtual const std::vector<PrimitiveValue>& table() const = 0;
    virtual double pointCount(const PrimitiveValues& values) const = 0;
    /// The mesh along +Y.
    virtual MeshData build(const PrimitiveValues& values) const = 0;

private:
    /// Reads the table's flags into `values`; false (error shown) for a value out of range.
    bool readValues(const MArgDatabase& parsed, PrimitiveValues& values) const
    {
        for (const PrimitiveValue& value : table()) {
            if (!parsed.isFlagSet(value.flag))
                continue;
            if (value.isCount) {
                const int count = parsed.flagArgumentInt(value.flag, 0);
                if (count < value.minimum || count > 1000000) {
                    commandError(command(),
                        std::string("The ") + value.longFlag + " (" + value.flag
                            + ") must be at least " + std::to_string(value.minimum) + ", not "
                            + std::to_string(count) + ".");
                    return false;
                }
                values[value.attribute] = count;
            } else {
                const double size = parsed.flagArgumentDouble(value.flag, 0);
                if (!std::isfinite(size) || size < 0.0) {
                    commandError(command(),
                        std::string("The ") + value.longFlag + " (" + value.flag
                            + ") must be a finite size of 0 or more, not " + std::to_string(size)
                            + ".");
                    return false;
                }
                values[value.attribute] = size;
            }
        }
        return true;
    }

    MStatus create(const MArgDatabase& parsed, const std::string& name,
        const PrimitiveValues& values, bool history)
    {
        MStatus status;
        const MObject transform = modifier().createNode("transform", MObject(), &status);
        if (status)
            status = modifier().doIt();
        if (status)
            status = modifier().renameNode(transform, MString(name.c_str()));
        if (status)
            status = modifier().doIt();
        MObject shape;
        if (status)
            shape = modifier().createNode("mesh", transform, &status);
        if (status)
            status = modifier().doIt();
        if (status)
            status = modifier().renameNode(
                shape, MString(dag::shapeNameFor(nameOf(transform)).c_str()));
        MObject creator;
        if (status && history) {
            creator = static_cast<MDGModifier&>(modifier()).createNode(MString(command()), &status);
            // A new node takes its type's name with the first free number ("polyCube1").
            if (status)
                status = modifier().doIt();
            for (const auto& [attribute, value] : values) {
                if (!status)
                    break;
                status = modifier().newPlugValueDouble(
                    MFnDependencyNode(creator).findPlug(attribute.c_str(), true), value);
            }
            if (status)
                status = setExtras(parsed, creator);
            if (status)
                status = modifier().connect(MFnDependencyNode(creator).findPlug("output", true),
                    MPlug(shape, MeshNode::inMesh));
        } else if (status) {
            status = modifier().newPlugValue(
                MPlug(shape, MeshNode::cachedInMesh), MObject(bakedMesh(parsed, values).clone()));
        }
        if (status)
            status = modifier().doIt();
        if (!status) {
            revert();
            return status;
        }
        select(only(transform));
        MStringArray result;
        result.append(MString(nameOf(transform).c_str()));
        if (history)
            result.append(MString(nameOf(creator).c_str()));
        setResult(result);
        return MStatus::kSuccess;
    }

    /// -ax and -cuv on a creator node.
    MStatus setExtras(const MArgDatabase& parsed, const MObject& creator)
    {
        MFnDependencyNode fn(creator);
        MStatus status;
        if (parsed.isFlagSet("-ax")) {
            const char* names[3] = {"axisX", "axisY", "axisZ"};
            for (unsigned int i = 0; i < 3 && status; ++i)
                status = modifier().newPlugValueDouble(
                    fn.findPlug(names[i], true), parsed.flagArgumentDouble("-ax", i));
        }
        if (status && parsed.isFlagSet("-cuv"))
            status = modifier().newPlugValueInt(
                fn.findPlug("createUVs", true), parsed.flagArgumentInt("-cuv", 0));
        return status;
    }

    /// The mesh of a primitive without history: built and turned onto -ax, as the node does.
    MeshData bakedMesh(const MArgDatabase& parsed, const PrimitiveValues& values) const
    {
        MeshData mesh = build(values);
        if (!parsed.isFlagSet("-ax"))
            return mesh;
        const MVector axis(parsed.flagArgumentDouble("-ax", 0), parsed.flagArgumentDouble("-ax", 1),
            parsed.flagArgumentDouble("-ax", 2));
        if (axis.length() > 0.0 && !axis.normal().isEquivalent(MVector(0.0, 1.0, 0.0))) {
            const MQuaternion turn(MVector(0.0, 1.0, 0.0), axis.normal());
            for (MPoint& point : mesh.editPoints())
                point = MPoint(MVector(point).rotateBy(turn));
        }
        return mesh;
    }

    /// The creator node of this command's type that `name` is, or that drives its mesh.
    MStatus creatorNamed(const std::string& name, MObject& creator) const
    {
        const MObject node = findNode(name);
        if (node.isNull())
            return commandError(command(), lookupError(name));
        if (MFnDependencyNode(node).typeName() == command()) {
            creator = node;
            return MStatus::kSuccess;
        }
        MObject shape;
        if (node.hasFn(MFn::kMesh) || node.hasFn(MFn::kTransform)) {
            MStatus found = meshShapeNamed(command(), name, shape);
            if (!found)
                return found;
        }
        // Upstream of the shape's input, through any deformers.
        MPlug input = shape.isNull() ? MPlug() : MPlug(shape, MeshNode::inMesh);
        for (int step = 0; step < 1000 && !input.isNull(); ++step) {
            const MPlug source = input.source();
            if (source.isNull())
                break;
            const MObject upstream = source.node();
            if (MFnDependencyNode(upstream).typeName() == command()) {
                creator = upstream;
                return MStatus::kSuccess;
            }
            MFnDependencyNode fn(upstream);
            MPlug inputs = fn.findPlug("input", true);
            input = inputs.isNull() || inputs.numElements() == 0
                ? fn.findPlug("inMesh", true)
                : inputs.elementByPhysicalIndex(0).child(0);
        }
        return commandError(command(), "'" + name + "' has no " + command() + " history node.");
    }

    MStatus queryOrEdit(const MArgDatabase& parsed, const MArgList& args)
    {
        std::vector<std::string> names;
        for (const script::Value& value : positionalArgs(syntax(), args))
            names.push_back(value.asString());
        if (names.empty()) {
            MStringArray selected;
            MSelectionList selection;
            MGlobal::getActiveSelectionList(selection);
            selection.getSelectionStrings(selected);
            if (selected.length() > 0)
                names.push_back(selected[0].asChar());
        }
        if (names.size() != 1)
            return commandError(command(), "Give one object to query or edit.");
        MObject creator;
        MStatus status = creatorNamed(names.front(), creator);
        if (!status)
            return status;
        MFnDependencyNode fn(creator);
        if (parsed.isQuery()) {
            m_query = true;
            if (parsed.isFlagSet("-ax")) {
                MDoubleArray result;
                for (const char* axis : {"axisX", "axisY", "axisZ"})
                    result.append(fn.findPlug(axis, true).asDouble());
                setResult(result);
                return MStatus::kSuccess;
            }
            if (parsed.isFlagSet("-cuv")) {
                setResult(fn.findPlug("createUVs", true).asInt());
                return MStatus::kSuccess;
            }
            for (const PrimitiveValue& value : table()) {
                if (!parsed.isFlagSet(value.flag))
                    continue;
                const MPlug plug = fn.findPlug(value.attribute, true);
                if (value.isCount)
                    setResult(plug.asInt());
                else
                    setResult(plug.asDouble());
                return MStatus::kSuccess;
            }
            return commandError(command(), "Give a flag to query.");
        }
        PrimitiveValues values;
        for (const PrimitiveValue& value : table())
            values[value.attribute] = fn.findPlug(value.attribute, true).asDouble();
        if (!readValues(parsed, values))
            return MStatus::kInvalidParameter;
        for (const PrimitiveValue& value : table()) {
            if (!status)
                break;
            if (parsed.isFlagSet(value.flag))
                status = modifier().newPlugValueDouble(
                    fn.findPlug(value.attribute, true), values[value.attribute]);
        }
        if (status)
            status = setExtras(parsed, creator);
        if (status)
            status = modifier().doIt();
        if (!status)
            revert();
        return status;
    }

    bool m_query = false;
};

/// polyCube [-w width] [-h height] [-d depth] [-sx n] [-sy n] [-sz n].
class PolyCubeCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolyCubeCommand; }
    static MSyntax newSyntax() { return syntaxOf(values()); }
    static const std::vector<PrimitiveValue>& values()
    {
        static const std::vector<PrimitiveValue> table = {
            {"-w", "width", "width", 1.0, false, 0},
            {"-h", "height", "height", 1.0, false, 0},
            {"-d", "depth", "depth", 1.0, false, 0},
            {"-sx", "subdivisionsX", "subdivisionsWidth", 1.0, true, 1},
            {"-sy", "subdivisionsY", "subdivisionsHeight", 1.0, true, 1},
            {"-sz", "subdivisionsZ", "subdivisionsDepth", 1.0, true, 1},
        };
        return table;
    }

protected:
    const char* command() const override { return "polyCube"; }
    std::string stem() const override { return "pCube"; }
    const std::vector<PrimitiveValue>& table() const override { return values(); }
    double pointCount(const PrimitiveValues& v) const override
    {
        const double sx = v.at("subdivisionsWidth"), sy = v.at("subdivisionsHeight"),
                     sz = v.at("subdivisionsDepth");
        return 2.0 * (sx * sy + sy * sz + sx * sz) + 2.0;
    }
    MeshData build(const PrimitiveValues& v) const override
    {
        return cubeMesh(v.at("width"), v.at("height"), v.at("depth"),
            int(v.at("subdivisionsWidth")), int(v.at("subdivisionsHeight")),
            int(v.at("subdivisionsDepth")));
    }
};

/// polyPlane [-w width] [-h height] [-sx n] [-sy n].
class PolyPlaneCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolyPlaneCommand; }
    static MSyntax newSyntax() { return syntaxOf(values()); }
    static const std::vector<PrimitiveValue>& values()
    {
        static const std::vector<PrimitiveValue> table = {
            {"-w", "width", "width", 1.0, false, 0},
            {"-h", "height", "height", 1.0, false, 0},
            {"-sx", "subdivisionsX", "subdivisionsWidth", 10.0, true, 1},
            {"-sy", "subdivisionsY", "subdivisionsHeight", 10.0, true, 1},
        };
        return table;
    }

protected:
    const char* command() const override { return "polyPlane"; }
    std::string stem() const override { return "pPlane"; }
    const std::vector<PrimitiveValue>& table() const override { return values(); }
    double pointCount(const PrimitiveValues& v) const override
    {
        return (v.at("subdivisionsWidth") + 1.0) * (v.at("subdivisionsHeight") + 1.0);
    }
    MeshData build(const PrimitiveValues& v) const override
    {
        return planeMesh(v.at("width"), v.at("height"), int(v.at("subdivisionsWidth")),
            int(v.at("subdivisionsHeight")));
    }
};

/// polySphere [-r radius] [-sx n] [-sy n].
class PolySphereCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolySphereCommand; }
    static MSyntax newSyntax() { return syntaxOf(values()); }
    static const std::vector<PrimitiveValue>& values()
    {
        static const std::vector<PrimitiveValue> table = {
            {"-r", "radius", "radius", 1.0, false, 0},
            {"-sx", "subdivisionsX", "subdivisionsAxis", 20.0, true, 3},
            {"-sy", "subdivisionsY", "subdivisionsHeight", 20.0, true, 2},
        };
        return table;
    }

protected:
    const char* command() const override { return "polySphere"; }
    std::string stem() const override { return "pSphere"; }
    const std::vector<PrimitiveValue>& table() const override { return values(); }
    double pointCount(const PrimitiveValues& v) const override
    {
        return v.at("subdivisionsAxis") * (v.at("subdivisionsHeight") - 1.0) + 2.0;
    }
    MeshData build(const PrimitiveValues& v) const override
    {
        return sphereMesh(
            v.at("radius"), int(v.at("subdivisionsAxis")), int(v.at("subdivisionsHeight")));
    }
};

/// polyCylinder [-r radius] [-h height] [-sx n] [-sy n] [-sz n | -sc n]: -sz and -sc both give
/// the cap subdivisions (0: each cap one face).
class PolyCylinderCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolyCylinderCommand; }
    static MSyntax newSyntax() { return syntaxOf(values()); }
    static const std::vector<PrimitiveValue>& values()
    {
        static const std::vector<PrimitiveValue> table = {
            {"-r", "radius", "radius", 1.0, false, 0},
            {"-h", "height", "height", 2.0, false, 0},
            {"-sx", "subdivisionsX", "subdivisionsAxis", 20.0, true, 3},
            {"-sy", "subdivisionsY", "subdivisionsHeight", 1.0, true, 1},
            {"-sz", "subdivisionsZ", "subdivisionsCaps", 1.0, true, 0},
            {"-sc", "subdivisionsCaps", "subdivisionsCaps", 1.0, true, 0},
        };
        return table;
    }

protected:
    const char* command() const override { return "polyCylinder"; }
    std::string stem() const override { return "pCylinder"; }
    const std::vector<PrimitiveValue>& table() const override { return values(); }
    double pointCount(const PrimitiveValues& v) const override
    {
        const double sz = v.at("subdivisionsCaps");
        return v.at("subdivisionsAxis")
            * (v.at("subdivisionsHeight") + 1.0 + 2.0 * std::max(0.0, sz - 1.0))
            + (sz > 0.0 ? 2.0 : 0.0);
    }
    MeshData build(const PrimitiveValues& v) const override
    {
        return cylinderMesh(v.at("radius"), v.at("height"), int(v.at("subdivisionsAxis")),
            int(v.at("subdivisionsHeight")), int(v.at("subdivisionsCaps")));
    }
};

/// The objects a command works on: its positional names, or else the selection.
MStatus commandObjects(const char* command, const MSyntax& syntax, const MArgList& args,
    std::vector<std::string>& names)
{
    for (const script::Value& value : positionalArgs(syntax, args))
        names.push_back(value.asString());
    if (!names.empty())
        return MStatus::kSuccess;
    MStringArray selected;
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    selection.getSelectionStrings(selected);
    for (unsigned int i = 0; i < selected.length(); ++i)
        names.push_back(selected[i].asChar());
    if (names.empty())
        return commandError(command, "No objects were given or selected.");
    return MStatus::kSuccess;
}

/// polyEvaluate [-v] [-f] [objects]: the vertex or face count of a mesh (given or selected);
/// with both flags an int array (vertices, faces); with none, the vertex count.
class PolyEvaluateCommand : public MPxCommand {
public:
    static void* creator() { return new PolyEvaluateCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-v", "-vertex");
        syntax.addFlag("-f", "-face");
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<std::string> names;
        status = commandObjects("polyEvaluate", syntax(), args, names);
        if (!status)
            return status;
        int vertices = 0, faces = 0;
        for (const std::string& name : names) {
            MObject shape;
            status = meshShapeNamed("polyEvaluate", name, shape);
            if (!status)
                return status;
            MObject holder;
            const MeshData* mesh = MeshNode::outputOf(shape, holder);
            vertices += mesh ? mesh->numVertices() : 0;
            faces += mesh ? mesh->numPolygons() : 0;
        }
        const bool wantFaces = parsed.isFlagSet("-f");
        const bool wantVertices = parsed.isFlagSet("-v") || !wantFaces;
        if (wantVertices && wantFaces) {
            MIntArray result;
            result.append(vertices);
            result.append(faces);
            setResult(result);
        } else {
            setResult(wantFaces ? faces : vertices);
        }
        return MStatus::kSuccess;
    }
};

/// pointPosition [-w | -l] object.vtx[i]: the position of one vertex, in world space (default)
/// or the shape's own space.
class PointPositionCommand : public MPxCommand {
public:
    static void* creator() { return new PointPositionCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-w", "-world");
        syntax.addFlag("-l", "-local");
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const std::vector<script::Value> objects = positionalArgs(syntax(), args);
        if (objects.size() != 1)
            return commandError("pointPosition", "Give exactly one vertex (object.vtx[i]).");
        const std::string text = objects.front().asString();
        MPoint point;
        status = vertexPosition("pointPosition", text, !parsed.isFlagSet("-l"), point);
        if (!status)
            return status;
        MDoubleArray result;
        result.append(point.x);
        result.append(point.y);
        result.append(point.z);
        setResult(result);
        return MStatus::kSuccess;
    }
};

/// duplicate [-n name] [-rr] objects: for each given (or selected) node a copy with the same
/// stored values and no connections. A DAG node is copied with everything below it, each copy
/// under the copy of its parent (the top one under the original's parent); a mesh copy holds the
/// original's current output geometry, independent of it (no history, no tweaks). Names: the
/// top copy takes -n or the original's name numbered on, the transforms below keep theirs, a
/// shape named after its transform is named after the copy and another shape is numbered on.
/// Selects the new top nodes and returns their names, each followed by the names of the DAG nodes
/// below it unless -returnRootsOnly. Dynamic attributes are not copied. Undoable.
class DuplicateCommand : public dag::DagEditCommand {
public:
    static void* creator() { return new DuplicateCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-rr", "-returnRootsOnly");
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<std::string> names;
        status = commandObjects("duplicate", syntax(), args, names);
        if (!status)
            return status;
        // Everything is checked before anything is made.
        std::vector<MObject> sources;
        for (const std::string& name : names) {
            std::string nodeName = name;
            if (const size_t dot = name.find('.'); dot != std::string::npos)
                nodeName = name.substr(0, dot); // a component's object
            const MObject node = findNode(nodeName);
            if (node.isNull())
                return commandError("duplicate", lookupError(nodeName));
            if (dag::isWorld(node))
                return commandError("duplicate", "The world cannot be duplicated.");
            if (std::find(sources.begin(), sources.end(), node) == sources.end())
                sources.push_back(node);
        }
        MSelectionList made;
        MStringArray result;
        const bool rootsOnly = parsed.isFlagSet("-rr");
        for (const MObject& source : sources) {
            const std::string name = parsed.isFlagSet("-n")
                ? std::string(parsed.flagArgumentString("-n", 0).asChar())
                : nameOf(source);
            status = dag::isDagNode(source) ? duplicateDag(source, name, made, result, rootsOnly)
                                            : duplicateNode(source, name, made, result);
            if (!status) {
                revert();
                return status;
            }
        }
        select(made);
        setResult(result);
        return MStatus::kSuccess;
    }

private:
    /// A copy of `original`'s type named `name` under `parent` (null: a dependency node, or the
    /// world), with its stored values.
    MStatus copyNode(
        const MObject& original, const std::string& name, const MObject& parent, MObject& copy)
    {
        MStatus status;
        const MString type(Node::from(original)->type().name.c_str());
        copy = dag::isDagNode(original)
            ? modifier().createNode(type, parent, &status)
            : static_cast<MDGModifier&>(modifier()).createNode(type, &status);
        if (status)
            status = modifier().doIt();
        if (status)
            status = modifier().renameNode(copy, MString(name.c_str()));
        if (status)
            status = modifier().doIt();
        if (!status)
            return status;
        // The copy is made by the modifier, so undo takes it away and redo brings it back with
        // the values given here.
        status = dag::copyStoredValues(original, copy);
        if (status && original.hasFn(MFn::kMesh)) {
            MObject holder;
            const MeshData* mesh = MeshNode::outputOf(original, holder);
            status = MPlug(copy, MeshNode::cachedInMesh)
                         .setMObject(mesh ? MObject(mesh->clone()) : MeshData::create());
        }
        return status;
    }

    MStatus duplicateNode(const MObject& original, const std::string& name, MSelectionList& made,
        MStringArray& result)
    {
        MObject copy;
        const MStatus status = copyNode(original, name, MObject(), copy);
        if (!status)
            return status;
        made.add(copy);
        result.append(MString(nameOf(copy).c_str()));
        return MStatus::kSuccess;
    }

    MStatus duplicateDag(const MObject& top, const std::string& name, MSelectionList& made,
        MStringArray& result, bool rootsOnly)
    {
        std::vector<std::pair<MObject, MObject>> copies;
        auto copyOf = [&](const MObject& original) {
            for (const auto& [from, to] : copies)
                if (from == original)
                    return to;
            return MObject();
        };
        std::vector<MObject> originals{top};
        for (const MObject& below : dag::descendantsOf(top))
            originals.push_back(below);
        for (const MObject& original : originals) {
            MObject parent
                = original == top ? dag::parentOf(original) : copyOf(dag::parentOf(original));
            if (dag::isWorld(parent))
                parent = MObject();
            std::string copyName = original == top ? name : nameOf(original);
            const MObject originalParent = dag::parentOf(original);
            if (original != top && original.hasFn(MFn::kShape)) {
                // Shapes get names of their own: one named after its transform follows the
                // copy, another (an original shape of a deformer) is numbered on.
                if (copyName == dag::shapeNameFor(dag::nodeName(originalParent)))
                    copyName = dag::shapeNameFor(dag::nodeName(parent));
                else if (std::string unique, error;
                         Scene::instance().uniqueName(copyName, "", &unique, &error))
                    copyName = unique;
            }
            MObject copy;
            const MStatus status = copyNode(original, copyName, parent, copy);
            if (!status)
                return status;
            copies.emplace_back(original, copy);
        }
        made.merge(only(copies.front().second));
        for (const auto& [original, copy] : copies) {
            if (rootsOnly && original != top)
                break;
            result.append(MString(Scene::instance().uniqueNameOf(*Node::from(copy)).c_str()));
        }
        return MStatus::kSuccess;
    }
};

/// move on mesh vertices (an edge or face moves its vertices): writes the shape's point tweaks
/// through the move command's modifier, so undo takes them back.
bool moveVertices(const std::string& name, const MVector& value, bool relative, bool objectSpace,
    MDGModifier& modifier, MStatus& status)
{
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    if (!Component::meshSuffixType(name.substr(dot + 1)))
        return false;
    MObject shape;
    status = meshShapeNamed("move", name.substr(0, dot), shape);
    if (!status)
        return true;
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(shape, holder);
    const int count = mesh ? mesh->numVertices() : 0;
    std::string why;
    const std::optional<MObject> parsed = mesh
        ? suffixVertices(*mesh, name.substr(dot + 1), &why)
        : Component::parseSuffix(name.substr(dot + 1), count, &why);
    if (!parsed) {
        status = commandError("move", "'" + name + "': " + why + ".");
        return true;
    }
    const MMatrix toObject = objectSpace ? MMatrix::identity : dag::worldMatrixOf(shape).inverse();
    for (int index : Component::from(*parsed)->indicesWithin(count)) {
        const MPoint& current = mesh->points()[static_cast<size_t>(index)];
        const MVector delta = relative ? value * toObject : MPoint(value) * toObject - current;
        MPlug element
            = MPlug(shape, MeshNode::pnts).elementByLogicalIndex(static_cast<unsigned int>(index));
        const MObject* children[3] = {&MeshNode::pntx, &MeshNode::pnty, &MeshNode::pntz};
        for (unsigned int axis = 0; axis < 3; ++axis) {
            MPlug channel = element.child(*const_cast<MObject*>(children[axis]));
            modifier.newPlugValueDouble(channel, channel.asDouble() + delta[axis]);
        }
    }
    status = MStatus::kSuccess;
    return true;
}

} // namespace

MStatus meshShapeNamed(const char* command, const std::string& name, MObject& shape)
{
    const MObject node = findNode(name);
    if (node.isNull())
        return commandError(command, lookupError(name));
    if (node.hasFn(MFn::kMesh)) {
        shape = node;
        return MStatus::kSuccess;
    }
    for (const MObject& child : dag::childrenOf(node)) {
        if (!child.hasFn(MFn::kMesh))
            continue;
        if (MPlug(child, dag::DagNode::intermediateObject).asBool())
            continue;
        shape = child;
        return MStatus::kSuccess;
    }
    return commandError(command, "'" + name + "' is not a polygon mesh.");
}

MStatus vertexPosition(const char* command, const std::string& text, bool world, MPoint& point)
{
    MStatus shapeStatus;
    if (shapeComponentPosition(command, text, world, point, shapeStatus))
        return shapeStatus;
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || !Component::isSuffix(text.substr(dot + 1))
        || text.find(':', dot) != std::string::npos)
        return commandError(command, "'" + text + "' does not name one vertex (object.vtx[i]).");
    MObject shape;
    MStatus status = meshShapeNamed(command, text.substr(0, dot), shape);
    if (!status)
        return status;
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(shape, holder);
    // One index (a range was refused above), parsed without a limit so that a vertex past the
    // mesh's count is reported below by its index.
    const std::optional<MObject> parsed
        = Component::parseSuffix(text.substr(dot + 1), std::numeric_limits<int>::max());
    const Component* component = parsed ? Component::from(*parsed) : nullptr;
    if (!component || component->isComplete() || component->elementCount() != 1)
        return commandError(command, "'" + text + "' does not name one vertex (object.vtx[i]).");
    const int index = component->element(0);
    if (!mesh || index >= mesh->numVertices())
        return commandError(command,
            "Vertex " + std::to_string(index) + " is outside '" + nameOf(shape) + "' ("
                + std::to_string(mesh ? mesh->numVertices() : 0) + " vertices).");
    point = mesh->points()[static_cast<size_t>(index)];
    if (world)
        point = point * dag::worldMatrixOf(shape);
    return MStatus::kSuccess;
}

void registerPolyCommands()
{
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin("polyCube", PolyCubeCommand::creator, PolyCubeCommand::newSyntax);
    registry.registerBuiltin("polyPlane", PolyPlaneCommand::creator, PolyPlaneCommand::newSyntax);
    registry.registerBuiltin(
        "polySphere", PolySphereCommand::creator, PolySphereCommand::newSyntax);
    registry.registerBuiltin(
        "polyCylinder", PolyCylinderCommand::creator, PolyCylinderCommand::newSyntax);
    registry.registerBuiltin(
        "polyEvaluate", PolyEvaluateCommand::creator, PolyEvaluateCommand::newSyntax);
    registry.registerBuiltin(
        "pointPosition", PointPositionCommand::creator, PointPositionCommand::newSyntax);
    registry.registerBuiltin("duplicate", DuplicateCommand::creator, DuplicateCommand::newSyntax);
    dag::setComponentMoveHook(moveVertices);
    dag::setComponentPositionHook(
        [](const std::string& name, bool world, MPoint& point, MStatus& status) {
            if (name.find(".vtx[") == std::string::npos)
                return false;
            status = vertexPosition("xform", name, world, point);
            return true;
        });
}

} // namespace vnhost::geometry
