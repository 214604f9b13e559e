// The real host's modelling history nodes, passing their input mesh on.
#include "geometry/polyHistoryNode.h"

#include "dg/evaluation.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "geometry/meshData.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include <memory>

namespace vnhost::geometry {

// Implements a family of dependency nodes that share one class and one compute and differ in type
// name, id and attributes. Registration runs the initialize functions, which fill the static
// attribute objects that compute later compares with the requested plug to find the matching
// input. The result is a copy of the input mesh, with its points transformed for one type, unless
// holdOutput has given the node a mesh of its own, which takes precedence.
MObject PolyHistoryNode::inputPolymesh, PolyHistoryNode::output, PolyHistoryNode::inputComponents;
MObject PolyHistoryNode::inputGeometry, PolyHistoryNode::outputGeometry,
    PolyHistoryNode::deleteComponents, PolyHistoryNode::transform;

namespace {

// Host type ids, four-character codes of our own: "PH" and a number per type.
constexpr unsigned int kPolyModifierId = 0x50480000;
// The ids of kModifierTypes count up from kPolyModifierId + 1, so polyExtrudeFace gets 0x50480001.
// This id lies 0x100 above the base, which leaves the list room for 255 names before the ranges
// would collide. A name put in the middle of the list shifts the id of each name after it.
constexpr unsigned int kDeleteComponentId = 0x50480100;
constexpr unsigned int kTransformGeometryId = 0x50480101;

/// The polyModifier types of the real host that scene files bring (input ip, output out).
const char* const kModifierTypes[] = {"polyExtrudeFace", "polyExtrudeEdge", "polyExtrudeVertex",
    "polySplit", "polySplitRing", "polySplitEdge", "polySplitVert", "polyTweak", "polyBevel",
    "polyBevel2", "polyBevel3", "polySmoothFace", "polySubdFace", "polySubdEdge", "polyMergeVert",
    "polyMergeEdge", "polyMergeFace", "polyDelEdge", "polyDelFacet", "polyDelVertex",
    "polySoftEdge", "polyNormal", "polyNormalPerVertex", "polyTriangulate", "polyQuad",
    "polyTweakUV", "polyMapSewMove", "polyMapSew", "polyMapCut", "polyMapDel", "polyAutoProj",
    "polyPlanarProj", "polyCylProj", "polySphProj", "polyContourProj", "polyFlipUV", "polyLayoutUV",
    "polyMoveVertex", "polyMoveEdge", "polyMoveFace", "polyMoveUV", "polyChipOff", "polyBridgeEdge",
    "polyAppend", "polyAppendVertex", "polyCloseBorder", "polyMirror", "polyPoke", "polyWedgeFace",
    "polyReduce", "polyCollapseEdge", "polyCollapseF", "polyCrease", "polyConnectComponents",
    "polyColorPerVertex", "polyCut", "polyFlipEdge", "polySpinEdge", "polyCircularize",
    "polyHoleFace", "polyRemesh", "polySewEdge", "polyOptUvs", "polyCopyUV", "polyColorDel",
    "polyDuplicateEdge", "polyAverageVertex", "polyStraightenUVBorder", "polyEditEdgeFlow",
    "polyExtrudeFacet"};

MObject meshAttribute(const char* longName, const char* shortName, bool isOutput)
{
    MFnTypedAttribute fn;
    MObject attribute = fn.create(longName, shortName, MFnData::kMesh, MeshData::create());
    if (isOutput) {
        fn.setWritable(false);
        fn.setStorable(false);
    } else {
        fn.setStorable(false);
    }
    return attribute;
}

MObject componentsAttribute(const char* longName, const char* shortName)
{
    MFnTypedAttribute fn;
    return fn.create(longName, shortName, MFnData::kComponentList);
}

// `affected` is itself in the list: the first loop adds it with the others, since attributeAffects
// needs both attributes on the type already, and the second skips it so that it does not depend on
// itself.
MStatus addAll(std::initializer_list<const MObject*> attributes, const MObject& affected)
{
    for (const MObject* attribute : attributes) {
        const MStatus status = MPxNode::addAttribute(*attribute);
        if (!status)
            return status;
    }
    for (const MObject* attribute : attributes)
        if (*attribute != affected)
            MPxNode::attributeAffects(*attribute, affected);
    return MStatus::kSuccess;
}

// Runs for the abstract polyModifier type alone. The concrete types are registered without an
// initialize function and take these attributes from their parent, so one comparison with `output`
// in compute serves them.
MStatus initializeModifier()
{
    PolyHistoryNode::inputPolymesh = meshAttribute("inputPolymesh", "ip", false);
    PolyHistoryNode::output = meshAttribute("output", "out", true);
    PolyHistoryNode::inputComponents = componentsAttribute("inputComponents", "ics");
    return addAll({&PolyHistoryNode::inputPolymesh, &PolyHistoryNode::inputComponents,
                      &PolyHistoryNode::output},
        PolyHistoryNode::output);
}

MStatus initializeDeleteComponent()
{
    PolyHistoryNode::inputGeometry = meshAttribute("inputGeometry", "ig", false);
    PolyHistoryNode::outputGeometry = meshAttribute("outputGeometry", "og", true);
    PolyHistoryNode::deleteComponents = componentsAttribute("deleteComponents", "dc");
    return addAll({&PolyHistoryNode::inputGeometry, &PolyHistoryNode::deleteComponents,
                      &PolyHistoryNode::outputGeometry},
        PolyHistoryNode::outputGeometry);
}

// The mark by which compute knows a transformGeometry plug: PolyHistoryNode::inputGeometry and
// outputGeometry hold deleteComponent's objects and do not match this type's plugs.
MObject s_transformInput, s_transformOutput;

MStatus initializeTransformGeometry()
{
    // Its own objects: deleteComponent's attributes of the same names belong to that type.
    s_transformInput = meshAttribute("inputGeometry", "ig", false);
    s_transformOutput = meshAttribute("outputGeometry", "og", true);
    MFnMatrixAttribute fn;
    PolyHistoryNode::transform = fn.create("transform", "txf");
    return addAll(
        {&s_transformInput, &PolyHistoryNode::transform, &s_transformOutput}, s_transformOutput);
}

void* creator()
{
    return new PolyHistoryNode;
}

void registerType(const char* name, unsigned int id, MInitializeFunction initialize,
    const char* parent, bool isAbstract)
{
    NodeTypeRegistry::BuiltinType type;
    type.name = name;
    type.id = MTypeId(id);
    type.parentType = parent;
    type.isAbstract = isAbstract;
    type.creator = isAbstract ? nullptr : creator;
    type.initialize = initialize;
    NodeTypeRegistry::instance().registerBuiltin(type);
}

} // namespace

MStatus PolyHistoryNode::compute(const MPlug& plug, MDataBlock& block)
{
    const MObject attribute = plug.attribute();
    MObject input;
    if (attribute == output)
        input = inputPolymesh;
    else if (attribute == outputGeometry)
        input = inputGeometry;
    else if (attribute == s_transformOutput)
        input = s_transformInput;
    else
        return MStatus::kUnknownParameter;
    // A held mesh goes out as it is: the input is not pulled, and a held transformGeometry node
    // does not apply its matrix.
    MObject result = m_held;
    if (result.isNull()) {
        const MObject source = block.inputValue(input).asMesh();
        const MeshData* mesh = MeshData::from(source);
        // The input's data belongs to the upstream plug, so the points are edited on a copy. An
        // input without mesh data gives a default-made MeshData instead of a failure.
        auto copy = mesh ? std::make_shared<MeshData>(*mesh) : std::make_shared<MeshData>();
        if (attribute == s_transformOutput) {
            const MMatrix matrix = block.inputValue(transform).asMatrix();
            // Points are row vectors, so the translation sits in the matrix's last row: with (1,
            // 2, 3) there and no rotation or scale, the point (1, 0, 0) becomes (2, 2, 3).
            for (MPoint& point : copy->editPoints())
                point = point * matrix;
        }
        result = MObject(copy);
    }
    block.outputValue(attribute).set(result);
    block.setClean(plug);
    return MStatus::kSuccess;
}

bool PolyHistoryNode::isHistoryNode(const MObject& node)
{
    const Node* internal = Node::from(node);
    return internal && dynamic_cast<PolyHistoryNode*>(internal->userNode()) != nullptr;
}

// The mesh is kept in m_held, where compute looks before it reads an input. A later call can
// replace it, but a value that is not mesh data is refused.
bool PolyHistoryNode::holdOutput(const MObject& node, const MObject& mesh)
{
    const Node* internal = Node::from(node);
    auto* history = internal ? dynamic_cast<PolyHistoryNode*>(internal->userNode()) : nullptr;
    if (!history || !MeshData::from(mesh))
        return false;
    history->m_held = mesh;
    // Whatever was pulled before is out of date.
    Node* writable = Node::from(node);
    // Which attribute is the output depends on the node type, so each top-level one is dirtied. An
    // output left clean would keep its earlier mesh, because compute would not run.
    for (size_t i = 0; i < writable->attributeCount(); ++i)
        if (!writable->attribute(i)->parent())
            Evaluation::dirty(Evaluation::plugOf(writable, writable->attribute(i)), true);
    return true;
}

void PolyHistoryNode::registerTypes()
{
    // The base comes first, since the types in the loop name it as their parent.
    registerType("polyModifier", kPolyModifierId, initializeModifier, "dependNode", true);
    unsigned int id = kPolyModifierId + 1;
    for (const char* name : kModifierTypes)
        registerType(name, id++, nullptr, "polyModifier", false);
    registerType(
        "deleteComponent", kDeleteComponentId, initializeDeleteComponent, "dependNode", false);
    registerType("transformGeometry", kTransformGeometryId, initializeTransformGeometry,
        "dependNode", false);
}

} // namespace vnhost::geometry
