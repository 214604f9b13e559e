// The motion trail shape: a surface shape fed by one transform's six animation curves and
// three matrices, whose geometry (a MotionGeom) is rebuilt lazily when something changes.
#pragma once

#include "trail/MotionGeom.h"

#include <maya/MBoundingBox.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

/// "AnimCurveThreeDShape". Callbacks and attribute changes only mark the geometry dirty; the
/// rebuild (MotionGeom::load) runs in updateGeometry, at most once per change, when the host
/// next asks for the bounding box or the UI draws. Main thread only.
class AnimCurveThreeDShape : public MPxSurfaceShape {
public:
    AnimCurveThreeDShape();
    ~AnimCurveThreeDShape() override;

    static void* creator();
    static MStatus initialize();

    void postConstructor() override;
    MStatus compute(const MPlug& plug, MDataBlock& block) override;
    bool getInternalValue(const MPlug& plug, MDataHandle& handle) override;
    bool setInternalValue(const MPlug& plug, const MDataHandle& handle) override;
    MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    bool isBounded() const override;
    bool match(const MSelectionMask& mask, const MObjectArray& componentList) const override;
    MatchResult matchComponent(
        const MSelectionList& item, const MAttributeSpecArray& spec, MSelectionList& list) override;
    MBoundingBox boundingBox() const override;

    MotionGeom& getCachedGeometry() { return m_geometry; }
    const MotionGeom& getCachedGeometry() const { return m_geometry; }
    /// Rebuilds the geometry when it is dirty; does nothing otherwise.
    void updateGeometry();
    MBoundingBox computeBoundingBox() const;
    /// How many rebuilds the node has made (what updateGeometry's laziness is checked by).
    unsigned int buildCount() const { return m_buildCount; }

    double scaleTangents() const;
    double scaleRTriad() const;
    bool isDrawNumbers() const;
    bool tangentsAlways() const;
    short rDrawStyle() const;
    short speedDisplay() const;
    MMatrix getParentInverseMatrix(const MTime& t) const;
    static MMatrix getParentInverseMatrix(const MObject& shapeNode, const MTime& t);
    /// The animation curve behind one curve input, or the null object.
    MObject getAnimCurveForPlug(const MPlug& plug) const;
    /// Whether any object is one of this node's six curves.
    bool IsMineCurve(const MObjectArray& objects) const;

    static void AnimMessageCallback(MObjectArray& editedCurves, void* clientData);
    static void AnimKeyframeEditedCallback(MObjectArray& editedKeys, void* clientData);
    static void ObjectAttributeChange(
        MNodeMessage::AttributeMessage message, MPlug& plug, MPlug& otherPlug, void* clientData);

    static MString name;
    static MTypeId id;

    static MObject i_WorldMatrix, i_ParentInverseMatrix, i_ParentMatrix;
    static MObject i_AnimCurveX, i_AnimCurveY, i_AnimCurveZ;
    static MObject i_AnimCurveRX, i_AnimCurveRY, i_AnimCurveRZ;
    static MObject i_TimeStep, i_bNumbers, i_bShowTimeline, i_bUseWorldSpace, i_bAdaptiveUpdate;
    static MObject i_scaleTangents;
    static MObject color1R, color1G, color1B, i_lineColor;
    static MObject color2R, color2G, color2B, i_keyColor;
    static MObject color3R, color3G, color3B, i_tickColor;
    static MObject colorSpeedToR, colorSpeedToG, colorSpeedToB, i_speedToColor;
    static MObject colorSpeedFromR, colorSpeedFromG, colorSpeedFromB, i_speedFromColor;
    static MObject i_speedMax, i_speedMin, i_keySize, i_tickSize, i_lineWidth;
    static MObject transR, transG, transB, i_transColor;
    static MObject i_bTangentsAlways, i_bitRDrawStyle, i_bitSpeedDisplay, i_scaleRTriad;
    static MObject i_eRotateOrder, i_bDrawOver;

    bool geometryDirty = true;
    bool matrixCacheDirty = true;

private:
    /// Warns once per kind of trouble until it clears (a bounded range, unusable curves).
    void reportBuildTrouble(const MObject curves[6]);

    MotionGeom m_geometry;
    MBoundingBox m_box;
    MCallbackId m_curveEditedId = 0;
    MCallbackId m_keyframeEditedId = 0;
    MCallbackId m_attributeChangedId = 0;
    unsigned int m_buildCount = 0;
    bool m_warnedBounded = false;
    bool m_warnedCurves = false;
};
