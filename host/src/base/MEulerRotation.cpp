// MEulerRotation: conversions to and from matrices and quaternions, and the angle solutions.
#include "base/mathAlgo.h"

#include <maya/MEulerRotation.h>
#include <maya/MQuaternion.h>

#include <cmath>
#include <ostream>

using namespace vnhost::math;

// Works with rotations held as three angles in radians and an axis order. Products, reordering and
// conversions from matrices or quaternions go through a rotation matrix, from which the angles are
// extracted again, while sums, differences and scaling act on the raw angles. One orientation has
// many angle triples, so the closest methods look for one near a given rotation. Binary operators
// keep the order of the left operand.
const MEulerRotation MEulerRotation::identity(0.0, 0.0, 0.0, MEulerRotation::kXYZ);

namespace {

/// The other angle triple of the same orientation in the same order: the first and last angles
/// turned by pi and the middle one reflected about pi/2.
MEulerRotation alternateSolution(const MEulerRotation& e)
{
    const OrderAxes axes = orderAxes(e.order);
    MEulerRotation alt(e);
    // With the axes taken in turn, 10, 20 and 30 degrees become 190, 160 and 210. Nothing is
    // wrapped here, as closestSolution passes the result on to closestCut.
    alt[axes.first] += kPi;
    alt[axes.second] = kPi - alt[axes.second];
    alt[axes.third] += kPi;
    return alt;
}

// Compares raw angles axis by axis without looking at the order. The square root is left out
// because closestSolution needs just the comparison.
double squaredDistance(const MEulerRotation& a, const MEulerRotation& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double wrapped(double angle)
{
    const double turn = 2.0 * kPi;
    // fmod keeps the sign and leaves less than one turn, so a single correction is enough. In
    // degrees, 450 leaves 90 and 270 becomes -90, while 180 and -180 both stay as they are.
    double a = std::fmod(angle, turn);
    if (a > kPi)
        a -= turn;
    else if (a < -kPi)
        a += turn;
    return a;
}

// Reads the axis sequence backwards; the orders form pairs, so reversing twice gives back the
// first one.
MEulerRotation::RotationOrder reversedOrder(MEulerRotation::RotationOrder order)
{
    switch (order) {
    case MEulerRotation::kXYZ: return MEulerRotation::kZYX;
    case MEulerRotation::kYZX: return MEulerRotation::kXZY;
    case MEulerRotation::kZXY: return MEulerRotation::kYXZ;
    case MEulerRotation::kXZY: return MEulerRotation::kYZX;
    case MEulerRotation::kYXZ: return MEulerRotation::kZXY;
    case MEulerRotation::kZYX: return MEulerRotation::kXYZ;
    }
    return order;
}

} // namespace

// The angles are extracted in the order this object already has, so set the order before
// assigning.
MEulerRotation& MEulerRotation::operator=(const MQuaternion& q)
{
    *this = eulerFromRotation(quaternionMatrix(q), order);
    return *this;
}

MEulerRotation& MEulerRotation::operator=(const MMatrix& m)
{
    *this = decompose(m, order);
    return *this;
}

// Replaces the angles alone; the order stays as it was.
MEulerRotation& MEulerRotation::operator=(const MVector& v)
{
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

MEulerRotation& MEulerRotation::setValue(const MVector& v, RotationOrder ord)
{
    return setValue(v.x, v.y, v.z, ord);
}

MEulerRotation& MEulerRotation::setValue(double xx, double yy, double zz, RotationOrder ord)
{
    x = xx;
    y = yy;
    z = zz;
    order = ord;
    return *this;
}

MQuaternion MEulerRotation::asQuaternion() const
{
    // Compose the three axis quaternions in the order's sequence.
    const OrderAxes axes = orderAxes(order);
    MQuaternion parts[3];
    const int sequence[3] = {axes.first, axes.second, axes.third};
    for (int i = 0; i < 3; ++i) {
        const double half = 0.5 * (*this)[sequence[i]];
        // A turn about one axis has the sine of half the angle on that axis and the cosine in w:
        // 90 degrees about x gives about 0.707 for both.
        MQuaternion q(0.0, 0.0, 0.0, std::cos(half));
        q[sequence[i]] = std::sin(half);
        parts[i] = q;
    }
    // Quaternion products here apply the left factor first, so the parts stand in the sequence of
    // the turns.
    return parts[0] * parts[1] * parts[2];
}

MMatrix MEulerRotation::asMatrix() const
{
    return eulerMatrix(x, y, z, order);
}

MEulerRotation MEulerRotation::reorder(RotationOrder ord) const
{
    // An equal order returns the angles untouched; the way through the matrix would lose full
    // turns, such as those in 450 degrees.
    if (ord == order)
        return *this;
    return eulerFromRotation(asMatrix(), ord);
}

MEulerRotation& MEulerRotation::reorderIt(RotationOrder ord)
{
    *this = reorder(ord);
    return *this;
}

MEulerRotation MEulerRotation::decompose(const MMatrix& matrix, RotationOrder ord)
{
    // The angles are taken from the rotation part of the split alone, not from the matrix as
    // given.
    return eulerFromRotation(splitLinear(matrix).rotation, ord);
}

MEulerRotation MEulerRotation::inverse() const
{
    // Turns a, b, c about x, y, z are undone by -c about z, then -b about y, then -a about x, so
    // the order has to be reversed together with the signs.
    return MEulerRotation(-x, -y, -z, reversedOrder(order));
}

MEulerRotation& MEulerRotation::invertIt()
{
    *this = inverse();
    return *this;
}

MEulerRotation MEulerRotation::bound() const
{
    return MEulerRotation(wrapped(x), wrapped(y), wrapped(z), order);
}

MEulerRotation& MEulerRotation::boundIt()
{
    *this = bound();
    return *this;
}

MEulerRotation MEulerRotation::closestSolution(const MEulerRotation& dst) const
{
    const MEulerRotation first = closestCut(dst);
    // The alternate triple is brought near dst by itself before the two are compared; on a tie the
    // direct one wins.
    const MEulerRotation second = alternateSolution(*this).closestCut(dst);
    return squaredDistance(second, dst) < squaredDistance(first, dst) ? second : first;
}

MEulerRotation& MEulerRotation::setToClosestSolution(const MEulerRotation& dst)
{
    *this = closestSolution(dst);
    return *this;
}

MEulerRotation MEulerRotation::closestCut(const MEulerRotation& dst) const
{
    return MEulerRotation(
        closestTurn(x, dst.x), closestTurn(y, dst.y), closestTurn(z, dst.z), order);
}

MEulerRotation& MEulerRotation::setToClosestCut(const MEulerRotation& dst)
{
    *this = closestCut(dst);
    return *this;
}

MEulerRotation& MEulerRotation::incrementalRotateBy(const MVector& axis, double angle)
{
    const MVector unit = axis.normal();
    // A zero axis gives no direction to turn about, so the rotation is left alone.
    if (unit == MVector::zero)
        return *this;
    // The new turn stands on the right and so applies after the current rotation. The extracted
    // angles are then matched to the old ones, which lets repeated small turns run on past 180
    // degrees instead of jumping.
    const MMatrix rotated = asMatrix() * axisAngleMatrix(unit, angle);
    *this = eulerFromRotation(rotated, order).closestSolution(*this);
    return *this;
}

bool MEulerRotation::isEquivalent(const MEulerRotation& other, double tolerance) const
{
    // Compares angles and order, not orientations: with a small tolerance, 0 and 360 degrees about
    // x count as different.
    return order == other.order && std::fabs(x - other.x) <= tolerance
        && std::fabs(y - other.y) <= tolerance && std::fabs(z - other.z) <= tolerance;
}

bool MEulerRotation::isZero(double tolerance) const
{
    return std::fabs(x) <= tolerance && std::fabs(y) <= tolerance && std::fabs(z) <= tolerance;
}

MEulerRotation MEulerRotation::operator+(const MEulerRotation& other) const
{
    return MEulerRotation(x + other.x, y + other.y, z + other.z, order);
}

MEulerRotation& MEulerRotation::operator+=(const MEulerRotation& other)
{
    *this = *this + other;
    return *this;
}

MEulerRotation MEulerRotation::operator-(const MEulerRotation& other) const
{
    return MEulerRotation(x - other.x, y - other.y, z - other.z, order);
}

MEulerRotation& MEulerRotation::operator-=(const MEulerRotation& other)
{
    *this = *this - other;
    return *this;
}

MEulerRotation MEulerRotation::operator-() const
{
    // The order is kept, so unlike inverse() this is in general not the opposite rotation.
    return MEulerRotation(-x, -y, -z, order);
}

MEulerRotation MEulerRotation::operator*(const MEulerRotation& other) const
{
    // This rotation applies first, then the other. The two may differ in order, because each is
    // turned into a matrix with its own.
    return eulerFromRotation(asMatrix() * other.asMatrix(), order);
}

MEulerRotation MEulerRotation::operator*(const MQuaternion& other) const
{
    return eulerFromRotation(asMatrix() * quaternionMatrix(other), order);
}

MEulerRotation& MEulerRotation::operator*=(const MEulerRotation& other)
{
    *this = *this * other;
    return *this;
}

MEulerRotation& MEulerRotation::operator*=(const MQuaternion& other)
{
    *this = *this * other;
    return *this;
}

MEulerRotation MEulerRotation::operator*(double scale) const
{
    return MEulerRotation(x * scale, y * scale, z * scale, order);
}

MEulerRotation& MEulerRotation::operator*=(double scale)
{
    *this = *this * scale;
    return *this;
}

std::ostream& operator<<(std::ostream& out, const MEulerRotation& e)
{
    static const char* const names[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
    // The range check keeps an order outside the six from reading past the table.
    const int order = static_cast<int>(e.order);
    return out << '[' << e.x << ", " << e.y << ", " << e.z << ", "
               << (order >= 0 && order < 6 ? names[order] : "invalid") << ']';
}
