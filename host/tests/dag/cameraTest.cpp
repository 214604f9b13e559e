// Tests of MFnCamera.
#include "dagTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>

#include <cmath>

namespace vnhost::testing {
namespace {

using CameraTest = DagTest;

TEST_F(CameraTest, LensAndPlacementReadAndWriteTheCameraAndItsTransform)
{
    MFnCamera fn;
    MStatus status;
    const MObject transform = fn.create(&status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(transform.hasFn(MFn::kTransform));
    const std::string shape = fn.name().asChar();

    // The lens: field of view and focal length are two views of one value.
    ASSERT_TRUE(fn.setFocalLength(35.0));
    const double aperture = number(shape + ".horizontalFilmAperture");
    EXPECT_NEAR(fn.horizontalFieldOfView(), 2 * std::atan(aperture * 25.4 / 70.0), 1e-12);
    ASSERT_TRUE(fn.setHorizontalFieldOfView(M_PI / 2));
    EXPECT_NEAR(fn.focalLength(), aperture * 25.4 / 2.0, 1e-9);
    EXPECT_NEAR(fn.horizontalFieldOfView(), M_PI / 2, 1e-12);
    ASSERT_TRUE(fn.setAspectRatio(2.0));
    EXPECT_NEAR(fn.aspectRatio(), 2.0, 1e-12);
    double h = 0, v = 0;
    fn.getPortFieldOfView(200, 100, h, v);
    EXPECT_NEAR(std::tan(v / 2), std::tan(h / 2) / 2, 1e-12);
    EXPECT_EQ(fn.setNearFarClippingPlanes(10, 5), MStatus::kInvalidParameter);
    ASSERT_TRUE(fn.setNearFarClippingPlanes(0.5, 500));
    EXPECT_EQ(fn.nearClippingPlane(), 0.5);
    EXPECT_EQ(fn.farClippingPlane(), 500);

    // Placement: looking from (0, 0, 10) at the origin, then along +X from (0, 5, 0).
    struct Case {
        MPoint eye;
        MVector view, up;
    };
    for (const Case& c : {Case{MPoint(0, 0, 10), MVector(0, 0, -1), MVector(0, 1, 0)},
             Case{MPoint(0, 5, 0), MVector(1, 0, 0), MVector(0, 1, 0)},
             Case{MPoint(1, 2, 3), MVector(0, -1, 0), MVector(0, 0, -1)}}) {
        ASSERT_TRUE(fn.set(c.eye, c.view, c.up, M_PI / 3, 1.5));
        EXPECT_TRUE(pointsNear(fn.eyePoint(MSpace::kWorld), c.eye, 1e-9));
        EXPECT_TRUE(pointsNear(MPoint(fn.viewDirection(MSpace::kWorld)), MPoint(c.view), 1e-9));
        EXPECT_TRUE(pointsNear(MPoint(fn.upDirection(MSpace::kWorld)), MPoint(c.up), 1e-9));
        EXPECT_TRUE(
            pointsNear(MPoint(fn.rightDirection(MSpace::kWorld)), MPoint(c.view ^ c.up), 1e-9));
        EXPECT_NEAR(fn.horizontalFieldOfView(), M_PI / 3, 1e-9);
    }
    ASSERT_TRUE(fn.setEyePoint(MPoint(4, 5, 6), MSpace::kWorld));
    EXPECT_TRUE(pointsNear(fn.eyePoint(MSpace::kWorld), MPoint(4, 5, 6), 1e-9));
    ASSERT_TRUE(fn.setCenterOfInterest(7.0));
    EXPECT_TRUE(pointsNear(fn.centerOfInterestPoint(MSpace::kWorld), MPoint(4, -2, 6), 1e-9))
        << "seven ahead, looking down";

    // Orthographic: the width that shows what the view showed at that distance.
    ASSERT_TRUE(fn.setIsOrtho(true, 10.0));
    EXPECT_TRUE(fn.isOrtho());
    EXPECT_NEAR(fn.orthoWidth(), 20.0 * std::tan(M_PI / 6), 1e-9);

    MFnCamera notCamera(node(MFnDependencyNode(transform).name().asChar()), &status);
    EXPECT_EQ(notCamera.focalLength(&status), 0.0);
    EXPECT_FALSE(status) << "a transform's object is no camera";
}

} // namespace
} // namespace vnhost::testing
