// MFnCamera over camera shapes.
#include "base/output.h"
#include "dag/dagAlgo.h"

#include <maya/MDagPath.h>
#include <maya/MFloatMatrix.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MTransformationMatrix.h>

#include <cmath>

namespace {

// Camera settings are plain attributes on the camera shape, read and written by name through value
// and setValue, which both refuse an object that is not a camera. Fields of view are not stored:
// they are computed from film aperture and focal length, and setting one changes the focal length.
// Position and orientation belong to the transform above the shape, so the eye and axis queries go
// through matrixFor and the placing methods edit that transform. Film apertures are in inches and
// focal length is in millimetres, hence the conversion factor.
constexpr double kMillimetresPerInch = 25.4;

void report(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

} // namespace

MFnCamera::MFnCamera() = default;

MFnCamera::MFnCamera(MObject& object, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(object));
}

MFnCamera::MFnCamera(const MObject& object, MStatus* ReturnStatus)
{
    report(ReturnStatus, setObject(object));
}

MFnCamera::MFnCamera(const MDagPath& object, MStatus* ReturnStatus)
{
    MDagPath shape(object);
    if (shape.isValid() && !shape.hasFn(MFn::kCamera)) {
        report(ReturnStatus, MStatus::kInvalidParameter);
        return;
    }
    if (shape.isValid() && !shape.node().hasFn(MFn::kCamera))
        shape.extendToShape();
    report(ReturnStatus, setObject(shape));
}

MFnCamera::~MFnCamera() = default;

MFn::Type MFnCamera::type() const
{
    return MFn::kCamera;
}

MObject MFnCamera::create(MStatus* ReturnStatus)
{
    MObject none;
    return create(none, ReturnStatus);
}

// The return value and the attached object can differ. When a transform is made to hold the
// camera, that transform is returned, while this function set is attached to the camera shape
// below it.
MObject MFnCamera::create(MObject& parent, MStatus* ReturnStatus)
{
    MStatus status;
    const MObject made = vnhost::dag::createDagNode("camera", "", parent, &status);
    report(ReturnStatus, status);
    if (!status)
        return MObject();
    // A result that is not a camera is the new transform, whose first child is the shape just
    // made. The other methods need the shape, because that is where the attributes are.
    const MObject shape = made.hasFn(MFn::kCamera) ? made : vnhost::dag::childrenOf(made).front();
    MDagPath path;
    MDagPath::getAPathTo(shape, path);
    setObject(path);
    return made;
}

// Returns 0.0 on any failure, so a caller that divides by the result or has to tell a stored zero
// from an error needs the status.
double MFnCamera::value(const char* attribute, MStatus* ReturnStatus) const
{
    MStatus status;
    const MPlug plug = MFnDependencyNode(m_object).findPlug(attribute, false, &status);
    if (!m_object.hasFn(MFn::kCamera) || plug.isNull())
        status = MStatus::kInvalidParameter;
    report(ReturnStatus, status);
    return status ? plug.asDouble() : 0.0;
}

MStatus MFnCamera::setValue(const char* attribute, double value)
{
    if (!m_object.hasFn(MFn::kCamera))
        return MStatus::kInvalidParameter;
    MPlug plug = MFnDependencyNode(m_object).findPlug(attribute, false);
    return plug.isNull() ? MStatus::kInvalidParameter : plug.setDouble(value);
}

// Gives the matrix from the camera's own space to the requested one. Spaces other than kWorld get
// the default matrix, so in those the eye is the origin and the view runs along -Z.
MMatrix MFnCamera::matrixFor(MSpace::Space space, MStatus* ReturnStatus) const
{
    const bool camera = m_object.hasFn(MFn::kCamera);
    report(ReturnStatus, camera ? MStatus::kSuccess : MStatus::kInvalidParameter);
    if (!camera || space != MSpace::kWorld)
        return MMatrix();
    const MDagPath path = dagPath();
    // The path is preferred; without a valid one the world matrix is worked out from the node
    // itself.
    return path.isValid() ? path.inclusiveMatrix() : vnhost::dag::worldMatrixOf(m_object);
}

MPoint MFnCamera::eyePoint(MSpace::Space space, MStatus* ReturnStatus) const
{
    // The default point is the origin of camera space, so the product is the translation held by
    // the matrix.
    return MPoint() * matrixFor(space, ReturnStatus);
}

