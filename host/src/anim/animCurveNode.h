// The animation curve node: its key table, the attributes that mirror it, and its evaluation.
#pragma once

#include "anim/animCurveKeys.h"

#include <maya/MDGModifier.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <memory>
#include <string>
#include <vector>

class MAnimCurveChange;

namespace vnhost {

class Node;

/// What distinguishes the six curve types.
struct AnimCurveKind {
    const char* typeName; ///< "animCurveTL"
    MFnAnimCurve::AnimCurveType curveType;
    MFn::Type apiType;
    bool timeInput;
    MFnUnitAttribute::Type outputUnit; ///< kDistance, kAngle, or kInvalid for unitless
};

/// The kind of a curve type, or null.
const AnimCurveKind* animCurveKind(MFnAnimCurve::AnimCurveType type);

/// An animCurve node. The key table is the truth; the key attributes (keyTimeValue with
/// keyTime/keyValue children, keyTanInType, keyTanOutType, keyTanInX/Y, keyTanOutX/Y,
/// keyTanLocked, keyWeightLocked, weightedTangents, preInfinity, postInfinity) hold a copy of
/// it so that scene files can save and set them. Their stored units: key times in seconds for
/// time-input curves (set in the UI time unit like any time attribute), values in the value's
/// internal unit, tangent vectors in the curve's space (see MFnAnimCurve.h), tangent types as
/// MFnAnimCurve::TangentType numbers, infinity as MFnAnimCurve::InfinityType numbers. Setting any
/// of them through a plug makes the table be read back from them (automatic tangents are
/// recomputed; Fixed ones take the stored vectors) and sends the edit messages, as every key
/// edit does.
///
/// Time-input curves whose input is unconnected read the current time (time1.outTime), or the
/// context's time in a timed evaluation; a time change dirties their outputs before any other
/// time-change callback runs.
class AnimCurveNode : public MPxNode {
public:
    explicit AnimCurveNode(const AnimCurveKind& kind);
    ~AnimCurveNode() override;

    MStatus compute(const MPlug& plug, MDataBlock& block) override;
    bool setInternalValue(const MPlug& plug, const MDataHandle& handle) override;

    const AnimCurveKind& kind() const { return m_kind; }
    /// The keys (read back from the attributes first when they were set from outside).
    const KeyTable& keys();
    /// Replaces the keys with `next` (tangents are resolved here), records the edit in `change`,
    /// updates the attributes, dirties the output and sends the edit messages.
    void commit(KeyTable next, MAnimCurveChange* change);
    /// As commit, for undo and redo: `next` is put back as it is.
    void restore(const KeyTable& next);

    /// The curve behind an MObject, or null when it is not an alive curve node.
    static AnimCurveNode* from(const MObject& object);
    /// The curve whose output drives the plug (directly or through a unitConversion), or a null
    /// object.
    static MObject drivingCurve(const MPlug& plug);

private:
    void writeAttributes();
    void readAttributes();
    void announce();

    const AnimCurveKind& m_kind;
    KeyTable m_table;
    bool m_stale = false;
};

/// Registers the six curve types and the abstract "animCurve" base.
void registerAnimCurveTypes();

// Message topics of MAnimMessage.
namespace topic {
inline constexpr const char* kAnimCurveEdited = "animCurveEdited";
inline constexpr const char* kAnimKeyframeEdited = "animKeyframeEdited";
inline constexpr const char* kNodeAnimKeyframeEdited = "nodeAnimKeyframeEdited"; ///< node bound
} // namespace topic

/// An MAnimCurveChange's record: each touched curve with its keys before its first recorded
/// edit and after its last.
struct AnimCurveChangeRecord {
    struct Entry {
        std::shared_ptr<Node> node;
        KeyTable before;
        KeyTable after;
    };
    std::vector<Entry> entries;
    void record(Node& node, const KeyTable& before, const KeyTable& after);

    /// A curve MFnAnimCurve::create made for a plug while a journal was open: undo takes the
    /// curve away again and gives the plug back the value it had before; redo makes it again.
    struct Creation {
        std::unique_ptr<MDGModifier> modifier;
        MPlug plug;
        std::vector<double> values; ///< the plug's (or its children's) values before
    };
    std::vector<Creation> creations;
};

/// A numeric plug's value (a compound's children's values) in internal units, and writing them
/// back; empty when it cannot be read as numbers.
std::vector<double> readPlugValues(const MPlug& plug);
void writePlugValues(MPlug plug, const std::vector<double>& values);

struct AnimCurveChangeAccess {
    static AnimCurveChangeRecord& record(MAnimCurveChange& change);
};

/// While one lives, every key edit of every animation curve is also recorded in `change`,
/// whatever change record (or none) the editing code passed: how a host command keeps the
/// exact keys that plug-in code it calls edits behind its back. Scopes nest; the innermost
/// one records.
class AnimCurveEditJournal {
public:
    explicit AnimCurveEditJournal(MAnimCurveChange& change);
    ~AnimCurveEditJournal();
    AnimCurveEditJournal(const AnimCurveEditJournal&) = delete;
    AnimCurveEditJournal& operator=(const AnimCurveEditJournal&) = delete;

    /// The change the innermost open journal records into, or null.
    static MAnimCurveChange* current();

private:
    MAnimCurveChange* m_previous;
};

} // namespace vnhost
