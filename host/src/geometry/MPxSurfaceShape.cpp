// MPxSurfaceShape: the base of plug-in surface shapes, and the "surfaceShape" type they derive
// from.
#include "command/activeSelection.h"
#include "dag/dagNode.h"
#include "dg/node.h"
#include "dg/nodeType.h"
#include "dg/nodeTypeRegistry.h"
#include "geometry/surfaceShapeAccess.h"

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MPxSurfaceShapeUI.h>
#include <maya/MSelectionList.h>

// Supplies the default behaviour of plug-in surface shapes and registers the abstract node type
// they build on. The registry gets initializeSurfaceShape as the type's initializer, which creates
// controlPoints and takes over attributes of the DAG node. Many methods are defaults that do
// nothing or answer with null, false or an empty value, for a derived shape to override. Changes
// come in through childChanged, which counts bounding box changes and calls one redraw function
// shared by all shapes. MPxSurfaceShapeAccess leads from a node to its shape object, that count
// and its UI object.
MObject MPxSurfaceShape::mControlPoints, MPxSurfaceShape::mControlValueX,
    MPxSurfaceShape::mControlValueY, MPxSurfaceShape::mControlValueZ;
MObject MPxSurfaceShape::nodeBoundingBox, MPxSurfaceShape::nodeBoundingBoxMin,
    MPxSurfaceShape::nodeBoundingBoxMax, MPxSurfaceShape::nodeBoundingBoxSize,
    MPxSurfaceShape::center, MPxSurfaceShape::matrix, MPxSurfaceShape::inverseMatrix,
    MPxSurfaceShape::worldMatrix, MPxSurfaceShape::worldInverseMatrix,
    MPxSurfaceShape::parentMatrix, MPxSurfaceShape::parentInverseMatrix,
    MPxSurfaceShape::visibility, MPxSurfaceShape::intermediateObject, MPxSurfaceShape::isTemplated,
    MPxSurfaceShape::instObjGroups, MPxSurfaceShape::objectGroups,
    MPxSurfaceShape::objectGrpCompList, MPxSurfaceShape::objectGroupId,
    MPxSurfaceShape::objectGroupColor, MPxSurfaceShape::useObjectColor,
    MPxSurfaceShape::objectColor;

namespace vnhost::geometry {

namespace {

constexpr unsigned int kSurfaceShapeId = 0x53555246; // SURF

// Null until setRedrawRequester is called, so childChanged tests it before the call. There is one
// for the whole process, and setting another replaces it.
void (*g_redrawRequester)() = nullptr;

MStatus initializeSurfaceShape()
{
    // controlPoints is internal so that a shape's getInternalValue answers for its elements;
    // a shape that does not answer keeps the stored value.
    MObject* children[3] = {&MPxSurfaceShape::mControlValueX, &MPxSurfaceShape::mControlValueY,
        &MPxSurfaceShape::mControlValueZ};
    const char* longNames[3] = {"xValue", "yValue", "zValue"};
    const char* shortNames[3] = {"xv", "yv", "zv"};
    // The three children have to exist before the compound below is created from them.
    for (int i = 0; i < 3; ++i) {
        MFnUnitAttribute unit;
        *children[i] = unit.create(longNames[i], shortNames[i], MFnUnitAttribute::kDistance, 0.0);
        // Keying components keys these (the plugs componentToPlugs gives).
        unit.setKeyable(true);
    }
    MFnNumericAttribute numeric;
    MPxSurfaceShape::mControlPoints
        = numeric.create("controlPoints", "cp", MPxSurfaceShape::mControlValueX,
            MPxSurfaceShape::mControlValueY, MPxSurfaceShape::mControlValueZ);
    numeric.setArray(true);
    numeric.setInternal(true);
    MStatus status = MPxNode::addAttribute(MPxSurfaceShape::mControlPoints);
    if (!status)
        return status;

    // These copy the attribute handles, so a plug made with either name reaches the same
    // attribute. The DAG node's attributes must already be created at this point, or null handles
    // would be copied.
    MPxSurfaceShape::worldMatrix = dag::DagNode::worldMatrix;
    MPxSurfaceShape::worldInverseMatrix = dag::DagNode::worldInverseMatrix;
    MPxSurfaceShape::parentMatrix = dag::DagNode::parentMatrix;
    MPxSurfaceShape::parentInverseMatrix = dag::DagNode::parentInverseMatrix;
    MPxSurfaceShape::visibility = dag::DagNode::visibility;
    MPxSurfaceShape::intermediateObject = dag::DagNode::intermediateObject;
    MPxSurfaceShape::isTemplated = dag::DagNode::templated;
    return MStatus::kSuccess;
}

} // namespace

void registerSurfaceShapeType()
{
    NodeTypeRegistry::BuiltinType type;
    type.name = "surfaceShape";
    type.id = MTypeId(kSurfaceShapeId);
    type.apiType = MFn::kShape;
    type.alsoHasFn = {MFn::kDagNode};
    type.isDag = true;
    type.isShape = true;
    type.isAbstract = true;
    type.parentType = "shape";
    type.initialize = initializeSurfaceShape;
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    registry.registerBuiltin(type);
    // Ties the kind that MPxSurfaceShape::type() returns to this type. The link is by name, so the
    // string has to stay equal to type.name above.
    registry.setKindBase(MPxNode::kSurfaceShape, "surfaceShape");
}

void setRedrawRequester(void (*requester)())
{
    g_redrawRequester = requester;
}

} // namespace vnhost::geometry