MVector MFnCamera::viewDirection(MSpace::Space space, MStatus* ReturnStatus) const
{
    // A camera looks along its own -Z axis. Normalising removes any scale that the transforms
    // above bring in.
    return (MVector(0, 0, -1) * matrixFor(space, ReturnStatus)).normal();
}

MVector MFnCamera::upDirection(MSpace::Space space, MStatus* ReturnStatus) const
{
    return (MVector(0, 1, 0) * matrixFor(space, ReturnStatus)).normal();
}

MVector MFnCamera::rightDirection(MSpace::Space space, MStatus* ReturnStatus) const
{
    return (MVector(1, 0, 0) * matrixFor(space, ReturnStatus)).normal();
}

double MFnCamera::centerOfInterest(MStatus* ReturnStatus) const
{
    return value("centerOfInterest", ReturnStatus);
}

MPoint MFnCamera::centerOfInterestPoint(MSpace::Space space, MStatus* ReturnStatus) const
{
    MStatus status;
    const double distance = centerOfInterest(&status);
    // The status of the attribute read is the one reported. The matrix call gets a null status so
    // that it cannot overwrite it.
    report(ReturnStatus, status);
    return MPoint(0, 0, -distance) * matrixFor(space, nullptr);
}

bool MFnCamera::isOrtho(MStatus* ReturnStatus) const
{
    return value("orthographic", ReturnStatus) != 0.0;
}

double MFnCamera::orthoWidth(MStatus* ReturnStatus) const
{
    return value("orthographicWidth", ReturnStatus);
}

double MFnCamera::focalLength(MStatus* ReturnStatus) const
{
    return value("focalLength", ReturnStatus);
}

double MFnCamera::horizontalFieldOfView(MStatus* ReturnStatus) const
{
    const double aperture = value("horizontalFilmAperture", ReturnStatus);
    // Half the film width over the focal length is the tangent of half the angle, in radians. With
    // an aperture of 1 inch and a focal length of 12.7 mm the quotient is 25.4 / 25.4 = 1, so the
    // half angle is 45 degrees and the result 90 degrees.
    return 2.0 * std::atan(aperture * kMillimetresPerInch / (2.0 * focalLength()));
}

double MFnCamera::verticalFieldOfView(MStatus* ReturnStatus) const
{
    const double aperture = value("verticalFilmAperture", ReturnStatus);
    return 2.0 * std::atan(aperture * kMillimetresPerInch / (2.0 * focalLength()));
}

double MFnCamera::nearClippingPlane(MStatus* ReturnStatus) const
{
    return value("nearClipPlane", ReturnStatus);
}

double MFnCamera::farClippingPlane(MStatus* ReturnStatus) const
{
    return value("farClipPlane", ReturnStatus);
}

double MFnCamera::aspectRatio(MStatus* ReturnStatus) const
{
    const double height = value("verticalFilmAperture", ReturnStatus);
    // A height of zero, which is also what a failed read returns, gives a ratio of 1.0 instead of
    // a division by zero.
    return height > 0.0 ? value("horizontalFilmAperture", nullptr) / height : 1.0;
}

// Builds a matrix for row vectors, so the translation terms sit in the last row. Depth between the
// near and far planes maps to the range -1 to 1 in both branches.
MFloatMatrix MFnCamera::projectionMatrix(MStatus* ReturnStatus) const
{
    MStatus status;
    const double nearPlane = nearClippingPlane(&status);
    const double farPlane = farClippingPlane(nullptr);
    MFloatMatrix projection;
    // Written as a negated comparison so that a NaN plane distance is refused as well. Equal
    // planes would make the depth zero and the divisions below meaningless.
    if (!status || !(farPlane > nearPlane)) {
        report(ReturnStatus, status ? MStatus::kFailure : status);
        return projection;
    }
    const double depth = farPlane - nearPlane;
    if (isOrtho()) {
        // The width spans both sides of the axis, so half of it is the edge. Width 30 with aspect
        // ratio 1.5 gives right = 15 and top = 10, which scale to 1.
        const double right = orthoWidth() / 2.0;
        const double top = right / aspectRatio();
        projection(0, 0) = static_cast<float>(1.0 / right);
        projection(1, 1) = static_cast<float>(1.0 / top);
        projection(2, 2) = static_cast<float>(-2.0 / depth);
        projection(3, 2) = static_cast<float>(-(farPlane + nearPlane) / depth);
        projection(3, 3) = 1.0F;
    } else {
        projection(0, 0) = static_cast<float>(1.0 / std::tan(horizontalFieldOfView() / 2.0));
        projection(1, 1) = static_cast<float>(1.0 / std::tan(verticalFieldOfView() / 2.0));
        // With near 1 and far 3 this entry is -2 and the one at (3, 2) is -3. A point at z = -1
        // gets depth 2 - 3 = -1 and w = 1, hence -1; a point at z = -3 gets 6 - 3 = 3 and w = 3,
        // hence 1.
        projection(2, 2) = static_cast<float>(-(farPlane + nearPlane) / depth);
        // Copies -z into w, so the later division by w makes distant things smaller. For this the
        // (3, 3) entry must be 0.
        projection(2, 3) = -1.0F;
        projection(3, 2) = static_cast<float>(-2.0 * farPlane * nearPlane / depth);
        projection(3, 3) = 0.0F;
    }
    report(ReturnStatus, MStatus::kSuccess);
    return projection;
}

