// MQuaternion: construction from vectors and axes, products, conversions and interpolation.
#include "base/mathAlgo.h"

#include <maya/MEulerRotation.h>
#include <maya/MQuaternion.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace vnhost::math;

// Builds, multiplies, converts and interpolates quaternions with the vector part in x, y, z and
// the scalar in w. In a product p * q the rotation p applies first, and dslerp relies on that.
// Construction from an angle and axis goes through setAxisAngle, which gives a unit quaternion or,
// for a zero axis, the identity; products, inverse, log and exp do not normalize their input.
const MQuaternion MQuaternion::identity(0.0, 0.0, 0.0, 1.0);

namespace {

double dot(const MQuaternion& a, const MQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

/// p·sin(theta - t·phi)/sin(theta) + q·sin(t·phi)/sin(theta): the point at angle t·phi from p
/// on the great circle through p and q, which lie theta apart.
MQuaternion arcPoint(const MQuaternion& p, const MQuaternion& q, double theta, double phi, double t)
{
    const double s = std::sin(theta);
    if (std::fabs(s) < 1.0e-12) {
        // p and q (nearly) coincide: no plane to turn in, so blend linearly.
        return ((1.0 - t) * p + t * q).normalizeIt();
    }
    // With phi equal to theta, t = 0 gives p and t = 1 gives q.
    return std::sin(theta - t * phi) / s * p + std::sin(t * phi) / s * q;
}

} // namespace

MQuaternion::MQuaternion(const MVector& a, const MVector& b) : MQuaternion(a, b, 1.0) { }

MQuaternion::MQuaternion(const MVector& a, const MVector& b, double angleFactor) : MQuaternion()
{
    const MVector from = a.normal(), to = b.normal();
    if (from == MVector::zero || to == MVector::zero)
        return;
    const double cosine = std::clamp(from * to, -1.0, 1.0);
    MVector axis = from ^ to;
    // Parallel vectors have no cross product to serve as axis. Equal directions need no turn,
    // while opposite ones get an axis at right angles to from for their half turn.
    if (axis.normalize() != MStatus::kSuccess) {
        if (cosine > 0.0)
            return;
        axis = perpendicular(from);
    }
    // atan2 of sine and cosine stays accurate near 0 and 180 degrees, where an arc cosine would
    // not. Turning x to y with a factor of 0.5 gives 45 degrees about z.
    setAxisAngle(axis, angleFactor * std::atan2((from ^ to).length(), cosine));
}

MQuaternion::MQuaternion(double angle, const MVector& axisb) : MQuaternion()
{
    setAxisAngle(axisb, angle);
}

MQuaternion& MQuaternion::operator=(const MMatrix& matrix)
{
    *this = quaternionFromRotation(splitLinear(matrix).rotation);
    return *this;
}

MQuaternion& MQuaternion::operator=(const MEulerRotation& rotation)
{
    *this = rotation.asQuaternion();
    return *this;
}

MMatrix MQuaternion::asMatrix() const
{
    return quaternionMatrix(*this);
}

MEulerRotation MQuaternion::asEulerRotation() const
{
    return eulerFromRotation(quaternionMatrix(*this), MEulerRotation::kXYZ);
}

MQuaternion& MQuaternion::setAxisAngle(const MVector& axis, double theta)
{
    const MVector unit = axis.normal();
    if (unit == MVector::zero) {
        *this = identity;
        return *this;
    }
    // Half the angle goes into the quaternion, so 180 degrees about z gives (0, 0, 1, 0).
    const double s = std::sin(0.5 * theta);
    *this = MQuaternion(unit.x * s, unit.y * s, unit.z * s, std::cos(0.5 * theta));
    return *this;
}

bool MQuaternion::getAxisAngle(MVector& axis, double& theta) const
{
    const double n = std::sqrt(dot(*this, *this));
    if (n == 0.0) {
        axis = MVector::xAxis;
        theta = 0.0;
        return false;
    }
    MVector v(x / n, y / n, z / n);
    const double s = v.length();
    // s is not negative, so the angle lies between 0 and 360 degrees, and q and -q give different
    // angles.
    theta = 2.0 * std::atan2(s, w / n);
    // Without a vector part there is no direction to divide out, so x stands in as the axis. This
    // still counts as success; false is kept for the zero quaternion.
    if (s < 1.0e-300) {
        axis = MVector::xAxis;
        theta = 0.0;
        return true;
    }
    axis = v / s;
    return true;
}

MQuaternion& MQuaternion::setToXAxis(double theta)
{
    return setAxisAngle(MVector::xAxis, theta);
}

MQuaternion& MQuaternion::setToYAxis(double theta)
{
    return setAxisAngle(MVector::yAxis, theta);
}

MQuaternion& MQuaternion::setToZAxis(double theta)
{
    return setAxisAngle(MVector::zAxis, theta);
}

MQuaternion MQuaternion::operator*(const MQuaternion& o) const
{
    // With row vectors this rotation applies first, so this is the Hamilton product o ⊗ this.
    const MVector a(x, y, z), b(o.x, o.y, o.z);
    const MVector v = o.w * a + w * b + (b ^ a);
    return MQuaternion(v.x, v.y, v.z, o.w * w - b * a);
}

bool MQuaternion::isEquivalent(const MQuaternion& o, double tolerance) const
{
    auto near = [&](double sign) {
        return std::fabs(x - sign * o.x) <= tolerance && std::fabs(y - sign * o.y) <= tolerance
            && std::fabs(z - sign * o.z) <= tolerance && std::fabs(w - sign * o.w) <= tolerance;
    };
    // A quaternion and its negative describe the same rotation, so either sign may match.
    return near(1.0) || near(-1.0);
}

MQuaternion MQuaternion::normal() const
{
    MQuaternion q(*this);
    return q.normalizeIt();
}

MQuaternion& MQuaternion::normalizeIt()
{
    const double n = std::sqrt(dot(*this, *this));
    // A zero or non-finite length cannot be scaled to 1, so the identity takes its place.
    if (n == 0.0 || !std::isfinite(n)) {
        *this = identity;
        return *this;
    }
    return scaleIt(1.0 / n);
}

MQuaternion MQuaternion::inverse() const
{
    const double n = dot(*this, *this);
    if (n == 0.0)
        return identity;
    // Dividing by the squared length also inverts quaternions that are not of unit length: (0, 0,
    // 0, 2) gives a w of 2 / 4 = 0.5.
    return MQuaternion(-x / n, -y / n, -z / n, w / n);
}

MQuaternion MQuaternion::log() const
{
    const MVector v(x, y, z);
    const double s = v.length();
    if (s == 0.0)
        return MQuaternion(0.0, 0.0, 0.0, 0.0);
    // Keeps the angle and drops the length, as w is set to 0. For a unit quaternion with a nonzero
    // vector part, exp() leads back to it.
    const MVector r = v * (std::atan2(s, w) / s);
    return MQuaternion(r.x, r.y, r.z, 0.0);
}

MQuaternion MQuaternion::exp() const
{
    const MVector v(x, y, z);
    const double angle = v.length();
    const double scale = std::exp(w);
    // Avoids 0 / 0 in the sine term below.
    if (angle == 0.0)
        return MQuaternion(0.0, 0.0, 0.0, scale);
    const MVector r = v * (scale * std::sin(angle) / angle);
    return MQuaternion(r.x, r.y, r.z, scale * std::cos(angle));
}

MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t)
{
    return slerp(p, q, t, 0);
}

MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t, short spin)
{
    MQuaternion target = q;
    double cosine = dot(p, q);
    // Negating q keeps its orientation and makes the path from p the shorter of the two.
    if (cosine < 0.0) {
        cosine = -cosine;
        target = -q;
    }
    // Rounding can lift the cosine just above 1, where acos would give NaN.
    const double theta = std::acos(std::min(cosine, 1.0));
    // Half a circle here is a full turn of the rotated object, so each spin adds 360 degrees on
    // the way to the same end orientation. arcPoint ignores spin when the ends coincide.
    return arcPoint(p, target, theta, theta + spin * kPi, t);
}

MQuaternion dslerp(const MQuaternion& p, const MQuaternion& q, double t, int dir)
{
    if (dir == 0)
        return slerp(p, q, t);
    // The rotation from p to q, as a signed angle about a canonical axis.
    MVector axis;
    double angle = 0.0;
    (p.inverse() * q).getAxisAngle(axis, angle);
    // Brings the angle to at most 180 degrees either way: 270 becomes -90.
    if (angle > kPi)
        angle -= 2.0 * kPi;
    const double ax = std::fabs(axis.x), ay = std::fabs(axis.y), az = std::fabs(axis.z);
    const double major = ax >= ay && ax >= az ? axis.x : (ay >= az ? axis.y : axis.z);
    // Axis and angle change sign together, which keeps the rotation. Making the largest component
    // positive gives the sign of the angle a fixed meaning for dir.
    if (major < 0.0) {
        axis = -axis;
        angle = -angle;
    }
    // A positive dir turns -90 degrees into 270, the long way round; a negative one turns 90 into
    // -270.
    if (dir > 0 && angle < 0.0)
        angle += 2.0 * kPi;
    else if (dir < 0 && angle > 0.0)
        angle -= 2.0 * kPi;
    // The partial turn applies after p, so t = 0 gives p and, for unit input, t = 1 gives the
    // orientation of q.
    return p * MQuaternion(t * angle, axis);
}

std::ostream& operator<<(std::ostream& out, const MQuaternion& q)
{
    return out << '[' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ']';
}
