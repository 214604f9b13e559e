// The pose deformer's weight blending.
#include "pose/poseWeights.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tolvane::pose {
namespace {

/// The angle the kernel divides by: the value the node has always used, kept so that stored
/// widths give the same falloff.
constexpr double kHalfTurn = 3.14159;

bool isPresent(const Presence& present, unsigned int i)
{
    // An index past the end of a non-empty mask counts as absent, unlike any index under an empty
    // mask.
    return present.empty() || (i < present.size() && present[i]);
}

} // namespace

unsigned int presentCount(const Presence& present, unsigned int count)
{
    if (present.empty())
        return count;
    unsigned int n = 0;
    for (unsigned int i = 0; i < count; ++i)
        n += isPresent(present, i) ? 1 : 0;
    return n;
}

void normalizeWeights(MDoubleArray& weights, const Presence& present)
{
    const unsigned int count = weights.length();
    if (presentCount(present, count) < 2)
        return;
    double sum = 0.0;
    for (unsigned int i = 0; i < count; ++i)
        if (isPresent(present, i))
            sum += weights[i];
    // The negated test also returns on a NaN sum, leaving the weights untouched. Weights 0.8 and
    // 0.8 sum to 1.6 and become 0.5 each.
    if (!(sum > 1.0))
        return;
    for (unsigned int i = 0; i < count; ++i)
        if (isPresent(present, i))
            weights[i] /= sum;
}

double rbfKernel(double angle, double width)
{
    // Width 0.25 gives s = 4, so a pose about 45 degrees away scores about exp(-1), or 0.37.
    const double s = width != 0.0 ? 1.0 / width : 1.0;
    const double x = angle / kHalfTurn;
    return std::exp(-(s * s) * (x * x));
}

void interpWeights(MDoubleArray& weights, const MVectorArray& poseVectors, const MVector& current,
    double width, const Presence& present)
{
    assert(poseVectors.length() == weights.length());
    const unsigned int count = std::min(weights.length(), poseVectors.length());
    if (presentCount(present, count) <= 1)
        return;

    double inputSum = 0.0;
    for (unsigned int i = 0; i < count; ++i)
        if (isPresent(present, i))
            inputSum += weights[i];
    const double cap = std::clamp(inputSum, 0.0, 1.0);

    // Starting from a copy keeps the incoming values of absent poses, which the loops below skip.
    MDoubleArray shaped(weights);
    double shapedSum = 0.0;
    for (unsigned int i = 0; i < count; ++i) {
        if (!isPresent(present, i))
            continue;
        const double w = weights[i] * rbfKernel(current.angle(poseVectors[i]), width);
        shaped[i] = w < 0.0 ? 0.0 : w;
        shapedSum += shaped[i];
    }
    // Shaped weights are never negative here, so this only avoids dividing by zero when all of
    // them are 0. Inputs 0.6 and 0.6 with kernels 1 and 0.5 shape to 0.6 and 0.3; with a cap of 1
    // they end near 0.67 and 0.33.
    if (shapedSum != 0.0)
        for (unsigned int i = 0; i < count; ++i)
            if (isPresent(present, i))
                shaped[i] = shaped[i] / shapedSum * cap;
    weights = shaped;
}

} // namespace tolvane::pose
