// The construction-history nodes of the primitive meshes.
#include "geometry/polyCreatorNode.h"

#include "base/output.h"
#include "dg/nodeTypeRegistry.h"
#include "geometry/meshAlgo.h"
#include "geometry/meshData.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <memory>
#include <string>

namespace vnhost::geometry {

// Builds the meshes of four primitive node types from their size, subdivision and axis attributes.
// The shared compute calls the concrete node's build override, turns the resulting points toward
// the axis and stores the mesh in output. Each override clamps its subdivision counts, works out
// the point total and refuses before any mesh is made if that total is over the limit. The
// attribute objects are statics filled in by the initialize functions. Since addAll ties inputs to
// output, initializeCreator has to run before the other initializers.
MObject PolyCreatorNode::output;
MObject PolyCreatorNode::axis, PolyCreatorNode::axisX, PolyCreatorNode::axisY,
    PolyCreatorNode::axisZ;
MObject PolyCreatorNode::createUVs;

namespace {

/// The most points a primitive is built with.
constexpr double kMaxPoints = 16.0 * 1024.0 * 1024.0;

// Host type ids, four-character codes of our own.
constexpr unsigned int kPolyCreatorId = 0x50435254; // PCRT
// The ids must stay distinct from one another and from those of other node types, because an
// MTypeId is what identifies a type.
constexpr unsigned int kPolyPrimitiveId = 0x50505249; // PPRI
constexpr unsigned int kPolyCubeId = 0x50435542; // PCUB
constexpr unsigned int kPolyPlaneId = 0x50504c4e; // PPLN
constexpr unsigned int kPolySphereId = 0x50535048; // PSPH
constexpr unsigned int kPolyCylinderId = 0x5043594c; // PCYL

// A double attribute with a hard minimum of zero. The soft maximum only limits sliders, and taking
// the larger of 10 and the default keeps the default within the slider's range.
MObject sizeAttribute(const char* longName, const char* shortName, double fallback)
{
    MFnNumericAttribute fn;
    MObject attribute = fn.create(longName, shortName, MFnNumericData::kDouble, fallback);
    fn.setMin(0.0);
    fn.setSoftMax(std::max(10.0, fallback));
    return attribute;
}

// The integer counterpart of sizeAttribute. The minimum passed here is repeated as a clamp in the
// build overrides, so change both together.
MObject countAttribute(const char* longName, const char* shortName, int fallback, int minimum)
{
    MFnNumericAttribute fn;
    MObject attribute = fn.create(longName, shortName, MFnNumericData::kInt, fallback);
    fn.setMin(minimum);
    fn.setSoftMax(std::max(50, fallback));
    return attribute;
}

// Adds the attributes to the node type being initialized and makes each one dirty output. It stops
// at the first attribute that fails to add, before any dependency is declared.
MStatus addAll(std::initializer_list<const MObject*> attributes)
{
    for (const MObject* attribute : attributes) {
        const MStatus status = MPxNode::addAttribute(*attribute);
        if (!status)
            return status;
    }
    // A second loop, because attributeAffects needs attributes that have already been added.
    for (const MObject* attribute : attributes)
        MPxNode::attributeAffects(*attribute, PolyCreatorNode::output);
    return MStatus::kSuccess;
}

MStatus initializeCreator()
{
    MFnTypedAttribute fn;
    PolyCreatorNode::output = fn.create("output", "out", MFnData::kMesh, MeshData::create());
    // The mesh is purely a computed result: nothing may connect into it, and it is left out of
    // saved scenes because compute can rebuild it from the inputs.
    fn.setWritable(false);
    fn.setStorable(false);
    return MPxNode::addAttribute(PolyCreatorNode::output);
}

MStatus initializePrimitive()
{
    MFnNumericAttribute fn;
    PolyCreatorNode::axisX = fn.create("axisX", "axx", MFnNumericData::kDouble, 0.0);
    PolyCreatorNode::axisY = fn.create("axisY", "axy", MFnNumericData::kDouble, 1.0);
    PolyCreatorNode::axisZ = fn.create("axisZ", "axz", MFnNumericData::kDouble, 0.0);
    PolyCreatorNode::axis = fn.create(
        "axis", "ax", PolyCreatorNode::axisX, PolyCreatorNode::axisY, PolyCreatorNode::axisZ);
    PolyCreatorNode::createUVs = fn.create("createUVs", "cuv", MFnNumericData::kInt, 1);
    // Only the compound is listed, since adding a compound attribute adds its children with it.
    return addAll({&PolyCreatorNode::axis, &PolyCreatorNode::createUVs});
}

// A box whose three subdivision counts each apply along one dimension.
class PolyCubeNode : public PolyCreatorNode {
public:
    static MObject width, height, depth, subdivisionsWidth, subdivisionsHeight, subdivisionsDepth;
    static void* creator() { return new PolyCubeNode; }
    static MStatus initialize()
    {
        width = sizeAttribute("width", "w", 1.0);
        height = sizeAttribute("height", "h", 1.0);
        depth = sizeAttribute("depth", "d", 1.0);
        subdivisionsWidth = countAttribute("subdivisionsWidth", "sw", 1, 1);
        subdivisionsHeight = countAttribute("subdivisionsHeight", "sh", 1, 1);
        subdivisionsDepth = countAttribute("subdivisionsDepth", "sd", 1, 1);
        return addAll(
            {&width, &height, &depth, &subdivisionsWidth, &subdivisionsHeight, &subdivisionsDepth});
    }

protected:
    bool build(MDataBlock& block, MeshData& mesh, double& points) override
    {
        // The clamp guarantees at least one face along each dimension, whatever value the data
        // block delivers.
        const int sx = std::max(1, block.inputValue(subdivisionsWidth).asInt());
        const int sy = std::max(1, block.inputValue(subdivisionsHeight).asInt());
        const int sz = std::max(1, block.inputValue(subdivisionsDepth).asInt());
        // Points on the surface of the grid, with shared edges and corners counted once: 1, 1, 1
        // gives 2 * 3 + 2 = 8, and 2, 1, 1 gives 2 * (2 + 1 + 2) + 2 = 12. The products are taken
        // in double because large counts would overflow int.
        points = 2.0 * (double(sx) * sy + double(sy) * sz + double(sx) * sz) + 2.0;
        if (points > kMaxPoints)
            return false;
        mesh = cubeMesh(block.inputValue(width).asDouble(), block.inputValue(height).asDouble(),
            block.inputValue(depth).asDouble(), sx, sy, sz);
        return true;
    }
};
MObject PolyCubeNode::width, PolyCubeNode::height, PolyCubeNode::depth;
MObject PolyCubeNode::subdivisionsWidth, PolyCubeNode::subdivisionsHeight,
    PolyCubeNode::subdivisionsDepth;

// A flat grid. Its statics are separate from the cube's even where the attribute names match,
// because each node type owns its own attribute objects.
class PolyPlaneNode : public PolyCreatorNode {
public:
    static MObject width, height, subdivisionsWidth, subdivisionsHeight;
    static void* creator() { return new PolyPlaneNode; }
    static MStatus initialize()
    {
        width = sizeAttribute("width", "w", 1.0);
        height = sizeAttribute("height", "h", 1.0);
        subdivisionsWidth = countAttribute("subdivisionsWidth", "sw", 10, 1);
        subdivisionsHeight = countAttribute("subdivisionsHeight", "sh", 10, 1);
        return addAll({&width, &height, &subdivisionsWidth, &subdivisionsHeight});
    }

protected:
    bool build(MDataBlock& block, MeshData& mesh, double& points) override
    {
        const int sx = std::max(1, block.inputValue(subdivisionsWidth).asInt());
        const int sy = std::max(1, block.inputValue(subdivisionsHeight).asInt());
        // One more point than faces in each direction: the default 10 by 10 gives 121. A grid of
        // 4095 by 4095 gives 16777216, exactly the limit, and is still built. Adding 1.0 instead
        // of 1 avoids int overflow at the largest count.
        points = (sx + 1.0) * (sy + 1.0);
        if (points > kMaxPoints)
            return false;
        mesh = planeMesh(
            block.inputValue(width).asDouble(), block.inputValue(height).asDouble(), sx, sy);
        return true;
    }
};
MObject PolyPlaneNode::width, PolyPlaneNode::height;
MObject PolyPlaneNode::subdivisionsWidth, PolyPlaneNode::subdivisionsHeight;

// A sphere made of rings of points between two poles.
class PolySphereNode : public PolyCreatorNode {
public:
    static MObject radius, subdivisionsAxis, subdivisionsHeight;
    static void* creator() { return new PolySphereNode; }
    static MStatus initialize()
    {
        radius = sizeAttribute("radius", "r", 1.0);
        subdivisionsAxis = countAttribute("subdivisionsAxis", "sa", 20, 3);
        subdivisionsHeight = countAttribute("subdivisionsHeight", "sh", 20, 2);
        return addAll({&radius, &subdivisionsAxis, &subdivisionsHeight});
    }

protected:
    bool build(MDataBlock& block, MeshData& mesh, double& points) override
    {
        // Fewer than three points around enclose no area, and fewer than two bands leave no ring
        // between the poles.
        const int sx = std::max(3, block.inputValue(subdivisionsAxis).asInt());
        const int sy = std::max(2, block.inputValue(subdivisionsHeight).asInt());
        // There are sy - 1 rings of sx points plus the two poles: the default 20 by 20 gives 20 *
        // 19 + 2 = 382, and the smallest sphere, 3 by 2, gives 5.
        points = double(sx) * (sy - 1.0) + 2.0;
        if (points > kMaxPoints)
            return false;
        mesh = sphereMesh(block.inputValue(radius).asDouble(), sx, sy);
        return true;
    }
};
MObject PolySphereNode::radius, PolySphereNode::subdivisionsAxis,
    PolySphereNode::subdivisionsHeight;

// A cylinder whose caps may be divided into rings. Unlike the other counts, the cap count may be
// zero.
class PolyCylinderNode : public PolyCreatorNode {
public:
    static MObject radius, height, subdivisionsAxis, subdivisionsHeight, subdivisionsCaps, roundCap;
    static void* creator() { return new PolyCylinderNode; }
    static MStatus initialize()
    {
        radius = sizeAttribute("radius", "r", 1.0);
        height = sizeAttribute("height", "h", 2.0);
        subdivisionsAxis = countAttribute("subdivisionsAxis", "sa", 20, 3);
        subdivisionsHeight = countAttribute("subdivisionsHeight", "sh", 1, 1);
        subdivisionsCaps = countAttribute("subdivisionsCaps", "sc", 0, 0);
        MFnNumericAttribute fn;
        roundCap = fn.create("roundCap", "rcp", MFnNumericData::kBoolean, 0);
        return addAll({&radius, &height, &subdivisionsAxis, &subdivisionsHeight, &subdivisionsCaps,
            &roundCap});
    }

protected:
    bool build(MDataBlock& block, MeshData& mesh, double& points) override
    {
        const int sx = std::max(3, block.inputValue(subdivisionsAxis).asInt());
        const int sy = std::max(1, block.inputValue(subdivisionsHeight).asInt());
        const int sz = std::max(0, block.inputValue(subdivisionsCaps).asInt());
        // The side has sy + 1 rings. Each cap adds sz - 1 inner rings, its outer ring being shared
        // with the side, and a centre point once sz is above zero. With sx 20 and sy 1, sz 0 gives
        // 40 points, sz 1 gives 42 and sz 3 gives 20 * (2 + 4) + 2 = 122.
        points = double(sx) * (sy + 1.0 + 2.0 * std::max(0, sz - 1)) + (sz > 0 ? 2.0 : 0.0);
        if (points > kMaxPoints)
            return false;
        mesh = cylinderMesh(
            block.inputValue(radius).asDouble(), block.inputValue(height).asDouble(), sx, sy, sz);
        return true;
    }
};
MObject PolyCylinderNode::radius, PolyCylinderNode::height, PolyCylinderNode::subdivisionsAxis,
    PolyCylinderNode::subdivisionsHeight, PolyCylinderNode::subdivisionsCaps,
    PolyCylinderNode::roundCap;

// Fills in one registry entry. The abstract types pass a null creator, as they are never
// instantiated themselves and only supply attributes and a parent name to the concrete ones.
void registerType(const char* name, unsigned int id, MFn::Type apiType, MCreatorFunction creator,
    MInitializeFunction initialize, const char* parent, bool isAbstract)
{
    NodeTypeRegistry::BuiltinType type;
    type.name = name;
    type.id = MTypeId(id);
    type.apiType = apiType;
    type.alsoHasFn = {MFn::kPolyCreator};
    // Converting to std::string makes this compare the text; two char pointers would compare
    // addresses. It holds for the four concrete primitives but not for polyPrimitive itself, whose
    // parent is polyCreator.
    if (std::string(parent) == "polyPrimitive")
        type.alsoHasFn.push_back(MFn::kPolyPrimitive);
    type.parentType = parent;
    type.isAbstract = isAbstract;
    type.creator = creator;
    type.initialize = initialize;
    NodeTypeRegistry::instance().registerBuiltin(type);
}

} // namespace

// Recomputes output only; any other plug is reported as not handled here. Too many points still
// counts as success, with a warning and an empty mesh as the result.
MStatus PolyCreatorNode::compute(const MPlug& plug, MDataBlock& block)
{
    if (plug.attribute() != output)
        return MStatus::kUnknownParameter;
    auto mesh = std::make_shared<MeshData>();
    double points = 0.0;
    // An override has to set points before it returns false, because the warning quotes that
    // number.
    if (!build(block, *mesh, points)) {
        output::warning(std::string(MFnDependencyNode(thisMObject()).name().asChar())
            + ": the subdivisions give " + std::to_string(static_cast<long long>(points))
            + " points; at most " + std::to_string(static_cast<long long>(kMaxPoints))
            + " are made. The output is empty.");
        *mesh = MeshData();
    }
    // The primitives are built standing along Y, so the axis is applied afterwards to the finished
    // points, the same way for every shape.
    MDataHandle axisHandle = block.inputValue(axis);
    MVector direction(axisHandle.child(axisX).asDouble(), axisHandle.child(axisY).asDouble(),
        axisHandle.child(axisZ).asDouble());
    // A zero axis has no direction to normalize, so the mesh stays upright. Only direction
    // matters: (0, 5, 0) normalizes to Y and skips the rotation too.
    if (direction.length() > 0.0 && !direction.normal().isEquivalent(MVector(0.0, 1.0, 0.0))) {
        // The quaternion carries Y onto the axis, turning about the origin. With axis (1, 0, 0), a
        // point at (0, 1, 0) moves to (1, 0, 0).
        const MQuaternion turn(MVector(0.0, 1.0, 0.0), direction.normal());
        for (MPoint& point : mesh->editPoints())
            point = MPoint(MVector(point).rotateBy(turn));
    }
    // Stored only after the rotation, so readers get the turned points. Marking the plug clean
    // then lets later reads reuse this mesh until an input changes.
    block.outputValue(output).set(MObject(mesh));
    block.setClean(plug);
    return MStatus::kSuccess;
}

// Registers parents ahead of the types that name them, which also puts initializeCreator, the
// source of output, ahead of the initializers that refer to it.
void PolyCreatorNode::registerTypes()
{
    registerType("polyCreator", kPolyCreatorId, MFn::kPolyCreator, nullptr, initializeCreator,
        "dependNode", true);
    registerType("polyPrimitive", kPolyPrimitiveId, MFn::kPolyPrimitive, nullptr,
        initializePrimitive, "polyCreator", true);
    registerType("polyCube", kPolyCubeId, MFn::kPolyCube, PolyCubeNode::creator,
        PolyCubeNode::initialize, "polyPrimitive", false);
    registerType("polyPlane", kPolyPlaneId, MFn::kPolyPlane, PolyPlaneNode::creator,
        PolyPlaneNode::initialize, "polyPrimitive", false);
    registerType("polySphere", kPolySphereId, MFn::kPolySphere, PolySphereNode::creator,
        PolySphereNode::initialize, "polyPrimitive", false);
    registerType("polyCylinder", kPolyCylinderId, MFn::kPolyCylinder, PolyCylinderNode::creator,
        PolyCylinderNode::initialize, "polyPrimitive", false);
}

} // namespace vnhost::geometry
