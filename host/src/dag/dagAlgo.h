// Free functions over the DAG: the world, parents and children, reparenting, world matrices and
// their dirty propagation. The API classes (MDagPath, MFnDagNode, MDagModifier) and the DAG
// commands are built on these.
#pragma once

#include <maya/MDGContext.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vnhost {
class Node;
}

namespace vnhost::dag {

/// The scene's world node (the DAG root, Scene::world()), or null before createDagDefaultNodes
/// made it.
MObject worldNode();

/// Whether the object is a node with DAG links (the world included).
bool isDagNode(const MObject& node);
bool isWorld(const MObject& node);

/// The DAG parent: the world for a node directly under it, null for the world itself, for
/// non-DAG nodes and for nodes not in the DAG (deleted, or made but not added yet).
MObject parentOf(const MObject& node);
/// The DAG children in their order.
std::vector<MObject> childrenOf(const MObject& node);
/// Every DAG descendant, depth first, parents before their children.
std::vector<MObject> descendantsOf(const MObject& node);
/// Position of the node among its parent's children (0 for a node without parent).
std::size_t indexInParent(const MObject& node);
/// Whether `ancestor` is `node` or lies above it.
bool isSelfOrAncestor(const MObject& ancestor, const MObject& node);
/// The nodes, in their order, without those listed before and without those that lie below
/// another one of them: what a relative move of all of them moves once each.
std::vector<MObject> withoutSelectedDescendants(const std::vector<MObject>& nodes);

/// Why `node` cannot go under `newParent` ("" when it can): the parent is the node or one of
/// its descendants, the parent is not a transform (or the world), the node is the world or is
/// not a DAG node. The text names both nodes.
std::string reparentError(const MObject& node, const MObject& newParent);
/// Moves the node (with its subtree) under `newParent` (null: the world) at child position
/// `index` (clamped; the end by default), after reparentError. Dirties the world outputs of the
/// node and every descendant. Local values do not change. kFailure with an error line when
/// refused.
MStatus reparent(const MObject& node, const MObject& newParent, std::size_t index = SIZE_MAX);

/// Creates a DAG node of `typeName` named `name` ("" for an automatic name) under `parent`
/// (null: the world), outside undo. A shape given no transform parent gets a new transform,
/// named after the shape's type ("locator1"), and the result is that transform; the shape is
/// then named after it (shapeNameFor). Fails with an error naming the type or parent for an
/// unknown or non-DAG type and for a parent that is not a transform; nothing is left behind.
MObject createDagNode(
    const std::string& typeName, const std::string& name, const MObject& parent, MStatus* status);
/// The name a transform's shape gets: "Shape" before the trailing number ("locator1" ->
/// "locatorShape1"), or after the name when it has none ("ball" -> "ballShape").
std::string shapeNameFor(const std::string& transformName);

/// The node's worldMatrix[0] in the context (identity for the world and non-DAG nodes).
MMatrix worldMatrixOf(const MObject& node, const MDGContext& context = MDGContext::current());
/// The world matrix of the node's parent: identity under the world.
MMatrix parentWorldMatrix(const MObject& node, const MDGContext& context = MDGContext::current());

/// Dirties the four world outputs (worldMatrix, worldInverseMatrix, parentMatrix,
/// parentInverseMatrix) of every descendant of `node`, and of `node` itself when
/// `includeSelf`, with everything downstream of them.
void dirtyWorldOutputs(const MObject& node, bool includeSelf);

/// The name of a node ("" for null), for messages.
std::string nodeName(const MObject& node);
/// Copies the stored, writable top-level values of `from` onto `to` (the attributes the copy
/// has; a mesh's point tweaks excepted, as its copy gets the tweaked geometry).
MStatus copyStoredValues(const MObject& from, const MObject& to);

} // namespace vnhost::dag
