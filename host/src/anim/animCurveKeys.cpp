// Tangent resolution and evaluation of animation curve keys.
#include "anim/animCurveKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vnhost {

namespace {

using TT = MFnAnimCurve::TangentType;

// Process-wide defaults that insert() puts in place of kTangentGlobal. Changing them leaves the
// types of keys already in a table as they are.
TT s_defaultIn = MFnAnimCurve::kTangentAuto;
TT s_defaultOut = MFnAnimCurve::kTangentAuto;

// Both lookups scan this from the top, so order matters where two names share a value: "smooth"
// stands before "spline" and is the name tangentTypeName() gives back.
const std::pair<const char*, TT> kTangentNames[] = {{"global", MFnAnimCurve::kTangentGlobal},
    {"fixed", MFnAnimCurve::kTangentFixed}, {"linear", MFnAnimCurve::kTangentLinear},
    {"flat", MFnAnimCurve::kTangentFlat}, {"smooth", MFnAnimCurve::kTangentSmooth},
    {"spline", MFnAnimCurve::kTangentSmooth}, {"step", MFnAnimCurve::kTangentStep},
    {"slow", MFnAnimCurve::kTangentSlow}, {"fast", MFnAnimCurve::kTangentFast},
    {"clamped", MFnAnimCurve::kTangentClamped}, {"plateau", MFnAnimCurve::kTangentPlateau},
    {"stepnext", MFnAnimCurve::kTangentStepNext}, {"auto", MFnAnimCurve::kTangentAuto}};

/// Where a key sits among its neighbours.
struct Neighbourhood {
    // Null at the first and last key respectively. leftSlope() and rightSlope() dereference them
    // unchecked, so callers test first; the division is sound because no two keys share an input.
    const Key* previous = nullptr;
    const Key* next = nullptr;
    const Key& key;

    double leftSlope() const
    {
        return (key.value - previous->value) / (key.input - previous->input);
    }
    double rightSlope() const { return (next->value - key.value) / (next->input - key.input); }
    // The slope of the line through both neighbours, ignoring the key's own value: with keys
    // (0,0), (1,5), (4,8) the middle one gets 8 / 4 = 2. At an end it falls back to the one
    // segment there is, and a lone key is flat.
    double smoothSlope() const
    {
        if (previous && next)
            return (next->value - previous->value) / (next->input - previous->input);
        if (previous)
            return leftSlope();
        if (next)
            return rightSlope();
        return 0.0;
    }
    // A product of zero counts too, so a key level with either neighbour is an extremum. An end
    // key is not one, which is why besideEqualValue() is tested separately.
    bool isExtremum() const
    {
        return previous && next && (key.value - previous->value) * (next->value - key.value) <= 0.0;
    }
    bool besideEqualValue() const
    {
        return (previous && previous->value == key.value) || (next && next->value == key.value);
    }
    bool isEnd() const { return !previous || !next; }

    // Gives value change per input unit for a computed tangent. Clamped and plateau differ only at
    // the ends, where plateau is flat and clamped follows its single segment. Linear is the one
    // type for which inSide matters.
    double slope(TT type, bool inSide) const
    {
        switch (type) {
        case MFnAnimCurve::kTangentLinear:
            if (inSide)
                return previous ? leftSlope() : (next ? rightSlope() : 0.0);
            return next ? rightSlope() : (previous ? leftSlope() : 0.0);
        case MFnAnimCurve::kTangentClamped:
            return isExtremum() || besideEqualValue() ? 0.0 : smoothSlope();
        case MFnAnimCurve::kTangentPlateau:
            return isEnd() || isExtremum() || besideEqualValue() ? 0.0 : smoothSlope();
        case MFnAnimCurve::kTangentAuto: {
            if (isEnd() || isExtremum())
                return 0.0;
            // Limiting the slope to three times each segment's keeps both Hermite segments
            // within their keys' values.
            const double limit = 3.0 * std::min(std::abs(leftSlope()), std::abs(rightSlope()));
            // For keys (0,0), (1,1), (2,11) the segment slopes are 1 and 10, so the limit is 3;
            // the smooth slope of 5.5 is cut to 3. copysign keeps the direction on falling curves.
            const double smooth = smoothSlope();
            return std::abs(smooth) > limit ? std::copysign(limit, smooth) : smooth;
        }
        case MFnAnimCurve::kTangentSmooth:
        case MFnAnimCurve::kTangentSlow:
        case MFnAnimCurve::kTangentFast: return smoothSlope();
        default: return 0.0; // flat, step, step next and anything unknown
        }
    }

