// Numerical helpers shared by the matrix, rotation and transformation value types.
#include "base/mathAlgo.h"

#include <algorithm>
#include <cmath>

namespace vnhost::math {

namespace {

// Provides the numerical core under the value types: inversion, splitting a matrix into scale,
// shear and rotation, and conversion between matrices, Euler angles and quaternions. The functions
// keep no state and pass everything through arguments and results. They share the row-vector
// convention, so in a product the leftmost matrix applies first. pseudoInverse relies on the
// Jacobi solver, splitLinear on perpendicular, and both Euler conversions on orderAxes, so a
// change to one of these helpers reaches its callers too.
double largestElement(const MMatrix& m)
{
    double largest = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            largest = std::max(largest, std::fabs(m.matrix[r][c]));
    return largest;
}

/// Eigen-decomposition of a symmetric 4x4 matrix by cyclic Jacobi rotations: on return `a` is
/// diagonal (the eigenvalues) and the columns of `v` are the eigenvectors.
void jacobiEigen(double a[4][4], double v[4][4])
{
    // v starts as the identity and collects each rotation applied to a, which is what turns its
    // columns into the eigenvectors.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            v[r][c] = r == c ? 1.0 : 0.0;
    // The sweep count is a cap; the test below normally ends the loop much earlier.
    for (int sweep = 0; sweep < 64; ++sweep) {
        double off = 0.0, diagonal = 0.0;
        for (int p = 0; p < 4; ++p) {
            diagonal += a[p][p] * a[p][p];
            for (int q = p + 1; q < 4; ++q)
                off += a[p][q] * a[p][q];
        }
        // Both sums are of squares, so this asks for off-diagonal elements of about 1e-18 of the
        // diagonal. Being relative, it works at any magnitude, and an all-zero matrix passes at
        // once as 0 <= 0.
        if (off <= 1.0e-36 * diagonal)
            return;
        for (int p = 0; p < 4; ++p) {
            for (int q = p + 1; q < 4; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                // Picks the rotation that makes a[p][q] zero. t is the tangent of its angle, taken
                // as the smaller root so that the turn stays within 45 degrees, which keeps the
                // iteration stable. With a[p][p] = a[q][q] = 2 and a[p][q] = 1, theta is 0 and t
                // is 1, and the diagonal becomes 1 and 3.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0)
                    / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Columns first, then rows: together the two loops form JᵀAJ, which keeps a
                // symmetric. The row loop must read what the column loop wrote.
                for (int k = 0; k < 4; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // v takes the column step only, so its column p keeps belonging to the eigenvalue
                // at a[p][p].
                for (int k = 0; k < 4; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
}

MVector row(const MMatrix& m, int r)
{
    return MVector(m.matrix[r][0], m.matrix[r][1], m.matrix[r][2]);
}

void setRow(MMatrix& m, int r, const MVector& v)
{
    m.matrix[r][0] = v.x;
    m.matrix[r][1] = v.y;
    m.matrix[r][2] = v.z;
}

} // namespace

bool invertGaussJordan(const MMatrix& in, MMatrix& out)
{
    // Equilibrate: scale each row to a largest element of 1, so that a badly scaled but regular
    // matrix (a tiny scale on one axis) is not mistaken for a singular one. inverse(D·M)·D is
    // the inverse of M; the right-hand side starts as D to fold that in.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        double rowLargest = 0.0;
        for (int c = 0; c < 4; ++c)
            rowLargest = std::max(rowLargest, std::fabs(in.matrix[r][c]));
        // A zero row makes the matrix singular and cannot be scaled; an infinite element would
        // turn the scaled row into zeros and NaNs.
        if (rowLargest == 0.0 || !std::isfinite(rowLargest))
            return false;
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in.matrix[r][c] / rowLargest;
            a[r][c + 4] = r == c ? 1.0 / rowLargest : 0.0;
        }
    }
    const double threshold = 1.0e-12;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // A fixed threshold is meaningful only because the rows were scaled to a largest element
        // of 1 beforehand.
        if (std::fabs(a[pivot][col]) <= threshold)
            return false;
        // The swap covers all eight columns so that the right-hand side stays in step with the
        // left.
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        // Clears the column above the pivot as well as below it, so the left half ends as the
        // identity and no back substitution is needed.
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0)
                continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    // out is written only after success and in is no longer read by now, so both may refer to the
    // same matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.matrix[r][c] = a[r][c + 4];
    return true;
}

MMatrix pseudoInverse(const MMatrix& m)
{
    // Scale to unit size first so that MᵀM neither overflows nor underflows.
    const double scale = largestElement(m);
    // A default MMatrix is the identity, so clearing the diagonal leaves all zeros.
    MMatrix zero;
    for (int r = 0; r < 4; ++r)
        zero.matrix[r][r] = 0.0;
    if (scale == 0.0 || !std::isfinite(scale))
        return zero;
    const MMatrix n = m * (1.0 / scale);
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Element (r, c) of NᵀN is the dot product of columns r and c of n. Its eigenvalues
            // are the squares of the singular values of n.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += n.matrix[k][r] * n.matrix[k][c];
            a[r][c] = sum;
        }
    double v[4][4];
    jacobiEigen(a, v);
    double largest = 0.0;
    for (int i = 0; i < 4; ++i)
        largest = std::max(largest, a[i][i]);
    // N⁺ = V·Λ⁺·Vᵀ·Nᵀ, keeping eigenvalues above (1e-7)² of the largest.
    MMatrix vlv = zero;
    for (int i = 0; i < 4; ++i) {
        // Dividing by a tiny eigenvalue would blow up the result, so that direction contributes
        // nothing. The test also drops zeros and the slightly negative values that rounding can
        // produce.
        if (a[i][i] <= largest * 1.0e-14)
            continue;
        const double inv = 1.0 / a[i][i];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                vlv.matrix[r][c] += v[r][i] * v[c][i] * inv;
    }
    // n is m divided by scale, so its pseudo-inverse must be divided by scale once more. For
    // diag(2, 4, 0, 1), scale is 4, vlv is diag(4, 1, 0, 16), and the result is diag(0.5, 0.25, 0,
    // 1).
    return vlv * n.transpose() * (1.0 / scale);
}

LinearParts splitLinear(const MMatrix& m)
{
    const MVector a[3] = {row(m, 0), row(m, 1), row(m, 2)};
    // The limit for a degenerate row follows the longest row, so a uniformly tiny matrix still
    // splits properly. If the longest row is 10, remainders up to 1e-11 count as zero.
    const double tiny = 1.0e-12 * std::max({a[0].length(), a[1].length(), a[2].length(), 1.0e-300});

    MVector axis[3];
    bool found[3] = {false, false, false};
    double scale[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        // Removes the parts of the row that lie along the axes already found; the length of what
        // is left is the scale. Axes not found are skipped because they are filled in only after
        // this loop.
        MVector p = a[i];
        for (int j = 0; j < i; ++j)
            if (found[j])
                p -= (a[i] * axis[j]) * axis[j];
        const double len = p.length();
        if (len > tiny) {
            axis[i] = p / len;
            scale[i] = len;
            found[i] = true;
        }
    }

    // Complete a right-handed frame for degenerate rows.
    const int count = found[0] + found[1] + found[2];
    if (count == 0) {
        axis[0] = MVector(1.0, 0.0, 0.0);
        axis[1] = MVector(0.0, 1.0, 0.0);
        axis[2] = MVector(0.0, 0.0, 1.0);
    } else if (count == 1) {
        const int i = found[0] ? 0 : (found[1] ? 1 : 2);
        // j and k follow i cyclically, so axis i cross axis j gives axis k and the frame is
        // right-handed whichever row survived.
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        axis[j] = perpendicular(axis[i]);
        axis[k] = axis[i] ^ axis[j];
    } else if (count == 2) {
        const int k = !found[0] ? 0 : (!found[1] ? 1 : 2);
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        // The two known axes are taken in cyclic order; swapping them would produce a left-handed
        // frame.
        axis[k] = axis[i] ^ axis[j];
    } else if ((axis[0] ^ axis[1]) * axis[2] < 0.0) {
        // Negating both the axis and its scale leaves their product, and so the matrix, unchanged
        // while the axes become a proper rotation.
        axis[2] = -axis[2];
        scale[2] = -scale[2];
    }

    LinearParts parts;
    parts.scale = MVector(scale[0], scale[1], scale[2]);
    // Must come after the sign change above, since the shears divide by the signed scale. Rows (2,
    // 0, 0) and (3, 1, 0) give scales 2 and 1 and xy = 3. A zero scale gets zero shear instead of
    // a division by zero.
    const double xy = scale[1] != 0.0 ? (a[1] * axis[0]) / scale[1] : 0.0;
    const double xz = scale[2] != 0.0 ? (a[2] * axis[0]) / scale[2] : 0.0;
    const double yz = scale[2] != 0.0 ? (a[2] * axis[1]) / scale[2] : 0.0;
    parts.shear = MVector(xy, xz, yz);
    for (int i = 0; i < 3; ++i)
        setRow(parts.rotation, i, axis[i]);
    return parts;
}

OrderAxes orderAxes(MEulerRotation::RotationOrder order)
{
    switch (order) {
    case MEulerRotation::kXYZ: return {0, 1, 2, false};
    case MEulerRotation::kYZX: return {1, 2, 0, false};
    case MEulerRotation::kZXY: return {2, 0, 1, false};
    case MEulerRotation::kXZY: return {0, 2, 1, true};
    case MEulerRotation::kYXZ: return {1, 0, 2, true};
    case MEulerRotation::kZYX: return {2, 1, 0, true};
    }
    // Reached only by a value outside the enumerators, which is treated as XYZ.
    return {0, 1, 2, false};
}

MMatrix axisRotation(int axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    MMatrix m;
    // The two axes of the turning plane, in cyclic order. For axis 2 they are 0 and 1, so a
    // quarter turn sets m[0][1] to 1 and takes (1, 0, 0) to (0, 1, 0).
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m.matrix[i][i] = c;
    m.matrix[i][j] = s;
    m.matrix[j][i] = -s;
    m.matrix[j][j] = c;
    return m;
}

MMatrix axisAngleMatrix(const MVector& u, double angle)
{
    // Rodrigues' formula, which holds only for a unit u. For u = (0, 0, 1) it gives the same
    // matrix as axisRotation(2, angle).
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    MMatrix m;
    // Row-vector form: the transpose of the usual column-vector rotation.
    m.matrix[0][0] = t * u.x * u.x + c;
    m.matrix[0][1] = t * u.x * u.y + s * u.z;
    m.matrix[0][2] = t * u.x * u.z - s * u.y;
    m.matrix[1][0] = t * u.x * u.y - s * u.z;
    m.matrix[1][1] = t * u.y * u.y + c;
    m.matrix[1][2] = t * u.y * u.z + s * u.x;
    m.matrix[2][0] = t * u.x * u.z + s * u.y;
    m.matrix[2][1] = t * u.y * u.z - s * u.x;
    m.matrix[2][2] = t * u.z * u.z + c;
    return m;
}

MMatrix eulerMatrix(double x, double y, double z, MEulerRotation::RotationOrder order)
{
    const double angles[3] = {x, y, z};
    const OrderAxes axes = orderAxes(order);
    // The angles are stored by axis, not by turn, hence the indexing through axes. The first
    // rotation stands leftmost because vectors multiply from the left.
    return axisRotation(axes.first, angles[axes.first])
        * axisRotation(axes.second, angles[axes.second])
        * axisRotation(axes.third, angles[axes.third]);
}

MEulerRotation eulerFromRotation(const MMatrix& rotation, MEulerRotation::RotationOrder order)
{
    // Relabel the axes so the order reads XYZ; an odd relabelling mirrors, which negates angles.
    const OrderAxes axes = orderAxes(order);
    const int perm[3] = {axes.first, axes.second, axes.third};
    double m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = rotation.matrix[perm[r]][perm[c]];

    // For Rx(a)·Ry(b)·Rz(c): m02 = -sin b, (m12, m22) = cos b·(sin a, cos a). The last angle
    // is solved from the rows with the first one removed, which stays exact near gimbal lock.
    // At the lock (cos b = 0) only a ± c is defined; a then takes all of it, from
    // (m11, m21) = (cos a, -sin a) when c = 0, and c comes out 0.
    const double cosB = std::hypot(m[0][0], m[0][1]);
    // cosB is never negative, so the middle angle stays within a quarter turn of zero, which
    // selects one of the two equivalent solutions.
    const double b = std::atan2(-m[0][2], cosB);
    const double a = cosB > 1.0e-12 ? std::atan2(m[1][2], m[2][2]) : std::atan2(-m[2][1], m[1][1]);
    const double sa = std::sin(a), ca = std::cos(a);
    // Undoing the first rotation leaves (-sin c, cos c) at the start of the middle row. For a
    // quarter turn about Z in XYZ order, a and b are 0 and c is atan2(1, 0), or pi/2.
    const double c = std::atan2(sa * m[2][0] - ca * m[1][0], ca * m[1][1] - sa * m[2][1]);

    const double sign = axes.odd ? -1.0 : 1.0;
    double angles[3];
    // Each angle goes back to the slot of its own axis, because the constructor takes x, y, z
    // whatever the order.
    angles[axes.first] = sign * a;
    angles[axes.second] = sign * b;
    angles[axes.third] = sign * c;
    return MEulerRotation(angles[0], angles[1], angles[2], order);
}

MMatrix quaternionMatrix(const MQuaternion& q)
{
    const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    MMatrix m;
    if (n == 0.0 || !std::isfinite(n))
        return m;
    // Dividing by the squared length normalizes without a square root, so any nonzero multiple of
    // q gives the same matrix. For (0, 0, 1, 1), n is 2 and s is 1, which makes a quarter turn
    // about Z.
    const double s = 2.0 / n;
    const double xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const double xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const double wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    m.matrix[0][0] = 1.0 - (yy + zz);
    m.matrix[0][1] = xy + wz;
    m.matrix[0][2] = xz - wy;
    m.matrix[1][0] = xy - wz;
    m.matrix[1][1] = 1.0 - (xx + zz);
    m.matrix[1][2] = yz + wx;
    m.matrix[2][0] = xz + wy;
    m.matrix[2][1] = yz - wx;
    m.matrix[2][2] = 1.0 - (xx + yy);
    return m;
}

MQuaternion quaternionFromRotation(const MMatrix& rotation)
{
    // Shepperd's method on the column-vector form c[i][j] = rotation[j][i], choosing the
    // largest of w, x, y, z to divide by.
    auto c = [&](int i, int j) { return rotation.matrix[j][i]; };
    const double trace = c(0, 0) + c(1, 1) + c(2, 2);
    MQuaternion q;
    // The trace equals 4w² - 1, so a positive one means |w| > 0.5 and s = 4w is well away from
    // zero. A half turn about X has diagonal (1, -1, -1) and trace -1; it takes the next branch
    // with s = 4 and x = 1.
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = MQuaternion(
            (c(2, 1) - c(1, 2)) / s, (c(0, 2) - c(2, 0)) / s, (c(1, 0) - c(0, 1)) / s, 0.25 * s);
    } else if (c(0, 0) > c(1, 1) && c(0, 0) > c(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + c(0, 0) - c(1, 1) - c(2, 2));
        q = MQuaternion(
            0.25 * s, (c(0, 1) + c(1, 0)) / s, (c(0, 2) + c(2, 0)) / s, (c(2, 1) - c(1, 2)) / s);
    } else if (c(1, 1) > c(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + c(1, 1) - c(0, 0) - c(2, 2));
        q = MQuaternion(
            (c(0, 1) + c(1, 0)) / s, 0.25 * s, (c(1, 2) + c(2, 1)) / s, (c(0, 2) - c(2, 0)) / s);
    } else {
        const double s = 2.0 * std::sqrt(1.0 + c(2, 2) - c(0, 0) - c(1, 1));
        q = MQuaternion(
            (c(0, 2) + c(2, 0)) / s, (c(1, 2) + c(2, 1)) / s, 0.25 * s, (c(1, 0) - c(0, 1)) / s);
    }
    // q and -q are the same rotation; this settles on the one with w >= 0.
    if (q.w < 0.0)
        q.negateIt();
    return q.normalizeIt();
}

MVector perpendicular(const MVector& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // Crossing with the coordinate axis where v is smallest keeps the two far from parallel. For
    // (0, 0, 5) that is X, and the result is (0, 1, 0).
    MVector other = ax <= ay && ax <= az
        ? MVector(1.0, 0.0, 0.0)
        : (ay <= az ? MVector(0.0, 1.0, 0.0) : MVector(0.0, 0.0, 1.0));
    MVector p = v ^ other;
    if (p.normalize() != MStatus::kSuccess)
        return MVector(1.0, 0.0, 0.0);
    return p;
}

double closestTurn(double angle, double target)
{
    const double turn = 2.0 * kPi;
    // Rounds the gap to whole turns. In degrees, 10 with target 350 has a gap of 340, which rounds
    // to one turn and gives 370, only 20 away.
    return angle + turn * std::round((target - angle) / turn);
}

} // namespace vnhost::math
