// The keys of an animation curve: tangent resolution and evaluation (pure computations).
#pragma once

#include <maya/MFnAnimCurve.h>

#include <string>
#include <vector>

namespace vnhost {

/// One side of a key's tangent in the curve's space (x seconds or input units, y internal value
/// units). Both the vector and the angle/weight form are kept as last set: evaluation of
/// non-weighted curves uses tan(angle), of weighted curves the vector.
struct Tangent {
    double x = 1.0 / 3.0;
    double y = 0.0;
    double angle = 0.0;
    double weight = 1.0 / 3.0;

    void setVector(double newX, double newY);
    void setAngle(double newAngle, double newWeight);
    /// The slope the tangent gives a non-weighted segment.
    double slope() const;

    bool operator==(const Tangent&) const = default;
};

struct Key {
    double input = 0.0; ///< seconds for time-input curves
    double value = 0.0;
    MFnAnimCurve::TangentType inType = MFnAnimCurve::kTangentAuto;
    MFnAnimCurve::TangentType outType = MFnAnimCurve::kTangentAuto;
    Tangent in;
    Tangent out;
    bool tangentsLocked = true;
    bool weightsLocked = true;

    bool operator==(const Key&) const = default;
};

/// Keys in ascending input order (no two at one input), and the curve-wide settings.
struct KeyTable {
    std::vector<Key> keys;
    bool weighted = false;
    MFnAnimCurve::InfinityType preInfinity = MFnAnimCurve::kConstant;
    MFnAnimCurve::InfinityType postInfinity = MFnAnimCurve::kConstant;

    /// Index of the key at exactly `input`, or -1.
    int find(double input) const;
    /// Index of the key nearest `input` (the earlier one on a tie); 0 when empty.
    unsigned int findClosest(double input) const;
    /// Inserts a key in order, or replaces the value (and non-global types) of the key at that
    /// input; Global types become the global defaults. Returns its index. Tangents are not
    /// resolved: call resolveTangents() after the edit.
    unsigned int insert(double input, double value, MFnAnimCurve::TangentType inType,
        MFnAnimCurve::TangentType outType);
    /// Recomputes every automatic (non-Fixed) tangent from its neighbours.
    void resolveTangents();
    /// The same for keys first .. last - 1 only: a key's tangents depend on nothing but its
    /// neighbours, so after an edit of key i, keys i - 1 .. i + 1 are all that change.
    void resolveTangents(std::size_t first, std::size_t last);
    /// The curve's value at `input`.
    double evaluate(double input) const;

    bool operator==(const KeyTable&) const = default;
};

/// The global default tangent types used for kTangentGlobal (auto and auto at start).
MFnAnimCurve::TangentType defaultInTangentType();
MFnAnimCurve::TangentType defaultOutTangentType();
void setDefaultTangentTypes(MFnAnimCurve::TangentType in, MFnAnimCurve::TangentType out);

/// Tangent type names as the commands spell them ("auto", "stepnext", ...); false when unknown.
bool tangentTypeFromName(const std::string& name, MFnAnimCurve::TangentType* type);
std::string tangentTypeName(MFnAnimCurve::TangentType type);

} // namespace vnhost
