// MotionGeom's write-back: moves of key vertices and tangent handles turned into key values and
// tangents of the translate curves, and key deletion.
#include "trail/MotionGeom.h"

#include <maya/MAngle.h>
#include <maya/MFnAnimCurve.h>

#include <cmath>
#include <iterator>

namespace {

/// An animation curve the edits may write: a curve driven by time. Edits of anything else
/// (a null object, a driven key) do nothing.
bool editable(const MObject& curve, MFnAnimCurve& fn)
{
    if (curve.isNull() || !curve.hasFn(MFn::kAnimCurve))
        return false;
    MStatus status;
    fn.setObject(curve);
    // A driven key is an anim curve too, so the type test above lets it through; this query turns
    // it away, and a failed query also counts as not editable.
    return fn.isTimeInput(&status) && status;
}

} // namespace

void MotionGeom::updateVertexTangent(
    int i, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz)
{
    const int n = getVertexCount();
    if (i < 0 || i >= 3 * n)
        return;
    // With n = 4, component 2 is key 2, component 5 is the in-tangent of key 1 and component 9 its
    // out-tangent.
    if (i < n)
        updateVertex(i, d, cx, cy, cz);
    else if (i < 2 * n)
        updateInTangent(i - n, d, cx, cy, cz);
    else
        updateOutTangent(i - 2 * n, d, cx, cy, cz);
}

void MotionGeom::updateVertex(
    int k, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz)
{
    const KeyMap::iterator it = getVertexIt(k);
    if (it == keys.end())
        return;
    // The stored vertex moves by the same delta as the curves, so the cached trail keeps up
    // without being rebuilt.
    it->second.vertex += d;
    updateCurve(cx, it->first, d.x);
    updateCurve(cy, it->first, d.y);
    updateCurve(cz, it->first, d.z);
}

// Here d is the handle's full offset from its vertex, not a step added to the old tangent as in
// updateVertex. The stored inTangent is left as it was.
void MotionGeom::updateInTangent(
    int k, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz)
{
    const KeyMap::const_iterator it = getVertexIt(k);
    if (it == keys.end())
        return;
    updateCurveTangent(cx, it->first, true, d.x);
    updateCurveTangent(cy, it->first, true, d.y);
    updateCurveTangent(cz, it->first, true, d.z);
}

void MotionGeom::updateOutTangent(
    int k, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz)
{
    const KeyMap::const_iterator it = getVertexIt(k);
    if (it == keys.end())
        return;
    updateCurveTangent(cx, it->first, false, d.x);
    updateCurveTangent(cy, it->first, false, d.y);
    updateCurveTangent(cz, it->first, false, d.z);
}

void MotionGeom::updateCurve(const MObject& curve, const MTime& t, double delta)
{
    MFnAnimCurve fn;
    if (!editable(curve, fn))
        return;
    unsigned int index = 0;
    if (fn.find(t, index)) {
        fn.setValue(index, fn.value(index) + delta);
        return;
    }
    // A key of the trail need not exist on each curve. Where it is missing, one is added at the
    // curve's current value plus the delta: a curve passing through 2.0 moved by 0.5 gets a key at
    // 2.5.
    fn.addKey(
        t, fn.evaluate(t) + delta, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal);
}

void MotionGeom::updateCurveTangent(const MObject& curve, const MTime& t, bool in, double c) const
{
    MFnAnimCurve fn;
    if (!editable(curve, fn))
        return;
    unsigned int index = 0;
    if (!fn.find(t, index))
        return;
    // The in-tangent handle lies at vertex - tangent.
    double wanted = in ? -c : c;
    // Handles are drawn scaled by tangentScale, so the offset is scaled back first. With scale 2,
    // an in-handle offset of 6 becomes -3, and with weight 3 the angle is atan(-1), or -45
    // degrees. The weight itself is written back unchanged.
    wanted /= tangentScale;
    MAngle angle;
    double weight = 0.0;
    if (!fn.getTangent(index, angle, weight, in))
        return;
    // The weight is a divisor below, and a zero tangentScale shows up here as a non-finite value;
    // either way the curve keeps its tangent.
    if (weight == 0.0 || !std::isfinite(weight) || !std::isfinite(wanted))
        return;
    fn.setTangent(
        index, MAngle(std::atan(wanted / weight), MAngle::kRadians), weight, in, nullptr, true);
}

void MotionGeom::deleteVertex(int k, const MObject& cx, const MObject& cy, const MObject& cz)
{
    const KeyMap::const_iterator it = getVertexIt(k);
    if (it == keys.end())
        return;
    // The time is copied: the entry stays, but nothing here should hold on to it.
    const MTime t = it->first;
    deleteKey(cx, t);
    deleteKey(cy, t);
    deleteKey(cz, t);
}

void MotionGeom::deleteKey(const MObject& curve, const MTime& t)
{
    MFnAnimCurve fn;
    if (!editable(curve, fn))
        return;
    unsigned int index = 0;
    // A curve without a key at exactly this time is left alone.
    if (fn.find(t, index))
        fn.remove(index);
}

int MotionGeom::insertVertex(
    const MTime& t, const MObject& cx, const MObject& cy, const MObject& cz, const MPlug& matrix)
{
    KeyData data;
    data.vertex = evaluate(matrix, t);
    const MVector in = getTangent(cx, cy, cz, t, true);
    const MVector out = getTangent(cx, cy, cz, t, false);
    data.inTangent = MPoint(in.x, in.y, in.z, 1.0);
    data.outTangent = MPoint(out.x, out.y, out.z, 1.0);
    // Only the cached map changes; no curve gets a key here. An entry already at t is overwritten,
    // and the returned index holds until entries are added or removed before it.
    const KeyMap::iterator it = keys.insert_or_assign(t, data).first;
    return static_cast<int>(std::distance(keys.begin(), it));
}
