// The real host's modelling history nodes (polyExtrudeFace, polySplit, polyTweak, polyBevel,
// deleteComponent, ...) as scene files bring them: kept, and passing their input mesh on.
#pragma once

#include <maya/MObject.h>
#include <maya/MPxNode.h>

class MDataBlock;
class MPlug;

namespace vnhost::geometry {

/// The modelling operations of the real host's construction history that this host does not
/// perform. A scene file's chain "polyCube1 -> polyTweak1 -> polyExtrudeFace1 -> shape.i" keeps
/// every node with its values (the attributes below; every other value the file sets is kept as
/// text and written back), and each node passes its input mesh on unchanged, so the shape shows
/// the geometry upstream of the operations it cannot do.
///
/// Where the file also gave the shape its own geometry (vt/ed/fc: the result of the operations
/// as the real host computed it), the node feeding the shape passes that on instead
/// (holdOutput, done by the scene reader), so the shape keeps its stored shape; changing the
/// history upstream then changes nothing of it.
///
/// Attributes, long (short) names:
/// - the polyModifier types (abstract base "polyModifier"): inputPolymesh (ip), output (out),
///   inputComponents (ics, componentList, stored).
/// - deleteComponent: inputGeometry (ig), outputGeometry (og), deleteComponents (dc).
/// - transformGeometry: inputGeometry (ig), outputGeometry (og), transform (txf, matrix): the
///   one this host does perform, the points multiplied by the matrix.
class PolyHistoryNode : public MPxNode {
public:
    static MObject inputPolymesh, output, inputComponents;
    static MObject inputGeometry, outputGeometry, deleteComponents, transform;

    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    /// Makes `node` (a history node) put out `mesh` (mesh data) from now on; false when `node`
    /// is no history node.
    static bool holdOutput(const MObject& node, const MObject& mesh);
    /// Whether a node is one of these history nodes.
    static bool isHistoryNode(const MObject& node);

    /// Registers "polyModifier", its concrete types, deleteComponent and transformGeometry.
    static void registerTypes();

private:
    MObject m_held;
};

} // namespace vnhost::geometry
