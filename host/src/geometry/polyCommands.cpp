// The mesh commands: polyCube, polyPlane, polySphere, polyCylinder, polyEvaluate, pointPosition
// and duplicate.
//
// The creation commands bake the primitive's points into the new shape's own geometry
// (cachedInMesh) instead of keeping a creation node: changing the command's values later means
// making a new primitive. Each makes a transform named after the primitive ("pCube1", or -n)
// with a mesh shape under it ("pCubeShape1"), selects the transform and returns both names.
#include "geometry/polyCommands.h"

#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dag/dagAlgo.h"
#include "dag/dagCommandAlgo.h"
#include "geometry/component.h"
#include "geometry/meshAlgo.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItSelectionList.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MVector.h>

#include <cmath>
#include <functional>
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

/// A size flag: its value, or the default; false (error shown) when negative or not finite.
bool sizeFlag(const char* command, const MArgDatabase& parsed, const char* flag,
    const char* longFlag, double fallback, double& value)
{
    value = parsed.isFlagSet(flag) ? parsed.flagArgumentDouble(flag, 0) : fallback;
    if (std::isfinite(value) && value >= 0.0)
        return true;
    commandError(command,
        std::string("The ") + longFlag + " (" + flag + ") must be a finite size of 0 or more, not "
            + std::to_string(value) + ".");
    return false;
}

/// A subdivision flag: its value, or the default; false (error shown) below `minimum`.
bool countFlag(const char* command, const MArgDatabase& parsed, const char* flag,
    const char* longFlag, int fallback, int minimum, int& value)
{
    value = parsed.isFlagSet(flag) ? parsed.flagArgumentInt(flag, 0) : fallback;
    if (value >= minimum && value <= 1000000)
        return true;
    commandError(command,
        std::string("The ") + longFlag + " (" + flag + ") must be at least "
            + std::to_string(minimum) + ", not " + std::to_string(value) + ".");
    return false;
}

/// Base of the creation commands: each gives its flags and how to build its mesh from them.
class PrimitiveCommand : public dag::DagEditCommand {
public:
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MeshData mesh;
        double points = 0.0;
        if (!build(parsed, mesh, points))
            return MStatus::kInvalidParameter;
        (void)points;
        const std::string name
            = parsed.isFlagSet("-n") ? parsed.flagArgumentString("-n", 0).asChar() : stem() + "#";
        return create(name, mesh);
    }

protected:
    /// Base name of the transform ("pCube").
    virtual std::string stem() const = 0;
    /// Reads the flags and builds the mesh; false when a flag was refused (error shown).
    virtual bool build(const MArgDatabase& parsed, MeshData& mesh, double& points) = 0;

    /// Refuses primitives of more than kMaxPrimitivePoints points (error shown).
    bool withinLimit(const char* command, double points) const
    {
        if (points <= kMaxPrimitivePoints)
            return true;
        commandError(command,
            "The subdivisions give " + std::to_string(points) + " points; at most "
                + std::to_string(kMaxPrimitivePoints) + " are made.");
        return false;
    }

    MStatus create(const std::string& name, const MeshData& mesh)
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
        if (status)
            status = modifier().newPlugValue(
                MPlug(shape, MeshNode::cachedInMesh), MObject(mesh.clone()));
        if (status)
            status = modifier().doIt();
        if (!status) {
            revert();
            return status;
        }
        select(only(transform));
        MStringArray result;
        result.append(MString(nameOf(transform).c_str()));
        result.append(MString(nameOf(shape).c_str()));
        setResult(result);
        return MStatus::kSuccess;
    }
};

void addCommonFlags(MSyntax& syntax)
{
    syntax.addFlag("-n", "-name", MSyntax::kString);
    // History is always baked; the flag is accepted for scripts that pass it.
    syntax.addFlag("-ch", "-constructionHistory", MSyntax::kBoolean);
}

/// polyCube [-w width] [-h height] [-d depth] [-sx n] [-sy n] [-sz n] [-n name].
class PolyCubeCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolyCubeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        addCommonFlags(syntax);
        syntax.addFlag("-w", "-width", MSyntax::kDouble);
        syntax.addFlag("-h", "-height", MSyntax::kDouble);
        syntax.addFlag("-d", "-depth", MSyntax::kDouble);
        syntax.addFlag("-sx", "-subdivisionsX", MSyntax::kLong);
        syntax.addFlag("-sy", "-subdivisionsY", MSyntax::kLong);
        syntax.addFlag("-sz", "-subdivisionsZ", MSyntax::kLong);
        return syntax;
    }

