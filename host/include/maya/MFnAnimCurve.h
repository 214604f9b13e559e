// Function set for animation curve nodes.
#pragma once

#include <maya/MFnDependencyNode.h>

#include <climits>

class MAngle;
class MAnimCurveChange;
class MDGModifier;
class MDoubleArray;
class MPlug;
class MTime;
class MTimeArray;

/// Works on the animCurveTL/TA/TU/UL/UA/UU nodes (hasFn kAnimCurve).
///
/// Units: key times are MTime; unitless inputs are plain numbers; values are in internal units
/// (centimetres, radians, or plain numbers).
///
/// Tangents: a tangent is a vector (x, y) in the curve's own space, x in seconds (time input)
/// or input units (unitless input) and y in the value's internal unit; its angle is
/// atan2(y, x) and its weight the vector's length in that space. Both forms are kept as they
/// were last set, so getTangent returns exactly what setTangent stored. Non-weighted curves
/// evaluate Hermite segments with slope tan(angle); weighted curves evaluate Bezier segments
/// whose inner control points are the key plus its out tangent vector and the next key minus
/// its in tangent vector (x clamped to the segment). Automatic tangent types get x equal to a
/// third of the neighbouring segment, so a curve keeps its shape when it becomes weighted.
/// setTangent with convertUnits reads x (or the angle's run) in the UI time unit and y in the
/// value's UI unit and converts them to the curve's space; without it the values are taken in
/// the curve's space as given (the form getTangent returns with x and y). The angle-and-weight
/// form of getTangent is in UI units, the form setTangent takes with convertUnits (a non-weighted
/// curve reports weight 1 there, and setting an angle on it keeps the tangent's run). Setting a
/// tangent makes it kTangentFixed; on a key with locked tangents the other side takes the same
/// angle (and the same weight when the weights are locked too).
///
/// Tangent types: Global becomes the global default when a key is added (auto/auto unless
/// `keyTangent -g` changes it). Flat, Step and StepNext tangents are flat; Step holds the
/// key's value until the next key, StepNext takes the next key's value right after the key.
/// Linear follows the segment; Smooth (also Slow and Fast) the line between the neighbours;
/// Clamped is Smooth but flat at an extremum or next to a key of the same value; Plateau is
/// Clamped and also flat at the first and last key; Auto is flat at the ends and at extrema and
/// otherwise Smooth limited so the segments do not overshoot their keys. These are recomputed
/// whenever keys are added, moved or removed; Fixed tangents keep their stored values.
///
/// Infinity: constant, linear (along the end tangent), cycle, cycle with offset, oscillate.
///
/// Every edit dirties the curve's output and sends the curve-edited and keyframe-edited
/// messages once. With an MAnimCurveChange the edit is recorded for undo.
class OPENMAYA_EXPORT MFnAnimCurve : public MFnDependencyNode {
public:
    enum AnimCurveType {
        kAnimCurveTA = 0,
        kAnimCurveTL = 1,
        kAnimCurveTT = 2,
        kAnimCurveTU = 3,
        kAnimCurveUA = 4,
        kAnimCurveUL = 5,
        kAnimCurveUT = 6,
        kAnimCurveUU = 7,
        kAnimCurveUnknown = 8
    };
    enum TangentType {
        kTangentGlobal = 0,
        kTangentFixed = 1,
        kTangentLinear = 2,
        kTangentFlat = 3,
        kTangentSmooth = 4,
        kTangentStep = 5,
        kTangentSlow = 6,
        kTangentFast = 7,
        kTangentClamped = 8,
        kTangentPlateau = 9,
        kTangentStepNext = 10,
        kTangentAuto = 11,
        kTangentShared1 = 19,
        kTangentShared2 = 20,
        kTangentShared3 = 21,
        kTangentShared4 = 22,
        kTangentShared5 = 23,
        kTangentShared6 = 24,
        kTangentShared7 = 25,
        kTangentShared8 = 26,
        kTangentCustomStart = 64,
        kTangentCustomEnd = SHRT_MAX,
        kTangentTypeCount = SHRT_MAX + 1
    };
    enum InfinityType {
        kConstant = 0,
        kLinear = 1,
        kCycle = 3,
        kCycleRelative = 4,
        kOscillate = 5
    };
    typedef double TangentValue;

