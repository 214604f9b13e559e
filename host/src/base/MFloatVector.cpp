// MFloatVector: constants, normal transformation and printing.
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MVector.h>

#include <ostream>

// Defines the shared constant vectors and prints a vector as its bracketed components.
// Transforming as a normal is done in double precision by MVector and then narrowed to float.
const MFloatVector MFloatVector::zero(0.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::one(1.0F, 1.0F, 1.0F);
const MFloatVector MFloatVector::xAxis(1.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::yAxis(0.0F, 1.0F, 0.0F);
const MFloatVector MFloatVector::zAxis(0.0F, 0.0F, 1.0F);
const MFloatVector MFloatVector::xNegAxis(-1.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::yNegAxis(0.0F, -1.0F, 0.0F);
const MFloatVector MFloatVector::zNegAxis(0.0F, 0.0F, -1.0F);

MFloatVector MFloatVector::transformAsNormal(const MFloatMatrix& matrix) const
{
    // The rule for normals lives in MVector, so a change made there reaches float vectors too.
    return MFloatVector(MVector(*this).transformAsNormal(MMatrix(matrix.matrix)));
}

std::ostream& operator<<(std::ostream& out, const MFloatVector& v)
{
    return out << '[' << v.x << ", " << v.y << ", " << v.z << ']';
}
