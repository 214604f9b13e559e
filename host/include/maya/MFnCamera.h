// Function set for cameras.
#pragma once

#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MVector.h>

/// Reads and edits a camera shape (through the shape, a path to it or its transform's path).
/// The camera looks down its own -Z axis with +Y up and +X right; world space is the path's
/// inclusive matrix. Fields of view are radians and come from the focal length (millimetres)
/// and the film aperture (inches): horizontal = 2 atan(aperture x 25.4 / (2 focal length)).
/// The aspect ratio is the film aperture's width over its height. Distances are centimetres.
/// Edits set the shape's attributes (setEyePoint and set move or turn the camera's transform);
/// they are not undoable.
class MFloatMatrix;

class OPENMAYA_EXPORT MFnCamera : public MFnDagNode {
public:
    enum FilmFit {
        kFillFilmFit = 0,
        kHorizontalFilmFit = 1,
        kVerticalFilmFit = 2,
        kOverscanFilmFit = 3,
        kInvalid = 4
    };
    enum RollOrder { kRotateTranslate = 0, kTranslateRotate = 1 };

    MFnCamera();
    MFnCamera(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnCamera(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnCamera(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnCamera() override;

    MFn::Type type() const override;

    /// A new transform with a camera shape under it (the transform is returned); with a parent
    /// transform, only the shape under it.
    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(MObject& parent, MStatus* ReturnStatus = nullptr);

    MPoint eyePoint(MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    MVector viewDirection(
        MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    MVector upDirection(
        MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    MVector rightDirection(
        MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    /// The point centerOfInterest() ahead of the eye.
    MPoint centerOfInterestPoint(
        MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    double centerOfInterest(MStatus* ReturnStatus = nullptr) const;
    bool isOrtho(MStatus* ReturnStatus = nullptr) const;
    double orthoWidth(MStatus* ReturnStatus = nullptr) const;
    double focalLength(MStatus* ReturnStatus = nullptr) const;
    double horizontalFieldOfView(MStatus* ReturnStatus = nullptr) const;
    double verticalFieldOfView(MStatus* ReturnStatus = nullptr) const;
    double nearClippingPlane(MStatus* ReturnStatus = nullptr) const;
    double farClippingPlane(MStatus* ReturnStatus = nullptr) const;
    double aspectRatio(MStatus* ReturnStatus = nullptr) const;
    /// The view-to-clip matrix (row vectors, clip depth -1..1 from the near to the far plane):
    /// perspective from the fields of view of the film aperture, orthographic from the
    /// orthographic width and the aspect ratio.
    MFloatMatrix projectionMatrix(MStatus* ReturnStatus = nullptr) const;
    /// 1: cameras here have no camera scale.
    double cameraScale(MStatus* ReturnStatus = nullptr) const;
    /// The fields of view a port of that size shows, the film filling it horizontally (the
    /// vertical one follows the port's shape).
    MStatus getPortFieldOfView(
        int width, int height, double& horizontalFOV, double& verticalFOV) const;

    /// Places the camera: eye and directions in world space, the horizontal field of view and
    /// the aspect ratio. The transform gets the eye as its translation and turns to the view.
    MStatus set(const MPoint& wsEyeLocation, const MVector& wsViewDirection,
        const MVector& wsUpDirection, double horizFieldOfView, double aspectRatio);
    MStatus setEyePoint(const MPoint& eyeLocation, MSpace::Space space = MSpace::kTransform);
    /// Sets the centre of interest to the distance of the point from the eye.
    MStatus setCenterOfInterestPoint(
        const MPoint& centerOfInterest, MSpace::Space space = MSpace::kTransform);
    MStatus setCenterOfInterest(double dist);
    MStatus setIsOrtho(bool orthoState);
    MStatus setIsOrtho(bool orthoState, double useDist);
    MStatus setOrthoWidth(double orthoWidth);
    MStatus setFocalLength(double focalLength);
    /// Sets the focal length that gives the field of view with the current aperture.
    MStatus setHorizontalFieldOfView(double fov);
    MStatus setVerticalFieldOfView(double fov);
    MStatus setNearClippingPlane(double dNear);
    MStatus setFarClippingPlane(double dFar);
    MStatus setNearFarClippingPlanes(double dNear, double dFar);
    /// Sets the vertical aperture to the horizontal one over the ratio.
    MStatus setAspectRatio(double aspectRatio);

private:
    double value(const char* attribute, MStatus* ReturnStatus) const;
    MStatus setValue(const char* attribute, double value);
    MMatrix matrixFor(MSpace::Space space, MStatus* ReturnStatus) const;
};