// There is no scale attribute behind this: the factor is fixed at 1.0 and the object only decides
// the status.
double MFnCamera::cameraScale(MStatus* ReturnStatus) const
{
    report(ReturnStatus,
        m_object.hasFn(MFn::kCamera) ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return 1.0;
}

MStatus MFnCamera::getPortFieldOfView(
    int width, int height, double& horizontalFOV, double& verticalFOV) const
{
    MStatus status;
    horizontalFOV = horizontalFieldOfView(&status);
    if (!status || width <= 0 || height <= 0)
        return status ? MStatus::kInvalidParameter : status;
    // The horizontal angle is kept and the vertical one follows the port's shape, not the film's.
    // At 90 degrees and a port of 200 by 100 the tangent is 1 * 100 / 200 = 0.5, which gives about
    // 53 degrees.
    verticalFOV = 2.0 * std::atan(std::tan(horizontalFOV / 2.0) * height / width);
    return MStatus::kSuccess;
}

MStatus MFnCamera::set(const MPoint& wsEyeLocation, const MVector& wsViewDirection,
    const MVector& wsUpDirection, double horizFieldOfView, double aspectRatio)
{
    // A zero view direction, or an up vector parallel to it, would leave no way to derive the
    // right axis, as the cross product below would vanish.
    if (!m_object.hasFn(MFn::kCamera) || wsViewDirection.length() == 0.0
        || wsUpDirection.isParallel(wsViewDirection) || aspectRatio <= 0.0)
        return MStatus::kInvalidParameter;
    // The camera's axes in world space: +X right, +Y up, +Z behind it.
    const MVector back = (-wsViewDirection).normal();
    const MVector right = (wsUpDirection ^ back).normal();
    // Recomputed from the other two axes, so the caller's up vector need not be perpendicular to
    // the view direction.
    const MVector up = back ^ right;
    const double rows[4][4] = {{right.x, right.y, right.z, 0}, {up.x, up.y, up.z, 0},
        {back.x, back.y, back.z, 0}, {wsEyeLocation.x, wsEyeLocation.y, wsEyeLocation.z, 1}};
    const MObject transform = vnhost::dag::parentOf(m_object);
    // The rows describe the camera in world space, but the transform stores its matrix relative to
    // its parent. Multiplying by the inverse of the parent's world matrix converts one into the
    // other.
    const MMatrix local = MMatrix(rows) * vnhost::dag::parentWorldMatrix(transform).inverse();
    MFnTransform fn(transform);
    MStatus status = fn.set(MTransformationMatrix(local));
    if (status)
        status = setAspectRatio(aspectRatio);
    if (status)
        status = setHorizontalFieldOfView(horizFieldOfView);
    return status;
}

// Moves the transform above the camera. Any space other than kWorld is taken as the space of that
// transform's parent.
MStatus MFnCamera::setEyePoint(const MPoint& eyeLocation, MSpace::Space space)
{
    if (!m_object.hasFn(MFn::kCamera))
        return MStatus::kInvalidParameter;
    MFnTransform fn(vnhost::dag::parentOf(m_object));
    return fn.setTranslation(
        MVector(eyeLocation), space == MSpace::kWorld ? MSpace::kWorld : MSpace::kTransform);
}

MStatus MFnCamera::setCenterOfInterestPoint(const MPoint& centerOfInterest, MSpace::Space space)
{
    MStatus status;
    const MPoint eye
        = eyePoint(space == MSpace::kWorld ? MSpace::kWorld : MSpace::kObject, &status);
    if (!status)
        return status;
    MPoint point = centerOfInterest;
    // The point goes from the parent's space to world space and then into the camera's own, where
    // the eye computed above is the origin. Both points must be in the same space for the distance
    // to mean anything.
    if (space == MSpace::kTransform) // the transform's space: the parent's
        point = point * vnhost::dag::parentWorldMatrix(vnhost::dag::parentOf(m_object))
            * matrixFor(MSpace::kWorld, nullptr).inverse();
    // Only the distance is kept: the camera is not turned towards the point.
    return setCenterOfInterest((point - eye).length());
}

MStatus MFnCamera::setCenterOfInterest(double dist)
{
    return dist > 0.0 ? setValue("centerOfInterest", dist) : MStatus::kInvalidParameter;
}

MStatus MFnCamera::setIsOrtho(bool orthoState)
{
    return setValue("orthographic", orthoState ? 1.0 : 0.0);
}

MStatus MFnCamera::setIsOrtho(bool orthoState, double useDist)
{
    // The orthographic width that shows at that distance what the perspective view shows.
    MStatus status = setIsOrtho(orthoState);
    // For a horizontal field of view of 90 degrees and a distance of 10 the width is 2 * 10 * 1 =
    // 20. Without a positive distance the stored width stays as it is.
    if (status && orthoState && useDist > 0.0)
        status = setOrthoWidth(2.0 * useDist * std::tan(horizontalFieldOfView() / 2.0));
    return status;
}

MStatus MFnCamera::setOrthoWidth(double orthoWidth)
{
    return orthoWidth > 0.0 ? setValue("orthographicWidth", orthoWidth)
                            : MStatus::kInvalidParameter;
}

MStatus MFnCamera::setFocalLength(double focalLength)
{
    return focalLength > 0.0 ? setValue("focalLength", focalLength) : MStatus::kInvalidParameter;
}

MStatus MFnCamera::setHorizontalFieldOfView(double fov)
{
    // At zero or at pi the tangent below gives no usable focal length. The comparison is negated
    // so that NaN is refused too.
    if (!(fov > 0.0 && fov < M_PI))
        return MStatus::kInvalidParameter;
    MStatus status;
    const double aperture = value("horizontalFilmAperture", &status);
    // Inverse of horizontalFieldOfView, solved for the focal length: 90 degrees with a 1 inch
    // aperture gives 25.4 / 2 = 12.7 mm. As both angles share the focal length, the vertical one
    // changes as well.
    return status ? setFocalLength(aperture * kMillimetresPerInch / (2.0 * std::tan(fov / 2.0)))
                  : status;
}

MStatus MFnCamera::setVerticalFieldOfView(double fov)
{
    if (!(fov > 0.0 && fov < M_PI))
        return MStatus::kInvalidParameter;
    MStatus status;
    const double aperture = value("verticalFilmAperture", &status);
    return status ? setFocalLength(aperture * kMillimetresPerInch / (2.0 * std::tan(fov / 2.0)))
                  : status;
}

MStatus MFnCamera::setNearClippingPlane(double dNear)
{
    // Checked against the stored far plane, so moving both planes past the current range needs
    // setNearFarClippingPlanes.
    return dNear > 0.0 && dNear < farClippingPlane() ? setValue("nearClipPlane", dNear)
                                                     : MStatus::kInvalidParameter;
}

MStatus MFnCamera::setFarClippingPlane(double dFar)
{
    return dFar > nearClippingPlane() ? setValue("farClipPlane", dFar) : MStatus::kInvalidParameter;
}

MStatus MFnCamera::setNearFarClippingPlanes(double dNear, double dFar)
{
    // The new planes are checked against each other and then written directly. Going from 0.1 and
    // 100 to 200 and 500 therefore works, whereas setNearClippingPlane(200) alone would be
    // refused.
    if (!(dNear > 0.0 && dNear < dFar))
        return MStatus::kInvalidParameter;
    MStatus status = setValue("farClipPlane", dFar);
    return status ? setValue("nearClipPlane", dNear) : status;
}

MStatus MFnCamera::setAspectRatio(double aspectRatio)
{
    if (!(aspectRatio > 0.0))
        return MStatus::kInvalidParameter;
    MStatus status;
    const double width = value("horizontalFilmAperture", &status);
    // The film width stays and the height is adapted, so the horizontal field of view is not
    // affected.
    return status ? setValue("verticalFilmAperture", width / aspectRatio) : status;
}
