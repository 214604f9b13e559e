// The pose reader locator: a weight from how closely a driving transform matches a pose.
#pragma once

#include "pose/poseReaderWeight.h"

#include <maya/M3dView.h>
#include <maya/MColor.h>
#include <maya/MDataBlock.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

class MDagPath;

/// Writes to `outWeight` a weight in [0, 1] for how closely the live world matrix
/// (`worldMatrixLiveIn`) matches the pose world matrix (`worldMatrixPoseIn`): the swing of the
/// read axis, and optionally the twist about it and the distance of the origins, each mapped by
/// its limits, multiplied and shaped by the interpolation curve (tolvane::pose::linearPoseWeight
/// gives the rule). In "AnimCurve" mode the curve is an animCurveUU connected twice, its message
/// into `msgAnimCurve` and its output into `animCurveOutput`: the node sets the curve's `input`
/// to 1 - weight and takes `animCurveOutput` as the weight. Without such a curve it warns on
/// every evaluation and outputs the linear weight.
///
/// Choices where the attributes leave room:
/// - The angle limits (minAngle, maxAngle, minTwist, maxTwist) are plain numeric doubles that
///   hold degrees, not angle-unit attributes: an angle attribute stores radians inside the host,
///   and the weight reads the values as degrees. The translation limits are plain doubles in
///   scene units for the same reason.
/// - A singular pose matrix is inverted by the host's pseudo-inverse, and inputs that would make
///   the weight NaN (NaN or infinite matrix elements or settings) give the weight 0, so the
///   output is always finite.
/// - The drawn label is formatted into a 256-byte buffer; a longer label (a very long parent
///   name) is cut at 255 bytes rather than overrunning it.
/// - A drawDetail above the attribute's maximum of 48 (only a connection can bring one) draws
///   as 48, so a stray value cannot make a draw take unbounded time.
///
/// nodeState 1 leaves `outWeight` as it was. The node keeps nothing between evaluations; in
/// "AnimCurve" mode it writes the curve's input plug during its own evaluation.
class vnPoseReader : public MPxLocatorNode {
public:
    vnPoseReader() = default;
    ~vnPoseReader() override;

    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;

    /// Draws, in the locator's space: the read axis with its arrow head, the other axes when
    /// twist counts, the cones of minAngle and maxAngle, the translation limits as three circles
    /// each, and the parent's name with the weight. drawDetail 0 draws nothing and touches no GL
    /// state; drawCone and drawText 2 draw only while the locator is selected or the lead.
    void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
        M3dView::DisplayStatus status) override;
    /// The locator has no bounding box.
    bool isBounded() const override;

    static void* creator();
    static MStatus initialize();

    /// See tolvane::pose::calcWtFromAngle, smoothStep and smoothGaussian.
    static double calcWtFromAngle(double angle, double minAngle, double maxAngle)
    {
        return tolvane::pose::calcWtFromAngle(angle, minAngle, maxAngle);
    }
    static double smoothStep(double x) { return tolvane::pose::smoothStep(x); }
    static double smoothGaussian(double x) { return tolvane::pose::smoothGaussian(x); }

    /// (1 - t)·a + t·b on all four channels.
    static MColor blendColor(const MColor& a, const MColor& b, float t);

    static MTypeId id;

    static MObject aPoseData;
    static MObject aWorldMatrixLiveIn;
    static MObject aWorldMatrixPoseIn;
    static MObject aMsgAnimCurve;
    static MObject aAnimCurveOutput;
    static MObject aReadAxis;
    static MObject aInterpMode;
    static MObject aAllowRotate;
    static MObject aMinAngle;
    static MObject aMaxAngle;
    static MObject aAllowTwist;
    static MObject aMinTwist;
    static MObject aMaxTwist;
    static MObject aAllowTranslate;
    static MObject aMinTranslate;
    static MObject aMaxTranslate;

    static MObject aDrawData;
    static MObject aDrawDetail;
    static MObject aDrawCone;
    static MObject aDrawText;
    static MObject aDrawReverse;
    static MObject aDrawHighlight;

    static MObject aOutWeight;

private:
    /// The animation curve connected into msgAnimCurve, when it is an animCurveUU (else null).
    MObject usableAnimCurve() const;
};
