// Tests of MMatrix: the row-vector convention, inversion (regular and singular), determinants.
#include "mathTestUtil.h"

#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace vnhost::test;

namespace {

// Values are written over a default matrix in reading order. There is no bounds check, so callers
// must pass at most four rows of at most four values.
MMatrix fromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    MMatrix m;
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (double v : row)
            m[r][c++] = v;
        ++r;
    }
    return m;
}

// Only the first three diagonal elements are set; the rest relies on a default MMatrix being the
// identity, which keeps element (3, 3) at 1.
MMatrix scaleMatrix(double x, double y, double z)
{
    MMatrix m;
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

} // namespace

TEST(MMatrixTest, ProductAppliesLeftOperandFirst)
{
    // Scale by 2 then translate by (1, 0, 0): (1, 1, 1) -> (2, 2, 2) -> (3, 2, 2).
    const MMatrix scaleThenMove = scaleMatrix(2, 2, 2) * translationMatrix(MVector(1, 0, 0));
    EXPECT_EQ(MPoint(1, 1, 1) * scaleThenMove, MPoint(3, 2, 2));
    // The other order moves first: (2, 1, 1) -> (4, 2, 2).
    const MMatrix moveThenScale = translationMatrix(MVector(1, 0, 0)) * scaleMatrix(2, 2, 2);
    EXPECT_EQ(MPoint(1, 1, 1) * moveThenScale, MPoint(4, 2, 2));
    // A vector ignores translation; element (3, 0) is the x translation.
    EXPECT_EQ(MVector(1, 1, 1) * scaleThenMove, MVector(2, 2, 2));
    EXPECT_EQ(scaleThenMove(3, 0), 1.0);
    // The column form M·p is p·Mᵀ.
    const MMatrix m = fromRows({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 10, 0}, {1, 2, 3, 1}});
    // The last row of m makes w = 1 + 4 + 9 + 1 = 15, so the two sides are also compared on a
    // point whose w is not 1.
    EXPECT_TRUE(MPoint(m * MPoint(1, 2, 3)).isEquivalent(MPoint(1, 2, 3) * m.transpose()));
    EXPECT_TRUE(vectorsNear(m * MVector(1, 2, 3), MVector(1, 2, 3) * m.transpose(), 1e-12));
}

TEST(MMatrixTest, InverseOfRegularMatricesUndoesThem)
{
    const MMatrix cases[] = {
        scaleMatrix(2, -3, 0.5) * translationMatrix(MVector(4, 5, 6)),
        fromRows({{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {7, -2, 3, 1}}),
        // Needs pivoting: zero on the leading diagonal.
        fromRows({{0, 2, 1, 0}, {3, 0, 1, 2}, {1, 1, 0, 0}, {0, 1, 5, 1}}),
        // A projective matrix (perspective column).
        fromRows({{1.5, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1.2, -1}, {0, 0, -2.2, 0}}),
        // Badly scaled but regular.
        scaleMatrix(1e-6, 1e6, 1),
        scaleMatrix(1e-13, 1, 1) * translationMatrix(MVector(1, 2, 3)),
    };
    for (const MMatrix& m : cases) {
        SCOPED_TRACE(::testing::Message() << m);
        // The last case has a determinant of only 1e-13 yet counts as regular, so singularity
        // cannot be decided by comparing the determinant with a fixed threshold above that.
        EXPECT_FALSE(m.isSingular());
        const MMatrix inv = m.inverse();
        EXPECT_TRUE(matricesNear(m * inv, MMatrix::identity, 1e-9));
        EXPECT_TRUE(matricesNear(inv * m, MMatrix::identity, 1e-9));
    }

    // The fixed seed makes repeated runs use the same matrices, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    for (int n = 0; n < 200; ++n) {
        MMatrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = value(random);
        // Nearly singular samples are skipped: their inverses have large elements, and rounding
        // could then exceed the 1e-9 bound without any error in the method.
        if (std::fabs(m.det4x4()) < 1e-2)
            continue;
        EXPECT_TRUE(matricesNear(m * m.inverse(), MMatrix::identity, 1e-9)) << m;
    }
}

