// The pose reader's weight: how closely a live world matrix matches a pose world matrix.
#pragma once

#include <maya/MMatrix.h>

namespace tolvane::pose {

/// The reader's axis choices (readAxis) and weight curves (interpMode).
enum ReadAxis : short { kReadAxisX = 0, kReadAxisY = 1, kReadAxisZ = 2 };
enum InterpMode : short { kLinear = 0, kSmoothStep = 1, kGaussian = 2, kAnimCurve = 3 };

/// Everything the weight depends on. Angles are in degrees, distances in scene units. The
/// allow values say how free a channel is: 0 counts it fully, 1 ignores it.
struct PoseReaderInputs {
    MMatrix live = MMatrix::identity; ///< the driving transform's world matrix
    MMatrix pose = MMatrix::identity; ///< the reference transform's world matrix
    short readAxis = kReadAxisY;
    short interpMode = kSmoothStep;
    double allowRotate = 0.0;
    double minAngle = 0.0;
    double maxAngle = 180.0;
    double allowTwist = 1.0;
    double minTwist = 0.0;
    double maxTwist = 180.0;
    double allowTranslate = 1.0;
    double minTranslate = 0.0;
    double maxTranslate = 1.0;
};

/// 0 at or beyond maxAngle, 1 at or within minAngle, linear in between (0 when the range is
/// empty).
double calcWtFromAngle(double angle, double minAngle, double maxAngle);
/// (3 - 2x)·x².
double smoothStep(double x);
/// 1 - e^(-5x²).
double smoothGaussian(double x);

/// A limit pair whose minimum is at or above its maximum reads the minimum as maximum - 0.001.
double repairedMinimum(double minimum, double maximum);

/// The weight before the interpolation curve, in [0, 1] for inputs in their attribute ranges.
///
/// The live frame is measured in the pose frame, R = live · pose⁻¹. The swing is the angle
/// between the read axis carried through R's upper 3×3 and the untransformed axis; the twist
/// (only when allowTwist is not exactly 1) the same for a second axis, Y for readAxis X and X
/// otherwise; the translation (only when allowTranslate is not exactly 1) the length of R's
/// translation row. Each measure maps to a weight by its limits; the weights multiply, each
/// lifted towards 1 by its allow value. A readAxis outside 0..2 measures no rotation (1).
///
/// A singular pose matrix is inverted by the host's pseudo-inverse, so R stays finite. A carried
/// axis of squared length 1e-20 or less (a collapsed frame) is used unnormalised. Inputs that
/// make the weight NaN (a NaN or infinite matrix element or limit) give 0: a reader that cannot
/// measure its pose reports no match rather than passing NaN on to the deformers it drives.
double linearPoseWeight(const PoseReaderInputs& inputs);

/// The interpolation curve of interpMode applied to a linear weight: SmoothStep, Gaussian, or
/// the weight unchanged for Linear, AnimCurve (which the node resolves through its curve) and
/// any other value.
double interpolatePoseWeight(double weight, short interpMode);

/// linearPoseWeight followed by interpolatePoseWeight.
double poseWeight(const PoseReaderInputs& inputs);

} // namespace tolvane::pose