protected:
    std::string stem() const override { return "pCube"; }
    bool build(const MArgDatabase& parsed, MeshData& mesh, double& points) override
    {
        double w, h, d;
        int sx, sy, sz;
        if (!sizeFlag("polyCube", parsed, "-w", "width", 1.0, w)
            || !sizeFlag("polyCube", parsed, "-h", "height", 1.0, h)
            || !sizeFlag("polyCube", parsed, "-d", "depth", 1.0, d)
            || !countFlag("polyCube", parsed, "-sx", "subdivisionsX", 1, 1, sx)
            || !countFlag("polyCube", parsed, "-sy", "subdivisionsY", 1, 1, sy)
            || !countFlag("polyCube", parsed, "-sz", "subdivisionsZ", 1, 1, sz))
            return false;
        points = 2.0 * (double(sx) * sy + double(sy) * sz + double(sx) * sz) + 2.0;
        if (!withinLimit("polyCube", points))
            return false;
        mesh = cubeMesh(w, h, d, sx, sy, sz);
        return true;
    }
};

/// polyPlane [-w width] [-h height] [-sx n] [-sy n] [-n name].
class PolyPlaneCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolyPlaneCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        addCommonFlags(syntax);
        syntax.addFlag("-w", "-width", MSyntax::kDouble);
        syntax.addFlag("-h", "-height", MSyntax::kDouble);
        syntax.addFlag("-sx", "-subdivisionsX", MSyntax::kLong);
        syntax.addFlag("-sy", "-subdivisionsY", MSyntax::kLong);
        return syntax;
    }

protected:
    std::string stem() const override { return "pPlane"; }
    bool build(const MArgDatabase& parsed, MeshData& mesh, double& points) override
    {
        double w, h;
        int sx, sy;
        if (!sizeFlag("polyPlane", parsed, "-w", "width", 1.0, w)
            || !sizeFlag("polyPlane", parsed, "-h", "height", 1.0, h)
            || !countFlag("polyPlane", parsed, "-sx", "subdivisionsX", 10, 1, sx)
            || !countFlag("polyPlane", parsed, "-sy", "subdivisionsY", 10, 1, sy))
            return false;
        points = (sx + 1.0) * (sy + 1.0);
        if (!withinLimit("polyPlane", points))
            return false;
        mesh = planeMesh(w, h, sx, sy);
        return true;
    }
};

/// polySphere [-r radius] [-sx n] [-sy n] [-n name].
class PolySphereCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolySphereCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        addCommonFlags(syntax);
        syntax.addFlag("-r", "-radius", MSyntax::kDouble);
        syntax.addFlag("-sx", "-subdivisionsX", MSyntax::kLong);
        syntax.addFlag("-sy", "-subdivisionsY", MSyntax::kLong);
        return syntax;
    }

protected:
    std::string stem() const override { return "pSphere"; }
    bool build(const MArgDatabase& parsed, MeshData& mesh, double& points) override
    {
        double r;
        int sx, sy;
        if (!sizeFlag("polySphere", parsed, "-r", "radius", 1.0, r)
            || !countFlag("polySphere", parsed, "-sx", "subdivisionsX", 20, 3, sx)
            || !countFlag("polySphere", parsed, "-sy", "subdivisionsY", 20, 2, sy))
            return false;
        points = double(sx) * (sy - 1.0) + 2.0;
        if (!withinLimit("polySphere", points))
            return false;
        mesh = sphereMesh(r, sx, sy);
        return true;
    }
};