    /// A third of the segment on that side (or of the other one at an end).
    double length(bool inSide) const
    {
        const Key* first = inSide ? previous : next;
        const Key* second = inSide ? next : previous;
        if (first)
            return std::abs(key.input - first->input) / 3.0;
        if (second)
            return std::abs(key.input - second->input) / 3.0;
        // A lone key has no segment to measure, so it gets the same x as a default Tangent.
        return 1.0 / 3.0;
    }
};

// Bernstein form of a cubic Bezier in one coordinate; s = 0 gives p0 and s = 1 gives p3.
// evaluateSegment() uses it once for x and once for y.
double cubicBezier(double p0, double p1, double p2, double p3, double s)
{
    const double r = 1.0 - s;
    return r * r * r * p0 + 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s * p3;
}

// Expects a.input < b.input and an input between them. Step types are settled by the out side of
// the left key alone, before any tangent is looked at.
double evaluateSegment(const Key& a, const Key& b, double input, bool weighted)
{
    if (a.outType == MFnAnimCurve::kTangentStep)
        return a.value;
    if (a.outType == MFnAnimCurve::kTangentStepNext)
        return b.value;
    const double span = b.input - a.input;
    // Cubic Hermite form: slopes are per input unit, so they are multiplied by span to suit s in 0
    // to 1. Halfway between values 0 and 10 with flat tangents, both value weights are 0.5 and the
    // result is 5.
    if (!weighted) {
        const double s = (input - a.input) / span;
        const double s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.out.slope()
            + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.in.slope();
    }
    // Control points from the tangent vectors; x is kept inside the segment so that time only
    // moves forward along it (y is scaled with x to keep the tangent's direction).
    auto inner = [span](const Tangent& t, double* x, double* y) {
        *x = t.x;
        *y = t.y;
        // With a span of 2, a tangent (4, 6) becomes (2, 3): same slope, but its control point no
        // longer passes the other key.
        if (*x > span) {
            *y *= span / *x;
            *x = span;
        } else if (*x < 0.0) {
            *x = 0.0;
        }
    };
    double ox, oy, ix, iy;
    inner(a.out, &ox, &oy);
    inner(b.in, &ix, &iy);
    const double x0 = a.input, x1 = a.input + ox, x2 = b.input - ix, x3 = b.input;
    const double y0 = a.value, y1 = a.value + oy, y2 = b.value - iy, y3 = b.value;
    // x(s) rises from x0 to x3: bisection finds the parameter of `input` to full precision.
    double low = 0.0, high = 1.0;
    // Each pass halves the interval around the parameter. The cap of 64 ends the loop even when
    // low and high settle on adjacent doubles and never meet.
    for (int i = 0; i < 64 && high - low > 0.0; ++i) {
        const double mid = 0.5 * (low + high);
        if (cubicBezier(x0, x1, x2, x3, mid) < input)
            low = mid;
        else
            high = mid;
    }
    return cubicBezier(y0, y1, y2, y3, 0.5 * (low + high));
}

// The slope for linear infinity, taken from the same form the segments use: the angle when
// non-weighted, the vector when weighted. A vector without positive x counts as flat, which also
// avoids dividing by zero.
double endSlope(const Tangent& t, bool weighted)
{
    if (!weighted)
        return t.slope();
    return t.x > 0.0 ? t.y / t.x : 0.0;
}

} // namespace

// Sets both forms together so that they agree: (3, 4) gives a weight of 5. Writing x or y directly
// would leave slope() on the old angle.
void Tangent::setVector(double newX, double newY)
{
    x = newX;
    y = newY;
    angle = std::atan2(newY, newX);
    weight = std::hypot(newX, newY);
}

// The counterpart of setVector(): the angle, in radians, is stored exactly as given and the vector
// derived from it.
void Tangent::setAngle(double newAngle, double newWeight)
{
    angle = newAngle;
    weight = newWeight;
    x = newWeight * std::cos(newAngle);
    y = newWeight * std::sin(newAngle);
}

double Tangent::slope() const
{
    return std::tan(angle);
}

// Compares inputs exactly, without tolerance, so a caller must pass the same double the key was
// stored with. The binary search relies on ascending keys.
int KeyTable::find(double input) const
{
    auto it = std::lower_bound(keys.begin(), keys.end(), input,
        [](const Key& key, double value) { return key.input < value; });
    return it != keys.end() && it->input == input ? static_cast<int>(it - keys.begin()) : -1;
}

unsigned int KeyTable::findClosest(double input) const
{
    if (keys.empty())
        return 0;
    auto it = std::lower_bound(keys.begin(), keys.end(), input,
        [](const Key& key, double value) { return key.input < value; });
    if (it == keys.end())
        return static_cast<unsigned int>(keys.size() - 1);
    if (it == keys.begin())
        return 0;
    // Neither end of the table applies here, so both neighbours exist. For keys at 0 and 10, input
    // 4 is 4 from the first and 6 from the second, giving index 0.
    const auto before = it - 1;
    return static_cast<unsigned int>(
        (input - before->input <= it->input - input ? before : it) - keys.begin());
}

