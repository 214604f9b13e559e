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
#include <maya/MTime.h>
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
    /// A matrix input going dirty marks the geometry dirty (and the parent matrix caches stale)
    /// unless only the time moved: the trail spans the whole animation, so a new current time
    /// changes none of the matrices it reads at its own times, except the current parent
    /// matrix that world-space mode carries it by.
    MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) override;
    MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    bool isBounded() const override;
    bool match(const MSelectionMask& mask, const MObjectArray& componentList) const override;
    MatchResult matchComponent(
        const MSelectionList& item, const MAttributeSpecArray& spec, MSelectionList& list) override;
    MBoundingBox boundingBox() const override;

    // Component editing (AnimCurveThreeDShapeEdit.cpp). Every edit goes straight into the
    // translate curves; the curve-edited callback then marks the geometry dirty, so a command
    // rebuilds it once, however many components it touched.
    using MPxSurfaceShape::transformUsing;
    /// Moves components to p·mat (kSavePoints appends each p to the cache first,
    /// kUpdatePoints does not) or back to the cached points (kRestorePoints); the points are
    /// those of the geometry when the call starts. A matrix that is not finite moves nothing.
    void transformUsing(const MMatrix& mat, const MObjectArray& componentList,
        MVertexCachingMode cachingMode, MPointArray* pointCache) override;
    void componentToPlugs(MObject& component, MSelectionList& list) const override;
    /// Deletes the keys of the key vertices among the components (handles are ignored) and
    /// records in `undoInfo` what undeleteComponents needs to put them back exactly: per key
    /// kUndoRecordSize doubles (time in seconds, the vertex x, y, z, then for each translate
    /// curve whether it had a key there, its value, tangent types and tangent vectors).
    bool deleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo) override;
    bool undeleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo) override;
    MPxGeometryIterator* geometryIteratorSetup(
        MObjectArray& componentList, MObject& components, bool forReadOnly) override;
    bool acceptsGeometryIterator(bool writeable) override;
    bool acceptsGeometryIterator(MObject& component, bool writeable, bool forReadOnly) override;

    /// The channel a curve input of the shape is fed from, when nothing drives that channel and
    /// it can be keyed; a null plug otherwise.
    static MPlug undrivenChannel(const MPlug& input);
    /// The trail's name for messages: its shortest unique DAG path (just the name unless
    /// another node elsewhere shares it), the node name while it is not in the DAG.
    static MString displayNameOf(const MObject& shapeNode);
    /// The translate X, Y and Z curves behind the shape's inputs (null objects where none).
    void translateCurves(MObject& cx, MObject& cy, MObject& cz) const;

    static constexpr unsigned int kUndoCurveFields = 9;
    static constexpr unsigned int kUndoRecordSize = 4 + 3 * kUndoCurveFields;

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
    /// After every change of time: reads the matrix inputs again (see settleInputs).
    static void TimeChangeCallback(MTime& time, void* clientData);
    /// After a change of the time unit: the samples are a step of UI time apart, so the trail
    /// is built again.
    static void TimeUnitChangedCallback(void* clientData);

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
    /// Reads the three matrix inputs in the normal context, so that they are clean and the next
    /// change upstream dirties them (and calls setDependentsDirty) again, and notes the time:
    /// a dirty that comes at another time came from the time change.
    void settleInputs();

    MotionGeom m_geometry;
    MBoundingBox m_box;
    MCallbackId m_curveEditedId = 0;
    MCallbackId m_keyframeEditedId = 0;
    MCallbackId m_attributeChangedId = 0;
    MCallbackId m_timeChangedId = 0;
    MCallbackId m_timeUnitChangedId = 0;
    MTime m_settledTime;
    bool m_settled = false;
    bool m_builtWorldSpace = false;
    unsigned int m_buildCount = 0;
    bool m_warnedBounded = false;
    bool m_warnedCurves = false;
};
