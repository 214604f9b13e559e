// MFloatMatrix: inversion and determinants, computed in double precision.
#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>

#include <ostream>

namespace {

// Widens a float matrix to double, lets MMatrix do the work and narrows the result to float at the
// end. The edge cases are therefore those of MMatrix: inverting a singular matrix, for example,
// gives its pseudo-inverse rather than an error.
MMatrix toDouble(const MFloatMatrix& m)
{
    return MMatrix(m.matrix);
}

} // namespace

MFloatMatrix MFloatMatrix::inverse() const
{
    return MFloatMatrix(toDouble(*this).inverse().matrix);
}

MFloatMatrix MFloatMatrix::adjoint() const
{
    return MFloatMatrix(toDouble(*this).adjoint().matrix);
}

MFloatMatrix MFloatMatrix::homogenize() const
{
    return MFloatMatrix(toDouble(*this).homogenize().matrix);
}

float MFloatMatrix::det4x4() const
{
    return static_cast<float>(toDouble(*this).det4x4());
}

float MFloatMatrix::det3x3() const
{
    return static_cast<float>(toDouble(*this).det3x3());
}

std::ostream& operator<<(std::ostream& out, const MFloatMatrix& m)
{
    return out << toDouble(m);
}
