// The node kinds of the fidelity test plug-in, written as another studio's developer would
// write them against the published API: a plain node with an array output, a deformer and a
// locator drawn with legacy OpenGL.
#pragma once

#include <maya/MBoundingBox.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MPxNode.h>
#include <maya/MTypeId.h>

/// fidelityRamp: outValues[i] = start + i * step for i < count (an output array built whole).
class FidelityRamp : public MPxNode {
public:
    static MTypeId id;
    static MObject start, step, count, outValues;
    static void* creator();
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& data) override;
};

/// fidelityLift: moves each point up by lift x weight x envelope.
class FidelityLift : public MPxDeformerNode {
public:
    static MTypeId id;
    static MObject lift;
    static void* creator();
    static MStatus initialize();
    MStatus deform(MDataBlock& data, MItGeometry& iter, const MMatrix& toWorld,
        unsigned int multiIndex) override;
};

/// fidelityMarker: a cross of half-size `size`, bounded by its own box.
class FidelityMarker : public MPxLocatorNode {
public:
    static MTypeId id;
    static MObject size;
    static void* creator();
    static MStatus initialize();
    void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
        M3dView::DisplayStatus status) override;
    bool isBounded() const override;
    MBoundingBox boundingBox() const override;
};
