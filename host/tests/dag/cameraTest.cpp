// Tests of MFnCamera.
#include "dagTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFloatMatrix.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>

#include <cmath>

namespace vnhost::testing {
namespace {

using CameraTest = DagTest;

// Works through the lens, the placement and the orthographic width in one scene, and later checks
// use the lens angle and direction left by earlier ones.
TEST_F(CameraTest, LensAndPlacementReadAndWriteTheCameraAndItsTransform)
{
    MFnCamera fn;
    MStatus status;
    // The transform is returned, but the function set is attached to the camera shape, so
    // fn.name() below gives the shape's name.
    const MObject transform = fn.create(&status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(transform.hasFn(MFn::kTransform));
    const std::string shape = fn.name().asChar();

    // The lens: field of view and focal length are two views of one value.
    ASSERT_TRUE(fn.setFocalLength(35.0));
    const double aperture = number(shape + ".horizontalFilmAperture");
    // The aperture is in inches and the focal length in millimetres, hence 25.4. Half the angle
    // has the tangent (aperture * 25.4 / 2) / 35, which gives the 70.
    EXPECT_NEAR(fn.horizontalFieldOfView(), 2 * std::atan(aperture * 25.4 / 70.0), 1e-12);
    ASSERT_TRUE(fn.setHorizontalFieldOfView(M_PI / 2));
    // At 90 degrees the half angle has tangent 1, so the focal length equals half the aperture in
    // millimetres.
    EXPECT_NEAR(fn.focalLength(), aperture * 25.4 / 2.0, 1e-9);
    EXPECT_NEAR(fn.horizontalFieldOfView(), M_PI / 2, 1e-12);
    ASSERT_TRUE(fn.setAspectRatio(2.0));
    EXPECT_NEAR(fn.aspectRatio(), 2.0, 1e-12);
    double h = 0, v = 0;
    fn.getPortFieldOfView(200, 100, h, v);
    // The port is twice as wide as high. That ratio holds for the tangents of the half angles, not
    // for the angles themselves.
    EXPECT_NEAR(std::tan(v / 2), std::tan(h / 2) / 2, 1e-12);
    // A near plane beyond the far plane is refused.
    EXPECT_EQ(fn.setNearFarClippingPlanes(10, 5), MStatus::kInvalidParameter);
    ASSERT_TRUE(fn.setNearFarClippingPlanes(0.5, 500));
    EXPECT_EQ(fn.nearClippingPlane(), 0.5);
    EXPECT_EQ(fn.farClippingPlane(), 500);

    // Placement: looking from (0, 0, 10) at the origin, then along +X from (0, 5, 0).
    struct Case {
        MPoint eye;
        MVector view, up;
    };
    // View and up are perpendicular unit vectors in each case. The last one looks straight down,
    // where y cannot serve as up, so it uses -z.
    for (const Case& c : {Case{MPoint(0, 0, 10), MVector(0, 0, -1), MVector(0, 1, 0)},
             Case{MPoint(0, 5, 0), MVector(1, 0, 0), MVector(0, 1, 0)},
             Case{MPoint(1, 2, 3), MVector(0, -1, 0), MVector(0, 0, -1)}}) {
        ASSERT_TRUE(fn.set(c.eye, c.view, c.up, M_PI / 3, 1.5));
        EXPECT_TRUE(pointsNear(fn.eyePoint(MSpace::kWorld), c.eye, 1e-9));
        EXPECT_TRUE(pointsNear(MPoint(fn.viewDirection(MSpace::kWorld)), MPoint(c.view), 1e-9));
        EXPECT_TRUE(pointsNear(MPoint(fn.upDirection(MSpace::kWorld)), MPoint(c.up), 1e-9));
        // Right is view cross up: for the first case (0, 0, -1) and (0, 1, 0) give (1, 0, 0).
        EXPECT_TRUE(
            pointsNear(MPoint(fn.rightDirection(MSpace::kWorld)), MPoint(c.view ^ c.up), 1e-9));
        EXPECT_NEAR(fn.horizontalFieldOfView(), M_PI / 3, 1e-9);
    }
    // Moves the eye and keeps the direction of the last case, straight down. The centre of
    // interest seven units ahead is therefore at y 5 - 7 = -2.
    ASSERT_TRUE(fn.setEyePoint(MPoint(4, 5, 6), MSpace::kWorld));
    EXPECT_TRUE(pointsNear(fn.eyePoint(MSpace::kWorld), MPoint(4, 5, 6), 1e-9));
    ASSERT_TRUE(fn.setCenterOfInterest(7.0));
    EXPECT_TRUE(pointsNear(fn.centerOfInterestPoint(MSpace::kWorld), MPoint(4, -2, 6), 1e-9))
        << "seven ahead, looking down";

    // Orthographic: the width that shows what the view showed at that distance.
    ASSERT_TRUE(fn.setIsOrtho(true, 10.0));
    EXPECT_TRUE(fn.isOrtho());
    // The loop left a horizontal angle of 60 degrees, so at distance 10 the view is 2 * 10 *
    // tan(30 degrees) wide, about 11.55.
    EXPECT_NEAR(fn.orthoWidth(), 20.0 * std::tan(M_PI / 6), 1e-9);

    MFnCamera notCamera(node(MFnDependencyNode(transform).name().asChar()), &status);
    EXPECT_EQ(notCamera.focalLength(&status), 0.0);
    EXPECT_FALSE(status) << "a transform's object is no camera";
}

/// Where a view-space point lands in normalised device coordinates.
MPoint deviceOf(const MFloatMatrix& projection, const MPoint& view)
{
    // The point is a row vector with an implied fourth component of 1, so each result uses one
    // column of the matrix and row 3 adds the translation.
    const double x = view.x * projection(0, 0) + view.y * projection(1, 0)
        + view.z * projection(2, 0) + projection(3, 0);
    const double y = view.x * projection(0, 1) + view.y * projection(1, 1)
        + view.z * projection(2, 1) + projection(3, 1);
    const double z = view.x * projection(0, 2) + view.y * projection(1, 2)
        + view.z * projection(2, 2) + projection(3, 2);
    const double w = view.x * projection(0, 3) + view.y * projection(1, 3)
        + view.z * projection(2, 3) + projection(3, 3);
    // Dividing by w gives the perspective foreshortening.
    return MPoint(x / w, y / w, z / w);
}

TEST_F(CameraTest, TheProjectionMatrixMapsTheFrustumCornersToTheClipCube)
{
    MFnCamera fn;
    fn.create();
    ASSERT_TRUE(fn.setNearFarClippingPlanes(0.5, 200.0));
    ASSERT_TRUE(fn.setHorizontalFieldOfView(M_PI / 2));
    // Only the horizontal angle is set, so the vertical one is read from the camera to place a
    // point on the top edge.
    const double tanHalfV = std::tan(fn.verticalFieldOfView() / 2);
    struct Case {
        bool ortho;
        MPoint view;
        MPoint device;
    };
    // The camera looks along -z. At 90 degrees the half width equals the distance, so x 0.5 at
    // distance 0.5 lands on 1. The near plane maps to -1 and the far plane to 1, but not linearly
    // between: distance 20 already gives 3810 / 3990, about 0.955. The orthographic rows use half
    // of the width 30, whatever the distance.
    const Case cases[] = {
        {false, MPoint(0.5, 0, -0.5), MPoint(1, 0, -1)},
        {false, MPoint(0, 200 * tanHalfV, -200), MPoint(0, 1, 1)},
        {false, MPoint(-10, 0, -20), MPoint(-0.5, 0, (200.5 * 20 - 200) / 199.5 / 20)},
        {true, MPoint(15, 0, -0.5), MPoint(1, 0, -1)},
        {true, MPoint(0, -15 / fn.aspectRatio(), -200), MPoint(0, -1, 1)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fn.setIsOrtho(c.ortho));
        if (c.ortho) {
            ASSERT_TRUE(fn.setOrthoWidth(30.0));
        }
        MStatus status;
        const MPoint device = deviceOf(fn.projectionMatrix(&status), c.view);
        ASSERT_TRUE(status);
        // The matrix holds floats, so the tolerance is wider than in the other camera checks.
        EXPECT_NEAR(device.x, c.device.x, 1e-5) << c.view.z;
        EXPECT_NEAR(device.y, c.device.y, 1e-5) << c.view.z;
        EXPECT_NEAR(device.z, c.device.z, 1e-5) << c.view.z;
    }
}

} // namespace
} // namespace vnhost::testing
