// Tests of the value arrays: their constructors from plain arrays, bulk gets and printing.
#include <maya/MDoubleArray.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MPointArray.h>
#include <maya/MTimeArray.h>
#include <maya/MVectorArray.h>

#include <gtest/gtest.h>

#include <sstream>

// The literals are binary fractions or small whole numbers that float and double both hold
// exactly, so conversions in either direction can be compared with EXPECT_EQ instead of a
// tolerance.
TEST(ValueArraysTest, ConstructFromPlainArrays)
{
    const double rows[2][4] = {{1, 2, 3, 1}, {4, 5, 6, 2}};
    const MPointArray points(rows, 2);
    ASSERT_EQ(points.length(), 2u);
    // The second row ends in 2 instead of the usual weight of 1, so a constructor or a get that
    // dropped the fourth component would fail here.
    EXPECT_EQ(points[1], MPoint(4, 5, 6, 2));
    float back[2][4];
    EXPECT_TRUE(points.get(back));
    EXPECT_EQ(back[1][3], 2.0F);

    const float vectors[2][3] = {{1, 0, 0}, {0, 2, 0}};
    const MVectorArray vs(vectors, 2);
    EXPECT_EQ(vs[1], MVector(0, 2, 0));

    const float floats[3] = {0.5F, 1.5F, 2.5F};
    const MDoubleArray doubles(floats, 3);
    EXPECT_EQ(doubles[2], 2.5);
    const double ds[2] = {0.25, 8};
    EXPECT_EQ(MFloatArray(ds, 2)[0], 0.25F);

    const MIntArray filled(3, 7);
    // The arguments are length and then value: (3, 7) is three sevens. The temporary vector lives
    // until the end of the statement, so its pointer is still valid while the array is built.
    EXPECT_EQ(filled, MIntArray(std::vector<int>({7, 7, 7}).data(), 3));
    EXPECT_EQ(MPointArray(2)[1], MPoint::origin);
}

TEST(ValueArraysTest, AppendSetAndCopy)
{
    MPointArray points;
    EXPECT_TRUE(points.append(1, 2));
    EXPECT_TRUE(points.append(MPoint(3, 4, 5)));
    // Components left out of append take their defaults: z is 0 and w is 1.
    EXPECT_EQ(points[0], MPoint(1, 2, 0, 1));
    EXPECT_TRUE(points.set(1, 9, 9, 9));
    EXPECT_EQ(points[1], MPoint(9, 9, 9));
    EXPECT_EQ(points.set(5, 0, 0, 0), MStatus::kInvalidParameter);
    MPointArray copy;
    EXPECT_TRUE(copy.copy(points));
    EXPECT_EQ(copy, points);
    // Writing to the copy must not reach the source, which rules out shared storage.
    copy[0].x = 100;
    EXPECT_EQ(points[0].x, 1.0);
}

TEST(ValueArraysTest, Print)
{
    std::ostringstream out;
    MTimeArray times(2, MTime(3, MTime::kFilm));
    MObjectArray objects(1);
    out << MIntArray(2, 4) << ' ' << times << ' ' << objects << ' ' << MDoubleArray();
    EXPECT_EQ(out.str(), "[4, 4] [3 film, 3 film] [null] []");
}
