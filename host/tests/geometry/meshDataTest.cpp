// Tests of the mesh data object: copy-on-write buffers, topology checks, odd points.
#include "geometry/meshData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace vnhost::geometry {
namespace {

MeshData triangle()
{
    MeshData mesh;
    EXPECT_TRUE(mesh.setMesh({MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(0, 1, 0)}, {3}, {0, 1, 2}));
    return mesh;
}

TEST(MeshDataTest, CloneSharesBuffersUntilOneSideWrites)
{
    const MeshData original = triangle();
    const std::shared_ptr<Data> cloned = original.clone();
    auto* copy = dynamic_cast<MeshData*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->sharesPointsWith(original));
    EXPECT_TRUE(copy->sharesFacesWith(original));
    EXPECT_EQ(&copy->points()[0], &original.points()[0]) << "a clone must not copy the points";

    copy->editPoints()[1].x = 5.0;
    EXPECT_FALSE(copy->sharesPointsWith(original));
    EXPECT_TRUE(copy->sharesFacesWith(original)) << "writing points keeps the faces shared";
    EXPECT_EQ(original.points()[1].x, 1.0) << "the original is untouched";
    EXPECT_EQ(copy->points()[1].x, 5.0);

    // A mesh that no longer shares writes in place.
    const MPoint* before = &copy->points()[0];
    copy->editPoints()[0].y = 2.0;
    EXPECT_EQ(&copy->points()[0], before);
}

TEST(MeshDataTest, CopiesOfCopiesSeparateOnlyTheWriter)
{
    MeshData a = triangle();
    MeshData b(a);
    MeshData c;
    c = b;
    b.editPoints()[2].z = -1.0;
    EXPECT_TRUE(a.sharesPointsWith(c));
    EXPECT_FALSE(b.sharesPointsWith(a));
    EXPECT_EQ(a.points()[2].z, 0.0);
    EXPECT_EQ(c.points()[2].z, 0.0);
}

TEST(MeshDataTest, AssignPointsWritesInPlaceOnlyWhenTheBufferIsItsOwn)
{
    const std::vector<MPoint> given = {MPoint(1, 2, 3), MPoint(4, 5, 6), MPoint(7, 8, 9)};
    auto expectGiven = [&](const MeshData& mesh) {
        ASSERT_EQ(mesh.numVertices(), 3);
        for (size_t p = 0; p < given.size(); ++p)
            EXPECT_EQ(mesh.points()[p], given[p]) << "point " << p;
    };

    // Held alone, same count: the buffer is kept and overwritten.
    MeshData alone = triangle();
    const MPoint* buffer = &alone.points()[0];
    alone.assignPoints(given.data(), given.size());
    EXPECT_EQ(&alone.points()[0], buffer);
    expectGiven(alone);

    // Shared with a copy: the writer gets a new buffer, the copy keeps the old points.
    const MeshData original = triangle();
    MeshData writer(original);
    writer.assignPoints(given.data(), given.size());
    EXPECT_FALSE(writer.sharesPointsWith(original));
    EXPECT_TRUE(writer.sharesFacesWith(original));
    expectGiven(writer);
    EXPECT_EQ(original.points()[1], MPoint(1, 0, 0));

    // Another count: the buffer takes the new length (the topology is the caller's to match).
    MeshData grown = triangle();
    const std::vector<MPoint> four = {MPoint(), MPoint(), MPoint(), MPoint(0, 0, 7)};
    grown.assignPoints(four.data(), four.size());
    ASSERT_EQ(grown.numVertices(), 4);
    EXPECT_EQ(grown.points()[3], MPoint(0, 0, 7));
    EXPECT_EQ(grown.numPolygons(), 1);
}

