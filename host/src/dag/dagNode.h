// The base of every node type in the DAG: visibility and the world and parent matrices.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>

class MDataBlock;
class MDGContext;
class MPlug;
class MPlugArray;

namespace vnhost::dag {

/// Abstract "dagNode". Its matrix outputs are arrays with one element (index 0, the node's one
/// path): worldMatrix = local matrix · parent's worldMatrix (just the local matrix when the
/// node does not inherit its parent's transform), worldInverseMatrix its inverse, parentMatrix
/// the parent's worldMatrix (identity under the world) and parentInverseMatrix its inverse.
/// All four are computed together, in the block's context, so a timed read of a world matrix
/// sees every ancestor at that time.
///
/// The dependency on the parent is not an attribute connection: when anything that makes up a
/// node's world matrix is dirtied, the DAG layer dirties the world and parent matrices of every
/// descendant (see dirtyDescendants in dagAlgo.h).
class DagNode : public MPxNode {
public:
    static MObject visibility;
    static MObject intermediateObject;
    static MObject templated;
    static MObject worldMatrix;
    static MObject worldInverseMatrix;
    static MObject parentMatrix;
    static MObject parentInverseMatrix;
    /// The node's box in its own space (dagBounds.h), measured on every read (internal, not
    /// writable or stored): boundingBoxMin (bbmn), boundingBoxMax (bbmx), boundingBoxSize
    /// (bbsi), center (c = boundingBoxCenterX/Y/Z), all (0, 0, 0) when there is nothing to bound.
    static MObject boundingBoxMin, boundingBoxMax, boundingBoxSize, center;
    /// A bounding-box triple of that kind (three double children of the given names).
    static MObject makeBoxTriple(const char* longName, const char* shortName,
        const char* const longs[3], const char* const shorts[3]);

    static MStatus initialize();

    MStatus compute(const MPlug& plug, MDataBlock& block) override;
    /// When something that makes up the world matrix is dirtied, dirties the world outputs of
    /// every descendant.
    MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) override;

    /// Whether `attribute` is one of the four outputs that follow the parent.
    static bool isWorldOutput(const MObject& attribute);

    /// Computes the four world outputs of `node` into its block from its local matrix. Node
    /// types of the DAG whose MPxNode does not derive from this class (plug-in locators and
    /// shapes) are computed through this with an identity local matrix.
    static MStatus computeWorldOutputs(
        const MObject& node, MDataBlock& block, const MMatrix& local, bool inheritsParent);

protected:
    /// The node's own matrix in its parent's space, read from the block (identity here).
    virtual MMatrix localMatrix(MDataBlock& block);
    /// Whether the world matrix includes the parent's (true here).
    virtual bool inheritsParentTransform(MDataBlock& block);
    /// Whether dirtying `attribute` changes this node's world matrix (none here).
    virtual bool affectsWorldMatrix(const MObject& attribute) const;
};

} // namespace vnhost::dag