    MFnAnimCurve();
    MFnAnimCurve(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnAnimCurve(const MObject& object, MStatus* ReturnStatus = nullptr);
    /// Attaches to the curve driving the plug.
    MFnAnimCurve(const MPlug& plug, MStatus* ReturnStatus = nullptr);
    ~MFnAnimCurve() override;
    MFn::Type type() const override;

    /// Creates a curve of the kind the plug's unit asks for (TL distance, TA angle, TU
    /// otherwise), named <node>_<attribute>, and connects its output to the plug. Refuses a
    /// plug that is already driven, locked or not writable. With a modifier the creation and
    /// connection are added to it (and carried out at once).
    MObject create(
        const MPlug& plug, MDGModifier* modifier = nullptr, MStatus* ReturnStatus = nullptr);
    MObject create(const MPlug& plug, AnimCurveType animCurveType, MDGModifier* modifier = nullptr,
        MStatus* ReturnStatus = nullptr);
    MObject create(const MObject& node, const MObject& attribute, MDGModifier* modifier = nullptr,
        MStatus* ReturnStatus = nullptr);
    /// A free curve of that kind (TT and UT curves are not supported).
    MObject create(AnimCurveType animCurveType, MDGModifier* modifier = nullptr,
        MStatus* ReturnStatus = nullptr);

    AnimCurveType animCurveType(MStatus* ReturnStatus = nullptr) const;
    bool isTimeInput(MStatus* ReturnStatus = nullptr) const;
    bool isUnitlessInput(MStatus* ReturnStatus = nullptr) const;
    bool isWeighted(MStatus* ReturnStatus = nullptr) const;
    MStatus setIsWeighted(bool isWeighted, MAnimCurveChange* change = nullptr);
    /// True when every key has the same value and every tangent is flat.
    bool isStatic(MStatus* ReturnStatus = nullptr) const;
    unsigned int numKeys(MStatus* ReturnStatus = nullptr) const;
    unsigned int numKeyframes(MStatus* ReturnStatus = nullptr) const;
    bool find(const MTime& time, unsigned int& index, MStatus* ReturnStatus = nullptr) const;
    bool find(double unitlessInput, unsigned int& index, MStatus* ReturnStatus = nullptr) const;
    unsigned int findClosest(const MTime& time, MStatus* ReturnStatus = nullptr) const;
    unsigned int findClosest(double unitlessInput, MStatus* ReturnStatus = nullptr) const;
    MTime time(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    double value(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    double unitlessInput(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MStatus setValue(unsigned int index, double value, MAnimCurveChange* change = nullptr);
    /// Moves a key; refused when another key is at that time.
    MStatus setTime(unsigned int index, const MTime& time, MAnimCurveChange* change = nullptr);
    MStatus setUnitlessInput(
        unsigned int index, double unitlessInput, MAnimCurveChange* change = nullptr);
    double evaluate(const MTime& atTime, MStatus* ReturnStatus = nullptr) const;
    MStatus evaluate(const MTime& atTime, double& value) const;
    MStatus evaluate(const MTime& atTime, MTime& timeValue) const;
    MStatus evaluate(const double& atUnitlessInput, double& value) const;
    MStatus evaluate(const double& atUnitlessInput, MTime& timeValue) const;
    /// Adds a key and returns its index; a key already at that input takes the new value (and
    /// the given tangent types, when they are not kTangentGlobal).
    unsigned int addKey(const MTime& time, double value, TangentType tangentInType = kTangentGlobal,
        TangentType tangentOutType = kTangentGlobal, MAnimCurveChange* change = nullptr,
        MStatus* ReturnStatus = nullptr);
    unsigned int addKey(const MTime& timeInput, const MTime& timeValue,
        TangentType tangentInType = kTangentGlobal, TangentType tangentOutType = kTangentGlobal,
        MAnimCurveChange* change = nullptr, MStatus* ReturnStatus = nullptr);
    unsigned int addKey(double unitlessInput, double value,
        TangentType tangentInType = kTangentGlobal, TangentType tangentOutType = kTangentGlobal,
        MAnimCurveChange* change = nullptr, MStatus* ReturnStatus = nullptr);
    unsigned int addKey(double unitlessInput, const MTime& time,
        TangentType tangentInType = kTangentGlobal, TangentType tangentOutType = kTangentGlobal,
        MAnimCurveChange* change = nullptr, MStatus* ReturnStatus = nullptr);
    MStatus addKeyframe(const MTime& time, double value, MAnimCurveChange* change = nullptr);
    MStatus addKeyframe(const MTime& time, double value, TangentType tangentInType,
        TangentType tangentOutType, MAnimCurveChange* change = nullptr);
    /// Adds keys at the given times (same count of values); without keepExistingKeys the keys
    /// already in the range of the new times are removed first. One edit.
    MStatus addKeys(MTimeArray* timeArray, MDoubleArray* valueArray,
        TangentType tangentInType = kTangentGlobal, TangentType tangentOutType = kTangentGlobal,
        bool keepExistingKeys = false, MAnimCurveChange* change = nullptr);
    MStatus remove(unsigned int index, MAnimCurveChange* change = nullptr);
    TangentType inTangentType(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    TangentType outTangentType(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MStatus setInTangentType(
        unsigned int index, TangentType tangentType, MAnimCurveChange* change = nullptr);
    MStatus setOutTangentType(
        unsigned int index, TangentType tangentType, MAnimCurveChange* change = nullptr);
    MStatus getTangent(unsigned int index, TangentValue& x, TangentValue& y, bool inTangent) const;
    MStatus getTangent(unsigned int index, MAngle& angle, double& weight, bool inTangent) const;
    MStatus setTangent(unsigned int index, TangentValue x, TangentValue y, bool inTangent,
        MAnimCurveChange* change = nullptr, bool convertUnits = true);
    MStatus setTangent(unsigned int index, const MAngle& angle, double weight, bool inTangent,
        MAnimCurveChange* change = nullptr, bool convertUnits = true);
    MStatus setTangentsLocked(unsigned int index, bool locked, MAnimCurveChange* change = nullptr);
    MStatus setWeightsLocked(unsigned int index, bool locked, MAnimCurveChange* change = nullptr);
    InfinityType preInfinityType(MStatus* ReturnStatus = nullptr) const;
    InfinityType postInfinityType(MStatus* ReturnStatus = nullptr) const;
    MStatus setPreInfinityType(InfinityType infinityType, MAnimCurveChange* change = nullptr);
    MStatus setPostInfinityType(InfinityType infinityType, MAnimCurveChange* change = nullptr);
};
