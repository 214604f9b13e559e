// The pose reader's weight: axis swing, twist and translation measured in the pose frame.
#include "pose/poseReaderWeight.h"

#include <maya/MVector.h>

#include <cmath>

namespace tolvane::pose {
namespace {

/// Degrees per radian as the reader has always converted them (slightly above 180/π).
constexpr double kDegreesPerRadian = 57.295828;
/// A carried axis at or below this squared length is left unnormalised.
constexpr double kDegenerateLengthSquared = 1e-20;
/// How far below its maximum a repaired minimum goes.
constexpr double kLimitRepair = 0.001;

/// The angle in degrees whose cosine is d; a cosine outside [-1, 1] is clamped.
double cosineToDegrees(double d)
{
    if (d >= 1.0)
        return 0.0;
    if (d <= -1.0)
        return 180.0;
    return std::acos(d) * kDegreesPerRadian;
}

/// The angle in degrees between `axis` and `axis` carried through R's upper 3×3. `component`
/// picks the coordinate of the unit axis, so the dot product is that coordinate of the carried
/// axis.
double axisAngle(const MMatrix& r, const MVector& axis, int component)
{
    MVector carried = axis * r; // a vector ignores the translation row
    const double lengthSquared = carried * carried;
    if (lengthSquared > kDegenerateLengthSquared)
        carried = carried / std::sqrt(lengthSquared);
    return cosineToDegrees(carried[static_cast<unsigned int>(component)]);
}

} // namespace

double calcWtFromAngle(double angle, double minAngle, double maxAngle)
{
    if (angle >= maxAngle)
        return 0.0;
    if (angle <= minAngle)
        return 1.0;
    if (maxAngle - minAngle > 0.0)
        return 1.0 - (angle - minAngle) / (maxAngle - minAngle);
    return 0.0;
}

double smoothStep(double x)
{
    return (3.0 - 2.0 * x) * x * x;
}

double smoothGaussian(double x)
{
    return 1.0 - std::exp(x * x * -10.0 * 0.5);
}

double repairedMinimum(double minimum, double maximum)
{
    return minimum >= maximum ? maximum - kLimitRepair : minimum;
}

double linearPoseWeight(const PoseReaderInputs& in)
{
    const double minAngle = repairedMinimum(in.minAngle, in.maxAngle);
    const double minTwist = repairedMinimum(in.minTwist, in.maxTwist);
    const double minTranslate = repairedMinimum(in.minTranslate, in.maxTranslate);

    const MMatrix r = in.live * in.pose.inverse();

    double e = 1.0;
    if (in.readAxis == kReadAxisX || in.readAxis == kReadAxisY || in.readAxis == kReadAxisZ) {
        const int swingComponent = in.readAxis;
        MVector swingAxis(0.0, 0.0, 0.0);
        swingAxis[static_cast<unsigned int>(swingComponent)] = 1.0;
        const double swing = axisAngle(r, swingAxis, swingComponent);
        const double swingWeight = calcWtFromAngle(swing, minAngle, in.maxAngle);
        const double rotateFactor = in.allowRotate + (1.0 - in.allowRotate) * swingWeight;

        e = rotateFactor;
        if (in.allowTwist != 1.0) {
            const int twistComponent = in.readAxis == kReadAxisX ? 1 : 0;
            MVector twistAxis(0.0, 0.0, 0.0);
            twistAxis[static_cast<unsigned int>(twistComponent)] = 1.0;
            const double twist = axisAngle(r, twistAxis, twistComponent);
            const double twistWeight = calcWtFromAngle(twist, minTwist, in.maxTwist);
            e = in.allowTwist * rotateFactor + twistWeight * rotateFactor * (1.0 - in.allowTwist);
        }
    }

    if (in.allowTranslate != 1.0) {
        const double dist = MVector(r.matrix[3][0], r.matrix[3][1], r.matrix[3][2]).length();
        double positionWeight;
        if (minTranslate >= dist)
            positionWeight = 1.0;
        else if (dist >= in.maxTranslate)
            positionWeight = 0.0;
        else
            positionWeight = 1.0 - (dist - minTranslate) / (in.maxTranslate - minTranslate);
        e = in.allowTranslate * e + positionWeight * e * (1.0 - in.allowTranslate);
    }

    // NaN falls through every comparison above; a weight nobody can use reads as no match.
    return std::isfinite(e) ? e : 0.0;
}

double interpolatePoseWeight(double weight, short interpMode)
{
    switch (interpMode) {
    case kSmoothStep: return smoothStep(weight);
    case kGaussian: return smoothGaussian(weight);
    default: return weight;
    }
}

double poseWeight(const PoseReaderInputs& inputs)
{
    return interpolatePoseWeight(linearPoseWeight(inputs), inputs.interpMode);
}

} // namespace tolvane::pose
