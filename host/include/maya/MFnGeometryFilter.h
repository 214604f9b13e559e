// Function set for deformer nodes.
#pragma once

#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MDagPath;
class MObjectArray;

/// Works on any deformer (hasFn kGeometryFilt). Geometry index i is the logical index of
/// input[i] / outputGeometry[i]. "Input" shapes feed input[i].inputGeometry (directly, or
/// through deformers upstream: the first shape found up the chain); "output" shapes take
/// outputGeometry[i] into their inMesh (directly, or through deformers downstream).
class OPENMAYA_EXPORT MFnGeometryFilter : public MFnDependencyNode {
public:
    MFnGeometryFilter();
    MFnGeometryFilter(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnGeometryFilter(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnGeometryFilter() override;

    MFn::Type type() const override;

    /// The set that holds the deformed points (whose usedBy takes the deformer's message);
    /// a null object with kFailure when there is none.
    MObject deformerSet(MStatus* ReturnStatus = nullptr) const;
    /// Input (output) shapes, one per connected geometry in index order.
    MStatus getInputGeometry(MObjectArray& objects) const;
    MStatus getOutputGeometry(MObjectArray& objects) const;
    MObject inputShapeAtIndex(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MObject outputShapeAtIndex(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    /// The geometry index whose output reaches `shape`; kFailure when none does.
    unsigned int indexForOutputShape(const MObject& shape, MStatus* ReturnStatus = nullptr) const;
    /// A DAG path of the output shape of geometry `index`.
    MStatus getPathAtIndex(unsigned int index, MDagPath& path) const;
    unsigned int groupIdAtIndex(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    /// How many outputGeometry elements are connected.
    unsigned int numOutputConnections(MStatus* ReturnStatus = nullptr) const;
    /// The geometry index of the connectionIndex-th connected output (in index order).
    unsigned int indexForOutputConnection(
        unsigned int connectionIndex, MStatus* ReturnStatus = nullptr) const;
    float envelope(MStatus* ReturnStatus = nullptr) const;
    MStatus setEnvelope(float envelope);
};
