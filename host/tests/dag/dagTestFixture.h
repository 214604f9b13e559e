// Shared helpers of the DAG tests: a fresh scene per test, hand-built elementary matrices and
// matrix reads through the graph.
#pragma once

#include "../command/commandTestFixture.h"
#include "dg/scene.h"

#include <maya/MDGContext.h>
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace vnhost::testing {

// Elementary matrices in the row-vector convention, written out independently of the host.
inline MMatrix fromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    // MMatrix starts out as the identity, so entries the lists leave out keep identity values. At
    // most four rows of four values may be passed, because the indices are not checked.
    MMatrix m;
    int r = 0;
    for (const auto& values : rows) {
        int c = 0;
        for (double v : values)
            m.matrix[r][c++] = v;
        ++r;
    }
    return m;
}
// The rotation helpers take degrees, as setAttr does for rotate values, while std::cos and
// std::sin need radians.
inline double rad(double degrees)
{
    return degrees * M_PI / 180.0;
}
// Points are rows multiplied from the left, which puts +s above the diagonal: rx(90) takes (0,1,0)
// to (0,0,1).
inline MMatrix rx(double degrees)
{
    const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
    return fromRows({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
}
// The signs are mirrored compared with rx and rz: ry(90) takes (0,0,1) to (1,0,0) and (1,0,0) to
// (0,0,-1).
inline MMatrix ry(double degrees)
{
    const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
    return fromRows({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
}
// rz(90) takes (1,0,0) to (0,1,0), a counterclockwise turn seen from +z.
inline MMatrix rz(double degrees)
{
    const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
    return fromRows({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}
// The offset sits in the last row, so in a product such as sc(...) * rz(...) * tr(...) the
// leftmost factor acts first and the offset is not scaled.
inline MMatrix tr(double x, double y, double z)
{
    return fromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}});
}
inline MMatrix sc(double x, double y, double z)
{
    return fromRows({{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}});
}
// Each factor is named by the axis that moves and the axis that drives it: (0,1,0) goes to
// (xy,1,0) and (0,0,1) goes to (xz,yz,1).
inline MMatrix sh(double xy, double xz, double yz)
{
    return fromRows({{1, 0, 0, 0}, {xy, 1, 0, 0}, {xz, yz, 1, 0}, {0, 0, 0, 1}});
}

inline ::testing::AssertionResult matricesNear(
    const MMatrix& actual, const MMatrix& expected, double tolerance = 1e-9)
{
    // The tolerance is absolute and applies to each element. The first element outside it ends the
    // comparison, and both matrices are printed whole.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(actual.matrix[r][c] - expected.matrix[r][c]) > tolerance)
                return ::testing::AssertionFailure()
                    << "differs at [" << r << "][" << c << "]:\n  actual   " << actual
                    << "\n  expected " << expected;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pointsNear(
    const MPoint& actual, const MPoint& expected, double tolerance = 1e-9)
{
    // Compares the straight-line distance between the points, not each coordinate, so errors on
    // several axes add up.
    if (actual.distanceTo(expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

class DagTest : public CommandTest {
protected:
    MObject node(const std::string& name)
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. A missing
        // node is reported, and the caller goes on with a null object.
        const MObject found = Scene::instance().findNode(name);
        EXPECT_FALSE(found.isNull()) << "no node " << name;
        return found;
    }

    MPlug plug(const std::string& text)
    {
        MPlug found;
        std::string error;
        // A name that does not resolve fails the test with the scene's error text, and the caller
        // then receives the default, null plug.
        EXPECT_TRUE(Scene::instance().resolvePlug(text, found, &error)) << text << ": " << error;
        return found;
    }

    /// A matrix plug's value ("ball.worldMatrix[0]"), at the normal context or a timed one.
    MMatrix matrixAt(const std::string& text, const MDGContext* context = nullptr)
    {
        MStatus status;
        const MPlug p = plug(text);
        // Without a context the plug is read in the normal one. The data object stays in a local
        // while the function set takes the matrix out of it.
        MObject data = context ? p.asMObject(*context, &status) : p.asMObject(&status);
        EXPECT_TRUE(status) << text;
        return MFnMatrixData(data).matrix();
    }

    MMatrix world(const std::string& name) { return matrixAt(name + ".worldMatrix[0]"); }

    // Reads through the getAttr command, so the value takes the route a script would use instead
    // of a direct plug read.
    double number(const std::string& text) { return ok("getAttr " + text).asFloat(); }

    // MPoint() is the origin with w = 1, so the product picks out the translation row of the world
    // matrix.
    MPoint worldPosition(const std::string& name) { return MPoint() * world(name); }
};

} // namespace vnhost::testing
