// The polygon mesh shape node.
#include "geometry/meshNode.h"

#include "geometry/meshData.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include <memory>

namespace vnhost::geometry {

// Evaluates a polygon mesh shape in the dependency graph. Source geometry plus per-point offsets
// becomes outMesh, and the world-space mesh and the vertex list are both derived by pulling
// outMesh through the data block, so they include the offsets too. initialize() must fill these
// static attribute objects before a node computes, because compute() tells its outputs apart by
// comparing against them. Point buffers pass from source to result shared, and are separated only
// when a tweak or a non-identity matrix has to be applied.
MObject MeshNode::inMesh, MeshNode::outMesh, MeshNode::cachedInMesh, MeshNode::worldMesh;
MObject MeshNode::pnts, MeshNode::pntx, MeshNode::pnty, MeshNode::pntz;
MObject MeshNode::vrts, MeshNode::vtx, MeshNode::vty, MeshNode::vtz;

namespace {

MObject makeMeshAttribute(const char* longName, const char* shortName, bool output)
{
    MFnTypedAttribute fn;
    MObject attribute = fn.create(longName, shortName, MFnData::kMesh, MeshData::create());
    if (output) {
        fn.setWritable(false);
        fn.setStorable(false);
    }
    return attribute;
}

/// A numeric triple with children named by the given suffixed names.
MObject makeTriple(const char* longName, const char* shortName, MFnNumericData::Type type,
    const char* const names[3], MObject* children[3])
{
    // The children come first because the compound is created from their objects. Only the parent
    // is made an array, so an element is addressed as pt[i].pntx, not pt.pntx[i].
    for (int i = 0; i < 3; ++i) {
        MFnNumericAttribute fn;
        *children[i] = fn.create(names[i], names[i], type, 0.0);
    }
    MFnNumericAttribute fn;
    MObject triple = fn.create(longName, shortName, *children[0], *children[1], *children[2]);
    fn.setArray(true);
    fn.setUsesArrayDataBuilder(true);
    return triple;
}

// A request may name the compound or one of its children; both lead to the same branch of
// compute(), which fills whole elements.
bool isVertexAttribute(const MObject& attribute)
{
    return attribute == MeshNode::vrts || attribute == MeshNode::vtx || attribute == MeshNode::vty
        || attribute == MeshNode::vtz;
}

} // namespace

void* MeshNode::creator()
{
    return new MeshNode();
}

MStatus MeshNode::initialize()
{
    inMesh = makeMeshAttribute("inMesh", "i", false);
    {
        // Attaches a function set to the existing attribute to adjust it. inMesh stays writable
        // for connections but is not saved; cachedInMesh keeps its storable setting.
        MFnTypedAttribute fn(inMesh);
        fn.setStorable(false);
    }
    outMesh = makeMeshAttribute("outMesh", "o", true);
    cachedInMesh = makeMeshAttribute("cachedInMesh", "cim", false);
    {
        MFnTypedAttribute fn(cachedInMesh);
        fn.setHidden(true);
    }
    worldMesh = makeMeshAttribute("worldMesh", "w", true);
    {
        MFnTypedAttribute fn(worldMesh);
        fn.setArray(true);
        fn.setUsesArrayDataBuilder(true);
    }
    const char* const tweakNames[3] = {"pntx", "pnty", "pntz"};
    MObject* tweakChildren[3] = {&pntx, &pnty, &pntz};
    pnts = makeTriple("pnts", "pt", MFnNumericData::kDouble, tweakNames, tweakChildren);
    const char* const vertexNames[3] = {"vtx", "vty", "vtz"};
    MObject* vertexChildren[3] = {&vtx, &vty, &vtz};
    vrts = makeTriple("vrts", "vt", MFnNumericData::kFloat, vertexNames, vertexChildren);
    {
        MFnNumericAttribute fn(vrts);
        fn.setWritable(false);
        fn.setStorable(false);
    }

    // Only the top-level attributes are listed, since adding a compound brings its children along.
    for (MObject* attribute : {&inMesh, &outMesh, &cachedInMesh, &worldMesh, &pnts, &vrts}) {
        MStatus status = addAttribute(*attribute);
        if (!status)
            return status;
    }
    attributeAffects(inMesh, outMesh);
    attributeAffects(cachedInMesh, outMesh);
    attributeAffects(pnts, outMesh);
    // The sources are declared against these two outputs directly, in addition to outMesh, which
    // compute() reads for both.
    for (const MObject* output : {&worldMesh, &vrts}) {
        attributeAffects(inMesh, *output);
        attributeAffects(cachedInMesh, *output);
        attributeAffects(pnts, *output);
        attributeAffects(outMesh, *output);
    }
    // Only worldMesh depends on the transform. outMesh and vrts are in object space, so moving the
    // shape leaves them valid.
    attributeAffects(worldMatrix, worldMesh);
    return MStatus::kSuccess;
}

MStatus MeshNode::compute(const MPlug& plug, MDataBlock& block)
{
    const MObject attribute = plug.attribute();
    if (attribute == outMesh) {
        // The source geometry: the connected input, or the shape's own.
        const bool fromInput = MPlug(thisMObject(), inMesh).isConnected();
        // Only the chosen attribute is read, so the stored geometry is not pulled while an input
        // is connected.
        const MObject source = block.inputValue(fromInput ? inMesh : cachedInMesh).asMesh();
        // The assignment shares the source's buffers instead of copying them. A source without
        // mesh data leaves the result an empty mesh, which is still a valid output.
        auto result = std::make_shared<MeshData>();
        if (const MeshData* mesh = MeshData::from(source))
            *result = *mesh;

        MArrayDataHandle tweaks = block.inputArrayValue(pnts);
        const unsigned int tweakCount = tweaks.elementCount();
        const int vertexCount = result->numVertices();
        // The tweak array is sparse: i counts the existing elements, while elementIndex() gives
        // the vertex. With elements 3 and 200 on an 8-vertex mesh the loop runs twice, moves point
        // 3 and skips 200. next() sits in the loop header so that the continue statements still
        // advance the handle.
        for (unsigned int i = 0; i < tweakCount; ++i, tweaks.next()) {
            const unsigned int index = tweaks.elementIndex();
            if (index >= static_cast<unsigned int>(vertexCount))
                continue;
            MDataHandle tweak = tweaks.inputValue();
            const double dx = tweak.child(pntx).asDouble();
            const double dy = tweak.child(pnty).asDouble();
            const double dz = tweak.child(pntz).asDouble();
            if (dx == 0.0 && dy == 0.0 && dz == 0.0)
                continue;
            // Only a real tweak separates the output from the input's point buffer.
            MPoint& point = result->editPoints()[index];
            point.x += dx;
            point.y += dy;
            point.z += dz;
        }
        block.outputValue(outMesh).set(MObject(result));
        block.setClean(plug);
        return MStatus::kSuccess;
    }

    if (attribute == worldMesh) {
        const MeshData* mesh = MeshData::from(block.inputValue(outMesh).asMesh());
        // Takes the element the array handle starts on, and the result goes to worldMesh[0] below.
        MDataHandle matrixHandle = block.inputArrayValue(worldMatrix).inputValue();
        const MMatrix matrix = matrixHandle.asMatrix();
        auto world = std::make_shared<MeshData>();
        if (mesh) {
            *world = *mesh;
            // The zero tolerance makes this an exact test, so even a tiny transform is applied.
            // With an exact identity, world keeps sharing outMesh's points and nothing is copied.
            if (!matrix.isEquivalent(MMatrix::identity, 0.0))
                for (MPoint& point : world->editPoints())
                    point = point * matrix;
        }
        MArrayDataHandle array = block.outputArrayValue(worldMesh);
        // Starts from the array's existing builder, so adding element 0 replaces that entry and
        // keeps others, unlike the vertex branch below.
        MArrayDataBuilder builder = array.builder();
        builder.addElement(0).set(MObject(world));
        array.set(builder);
        array.setAllClean();
        return MStatus::kSuccess;
    }

    if (isVertexAttribute(attribute)) {
        const MeshData* mesh = MeshData::from(block.inputValue(outMesh).asMesh());
        MArrayDataHandle array = block.outputArrayValue(vrts);
        // Without a mesh the count is 0, and the array is set to no elements.
        const int count = mesh ? mesh->numVertices() : 0;
        // A fresh builder: the elements are exactly the current vertices.
        MArrayDataBuilder builder(&block, vrts, static_cast<unsigned int>(count));
        for (int i = 0; i < count; ++i) {
            const MPoint& p = mesh->points()[static_cast<size_t>(i)];
            MDataHandle element = builder.addElement(static_cast<unsigned int>(i));
            element.child(vtx).setFloat(static_cast<float>(p.x));
            element.child(vty).setFloat(static_cast<float>(p.y));
            element.child(vtz).setFloat(static_cast<float>(p.z));
        }
        array.set(builder);
        // One pass fills the whole array, so all of it is marked clean; reading vt[5] after vt[4]
        // then needs no second pass.
        array.setAllClean();
        return MStatus::kSuccess;
    }

    return dag::ShapeNode::compute(plug, block);
}

// Reading the plug evaluates the shape. The returned pointer refers into the data that holder
// keeps, so the caller must hold on to holder for as long as it uses the mesh. When shape is
// rejected, holder is left untouched.
MeshData* MeshNode::outputOf(const MObject& shape, MObject& holder)
{
    if (shape.isNull() || !shape.hasFn(MFn::kMesh))
        return nullptr;
    holder = MPlug(shape, outMesh).asMObject();
    return MeshData::from(holder);
}

} // namespace vnhost::geometry
