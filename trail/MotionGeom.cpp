// MotionGeom: component access, the bounding box, the small evaluations and the build.
#include "trail/MotionGeom.h"

#include <maya/MAngle.h>
#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MPlugArray.h>

#include <algorithm>
#include <cmath>

namespace {

// Tests x, y and z and ignores w. It keeps a NaN or infinite point out of the bounding box and out
// of the sampled path.
bool isFinite(const MPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Drops w without dividing by it, so the point should already have w = 1.
Vector3f toFloat(const MPoint& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

/// A curve the trail can read: an animation curve driven by time. Anything else (a null
/// object, another node, a driven-key curve) has no keys and evaluates to 0.
bool usable(const MObject& curve)
{
    if (curve.isNull() || !curve.hasFn(MFn::kAnimCurve))
        return false;
    MStatus status;
    MFnAnimCurve fn(curve, &status);
    return status && fn.isTimeInput();
}

/// The curves' values at t, 0 for a curve that cannot be read.
struct CurveSet {
    MFnAnimCurve fn[3];
    bool valid[3] = {false, false, false};

    // A function set is attached only when its curve is usable. The flag is what stops value from
    // evaluating an unattached one.
    CurveSet(const MObject& a, const MObject& b, const MObject& c)
    {
        const MObject* curves[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            valid[i] = usable(*curves[i]);
            if (valid[i])
                fn[i].setObject(*curves[i]);
        }
    }
    double value(int i, const MTime& t) const { return valid[i] ? fn[i].evaluate(t) : 0.0; }
    // MPoint fills in w = 1, so the point picks up the translation of a matrix it is multiplied
    // by, while the vector form is used for angles.
    MPoint point(const MTime& t) const { return MPoint(value(0, t), value(1, t), value(2, t)); }
    MVector vector(const MTime& t) const { return MVector(value(0, t), value(1, t), value(2, t)); }
};

/// The key times of a curve (none for a curve that cannot be read).
std::vector<MTime> keyTimes(const MObject& curve)
{
    std::vector<MTime> times;
    if (!usable(curve))
        return times;
    MFnAnimCurve fn(curve);
    const unsigned int count = fn.numKeys();
    times.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
        times.push_back(fn.time(i));
    return times;
}

MPoint addVector(const MPoint& p, const MVector& v)
{
    return MPoint(p.x + v.x, p.y + v.y, p.z + v.z, p.w);
}

// Maya multiplies row vectors from the left, so translation lives in row 3 and the offset applies
// after the rotation and scale of m. The matrix is a copy, and the caller's stays as it was.
MMatrix withTranslationOffset(MMatrix m, const MVector& offset)
{
    m.matrix[3][0] += offset.x;
    m.matrix[3][1] += offset.y;
    m.matrix[3][2] += offset.z;
    return m;
}

/// The pivot the trail is drawn about: the rotate pivot of the node driving the world matrix
/// input, read at the normal context in single precision; 0 without a driver.
MVector drivingPivot(const MPlug& worldMatrixPlug)
{
    MVector pivot(0.0, 0.0, 0.0);
    MPlugArray sources;
    // The flags ask for incoming connections, the source side of the plug.
    if (worldMatrixPlug.isNull() || !worldMatrixPlug.connectedTo(sources, true, false)
        || sources.length() == 0)
        return pivot;
    // The driver is the source plug's own node, so an instance index of any size, a namespace
    // or a DAG path in its name make no difference.
    MFnDependencyNode driver(sources[0].node());
    const char* names[3] = {"rotatePivotX", "rotatePivotY", "rotatePivotZ"};
    double* components[3] = {&pivot.x, &pivot.y, &pivot.z};
    for (int i = 0; i < 3; ++i) {
        MStatus status;
        const MPlug plug = driver.findPlug(names[i], true, &status);
        // A driver without these attributes, or with some of them, leaves the missing components
        // at 0 instead of failing.
        if (!status || plug.isNull())
            continue;
        float value = 0.0f;
        if (plug.getValue(value))
            *components[i] = value;
    }
    return pivot;
}

} // namespace

MotionGeom::MotionGeom() = default;

int MotionGeom::getVertexCount() const
{
    return static_cast<int>(keys.size());
}

// Each key contributes three elements: its point, its in-tangent and its out-tangent.
int MotionGeom::getVertexTangentCount() const
{
    return 3 * getVertexCount();
}

// An index outside the keys gives keys.end(), which the accessors below turn into a default value.
// The map is walked step by step, so the cost grows with i.
MotionGeom::KeyMap::iterator MotionGeom::getVertexIt(int i)
{
    if (i < 0 || i >= getVertexCount())
        return keys.end();
    auto it = keys.begin();
    std::advance(it, i);
    return it;
}

MotionGeom::KeyMap::const_iterator MotionGeom::getVertexIt(int i) const
{
    if (i < 0 || i >= getVertexCount())
        return keys.end();
    auto it = keys.begin();
    std::advance(it, i);
    return it;
}

// An unknown index gives the origin, which cannot be told from a key that lies there. Callers that
// care check the index first.
MPoint MotionGeom::getVertex(int i) const
{
    const auto it = getVertexIt(i);
    return it == keys.end() ? MPoint() : it->second.vertex;
}

MPoint MotionGeom::getInTangent(int i) const
{
    const auto it = getVertexIt(i);
    return it == keys.end() ? MPoint() : it->second.inTangent;
}

MPoint MotionGeom::getOutTangent(int i) const
{
    const auto it = getVertexIt(i);
    return it == keys.end() ? MPoint() : it->second.outTangent;
}

// Splits an element index into three blocks of n. With n = 4, index 3 is key 3, index 6 the
// in-tangent of key 2 and index 9 the out-tangent of key 1.
MPoint MotionGeom::getVertexTangent(int i) const
{
    const int n = getVertexCount();
    if (i < 0 || i >= 3 * n)
        return MPoint();
    if (i < n)
        return getVertex(i);
    if (i < 2 * n)
        return getInTangent(i - n);
    return getOutTangent(i - 2 * n);
}

MTime MotionGeom::getVertexTime(int i) const
{
    const auto it = getVertexIt(i);
    return it == keys.end() ? MTime() : it->first;
}

// A handle has the time of its key, hence the modulo: with n = 4, index 9 gives the time of key 1.
// The upper end is not tested, so callers keep i below getVertexTangentCount().
MTime MotionGeom::getVertexTangentTime(int i) const
{
    const int n = getVertexCount();
    if (n == 0 || i < 0)
        return MTime();
    return getVertexTime(i % n);
}

// Gives 0 for a key point, 1 for an in-tangent and 2 for an out-tangent. An empty trail or a
// negative index also gives 0.
int MotionGeom::getVertexTangentType(int i) const
{
    const int n = getVertexCount();
    if (n == 0 || i < 0)
        return 0;
    return i / n;
}

MBoundingBox MotionGeom::boundingBox() const
{
    MBoundingBox box;
    const auto add = [&](const MPoint& p) {
        if (isFinite(p))
            box.expand(p);
    };
    // Keys first, then in-tangents, then out-tangents: the component order.
    for (const auto& [time, key] : keys)
        add(key.vertex);
    for (const auto& [time, key] : keys)
        add(key.inTangent);
    for (const auto& [time, key] : keys)
        add(key.outTangent);
    for (const Vector3f& p : curvePoints)
        add(MPoint(p.x, p.y, p.z));
    return box;
}

// Falls back to the identity for a null plug, a failed read or data that is not a matrix, so
// callers can multiply by the result without a test.
MMatrix MotionGeom::matrixAt(const MPlug& plug, const MTime& t)
{
    if (plug.isNull())
        return MMatrix();
    // At the current time the normal context holds the same value, already evaluated.
    MObject data;
    if (t == MAnimControl::currentTime()) {
        if (!plug.getValue(data) || data.isNull())
            return MMatrix();
    } else {
        // The context evaluates the plug at t without moving the scene's current time.
        MDGContext context(t);
        if (!plug.getValue(data, context) || data.isNull())
            return MMatrix();
    }
    MStatus status;
    MFnMatrixData matrix(data, &status);
    return status ? matrix.matrix() : MMatrix();
}

MPoint MotionGeom::evaluate(const MPlug& plug, const MTime& t)
{
    // A default MPoint is the origin with w = 1, so the product is the translation of the matrix
    // at t.
    return MPoint() * matrixAt(plug, t);
}

// The given w is ignored and replaced by 1, so p is treated as a position.
MPoint MotionGeom::evaluate(const MPlug& plug, const MTime& t, const MPoint& p)
{
    return MPoint(p.x, p.y, p.z, 1.0) * matrixAt(plug, t);
}

// Turns the tangent's angle and weight into an offset in the channel's value: the slope times the
// weight times the display scale. An angle of 45 degrees, a weight of 2 and a scale of 0.5 give 1.
// The result is 0 when the curve has no key at t, so a channel that is not keyed there adds
// nothing to the handle.
double MotionGeom::getCurveTangent(const MObject& curve, const MTime& t, bool in) const
{
    if (!usable(curve))
        return 0.0;
    MFnAnimCurve fn(curve);
    unsigned int index = 0;
    if (!fn.find(t, index))
        return 0.0;
    MAngle angle;
    double weight = 0.0;
    if (!fn.getTangent(index, angle, weight, in))
        return 0.0;
    return std::tan(angle.asRadians()) * weight * tangentScale;
}

MVector MotionGeom::getTangent(
    const MObject& cx, const MObject& cy, const MObject& cz, const MTime& t, bool in) const
{
    return MVector(
        getCurveTangent(cx, t, in), getCurveTangent(cy, t, in), getCurveTangent(cz, t, in));
}

// Enters the curve's key times with blank data that load fills in later. The map merges equal
// times and sorts them: X keyed at 1 and 10 and Y at 10 and 20 give three trail keys, at 1, 10 and
// 20.
void MotionGeom::loadSingle(const MObject& curve)
{
    for (const MTime& t : keyTimes(curve))
        keys[t] = KeyData();
}

// Rotation times go to a map of their own, so a key on rotation alone makes a triad but no trail
// key.
void MotionGeom::loadRSingle(const MObject& curve)
{
    for (const MTime& t : keyTimes(curve))
        rKeys[t] = KeyData();
}

// Edits the animation curve itself. The value is evaluated before the key exists, so the curve
// still passes through the same value at t. A key already at t is left alone.
void MotionGeom::addAbsentKey(const MObject& curve, const MTime& t)
{
    if (!usable(curve))
        return;
    MFnAnimCurve fn(curve);
    unsigned int index = 0;
    if (fn.find(t, index))
        return;
    fn.addKeyframe(t, fn.evaluate(t), MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal);
}

// Builds rotation about X, then Y, then Z, followed by the translation. The angles are in radians
// and pass through single precision. In the row-vector convention a Z angle of 90 degrees takes
// (1, 0, 0) to (0, 1, 0), the first row of rz.
MMatrix MotionGeom::calcWorldMatrix(const MVector& translate, const MVector& rotate)
{
    const double x = static_cast<float>(rotate.x);
    const double y = static_cast<float>(rotate.y);
    const double z = static_cast<float>(rotate.z);
    const double rx[4][4] = {{1, 0, 0, 0}, {0, std::cos(x), std::sin(x), 0},
        {0, -std::sin(x), std::cos(x), 0}, {0, 0, 0, 1}};
    const double ry[4][4] = {{std::cos(y), 0, -std::sin(y), 0}, {0, 1, 0, 0},
        {std::sin(y), 0, std::cos(y), 0}, {0, 0, 0, 1}};
    const double rz[4][4] = {{std::cos(z), std::sin(z), 0, 0}, {-std::sin(z), std::cos(z), 0, 0},
        {0, 0, 1, 0}, {0, 0, 0, 1}};
    MMatrix result = MMatrix(rx) * MMatrix(ry) * MMatrix(rz);
    result.matrix[3][0] = translate.x;
    result.matrix[3][1] = translate.y;
    result.matrix[3][2] = translate.z;
    result.matrix[3][3] = 1.0;
    return result;
}

// Rebuilds the trail from the curves and matrix plugs: collect key times, place keys and handles,
// place rotation triads, sample the path, colour it by speed. The mode decides where the matrices
// come from: WorldSpace uses the parent matrix at the current time, Adaptive caches parent
// matrices per key and per sample, Default reads the world matrix at each time. matrixCacheDirty
// is both input and output, so the caller has to keep it between calls.
void MotionGeom::load(const MObject& curveX, const MObject& curveY, const MObject& curveZ,
    const MObject& curveRX, const MObject& curveRY, const MObject& curveRZ,
    const MPlug& worldMatrixPlug, const MPlug& parentInverseMatrixPlug,
    const MPlug& parentMatrixPlug, const MTime& step, bool showTimeline, bool addAbsentKeys,
    double tangentScaleValue, double rTriadScale, bool forceWorldSpace, bool adaptiveUpdate,
    bool& matrixCacheDirty, bool drawOverValue, int speedDisplayValue)
{
    enum class Mode { Default, WorldSpace, Adaptive };
    // World space wins when both switches are on.
    const Mode mode = forceWorldSpace ? Mode::WorldSpace
        : adaptiveUpdate              ? Mode::Adaptive
                                      : Mode::Default;

    // 1. The pivot of the driving transform.
    const MVector pivot = drivingPivot(worldMatrixPlug);
    // 2.
    tangentScale = tangentScaleValue;
    // 3. New translation key times make the matrix caches stale.
    if (!matrixCacheDirty) {
        // This compares the new key times with the keys of the previous load, so it has to run
        // before keys is cleared below. An empty map counts as stale, which covers the first load.
        bool stale = keys.empty();
        for (const MObject* curve : {&curveX, &curveY, &curveZ})
            for (const MTime& t : keyTimes(*curve))
                stale = stale || keys.find(t) == keys.end();
        if (stale)
            matrixCacheDirty = true;
    }
    // 4, 5.
    drawOver = drawOverValue;
    speedDisplay = speedDisplayValue;
    samplesBounded = false;
    curvePoints.clear();
    speedColors.clear();
    segmentSpeeds.clear();
    rAxisX.clear();
    rAxisY.clear();
    rAxisZ.clear();
    rKeyPoints.clear();
    keys.clear();
    rKeys.clear();
    // 6.
    loadSingle(curveX);
    loadSingle(curveY);
    loadSingle(curveZ);
    loadRSingle(curveRX);
    loadRSingle(curveRY);
    loadRSingle(curveRZ);
    const size_t n = keys.size();
    // 7.
    if (matrixCacheDirty || keyMatrices.size() != n) {
        keyMatrices.clear();
        matrixCacheDirty = true;
    }
    // 8. The range grows from an empty one; P and PI start at the current time.
    const MTime::Unit uiUnit = MTime::uiUnit();
    // Start lies above end on purpose. If no key and no timeline range moves them, start <= end
    // fails later and no samples are taken.
    double start = 100000.0;
    double end = -1000.0;
    const MTime current = MAnimControl::currentTime();
    MMatrix P = matrixAt(parentMatrixPlug, current);
    MMatrix PI = matrixAt(parentInverseMatrixPlug, current);
    // 9.
    if (showTimeline) {
        start = MAnimControl::minTime().as(uiUnit);
        end = MAnimControl::maxTime().as(uiUnit);
        const MTime first(start, uiUnit), last(end, uiUnit);
        for (KeyMap* map : {&keys, &rKeys})
            for (auto it = map->begin(); it != map->end();)
                it = it->first < first || last < it->first ? map->erase(it) : std::next(it);
    }

    const CurveSet translate(curveX, curveY, curveZ);
    const CurveSet rotate(curveRX, curveRY, curveRZ);
    const MObject* translateCurves[3] = {&curveX, &curveY, &curveZ};
    const MObject* rotateCurves[3] = {&curveRX, &curveRY, &curveRZ};

    // 10. Translation keys.
    int k = 0;
    for (auto& [t, key] : keys) {
        // Missing keys are added before the tangents are read, because getCurveTangent gives 0 for
        // a curve without a key at t.
        if (addAbsentKeys)
            for (const MObject* curve : translateCurves)
                addAbsentKey(*curve, t);
        const MPoint p = addVector(translate.point(t), pivot);
        // The in-tangent is later subtracted and the out-tangent added, so for a smooth key the
        // two handles lie on opposite sides of the point.
        const MVector inT = getTangent(curveX, curveY, curveZ, t, true);
        const MVector outT = getTangent(curveX, curveY, curveZ, t, false);
        switch (mode) {
        case Mode::WorldSpace:
            // The handles sit at the key's own point, carried by the same parent matrix.
            key.vertex = p * P;
            key.inTangent = addVector(p, -inT) * P;
            key.outTangent = addVector(p, outT) * P;
            break;
        case Mode::Adaptive: {
            // One parent matrix per key is appended in map order, so index k fits the key in later
            // loads that reuse the list.
            if (matrixCacheDirty) {
                P = matrixAt(parentMatrixPlug, t);
                keyMatrices.push_back(P);
            }
            if (static_cast<size_t>(k) < keyMatrices.size()) {
                key.vertex = p * keyMatrices[static_cast<size_t>(k)];
                P = keyMatrices[static_cast<size_t>(k)];
            } else {
                key.vertex = p * P;
            }
            PI = P.inverse();
            // The column product PI·p, without division by w.
            MVector v;
            v.x = PI.matrix[0][0] * p.x + PI.matrix[0][1] * p.y + PI.matrix[0][2] * p.z
                + PI.matrix[0][3] * p.w;
            v.y = PI.matrix[1][0] * p.x + PI.matrix[1][1] * p.y + PI.matrix[1][2] * p.z
                + PI.matrix[1][3] * p.w;
            v.z = PI.matrix[2][0] * p.x + PI.matrix[2][1] * p.y + PI.matrix[2][2] * p.z
                + PI.matrix[2][3] * p.w;
            // For a parent made of rotation and translation, v is p turned by P, and the
            // translation of H comes back to p. The handles then land at p minus inT and p plus
            // outT, carried through P like the key itself.
            const MMatrix H = withTranslationOffset(P, v) * PI;
            key.inTangent = (MPoint() * withTranslationOffset(H, -inT)) * P;
            key.outTangent = (MPoint() * withTranslationOffset(H, outT)) * P;
            break;
        }
        case Mode::Default: {
            const MMatrix world = matrixAt(worldMatrixPlug, t);
            const MMatrix parentInverse = matrixAt(parentInverseMatrixPlug, t);
            // L takes the transform into its parent's space, where the curve values and their
            // tangents are measured. The offsets are added there, and Q takes the result back to
            // world space. With a zero tangent, L and Q cancel out to the world matrix and the
            // handle falls on the key.
            const MMatrix L = world * parentInverse;
            const MMatrix Q = parentInverse.inverse();
            // The handles start from the pivot, as the key does: from the origin they would
            // sit off the key by the pivot whenever the transform's rotate pivot is not zero.
            const MPoint origin(pivot.x, pivot.y, pivot.z);
            key.vertex = origin * world;
            key.inTangent = (origin * withTranslationOffset(L, -inT)) * Q;
            key.outTangent = (origin * withTranslationOffset(L, outT)) * Q;
            break;
        }
        }
        const double value = t.as(uiUnit);
        // Only translation keys widen the range; the rotation loop leaves start and end alone.
        // Times are in the UI unit, the same as the step.
        start = std::min(start, value);
        end = std::max(end, value);
        ++k;
    }

    // 11. Rotation keys.
    const double s = rTriadScale;
    int r = 0;
    for (auto& [t, key] : rKeys) {
        (void)key;
        if (addAbsentKeys)
            for (const MObject* curve : rotateCurves)
                addAbsentKey(*curve, t);
        if (mode == Mode::Default) {
            const MMatrix world = matrixAt(worldMatrixPlug, t);
            // The triad is stored as its centre and three axis tips, one entry in each list per
            // rotation key, so the lists share an index. The tips lie s units along the local axes
            // before the world matrix applies, so a scaled transform scales its triad.
            rKeyPoints.push_back(toFloat(MPoint(pivot.x, pivot.y, pivot.z) * world));
            rAxisX.push_back(toFloat(MPoint(s + pivot.x, pivot.y, pivot.z) * world));
            rAxisY.push_back(toFloat(MPoint(pivot.x, s + pivot.y, pivot.z) * world));
            rAxisZ.push_back(toFloat(MPoint(pivot.x, pivot.y, s + pivot.z) * world));
        } else {
            if (adaptiveUpdate && static_cast<size_t>(r) < keyMatrices.size())
                P = keyMatrices[static_cast<size_t>(r)];
            const MPoint c = translate.point(t);
            rKeyPoints.push_back(toFloat(addVector(c, pivot) * P));
            // The transform is rebuilt from the curves at t and then carried through the parent
            // matrix, so no world matrix is read in these modes.
            const MMatrix K = withTranslationOffset(
                calcWorldMatrix(MVector(c.x, c.y, c.z), rotate.vector(t)), pivot);
            const MMatrix KP = K * P;
            rAxisX.push_back(toFloat(MPoint(s, 0.0, 0.0) * KP));
            rAxisY.push_back(toFloat(MPoint(0.0, s, 0.0) * KP));
            rAxisZ.push_back(toFloat(MPoint(0.0, 0.0, s) * KP));
        }
        ++r;
    }

    // 12. Samples at start, start + step, ... up to end.
    double stepValue = step.as(uiUnit);
    // A zero or negative step takes no samples, which also keeps the division below from dividing
    // by zero.
    const bool sampling = (showTimeline || stepValue != 0.0) && stepValue > 0.0 && start <= end
        && std::isfinite(start) && std::isfinite(end);
    size_t count = 0;
    if (sampling) {
        const double span = (end - start) / stepValue;
        if (span + 1.0 > static_cast<double>(kMaxSamples)) {
            samplesBounded = true;
            // A range too long for the cap gets a wider step instead of being cut off. Dividing by
            // one less than the cap puts the first sample on start and the last on end: five
            // samples over 0 to 8 would be 2 apart.
            stepValue = (end - start) / static_cast<double>(kMaxSamples - 1);
            count = static_cast<size_t>(kMaxSamples);
        } else {
            // A little tolerance so that a range of whole steps ends exactly on `end`.
            count = static_cast<size_t>(std::floor(span + 1e-9)) + 1;
        }
    }
    // Each time is computed from the index instead of adding the step repeatedly, so rounding
    // errors do not pile up along the range.
    const auto sampleTime
        = [&](size_t j) { return MTime(start + static_cast<double>(j) * stepValue, uiUnit); };
    // The extra place is for the closing point of the Default mode.
    curvePoints.reserve(count + 1);
    // A point that is not finite is dropped, so curvePoints can be shorter than count and its
    // index is not always the sample number.
    const auto addSample = [&](const MPoint& p) {
        if (isFinite(p))
            curvePoints.push_back(toFloat(p));
    };
    switch (mode) {
    case Mode::WorldSpace:
        for (size_t j = 0; j < count; ++j)
            addSample(addVector(translate.point(sampleTime(j)), pivot) * P);
        break;
    case Mode::Adaptive:
        // The cache is reused while it holds one matrix per sample of this range.
        if (matrixCacheDirty || sampleMatrices.size() != count) {
            sampleMatrices.clear();
            sampleMatrices.reserve(count);
            for (size_t j = 0; j < count; ++j)
                sampleMatrices.push_back(matrixAt(parentMatrixPlug, sampleTime(j)));
            // The flag is cleared only after the key matrices in step 10 and the sample matrices
            // here are both renewed. Clearing it earlier would leave old sample matrices in use.
            // The other modes leave it set, so a later switch to Adaptive rebuilds.
            matrixCacheDirty = false;
        }
        for (size_t j = 0; j < count; ++j)
            addSample(addVector(translate.point(sampleTime(j)), pivot) * sampleMatrices[j]);
        break;
    case Mode::Default: {
        const MPoint origin(pivot.x, pivot.y, pivot.z);
        for (size_t j = 0; j < count; ++j)
            addSample(origin * matrixAt(worldMatrixPlug, sampleTime(j)));
        // The path closes exactly at the end of the range.
        if (count > 0)
            addSample(origin * matrixAt(worldMatrixPlug, MTime(end, uiUnit)));
        break;
    }
    }

    // 13.
    computeSpeedColors();
}

// Works in two passes, because the weights need the shortest, longest and total length of all
// segments first. It appends to speedColors and segmentSpeeds, so load clears them beforehand.
// With fewer than two points there is no segment and both stay empty.
void MotionGeom::computeSpeedColors()
{
    const size_t m = curvePoints.size();
    if (m < 2)
        return;
    speedColors.reserve(m);
    segmentSpeeds.reserve(m);
    const auto distance = [&](size_t a, size_t b) {
        const float dx = curvePoints[b].x - curvePoints[a].x;
        const float dy = curvePoints[b].y - curvePoints[a].y;
        const float dz = curvePoints[b].z - curvePoints[a].z;
        return std::sqrt(dz * dz + dy * dy + dx * dx);
    };
    double total = 0.0;
    float lo = 10000.0f;
    float hi = -1.0f;
    // Stores the length in the red channel and a blank colour that the second pass overwrites.
    const auto record = [&](float d) {
        speedColors.push_back(MColor(0.0f, 0.0f, 0.0f, 0.0f));
        segmentSpeeds.push_back(MColor(d, 0.0f, 0.0f, 0.0f));
        total += d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    };
    for (size_t i = 0; i + 1 < m; ++i)
        record(distance(i, i + 1));
    // The last sample repeats the last segment.
    record(distance(m - 2, m - 1));

    // Equal lengths would make the difference 0, so the common length divides instead. It is 0
    // only when the path does not move at all, which the last branch below handles.
    const double spread = hi - lo != 0.0f ? double(hi - lo) : double(hi);
    const double smin = speedMin, smax = speedMax;
    const bool relative = speedDisplay == 8;
    const double totalOrSmall = total != 0.0 ? total : 0.01;
    for (size_t i = 0; i < m; ++i) {
        const double speed = segmentSpeeds[i].r;
        double toWeight = 0.0, fromWeight = 0.0;
        // A usable fixed range takes precedence over the lengths measured on this trail, so
        // colours stay comparable between trails. With limits 0 and 4, a length of 1 gives 0.25
        // and 0.75. Nothing is clamped, so lengths outside the limits give weights below 0 or
        // above 1.
        if (smax > 0.0 && smax > smin) {
            if (relative) {
                toWeight = (speed - smin) / smax;
                fromWeight = (smax - speed) / smax;
            } else {
                toWeight = (speed - smin) / (smax - smin);
                fromWeight = (smax - speed) / (smax - smin);
            }
        } else if (relative) {
            // Here the weights are shares of the whole path and need not add up to 1. With lengths
            // 1, 2 and 2, a length of 2 gives 0.2 towards speedToColor, where the branch below
            // gives 1.
            toWeight = (speed - lo) / totalOrSmall;
            fromWeight = (hi - speed) / totalOrSmall;
        } else if (spread != 0.0) {
            toWeight = (speed - lo) / spread;
            fromWeight = (hi - speed) / spread;
        } else {
            // Every segment has the same length 0: nothing to ramp, the low end's colour.
            fromWeight = 1.0;
        }
        MColor& color = speedColors[i];
        color.r = static_cast<float>(speedToColor[0] * toWeight + speedFromColor[0] * fromWeight);
        color.g = static_cast<float>(speedToColor[1] * toWeight + speedFromColor[1] * fromWeight);
        color.b = static_cast<float>(speedToColor[2] * toWeight + speedFromColor[2] * fromWeight);
        color.a = static_cast<float>(transparency);
        // The stored length changes sign once its weights are done, so readers of segmentSpeeds
        // find it negated. Moving this above the weights would feed them negative speeds.
        segmentSpeeds[i].r = -segmentSpeeds[i].r;
    }
}
