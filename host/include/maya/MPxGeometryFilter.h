// Base of user-defined deformers: nodes that turn input geometry into output geometry.
#pragma once

#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>

class MDagModifier;
class MDataBlock;
class MItGeometry;
class MMatrix;
class MPlug;
class MSelectionList;

/// A node that deforms the geometry flowing through it. Attributes (inherited by every
/// deformer type):
///   input (ip): compound array, one element per deformed geometry, with
///     inputGeometry (ig): the incoming mesh, and groupId (gi): int, the geometry's group;
///   outputGeometry (og): array of meshes, element i deformed from input[i];
///   envelope (en): float, default 1, keyable (read by the deformer itself).
/// Every one of them affects outputGeometry.
///
/// compute() of outputGeometry[i]: copies input[i].inputGeometry, iterates the copy over the
/// points of that geometry in the deformer set (all points when the set names the shape
/// without components), and calls deform() with the local-to-world matrix of the shape that
/// outputGeometry[i] feeds (identity when it feeds none). With nodeState 1 (has no effect)
/// the copy passes through undeformed. A deformer that needs more than that overrides
/// compute() itself.
class OPENMAYA_EXPORT MPxGeometryFilter : public MPxNode {
public:
    enum DeformationDetails { kDeformsUVs = (1 << 1), kDeformsColors = (1 << 2) };

    MPxGeometryFilter();
    ~MPxGeometryFilter() override;

    MPxNode::Type type() const override;
    MStatus compute(const MPlug& plug, MDataBlock& block) override;
    /// Moves the points of one geometry. `iter` walks the deformed points of output
    /// `multiIndex`; `mat` is its local-to-world matrix. The default leaves them as they are.
    virtual MStatus deform(
        MDataBlock& block, MItGeometry& iter, const MMatrix& mat, unsigned int multiIndex);
    /// An attribute whose connected node the deformer command makes along with the deformer
    /// (null by default: none).
    virtual MObject& accessoryAttribute() const;
    /// Adds accessory nodes while the deformer command runs (nothing by default).
    virtual MStatus accessoryNodeSetup(MDagModifier& cmd);
    /// Called when the deformer set's members change (nothing by default).
    virtual void setModifiedCallback(MSelectionList& list, bool listAdded);
    void setUseExistingConnectionWhenSetEditing(bool state);
    MStatus setDeformationDetails(unsigned int flags);
    unsigned int getDeformationDetails(MStatus* ReturnStatus = nullptr);

    static MObject input;
    static MObject inputGeom;
    static MObject groupId;
    static MObject outputGeom;
    static MObject envelope;

private:
    unsigned int m_deformationDetails = 0;
    bool m_useExistingConnection = false;
};