// Gives null for a null node, for a node that is not a plug-in shape, and for one whose user
// object is missing or of another class. The other access methods rely on this as their only check
// of the node.
MPxSurfaceShape* MPxSurfaceShapeAccess::shapeOf(const MObject& node)
{
    if (node.isNull() || !node.hasFn(MFn::kPluginShape))
        return nullptr;
    return dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node).userNode());
}

MPxSurfaceShapeUI* MPxSurfaceShapeAccess::uiOf(const MObject& node)
{
    MPxSurfaceShape* shape = shapeOf(node);
    if (!shape)
        return nullptr;
    // The UI object is made on the first request and kept for later ones. When the type has no
    // creator, or the creator returns null, nothing is kept and the next request tries again.
    if (!shape->m_ui) {
        const vnhost::Node* host = vnhost::Node::from(node);
        if (!host || !host->type().uiCreator)
            return nullptr;
        shape->m_ui = static_cast<MPxSurfaceShapeUI*>(host->type().uiCreator());
        // The back pointer does not own the shape; ownership runs the other way.
        if (shape->m_ui)
            shape->m_ui->m_shape = shape;
    }
    return shape->m_ui;
}

MPxSurfaceShape::MPxSurfaceShape() = default;

MPxSurfaceShape::~MPxSurfaceShape()
{
    // The shape owns its UI object. A shape whose UI was never requested holds null here, which
    // delete accepts.
    delete m_ui;
}

MPxNode::Type MPxSurfaceShape::type() const
{
    return kSurfaceShape;
}

// Goes with the empty box that boundingBox() returns: a shape that overrides one needs to override
// the other as well.
bool MPxSurfaceShape::isBounded() const
{
    return false;
}

MBoundingBox MPxSurfaceShape::boundingBox() const
{
    return MBoundingBox();
}

void MPxSurfaceShape::transformUsing(const MMatrix& mat, const MObjectArray& componentList)
{
    // Forwards to the longer overload without a point cache, so a shape that overrides only that
    // one also handles this call, provided the short form stays reachable through the base.
    transformUsing(mat, componentList, kNoPointCaching, nullptr);
}

void MPxSurfaceShape::transformUsing(
    const MMatrix&, const MObjectArray&, MVertexCachingMode, MPointArray*)
{
}

void MPxSurfaceShape::tweakUsing(
    const MMatrix&, const MObjectArray&, MVertexCachingMode, MPointArray*, MArrayDataHandle&)
{
}

// False means the plug was left as it came.
bool MPxSurfaceShape::convertToTweakNodePlug(MPlug&) const
{
    return false;
}

void MPxSurfaceShape::weightedTransformUsing(const MTransformationMatrix&, const MMatrix*,
    const MObjectArray&, MVertexCachingMode, MPointArray*, const MPlane*)
{
}

bool MPxSurfaceShape::vertexOffsetDirection(MObject&, MVectorArray&, MVertexOffsetMode, bool)
{
    return false;
}

MObject MPxSurfaceShape::newControlPointComponent() const
{
    return MObject();
}

void MPxSurfaceShape::componentToPlugs(MObject&, MSelectionList&) const { }

// Matches the shape as a whole only: a list with even one component fails, whatever the mask
// holds. A derived shape with selectable components has to answer for them itself.
bool MPxSurfaceShape::match(const MSelectionMask& mask, const MObjectArray& componentList) const
{
    return componentList.length() == 0 && mask.intersects(MSelectionMask::kSelectMeshes);
}

