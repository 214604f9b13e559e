// Base of the matrices of plug-in transforms: the transform's channels and the matrix made of them.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

/// Holds the channels of a transform (as MTransformationMatrix does) and makes the local matrix
/// of a plug-in transform from them: the host calls asMatrix() for the node's `matrix` output
/// after MPxTransform::computeLocalTransformation filled the channels from the node's
/// attributes. Derived classes override asMatrix() to add their own terms.
class OPENMAYA_EXPORT MPxTransformationMatrix {
public:
    /// The id of this default matrix class (for registerTransform by nodes that keep it).
    static MTypeId baseTransformationMatrixId;

    MPxTransformationMatrix();
    MPxTransformationMatrix(const MPxTransformationMatrix& other) = default;
    virtual ~MPxTransformationMatrix();
    MPxTransformationMatrix& operator=(const MPxTransformationMatrix& src) = default;
    MPxTransformationMatrix& operator=(const MMatrix& src);
    MPxTransformationMatrix& operator=(const MTransformationMatrix& src);

    virtual void copyValues(MPxTransformationMatrix* other);
    virtual MTypeId typeId() const;

    virtual MMatrix asMatrix() const;
    virtual MMatrix asMatrix(double percent) const;
    virtual MMatrix asMatrixInverse() const;
    virtual MMatrix asScaleMatrix() const;
    virtual MMatrix asRotateMatrix() const;
    virtual MMatrix asRotateMatrixInverse() const;
    virtual MTransformationMatrix asTransformationMatrix() const;

    virtual MVector translation(MSpace::Space space = MSpace::kTransform) const;
    virtual MStatus translateTo(const MVector& vector, MSpace::Space space = MSpace::kTransform);
    virtual MStatus translateBy(const MVector& vector, MSpace::Space space = MSpace::kTransform);
    virtual MQuaternion rotation() const;
    virtual MEulerRotation eulerRotation() const;
    virtual MStatus rotateTo(const MQuaternion& q, MSpace::Space space = MSpace::kTransform);
    virtual MStatus rotateTo(const MEulerRotation& e, MSpace::Space space = MSpace::kTransform);
    virtual MStatus rotateBy(const MQuaternion& q, MSpace::Space space = MSpace::kTransform);
    virtual MStatus rotateBy(const MEulerRotation& e, MSpace::Space space = MSpace::kTransform);
    virtual MTransformationMatrix::RotationOrder rotationOrder() const;
    virtual MStatus setRotationOrder(
        MTransformationMatrix::RotationOrder order, bool preserve = true);
    virtual MVector scale(MSpace::Space space = MSpace::kTransform) const;
    virtual MStatus scaleTo(const MVector& scale, MSpace::Space space = MSpace::kTransform);
    virtual MStatus scaleBy(const MVector& scale, MSpace::Space space = MSpace::kTransform);
    virtual MVector shear(MSpace::Space space = MSpace::kTransform) const;
    virtual MStatus shearTo(const MVector& shear, MSpace::Space space = MSpace::kTransform);
    virtual MPoint rotatePivot(
        MSpace::Space space = MSpace::kTransform, MStatus* ReturnStatus = nullptr) const;
    virtual MStatus setRotatePivot(
        const MPoint& rotatePivot, MSpace::Space space = MSpace::kTransform, bool balance = true);
    virtual MVector rotatePivotTranslation(
        MSpace::Space space = MSpace::kTransform, MStatus* ReturnStatus = nullptr) const;
    virtual MStatus setRotatePivotTranslation(
        const MVector& vector, MSpace::Space space = MSpace::kTransform);
    virtual MPoint scalePivot(
        MSpace::Space space = MSpace::kTransform, MStatus* ReturnStatus = nullptr) const;
    virtual MStatus setScalePivot(
        const MPoint& scalePivot, MSpace::Space space = MSpace::kTransform, bool balance = true);
    virtual MVector scalePivotTranslation(
        MSpace::Space space = MSpace::kTransform, MStatus* ReturnStatus = nullptr) const;
    virtual MStatus setScalePivotTranslation(
        const MVector& vector, MSpace::Space space = MSpace::kTransform);
    virtual MQuaternion rotateOrientation() const;
    virtual MStatus setRotateOrientation(const MQuaternion& q);

protected:
    /// The channels; derived classes may read them directly.
    MTransformationMatrix m_channels;
};
