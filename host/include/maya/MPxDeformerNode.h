// Base of user-defined deformers with per-point weights.
#pragma once

#include <maya/MObject.h>
#include <maya/MPxGeometryFilter.h>

class MDataBlock;

/// A geometry filter with painted weights: weightList (wl), a compound array with one element
/// per input geometry, holding weights (w), a float array (default 1) indexed by point. Both
/// affect outputGeometry. A plug-in type registered with MPxNode::kDeformerNode derives from
/// this and inherits these attributes and the geometry filter's.
class OPENMAYA_EXPORT MPxDeformerNode : public MPxGeometryFilter {
public:
    MPxDeformerNode();
    ~MPxDeformerNode() override;

    MPxNode::Type type() const override;
    /// weightList[multiIndex].weights[wtIndex] read from the block: 1 when that element is
    /// absent.
    float weightValue(MDataBlock& block, unsigned int multiIndex, unsigned int wtIndex);

    static MObject weightList;
    static MObject weights;
};
