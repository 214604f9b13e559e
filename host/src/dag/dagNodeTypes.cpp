// Registration of the DAG's node types and the DAG's default nodes.
#include "dag/cameraNode.h"
#include "dag/dagBounds.h"
#include "dag/dagNode.h"
#include "dag/jointNode.h"
#include "dag/locatorNode.h"
#include "dag/transformNode.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/value.h" // the Slot that node.h uses inline
#include "scene/session.h"

#include <maya/MFn.h>

namespace vnhost {

namespace {

// Host type ids, four-character codes of our own.
constexpr unsigned int kDagNodeId = 0x4441474E; // DAGN
constexpr unsigned int kWorldId = 0x57524C44; // WRLD
constexpr unsigned int kTransformId = 0x5846524D; // XFRM
constexpr unsigned int kJointId = 0x4A4F494E; // JOIN
constexpr unsigned int kShapeId = 0x53484150; // SHAP
constexpr unsigned int kLocatorId = 0x4C435452; // LCTR
constexpr unsigned int kCameraId = 0x43414D52; // CAMR

MStatus registerType(NodeTypeRegistry::BuiltinType type)
{
    return NodeTypeRegistry::instance().registerBuiltin(type);
}

} // namespace

// Registers the types from the base outwards: every parentType below names a type registered
// earlier in this function. Keep that order when adding a type.
void registerDagNodeTypes()
{
    using Builtin = NodeTypeRegistry::BuiltinType;
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();

    Builtin dagNode;
    dagNode.name = "dagNode";
    dagNode.id = MTypeId(kDagNodeId);
    dagNode.apiType = MFn::kDagNode;
    dagNode.isDag = true;
    // Abstract and without a creator: it serves as the parent that supplies the common attributes
    // to the types below.
    dagNode.isAbstract = true;
    dagNode.initialize = dag::DagNode::initialize;
    registerType(dagNode);

    // The world keeps only DAG links: it has no matrices of its own.
    Builtin world;
    world.name = "world";
    world.id = MTypeId(kWorldId);
    world.apiType = MFn::kWorld;
    world.isDag = true;
    // With no parentType and no initialize, the world gets none of the dagNode attributes, so code
    // that walks up the hierarchy must not read a worldMatrix from it.
    registerType(world);

    Builtin transform;
    transform.name = "transform";
    transform.id = MTypeId(kTransformId);
    transform.apiType = MFn::kTransform;
    transform.alsoHasFn = {MFn::kDagNode};
    transform.kind = MPxNode::kTransformNode;
    transform.isDag = true;
    transform.parentType = "dagNode";
    transform.creator = dag::TransformNode::creator;
    transform.initialize = dag::TransformNode::initialize;
    registerType(transform);

    Builtin joint;
    joint.name = "joint";
    joint.id = MTypeId(kJointId);
    joint.apiType = MFn::kJoint;
    // Written out in full rather than left to parentType. The kTransform entry is what lets a
    // joint pass hasFn(MFn::kTransform), which nodesFromNames and the parent command test.
    joint.alsoHasFn = {MFn::kTransform, MFn::kDagNode};
    joint.kind = MPxNode::kTransformNode;
    joint.isDag = true;
    joint.parentType = "transform";
    joint.creator = dag::JointNode::creator;
    joint.initialize = dag::JointNode::initialize;
    registerType(joint);

    Builtin shape;
    shape.name = "shape";
    shape.id = MTypeId(kShapeId);
    shape.apiType = MFn::kShape;
    shape.alsoHasFn = {MFn::kDagNode};
    shape.isDag = true;
    shape.isShape = true;
    // Adds no attributes of its own; it marks what locators and cameras have in common.
    shape.isAbstract = true;
    shape.parentType = "dagNode";
    registerType(shape);

    Builtin locator;
    locator.name = "locator";
    locator.id = MTypeId(kLocatorId);
    locator.apiType = MFn::kLocator;
    // The kShape entry is what listRelatives -s looks for. A shape type that omits it would be
    // left out of that listing.
    locator.alsoHasFn = {MFn::kShape, MFn::kDagNode};
    locator.kind = MPxNode::kLocatorNode;
    locator.isDag = true;
    locator.isShape = true;
    locator.parentType = "shape";
    locator.creator = dag::LocatorNode::creator;
    locator.initialize = dag::LocatorNode::initialize;
    registerType(locator);

    Builtin camera;
    camera.name = "camera";
    camera.id = MTypeId(kCameraId);
    camera.apiType = MFn::kCamera;
    camera.alsoHasFn = {MFn::kShape, MFn::kDagNode};
    // No kind is set here, unlike for transforms and locators, and no plug-in kind below takes the
    // camera as its base.
    camera.isDag = true;
    camera.isShape = true;
    camera.parentType = "shape";
    camera.creator = dag::CameraNode::creator;
    camera.initialize = dag::CameraNode::initialize;
    registerType(camera);

    // Plug-in node kinds that live in the DAG start from these types' attributes.
    registry.setKindBase(MPxNode::kLocatorNode, "locator");
    // An abstract type can be a base here, because only its attributes are taken over.
    registry.setKindBase(MPxNode::kSurfaceShape, "shape");
    registry.setKindBase(MPxNode::kTransformNode, "transform");
    dag::installBoundsAttributes();
}

// The world is created and handed to the scene before the cameras, so that it is in place when
// their nodes are made. If creating it fails, the scene's world is left unset and the cameras are
// still attempted.
void createDagDefaultNodes()
{
    MStatus status;
    const MObject world = Scene::instance().createNode("world", "world", MObject(), &status);
    if (status)
        Scene::instance().setWorld(world);
    dag::createStartupCameras();
}

} // namespace vnhost