TEST(MMatrixTest, SingularMatricesGetAFinitePseudoInverse)
{
    // The cases lose rank in different ways: all of it, one axis scaled to zero, a repeated row,
    // and three of the four dimensions.
    const MMatrix cases[] = {
        MMatrix() * 0.0,
        scaleMatrix(1, 0, 1) * translationMatrix(MVector(1, 2, 3)),
        // Two equal rows.
        fromRows({{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 0, 1}}),
        // Rank one.
        fromRows({{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
    };
    for (const MMatrix& m : cases) {
        SCOPED_TRACE(::testing::Message() << m);
        EXPECT_TRUE(m.isSingular());
        const MMatrix p = m.inverse();
        // A non-finite element ends the test here, because the identities below would mean nothing
        // with it.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(std::isfinite(p[r][c]));
        // The defining identities of the pseudo-inverse.
        EXPECT_TRUE(matricesNear(m * p * m, m, 1e-9));
        EXPECT_TRUE(matricesNear(p * m * p, p, 1e-9));
        // Both products must be symmetric as well. Without these two conditions many matrices
        // would satisfy the first two identities; with all four only one does.
        EXPECT_TRUE(matricesNear((m * p).transpose(), m * p, 1e-9));
        EXPECT_TRUE(matricesNear((p * m).transpose(), p * m, 1e-9));
    }
    // The zero matrix is its own pseudo-inverse, and the comparison is exact.
    EXPECT_EQ((MMatrix() * 0.0).inverse(), MMatrix() * 0.0);
    // A singular scale inverts the axes it keeps.
    EXPECT_TRUE(matricesNear(scaleMatrix(2, 0, 4).inverse(), scaleMatrix(0.5, 0, 0.25), 1e-12));
}

TEST(MMatrixTest, DeterminantsAndAdjoint)
{
    struct Case {
        MMatrix m;
        double det4, det3;
    };
    // In the last row the fourth column matters: expanding along it gives 1 * 5 + 2 * (-9) = -13,
    // while the upper 3x3 block alone gives 5. In the scale rows the two determinants agree
    // because translation adds nothing.
    const Case cases[] = {
        {MMatrix::identity, 1, 1},
        {scaleMatrix(2, 3, 4) * translationMatrix(MVector(9, 9, 9)), 24, 24},
        {scaleMatrix(-1, 1, 1), -1, -1},
        {fromRows({{0, 2, 1, 0}, {3, 0, 1, 2}, {1, 1, 0, 0}, {0, 1, 5, 1}}), -13, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.m);
        EXPECT_NEAR(c.m.det4x4(), c.det4, 1e-12);
        EXPECT_NEAR(c.m.det3x3(), c.det3, 1e-12);
        // The adjoint is the inverse without the division by the determinant, so the product is
        // the identity times det4, -13 on the diagonal for the last case.
        EXPECT_TRUE(matricesNear(c.m * c.m.adjoint(), MMatrix::identity * c.det4, 1e-12));
    }
}

TEST(MMatrixTest, TransposeHomogenizeAndEquivalence)
{
    const MMatrix m = fromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {2, 4, 6, 2}});
    EXPECT_EQ(m.transpose()(0, 3), 2.0);
    EXPECT_EQ(m.transpose()(3, 0), 4.0);
    EXPECT_EQ(m.transpose().transpose(), m);
    // Every element is divided by element (3, 3), which is 2 here, so element (0, 1) goes from 2
    // to 1.
    const MMatrix h = m.homogenize();
    EXPECT_EQ(h(3, 3), 1.0);
    EXPECT_EQ(h(0, 1), 1.0);
    // Same projective transform: a point maps to the same cartesian point.
    MPoint a = MPoint(1, 2, 3) * m, b = MPoint(1, 2, 3) * h;
    // The point maps to x = 40, w = 58 through m and to x = 20, w = 29 through h, the same ratio.
    // The two agree only after the division by w.
    EXPECT_TRUE(a.cartesianize().isEquivalent(b.cartesianize(), 1e-12));

    MMatrix near = m;
    // A change of 1e-11 stays within the default tolerance but breaks exact equality. The further
    // 1e-9 exceeds that default and is accepted only with the explicit 1e-8.
    near[2][1] += 1e-11;
    EXPECT_TRUE(m.isEquivalent(near));
    EXPECT_FALSE(m == near);
    near[2][1] += 1e-9;
    EXPECT_FALSE(m.isEquivalent(near));
    EXPECT_TRUE(m.isEquivalent(near, 1e-8));
}

TEST(MMatrixTest, FloatMatrixAgreesWithDouble)
{
    const MMatrix m = scaleMatrix(2, -3, 0.5) * translationMatrix(MVector(4, 5, 6));
    const MFloatMatrix f(m.matrix);
    EXPECT_EQ(f(1, 1), -3.0F);
    const MMatrix back(f.inverse().matrix);
    // Float holds about seven significant digits, hence 1e-6 here against the 1e-9 used for double
    // inverses.
    EXPECT_TRUE(matricesNear(back, m.inverse(), 1e-6));
    EXPECT_FLOAT_EQ(f.det4x4(), static_cast<float>(m.det4x4()));
    EXPECT_TRUE((f * f.inverse()).isEquivalent(MFloatMatrix()));
}

TEST(MMatrixTest, PrintsRows)
{
    std::ostringstream out;
    // The translation prints in the last row, as the row-vector convention places it, and whole
    // numbers appear without a decimal point.
    out << translationMatrix(MVector(1, 2, 3));
    EXPECT_EQ(out.str(), "[[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [1, 2, 3, 1]]");
}