unsigned int KeyTable::insert(double input, double value, TT inType, TT outType)
{
    const int existing = find(input);
    if (existing >= 0) {
        // An existing key keeps its tangent vectors and lock flags, so Fixed tangents survive a
        // change of value.
        Key& key = keys[static_cast<size_t>(existing)];
        key.value = value;
        if (inType != MFnAnimCurve::kTangentGlobal)
            key.inType = inType;
        if (outType != MFnAnimCurve::kTangentGlobal)
            key.outType = outType;
        return static_cast<unsigned int>(existing);
    }
    Key key;
    key.input = input;
    key.value = value;
    key.inType = inType == MFnAnimCurve::kTangentGlobal ? s_defaultIn : inType;
    key.outType = outType == MFnAnimCurve::kTangentGlobal ? s_defaultOut : outType;
    // Inserting at the lower bound keeps the keys ascending, which find() and evaluate() depend
    // on. It may also move the vector's storage, so references to keys taken earlier are no longer
    // valid.
    auto it = std::lower_bound(
        keys.begin(), keys.end(), input, [](const Key& k, double v) { return k.input < v; });
    it = keys.insert(it, key);
    return static_cast<unsigned int>(it - keys.begin());
}

void KeyTable::resolveTangents()
{
    resolveTangents(0, keys.size());
}

void KeyTable::resolveTangents(std::size_t first, std::size_t last)
{
    // Slopes read only the inputs and values of neighbours, not their tangents, so the keys can be
    // resolved in any order. A last beyond the table is cut to its size.
    for (size_t i = first; i < last && i < keys.size(); ++i) {
        Key& key = keys[i];
        const Neighbourhood around{
            i > 0 ? &keys[i - 1] : nullptr, i + 1 < keys.size() ? &keys[i + 1] : nullptr, key};
        // A Fixed side keeps the vector and angle it was given; the two sides are decided
        // independently.
        if (key.inType != MFnAnimCurve::kTangentFixed) {
            const double x = around.length(true);
            key.in.setVector(x, x * around.slope(key.inType, true));
        }
        if (key.outType != MFnAnimCurve::kTangentFixed) {
            const double x = around.length(false);
            key.out.setVector(x, x * around.slope(key.outType, false));
        }
    }
}

double KeyTable::evaluate(double input) const
{
    if (keys.empty())
        return 0.0;
    const Key& first = keys.front();
    const Key& last = keys.back();
    const double period = last.input - first.input;
    const bool before = input < first.input;
    const bool after = input > last.input;
    if (before || after) {
        const MFnAnimCurve::InfinityType type = before ? preInfinity : postInfinity;
        // Tested before the period, so a curve with a single key still extrapolates along its
        // tangent.
        if (type == MFnAnimCurve::kLinear)
            return before ? first.value - endSlope(first.in, weighted) * (first.input - input)
                          : last.value + endSlope(last.out, weighted) * (input - last.input);
        // A single key has a period of zero, which the division below could not take.
        if (type == MFnAnimCurve::kConstant || period <= 0.0)
            return before ? first.value : last.value;
        // Cycles: bring the input into the keyed range, counting whole periods.
        const double cycles = std::floor((input - first.input) / period);
        // With keys at 0 and 10, input 23 gives cycles 2 and local 3; input -3 gives cycles -1 and
        // local 7. Oscillate mirrors odd cycles, turning that 7 into 3.
        double local = input - cycles * period;
        if (type == MFnAnimCurve::kOscillate && std::fmod(std::abs(cycles), 2.0) == 1.0)
            local = last.input - (local - first.input);
        const double offset
            = type == MFnAnimCurve::kCycleRelative ? cycles * (last.value - first.value) : 0.0;
        // The clamp absorbs rounding that would put local just outside the keys, so this recursion
        // goes one level deep at most.
        return evaluate(std::clamp(local, first.input, last.input)) + offset;
    }
    // Finds the first key past the input. Since input is not before the first key, upper - 1
    // exists; on a key's exact input that key's value is returned untouched by tangents.
    auto upper = std::upper_bound(keys.begin(), keys.end(), input,
        [](double value, const Key& key) { return value < key.input; });
    const Key& a = *(upper - 1);
    if (a.input == input || upper == keys.end())
        return a.value;
    return evaluateSegment(a, *upper, input, weighted);
}

TT defaultInTangentType()
{
    return s_defaultIn;
}

TT defaultOutTangentType()
{
    return s_defaultOut;
}

void setDefaultTangentTypes(TT in, TT out)
{
    s_defaultIn = in;
    s_defaultOut = out;
}

// Matching is case-sensitive, and *type is left unchanged when the name is unknown.
bool tangentTypeFromName(const std::string& name, TT* type)
{
    for (const auto& [text, value] : kTangentNames) {
        if (name == text) {
            *type = value;
            return true;
        }
    }
    return false;
}

std::string tangentTypeName(TT type)
{
    for (const auto& [text, value] : kTangentNames)
        if (value == type)
            return text;
    return "fixed";
}

} // namespace vnhost
