// Base of user-defined surface shapes: DAG shapes with components, drawn by a UI class.
#pragma once

#include <maya/MBoundingBox.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPoint.h>
#include <maya/MPxNode.h>
#include <maya/MSelectionMask.h>
#include <maya/MTypes.h>

class MArrayDataHandle;
class MAttributeSpecArray;
class MDataBlock;
class MDoubleArray;
class MPlane;
class MPlug;
class MPointArray;
class MPxGeometryIterator;
class MPxSurfaceShapeUI;
class MSelectionList;
class MTransformationMatrix;
class MVectorArray;
struct MPxSurfaceShapeAccess;

/// A plug-in shape under a transform. It inherits the DAG shape attributes (world matrices
/// follow the parent transform) and the control-point array `controlPoints` (children
/// xValue, yValue, zValue). The host draws it through its UI class (registerShape), asks its
/// bounding box for viewFit and picking, resolves selection strings of its components through
/// matchComponent and keeps its active components (those in the active selection).
class OPENMAYA_EXPORT MPxSurfaceShape : public MPxNode {
public:
    enum MVertexCachingMode {
        kNoPointCaching = 0,
        kSavePoints = 1,
        kRestorePoints = 2,
        kUpdatePoints = 3,
        kTransformOriginalPoints = 4
    };
    enum MVertexOffsetMode { kNormal = 0, kUTangent = 1, kVTangent = 2, kUVNTriad = 3 };
    enum MatchResult {
        kMatchOk = 0,
        kMatchNone = 1,
        kMatchTooMany = 2,
        kMatchInvalidName = 3,
        kMatchInvalidAttribute = 4,
        kMatchInvalidAttributeIndex = 5,
        kMatchInvalidAttributeRange = 6,
        kMatchInvalidAttributeDim = 7
    };
    enum MChildChanged { kObjectChanged = 0, kBoundingBoxChanged = 1 };

    MPxSurfaceShape();
    ~MPxSurfaceShape() override;

    MPxNode::Type type() const override;
    virtual bool isBounded() const;
    virtual MBoundingBox boundingBox() const;
    virtual void transformUsing(const MMatrix& mat, const MObjectArray& componentList);
    virtual void transformUsing(const MMatrix& mat, const MObjectArray& componentList,
        MVertexCachingMode cachingMode, MPointArray* pointCache);
    virtual void tweakUsing(const MMatrix& mat, const MObjectArray& componentList,
        MVertexCachingMode cachingMode, MPointArray* pointCache, MArrayDataHandle& handle);
    /// When a tweak node feeds this shape, points `plug` (its controlPoints plug) at the tweak
    /// node's and returns true; the host has no tweak nodes, so the plug stays as it is and the
    /// answer is false.
    bool convertToTweakNodePlug(MPlug& plug) const;
    virtual void weightedTransformUsing(const MTransformationMatrix& xform, const MMatrix* space,
        const MObjectArray& componentList, MVertexCachingMode cachingMode, MPointArray* pointCache,
        const MPlane* freezePlane);
    virtual bool vertexOffsetDirection(
        MObject& component, MVectorArray& direction, MVertexOffsetMode mode, bool normalize);
    virtual MObject newControlPointComponent() const;
    virtual void componentToPlugs(MObject& component, MSelectionList& selectionList) const;
    /// The default: true for an object mask (meshes) without components, false otherwise.
    virtual bool match(const MSelectionMask& mask, const MObjectArray& componentList) const;
    /// The default matches nothing (kMatchNone), so the text is tried as a plug.
    virtual MatchResult matchComponent(
        const MSelectionList& item, const MAttributeSpecArray& spec, MSelectionList& list);
    virtual MSelectionMask getShapeSelectionMask() const;
    virtual MSelectionMask getComponentSelectionMask() const;
    virtual MObject createFullVertexGroup() const;
    virtual bool deleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo);
    virtual bool undeleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo);
    virtual MObject localShapeInAttr() const;
    virtual MObject localShapeOutAttr() const;
    virtual MObject worldShapeOutAttr() const;
    virtual MObject cachedShapeAttr() const;
    virtual MObject geometryData() const;
    virtual void closestPoint(
        const MPoint& toThisPoint, MPoint& theClosestPoint, double tolerance = MPoint_kTol);
    virtual MPxGeometryIterator* geometryIteratorSetup(
        MObjectArray& componentList, MObject& components, bool forReadOnly = false);
    virtual bool acceptsGeometryIterator(bool writeable = true);
    virtual bool acceptsGeometryIterator(
        MObject& component, bool writeable = true, bool forReadOnly = false);

    /// The components of this shape in the active selection, one component object per
    /// selection item, in selection order.
    MObjectArray activeComponents() const;
    bool hasActiveComponents() const;
    /// Tells the host the shape changed: every panel that shows it is redrawn at the next
    /// refresh (the host redraws whole panels, so both kinds do the same).
    void childChanged(MChildChanged state = kObjectChanged);
    bool isRenderable() const;
    void setRenderable(bool);
    MMatrix getWorldMatrix(MDataBlock& block, unsigned int instanceGeom) const;

    static MObject mControlPoints;
    static MObject mControlValueX, mControlValueY, mControlValueZ;
    static MObject nodeBoundingBox, nodeBoundingBoxMin, nodeBoundingBoxMax, nodeBoundingBoxSize,
        center, matrix, inverseMatrix, worldMatrix, worldInverseMatrix, parentMatrix,
        parentInverseMatrix, visibility, intermediateObject, isTemplated, instObjGroups,
        objectGroups, objectGrpCompList, objectGroupId, objectGroupColor, useObjectColor,
        objectColor;

private:
    friend struct MPxSurfaceShapeAccess;
    MPxSurfaceShapeUI* m_ui = nullptr; ///< made by the host on first use, deleted with the shape
    bool m_renderable = true;
    unsigned int m_boundingBoxChanges = 0;
};
