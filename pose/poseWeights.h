// The pose deformer's weight blending: normalising and radial-basis shaping of pose weights.
#pragma once

#include <maya/MDoubleArray.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

#include <vector>

namespace tolvane::pose {

/// Which logical indices of the pose array hold a pose. An empty mask means every index does.
/// Absent poses have weight 0; they are not counted where the number of poses matters.
using Presence = std::vector<bool>;

/// The number of poses the mask marks present among `count` indices.
unsigned int presentCount(const Presence& present, unsigned int count);

/// "Normalize": when at least two poses are present and their weights sum to more than 1, each
/// weight is divided by that sum. A sum of 1 or less, or a single pose, leaves them as they are.
void normalizeWeights(MDoubleArray& weights, const Presence& present = {});

/// The kernel of the radial-basis shaping: exp(-s²·(angle/3.14159)²) for an angle in radians,
/// with s = 1/width (1 when width is 0). width is the pose separation in degrees over 180.
double rbfKernel(double angle, double width);

/// "RBF-LUFactorize": with more than one pose present, each weight is multiplied by the kernel of
/// the angle between `current` and its pose vector (a negative result becomes 0), then the
/// weights are rescaled to sum to the cap, min(1, sum of the weights as they came in), kept at 0
/// or above so that a negative input sum cannot turn the corrections around. When every shaped
/// weight is 0 the shaped weights stay as they are.
void interpWeights(MDoubleArray& weights, const MVectorArray& poseVectors, const MVector& current,
    double width, const Presence& present = {});

} // namespace tolvane::pose
