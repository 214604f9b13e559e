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

/// One edit of a curve's keys: the keys it replaced from index `first` on and the keys it put
/// there, with the curve-wide settings before and after it.
struct KeySplice {
    unsigned int first = 0;
    std::vector<Key> before;
    std::vector<Key> after;
    KeyTable settingsBefore; ///< weighted and infinity (no keys)
    KeyTable settingsAfter;
};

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
    /// As commit with keys() after KeyTable::insert: only the key and its neighbours are
    /// resolved, recorded and written (and the keys after it moved up), so adding keys one at a
    /// time at the end costs the same for each key however many the curve has.
    unsigned int insertKey(double input, double value, MFnAnimCurve::TangentType inType,
        MFnAnimCurve::TangentType outType, MAnimCurveChange* change);
    /// For undo (`undo`) and redo: puts back what the recorded edits replaced, last first, or
    /// what they put, first first; then as commit, but nothing is recorded.
    void replay(const std::vector<KeySplice>& splices, bool undo);

    /// The curve behind an MObject, or null when it is not an alive curve node.
    static AnimCurveNode* from(const MObject& object);
    /// The curve whose output drives the plug (directly or through a unitConversion), or a null
    /// object.
    static MObject drivingCurve(const MPlug& plug);

private:
    /// Records the edit (the table already holds its result), writes the attributes from key
    /// `splice.first` on and announces it.
    void finish(KeySplice splice, std::size_t previousCount, MAnimCurveChange* change);
    /// Writes the attributes from the table: every key from `from` on, the curve-wide values,
    /// and drops elements past the last key. Everything is written again when the attributes
    /// may hold more than the last write put there (`previousCount` keys).
    void writeAttributes(std::size_t from, std::size_t previousCount);
    void readAttributes();
    void announce();

    const AnimCurveKind& m_kind;
    KeyTable m_table;
    bool m_stale = false;
    /// Whether the key attributes hold exactly what the last writeAttributes() put there (set
    /// from outside they may hold other elements).
    bool m_attributesExact = false;
};

/// Registers the six curve types and the abstract "animCurve" base.
void registerAnimCurveTypes();

// Message topics of MAnimMessage.
namespace topic {
inline constexpr const char* kAnimCurveEdited = "animCurveEdited";
inline constexpr const char* kAnimKeyframeEdited = "animKeyframeEdited";
inline constexpr const char* kNodeAnimKeyframeEdited = "nodeAnimKeyframeEdited"; ///< node bound
} // namespace topic

/// An MAnimCurveChange's record: each touched curve with its recorded edits in order.
struct AnimCurveChangeRecord {
    struct Entry {
        std::shared_ptr<Node> node;
        std::vector<KeySplice> splices;
    };
    std::vector<Entry> entries;
    void record(Node& node, KeySplice splice);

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