/// polyCylinder [-r radius] [-h height] [-sx n] [-sy n] [-sz n] [-n name].
class PolyCylinderCommand : public PrimitiveCommand {
public:
    static void* creator() { return new PolyCylinderCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        addCommonFlags(syntax);
        syntax.addFlag("-r", "-radius", MSyntax::kDouble);
        syntax.addFlag("-h", "-height", MSyntax::kDouble);
        syntax.addFlag("-sx", "-subdivisionsX", MSyntax::kLong);
        syntax.addFlag("-sy", "-subdivisionsY", MSyntax::kLong);
        syntax.addFlag("-sz", "-subdivisionsZ", MSyntax::kLong);
        return syntax;
    }

protected:
    std::string stem() const override { return "pCylinder"; }
    bool build(const MArgDatabase& parsed, MeshData& mesh, double& points) override
    {
        double r, h;
        int sx, sy, sz;
        if (!sizeFlag("polyCylinder", parsed, "-r", "radius", 1.0, r)
            || !sizeFlag("polyCylinder", parsed, "-h", "height", 2.0, h)
            || !countFlag("polyCylinder", parsed, "-sx", "subdivisionsX", 20, 3, sx)
            || !countFlag("polyCylinder", parsed, "-sy", "subdivisionsY", 1, 1, sy)
            || !countFlag("polyCylinder", parsed, "-sz", "subdivisionsZ", 1, 1, sz))
            return false;
        points = double(sx) * (sy + 1.0 + 2.0 * (sz - 1.0)) + 2.0;
        if (!withinLimit("polyCylinder", points))
            return false;
        mesh = cylinderMesh(r, h, sx, sy, sz);
        return true;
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

/// duplicate [-n name] objects: for each given (or selected) mesh transform, a new transform
/// under the same parent with the same channel values and a mesh shape holding a copy of the
/// original's current output geometry, independent of it (no history, no tweaks). Selects
/// the new transforms and returns their names and their shapes' names.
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
        std::vector<std::pair<MObject, MObject>> sources;
        for (const std::string& name : names) {
            MObject shape;
            status = meshShapeNamed("duplicate", name, shape);
            if (!status)
                return status;
            sources.emplace_back(dag::parentOf(shape), shape);
        }
        MSelectionList made;
        MStringArray result;
        for (const auto& [transform, shape] : sources) {
            const std::string name = parsed.isFlagSet("-n")
                ? std::string(parsed.flagArgumentString("-n", 0).asChar())
                : nameOf(transform);
            status = duplicateOne(transform, shape, name, made, result);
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
    MStatus duplicateOne(const MObject& transform, const MObject& shape, const std::string& name,
        MSelectionList& made, MStringArray& result)
    {
        MObject holder;
        const MeshData* mesh = MeshNode::outputOf(shape, holder);
        MObject parent = dag::parentOf(transform);
        if (dag::isWorld(parent))
            parent = MObject();
        MStatus status;
        const MObject copy = modifier().createNode("transform", parent, &status);
        if (status)
            status = modifier().doIt();
        if (status)
            status = modifier().renameNode(copy, MString(name.c_str()));
        MObject copyShape;
        if (status)
            status = modifier().doIt();
        if (status)
            copyShape = modifier().createNode("mesh", copy, &status);
        if (status)
            status = modifier().doIt();
        if (status)
            status = modifier().renameNode(
                copyShape, MString(dag::shapeNameFor(nameOf(copy)).c_str()));
        if (status)
            status = modifier().newPlugValue(MPlug(copyShape, MeshNode::cachedInMesh),
                mesh ? MObject(mesh->clone()) : MeshData::create());
        if (status)
            status = modifier().doIt();
        if (status)
            status = edit().apply(copy, dag::readTransformValues(transform));
        if (!status)
            return status;
        made.merge(only(copy));
        result.append(MString(nameOf(copy).c_str()));
        result.append(MString(nameOf(copyShape).c_str()));
        return MStatus::kSuccess;
    }
};

/// move on mesh vertices: writes the shape's point tweaks through the move command's modifier,
/// so undo takes them back.
bool moveVertices(const std::string& name, const MVector& value, bool relative, bool objectSpace,
    MDGModifier& modifier, MStatus& status)
{
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    const std::optional<MObject> parsed = Component::parseSuffix(name.substr(dot + 1));
    if (!parsed)
        return false;
    MObject shape;
    status = meshShapeNamed("move", name.substr(0, dot), shape);
    if (!status)
        return true;
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(shape, holder);
    const int count = mesh ? mesh->numVertices() : 0;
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
        return commandError(command, "No object matches name: '" + name + "'.");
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
    const size_t dot = text.rfind('.');
    std::optional<MObject> parsed;
    if (dot != std::string::npos)
        parsed = Component::parseSuffix(text.substr(dot + 1));
    const Component* component = parsed ? Component::from(*parsed) : nullptr;
    if (!component || component->isComplete() || component->elementCount() != 1)
        return commandError(command, "'" + text + "' does not name one vertex (object.vtx[i]).");
    MObject shape;
    MStatus status = meshShapeNamed(command, text.substr(0, dot), shape);
    if (!status)
        return status;
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(shape, holder);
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