MPxSurfaceShape::MatchResult MPxSurfaceShape::matchComponent(
    const MSelectionList&, const MAttributeSpecArray&, MSelectionList&)
{
    return kMatchNone;
}

MSelectionMask MPxSurfaceShape::getShapeSelectionMask() const
{
    return MSelectionMask(MSelectionMask::kSelectMeshes);
}

MSelectionMask MPxSurfaceShape::getComponentSelectionMask() const
{
    // The component counterpart of getShapeSelectionMask: vertices here, meshes there. The default
    // match() tests for meshes only.
    return MSelectionMask(MSelectionMask::kSelectMeshVerts);
}

MObject MPxSurfaceShape::createFullVertexGroup() const
{
    return MObject();
}

bool MPxSurfaceShape::deleteComponents(const MObjectArray&, MDoubleArray&)
{
    // False reports that nothing was deleted; the array for undo values is left untouched, and
    // undeleteComponents has nothing to restore.
    return false;
}

bool MPxSurfaceShape::undeleteComponents(const MObjectArray&, MDoubleArray&)
{
    return false;
}

MObject MPxSurfaceShape::localShapeInAttr() const
{
    return MObject();
}

MObject MPxSurfaceShape::localShapeOutAttr() const
{
    return MObject();
}

MObject MPxSurfaceShape::worldShapeOutAttr() const
{
    return MObject();
}

MObject MPxSurfaceShape::cachedShapeAttr() const
{
    return MObject();
}

MObject MPxSurfaceShape::geometryData() const
{
    return MObject();
}

void MPxSurfaceShape::closestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint, double)
{
    // With no geometry to search, the query point is its own answer, at distance zero, and the
    // tolerance is ignored.
    theClosestPoint = toThisPoint;
}

MPxGeometryIterator* MPxSurfaceShape::geometryIteratorSetup(MObjectArray&, MObject&, bool)
{
    // Consistent with both acceptsGeometryIterator overloads returning false; a shape that returns
    // an iterator here should change those answers too.
    return nullptr;
}

bool MPxSurfaceShape::acceptsGeometryIterator(bool)
{
    return false;
}

bool MPxSurfaceShape::acceptsGeometryIterator(MObject&, bool, bool)
{
    return false;
}

MObjectArray MPxSurfaceShape::activeComponents() const
{
    MObjectArray components;
    const MObject self = thisMObject();
    const MSelectionList& active = vnhost::activeSelection();
    for (unsigned int i = 0; i < active.length(); ++i) {
        MDagPath path;
        MObject component;
        // getDagPath has to come first, as it fills the path and component tested after it. An
        // entry that selects the whole shape has a null component and is left out. The comparison
        // is by node, so components selected through different instance paths of this shape are
        // all collected, one object per selection entry.
        if (active.getDagPath(i, path, component) && !component.isNull() && path.node() == self)
            components.append(component);
    }
    return components;
}

bool MPxSurfaceShape::hasActiveComponents() const
{
    // Builds the whole list on each call, so the cost grows with the length of the active
    // selection.
    return activeComponents().length() > 0;
}

// Reading does not reset the count, so a caller detects a change by comparing with the value it
// read before. A node without a shape object gives 0, the same as a shape with no changes yet.
unsigned int MPxSurfaceShapeAccess::boundingBoxChanges(const MObject& node)
{
    MPxSurfaceShape* shape = shapeOf(node);
    return shape ? shape->m_boundingBoxChanges : 0;
}

void MPxSurfaceShape::childChanged(MChildChanged state)
{
    // Counted before the redraw request, so a requester that looks at once already sees the new
    // number. Other states only ask for the redraw.
    if (state == kBoundingBoxChanged)
        ++m_boundingBoxChanges;
    if (vnhost::geometry::g_redrawRequester)
        vnhost::geometry::g_redrawRequester();
}

bool MPxSurfaceShape::isRenderable() const
{
    return m_renderable;
}

void MPxSurfaceShape::setRenderable(bool renderable)
{
    m_renderable = renderable;
}

MMatrix MPxSurfaceShape::getWorldMatrix(MDataBlock&, unsigned int instanceGeom) const
{
    // The shape's world matrix of that instance: the inclusive matrix of its instance path.
    MDagPathArray paths;
    // With two instances, 0 and 1 pick a path and 2 falls through to the identity matrix, as does
    // a failed path lookup. The data block is not used.
    if (MDagPath::getAllPathsTo(thisMObject(), paths) && instanceGeom < paths.length())
        return paths[instanceGeom].inclusiveMatrix();
    return MMatrix();
}
