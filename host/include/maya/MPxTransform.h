// Base of plug-in transform nodes.
#pragma once

#include <maya/MBoundingBox.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MSpace.h>
#include <maya/MVector.h>

class MDataBlock;
class MDataHandle;
class MDGContext;
class MPlug;

/// The matrix creator registerTransform takes.
typedef MPxTransformationMatrix* (*MCreateXformMatrixFunction)();

/// A plug-in transform is a transform in the DAG: it has every attribute of the host's
/// transform (the statics below are those attributes), children under it follow its world
/// matrix, and the move, rotate and scale commands and MFnTransform work on it.
///
/// Its local matrix: compute() of the matrix outputs (matrix, inverseMatrix, xformMatrix) and of
/// the world outputs calls computeLocalTransformation(), which fills the node's
/// MPxTransformationMatrix (made once by createTransformationMatrix()) from the channel
/// attributes, then takes its asMatrix(). A plug-in's compute() handles its own outputs and
/// passes the others to MPxTransform::compute(). An attribute of the plug-in that should change
/// the matrix is declared with attributeAffects(attr, matrix) (and the world matrices); the host
/// then also dirties the world matrices of the node's descendants when it changes.
///
/// Sets of an attribute named to mustCallValidateAndSet (or of a child of it: naming translate
/// covers translateX) on a plug-in transform call validateAndSetValue with the new value
/// instead of storing it: setAttr, MPlug::setValue, the transform commands and undo alike. Sets
/// made inside validateAndSetValue are stored as they are; the default validateAndSetValue
/// stores the handle's value. The names are kept per attribute, so they hold for every plug-in
/// transform type. Not provided here: the host's own sets do not call the check-and-set hooks;
/// the plug-in calls them from validateAndSetValue.
class OPENMAYA_EXPORT MPxTransform : public MPxNode {
public:
    MPxTransform();
    /// Refers to the same node as `other` (the node's reference, not a new node) with the same
    /// limits, and a matrix object of its own holding the values of the other's.
    MPxTransform(const MPxTransform& other);
    MPxTransform& operator=(const MPxTransform& other);
    ~MPxTransform() override;

    MPxNode::Type type() const override;
    void postConstructor() override;

    /// A new matrix object for this node: the one registerTransform named, or an
    /// MPxTransformationMatrix.
    virtual MPxTransformationMatrix* createTransformationMatrix();
    virtual bool isBounded() const;
    virtual MBoundingBox boundingBox() const;
    virtual bool treatAsTransform() const;
    /// The matrix object as last computed.
    const MPxTransformationMatrix& transformationMatrix() const;
    MPxTransformationMatrix* transformationMatrixPtr() const;
    virtual void resetTransformation(const MMatrix& matrix);
    virtual void resetTransformation(MPxTransformationMatrix* matrix);

    MStatus compute(const MPlug& plug, MDataBlock& data) override;
    /// Fills `xform` from the channel attributes in `data` (evaluating their inputs).
    virtual MStatus computeLocalTransformation(MPxTransformationMatrix* xform, MDataBlock& data);
    MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs) override;

    /// Stores the handle's value on the plug (the default); see the class comment. The default
    /// calls the older form below with the normal context, so a plug-in written for it still
    /// gets its sets.
    virtual MStatus validateAndSetValue(const MPlug& plug, const MDataHandle& handle);
    /// Older form with a context (obsolete); by default stores the handle's value.
    virtual MStatus validateAndSetValue(
        const MPlug& plug, const MDataHandle& handle, const MDGContext& context);
    static void mustCallValidateAndSet(MObject& attr);
    virtual MStatus checkAndSetTranslation(MDataBlock& block, const MPlug& plug,
        const MVector& newT, MSpace::Space space = MSpace::kTransform);
    virtual MStatus checkAndSetRotation(MDataBlock& block, const MPlug& plug,
        const MEulerRotation& newR, MSpace::Space space = MSpace::kTransform);
    virtual MStatus checkAndSetScale(MDataBlock& block, const MPlug& plug, const MVector& newS,
        MSpace::Space space = MSpace::kTransform);
    virtual MVector applyTranslationLimits(
        const MVector& unclampedT, MDataBlock& block, MStatus* ReturnStatus = nullptr);
    virtual MVector applyTranslationLocks(
        const MVector& toTest, const MVector& savedT, MStatus* ReturnStatus = nullptr);
    virtual MEulerRotation applyRotationLimits(
        const MEulerRotation& unclampedR, MDataBlock& block, MStatus* ReturnStatus = nullptr);
    virtual MEulerRotation applyRotationLocks(const MEulerRotation& toTest,
        const MEulerRotation& savedR, MStatus* ReturnStatus = nullptr);
    virtual MVector applyScaleLimits(
        const MVector& unclampedS, MDataBlock& block, MStatus* ReturnStatus = nullptr);
    virtual MVector applyScaleLocks(
        const MVector& toTest, const MVector& savedS, MStatus* ReturnStatus = nullptr);

    /// Channel limits of this node (rotate limits in radians), all off at first. They are kept
    /// with the node object, not in attributes: they are not saved with the scene.
    virtual MStatus clearLimits();
    bool isLimited(MFnTransform::LimitType type, MStatus* ReturnStatus = nullptr) const;
    double limitValue(MFnTransform::LimitType type, MStatus* ReturnStatus = nullptr) const;
    MStatus setLimit(MFnTransform::LimitType type, double value);
    MStatus enableLimit(MFnTransform::LimitType type, bool flag);

    static MObject translate, translateX, translateY, translateZ, rotate, rotateX, rotateY, rotateZ,
        rotateOrder, scale, scaleX, scaleY, scaleZ, shear, shearXY, shearXZ, shearYZ, rotatePivot,
        rotatePivotX, rotatePivotY, rotatePivotZ, rotatePivotTranslate, scalePivot, scalePivotX,
        scalePivotY, scalePivotZ, scalePivotTranslate, rotateAxis, inheritsTransform, matrix,
        inverseMatrix, worldMatrix, worldInverseMatrix, parentMatrix, parentInverseMatrix,
        xformMatrix, visibility;

private:
    MPxTransformationMatrix* m_xform = nullptr;
    static constexpr int kLimitCount = MFnTransform::kTranslateMaxZ + 1;
    double m_limitValues[kLimitCount] = {};
    bool m_limited[kLimitCount] = {};
};
