// 4x4 float matrix in the row-vector convention.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

#ifndef MFloatMatrix_kTol
// Guarded so that a build can define its own value before including this header. It becomes the
// default argument of isEquivalent, so each translation unit should see the same definition.
#define MFloatMatrix_kTol 1.0e-5F
#endif

/// The float counterpart of MMatrix, with the same shape and conventions: element (row, col),
/// points multiplied on the left, translation in row 3. Converts to and from MMatrix through
/// the array constructors (MMatrix(const float[4][4]), MFloatMatrix(const double[4][4])).
/// The inverse and determinants are computed in double precision.
class OPENMAYA_EXPORT MFloatMatrix {
public:
    /// The identity.
    constexpr MFloatMatrix()
        : matrix{{1.0F, 0.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F, 0.0F},
            {0.0F, 0.0F, 0.0F, 1.0F}}
    {
    }
    MFloatMatrix(const MFloatMatrix& src) = default;
    // Narrows each element, so digits beyond float precision are lost and a trip from double to
    // this class and back need not return the same values. The parameter is really a pointer to
    // rows of four, so the caller must supply all sixteen elements.
    MFloatMatrix(const double m[4][4])
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] = static_cast<float>(m[r][c]);
    }
    MFloatMatrix(const float m[4][4])
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] = m[r][c];
    }
    ~MFloatMatrix() = default;
    MFloatMatrix& operator=(const MFloatMatrix&) = default;

    float operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
    float& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
    // Returns a pointer to the row, which is what makes m[row][col] work. Neither index is
    // range-checked; both must be 0 to 3.
    const float* operator[](unsigned int row) const { return matrix[row]; }
    float* operator[](unsigned int row) { return matrix[row]; }

    // Widening float to double is exact, so this direction loses nothing. dest must have room for
    // four rows of four.
    MStatus get(double dest[4][4]) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                dest[r][c] = matrix[r][c];
        return MStatus::kSuccess;
    }
    MStatus get(float dest[4][4]) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                dest[r][c] = matrix[r][c];
        return MStatus::kSuccess;
    }

    MFloatMatrix transpose() const
    {
        // A separate result is needed: assigning within this matrix in the same loop would
        // overwrite elements before their mirror was read. The x translation at (3, 0) ends up at
        // (0, 3).
        MFloatMatrix t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.matrix[r][c] = matrix[c][r];
        return t;
    }
    MFloatMatrix& setToIdentity()
    {
        *this = MFloatMatrix();
        return *this;
    }
    // Either argument may be this matrix itself, because operator* finishes its result in a
    // separate object before the assignment. left acts on a point first, then right.
    MFloatMatrix& setToProduct(const MFloatMatrix& left, const MFloatMatrix& right)
    {
        *this = left * right;
        return *this;
    }

    MFloatMatrix operator+(const MFloatMatrix& right) const
    {
        MFloatMatrix m(*this);
        return m += right;
    }
    MFloatMatrix& operator+=(const MFloatMatrix& right)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] += right.matrix[r][c];
        return *this;
    }
    MFloatMatrix operator-(const MFloatMatrix& right) const
    {
        MFloatMatrix m(*this);
        return m -= right;
    }
    MFloatMatrix& operator-=(const MFloatMatrix& right)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] -= right.matrix[r][c];
        return *this;
    }
    /// The product this·right: this applies first.
    MFloatMatrix operator*(const MFloatMatrix& right) const
    {
        // Each element is row r of this dotted with column c of right. If this translates by (1,
        // 0, 0) and right scales by 2, element (3, 0) is 1 * 2 + 0 + 0 + 1 * 0 = 2: the point is
        // moved, then scaled.
        MFloatMatrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.matrix[r][c] = matrix[r][0] * right.matrix[0][c]
                    + matrix[r][1] * right.matrix[1][c] + matrix[r][2] * right.matrix[2][c]
                    + matrix[r][3] * right.matrix[3][c];
        return m;
    }
    // Appends right after the transform already held. The product is complete before it is
    // assigned, so m *= m gives the square.
    MFloatMatrix& operator*=(const MFloatMatrix& right)
    {
        *this = *this * right;
        return *this;
    }
    MFloatMatrix operator*(float scale) const
    {
        MFloatMatrix m(*this);
        return m *= scale;
    }
    // Scales all sixteen elements, the last column included. A point multiplied by the result
    // therefore has its w scaled as well, and for a non-zero scale its position after dividing by
    // w is the same apart from rounding.
    MFloatMatrix& operator*=(float scale)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] *= scale;
        return *this;
    }

    // Exact comparison, so matrices that differ only by rounding are unequal; use isEquivalent for
    // computed results.
    bool operator==(const MFloatMatrix& other) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (matrix[r][c] != other.matrix[r][c])
                    return false;
        return true;
    }
    bool operator!=(const MFloatMatrix& other) const { return !(*this == other); }

    /// As MMatrix::inverse (the pseudo-inverse for a singular matrix).
    MFloatMatrix inverse() const;
    MFloatMatrix adjoint() const;
    MFloatMatrix homogenize() const;
    float det4x4() const;
    float det3x3() const;
    // The tolerance is absolute, per element, and inclusive. Near 1000 adjacent floats are about
    // 6.1e-5 apart, so with the default of 1.0e-5 large translations must match exactly; pass a
    // larger tolerance for such data.
    bool isEquivalent(const MFloatMatrix& other, float tolerance = MFloatMatrix_kTol) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const float d = matrix[r][c] - other.matrix[r][c];
                if (d > tolerance || d < -tolerance)
                    return false;
            }
        return true;
    }

    // Public because the point and vector products read it directly. The first index is the row.
    float matrix[4][4];
};

// Scaling is elementwise, so the order of the operands does not matter and the member operator can
// do the work.
inline MFloatMatrix operator*(float scale, const MFloatMatrix& right)
{
    return right * scale;
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MFloatMatrix& m);