TEST(MeshDataTest, SpareBufferIsRefilledAndNeverSeenByCopies)
{
    // A buffer shared with a copy is not released; one held alone is, leaving no points.
    MeshData previous = triangle();
    {
        const MeshData copy(previous);
        EXPECT_EQ(previous.releasePoints(), nullptr);
        EXPECT_EQ(previous.numVertices(), 3);
    }
    std::shared_ptr<std::vector<MPoint>> spare = previous.releasePoints();
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(previous.numVertices(), 0);
    const MPoint* spareStorage = spare->data();

    // The next output shares its input's buffer; a whole write fills the spare, the input and
    // its other readers keep their points.
    const MeshData input = triangle();
    MeshData output(input);
    const MeshData reader(input);
    output.setSpareBuffer(std::move(spare));
    const std::vector<MPoint> given = {MPoint(1, 2, 3), MPoint(4, 5, 6), MPoint(7, 8, 9)};
    output.assignPoints(given.data(), given.size());
    EXPECT_EQ(&output.points()[0], spareStorage);
    EXPECT_EQ(output.points()[2], MPoint(7, 8, 9));
    EXPECT_EQ(input.points()[1], MPoint(1, 0, 0));
    EXPECT_EQ(reader.points()[1], MPoint(1, 0, 0));

    // A spare of another length is not used; a partial write through editPoints() that fits
    // it keeps the shared points in it.
    MeshData other(input);
    other.setSpareBuffer(std::make_shared<std::vector<MPoint>>(5));
    other.assignPoints(given.data(), given.size());
    EXPECT_EQ(other.numVertices(), 3);
    EXPECT_EQ(other.points()[0], MPoint(1, 2, 3));
    MeshData edited(input);
    auto fitting = std::make_shared<std::vector<MPoint>>(3);
    const MPoint* fittingStorage = fitting->data();
    edited.setSpareBuffer(std::move(fitting));
    edited.editPoints()[0] = MPoint(9, 9, 9);
    EXPECT_EQ(&edited.points()[0], fittingStorage);
    EXPECT_EQ(edited.points()[1], MPoint(1, 0, 0));
    EXPECT_EQ(input.points()[0], MPoint(0, 0, 0));
}

TEST(MeshDataTest, LargeCopiesMatchPointForPoint)
{
    // Above the size where the copy is split over threads, with a count that is no multiple of
    // the split.
    std::vector<MPoint> points(100003);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = MPoint(double(i), -double(i), 0.5 * double(i));
    MeshData mesh;
    mesh.assignPoints(points.data(), points.size());
    ASSERT_EQ(mesh.numVertices(), 100003);
    EXPECT_TRUE(mesh.points() == points);
}

TEST(MeshDataTest, SetMeshRefusesInconsistentTopologyAndKeepsTheMesh)
{
    struct Case {
        const char* what;
        std::vector<int> counts;
        std::vector<int> connects;
    };
    const Case cases[] = {
        {"counts sum past the connects", {3, 3}, {0, 1, 2}},
        {"connects left over", {3}, {0, 1, 2, 0}},
        {"index past the points", {3}, {0, 1, 3}},
        {"negative index", {3}, {0, -1, 2}},
        {"negative count", {-3}, {}},
    };
    for (const Case& c : cases) {
        MeshData mesh = triangle();
        EXPECT_FALSE(mesh.setMesh({MPoint(), MPoint(), MPoint()}, c.counts, c.connects)) << c.what;
        EXPECT_EQ(mesh.numPolygons(), 1) << c.what;
        EXPECT_EQ(mesh.faceConnects(), (std::vector<int>{0, 1, 2})) << c.what;
    }
}

TEST(MeshDataTest, EmptyAndNonFinitePointsAreKept)
{
    MeshData empty;
    EXPECT_EQ(empty.numVertices(), 0);
    EXPECT_TRUE(empty.isConsistent());
    EXPECT_TRUE(empty.boundingBox().isEmpty());
    EXPECT_TRUE(empty.setMesh({}, {}, {}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MeshData odd;
    ASSERT_TRUE(
        odd.setMesh({MPoint(nan, 0, 0), MPoint(1, inf, 0), MPoint(2, 3, 4)}, {3}, {0, 1, 2}));
    EXPECT_TRUE(std::isnan(odd.points()[0].x));
    EXPECT_TRUE(std::isinf(odd.points()[1].y));
    // The box covers the finite points only.
    const MBoundingBox box = odd.boundingBox();
    EXPECT_EQ(box.min(), MPoint(2, 3, 4));
    EXPECT_EQ(box.max(), MPoint(2, 3, 4));
}

TEST(MeshDataTest, SetPointsCanBreakConsistencyWhichIsReported)
{
    MeshData mesh = triangle();
    mesh.setPoints({MPoint(), MPoint()});
    EXPECT_FALSE(mesh.isConsistent());
    EXPECT_EQ(MeshData::from(MeshData::create())->numVertices(), 0);
}

} // namespace
} // namespace vnhost::geometry
