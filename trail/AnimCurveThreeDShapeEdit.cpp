// The trail shape's components as the host edits them: moves through transformUsing,
// deletion and its undo, plugs of components and the geometry iterator.
#include "trail/AnimCurveThreeDShapeNode.h"
#include "trail/MotionGeomIterator.h"

#include <maya/MDoubleArray.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>

#include <cmath>
#include <vector>

namespace {

bool isFinite(const MMatrix& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.matrix[r][c]))
                return false;
    return true;
}

MPoint homogenized(const MPoint& p)
{
    return (p.w != 1.0 && p.w != 0.0) ? MPoint(p.x / p.w, p.y / p.w, p.z / p.w) : p;
}

/// The element indices of a single-indexed component (none for anything else).
std::vector<int> elementsOf(const MObject& component)
{
    std::vector<int> elements;
    if (component.isNull() || !component.hasFn(MFn::kSingleIndexedComponent))
        return elements;
    MFnSingleIndexedComponent fn(component);
    const int count = fn.elementCount();
    elements.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j)
        elements.push_back(fn.element(j));
    return elements;
}

/// What a translate curve held at one key time, for an exact restore.
void recordCurveKey(const MObject& curve, const MTime& t, MDoubleArray& undo)
{
    MFnAnimCurve fn;
    unsigned int index = 0;
    const bool present = !curve.isNull() && curve.hasFn(MFn::kAnimCurve) && fn.setObject(curve)
        && fn.find(t, index);
    if (!present) {
        for (unsigned int f = 0; f < AnimCurveThreeDShape::kUndoCurveFields; ++f)
            undo.append(0.0);
        return;
    }
    MFnAnimCurve::TangentValue inX = 0.0, inY = 0.0, outX = 0.0, outY = 0.0;
    fn.getTangent(index, inX, inY, true);
    fn.getTangent(index, outX, outY, false);
    undo.append(1.0);
    undo.append(fn.value(index));
    undo.append(static_cast<double>(fn.inTangentType(index)));
    undo.append(static_cast<double>(fn.outTangentType(index)));
    undo.append(inX);
    undo.append(inY);
    undo.append(outX);
    undo.append(outY);
    undo.append(0.0); // reserved
}

/// Puts a recorded key back: its value and types; fixed tangents get their vectors back (the
/// others are worked out from the neighbours again, as they were).
void restoreCurveKey(
    const MObject& curve, const MTime& t, const MDoubleArray& undo, unsigned int at)
{
    if (undo[at] == 0.0 || curve.isNull() || !curve.hasFn(MFn::kAnimCurve))
        return;
    MFnAnimCurve fn(curve);
    const auto inType = static_cast<MFnAnimCurve::TangentType>(static_cast<int>(undo[at + 2]));
    const auto outType = static_cast<MFnAnimCurve::TangentType>(static_cast<int>(undo[at + 3]));
    const unsigned int index = fn.addKey(t, undo[at + 1], inType, outType);
    const bool fixedIn = inType == MFnAnimCurve::kTangentFixed;
    const bool fixedOut = outType == MFnAnimCurve::kTangentFixed;
    if (!fixedIn && !fixedOut)
        return;
    // Locked tangents would copy one side onto the other while they are set one by one.
    fn.setTangentsLocked(index, false);
    if (fixedIn)
        fn.setTangent(index, undo[at + 4], undo[at + 5], true, nullptr, false);
    if (fixedOut)
        fn.setTangent(index, undo[at + 6], undo[at + 7], false, nullptr, false);
    fn.setInTangentType(index, inType);
    fn.setOutTangentType(index, outType);
    fn.setTangentsLocked(index, true);
}

/// Keys the curve at each of the times where it has no key, with the value it has there
/// before any of them is added: a move of several keys then shifts each from the curve as it
/// was, not from a curve the earlier keys of the same move already changed.
void keyAbsentTimes(const MObject& curve, const std::vector<MTime>& times)
{
    if (curve.isNull() || !curve.hasFn(MFn::kAnimCurve))
        return;
    MFnAnimCurve fn(curve);
    if (!fn.isTimeInput())
        return;
    std::vector<std::pair<MTime, double>> absent;
    for (const MTime& t : times) {
        unsigned int index = 0;
        if (!fn.find(t, index))
            absent.emplace_back(t, fn.evaluate(t));
    }
    for (const auto& [t, value] : absent)
        fn.addKey(t, value, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal);
}

/// Gives a translate channel without animation a curve that holds its value at each of the
/// times, so a move of the keys there keys the channel as a move keys a curve without a key
/// at the time. The host's undo of the move takes the curve away again.
MObject keyUndrivenChannel(const MPlug& input, const std::vector<MTime>& times)
{
    const MPlug channel = AnimCurveThreeDShape::undrivenChannel(input);
    if (channel.isNull() || times.empty())
        return MObject();
    double value = 0.0;
    channel.getValue(value);
    MStatus status;
    MFnAnimCurve fn;
    const MObject curve = fn.create(channel, nullptr, &status);
    if (!status)
        return MObject();
    for (const MTime& t : times)
        fn.addKey(t, value, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal);
    return curve;
}

} // namespace

MPlug AnimCurveThreeDShape::undrivenChannel(const MPlug& input)
{
    MPlugArray sources;
    if (!input.connectedTo(sources, true, false) || sources.length() != 1)
        return MPlug();
    const MPlug channel = sources[0];
    MPlugArray feeding;
    if (channel.connectedTo(feeding, true, false) && feeding.length() > 0)
        return MPlug();
    if (channel.isLocked() || !channel.isKeyable())
        return MPlug();
    return channel;
}

void AnimCurveThreeDShape::translateCurves(MObject& cx, MObject& cy, MObject& cz) const
{
    const MObject self = thisMObject();
    cx = getAnimCurveForPlug(MPlug(self, i_AnimCurveX));
    cy = getAnimCurveForPlug(MPlug(self, i_AnimCurveY));
    cz = getAnimCurveForPlug(MPlug(self, i_AnimCurveZ));
}

void AnimCurveThreeDShape::transformUsing(const MMatrix& mat, const MObjectArray& componentList,
    MVertexCachingMode cachingMode, MPointArray* pointCache)
{
    if (cachingMode == kNoPointCaching || cachingMode == kTransformOriginalPoints)
        return;
    const MString nodeName = displayNameOf(thisMObject());
    if (!isFinite(mat)) {
        MGlobal::displayError(nodeName + ": the move is not a finite matrix; nothing was moved.");
        return;
    }
    updateGeometry();
    MotionGeom& geometry = m_geometry;
    const int n = geometry.getVertexCount();
    MObject cx, cy, cz;
    translateCurves(cx, cy, cz);

    // One parent-inverse matrix per key, read when first needed.
    std::vector<MMatrix> parentInverse(static_cast<size_t>(n));
    std::vector<bool> haveParentInverse(static_cast<size_t>(n), false);
    int outside = 0;
    auto moveTo = [&](int i, const MPoint& target) {
        if (i < 0 || i >= 3 * n) {
            ++outside;
            return;
        }
        const int k = i % n;
        if (!haveParentInverse[static_cast<size_t>(k)]) {
            parentInverse[static_cast<size_t>(k)]
                = getParentInverseMatrix(geometry.getVertexTangentTime(i));
            haveParentInverse[static_cast<size_t>(k)] = true;
        }
        const MVector d
            = (homogenized(target) - homogenized(geometry.getVertex(k))) * parentInverse[k];
        geometry.updateVertexTangent(i, d, cx, cy, cz);
    };

    // Key vertices about to move that a curve has no key for are keyed first, all from the
    // curves as they are now.
    std::vector<MTime> movedKeyTimes;
    for (unsigned int c = 0; c < componentList.length(); ++c)
        for (int i : elementsOf(componentList[c]))
            if (i >= 0 && i < n)
                movedKeyTimes.push_back(geometry.getVertexTime(i));
    // A translate channel with no animation at all gets a curve first: moving a key keys it.
    const MObject self = thisMObject();
    const MObject* inputs[3] = {&i_AnimCurveX, &i_AnimCurveY, &i_AnimCurveZ};
    MObject* curves[3] = {&cx, &cy, &cz};
    for (int c = 0; c < 3; ++c)
        if (curves[c]->isNull())
            *curves[c] = keyUndrivenChannel(MPlug(self, *inputs[c]), movedKeyTimes);
    if (movedKeyTimes.size() > 1)
        for (const MObject& curve : {cx, cy, cz})
            keyAbsentTimes(curve, movedKeyTimes);

    if (cachingMode == kRestorePoints) {
        if (!pointCache)
            return;
        unsigned int j = 0;
        for (unsigned int c = 0; c < componentList.length() && j < pointCache->length(); ++c)
            for (int i : elementsOf(componentList[c])) {
                if (j >= pointCache->length())
                    break;
                moveTo(i, (*pointCache)[j++]);
            }
    } else {
        for (unsigned int c = 0; c < componentList.length(); ++c)
            for (int i : elementsOf(componentList[c])) {
                const MPoint p = geometry.getVertexTangent(i);
                if (cachingMode == kSavePoints && pointCache)
                    pointCache->append(p);
                moveTo(i, p * mat);
            }
    }
    if (outside > 0) {
        MString text = nodeName + ": ";
        text += outside;
        text += " of the components are not on the trail (it has ";
        text += 3 * n;
        text += "); they were left alone.";
        MGlobal::displayWarning(text);
    }
}

void AnimCurveThreeDShape::componentToPlugs(MObject& component, MSelectionList& list) const
{
    if (component.isNull() || !component.hasFn(MFn::kSingleIndexedComponent))
        return;
    MPlug points(thisMObject(), mControlPoints);
    convertToTweakNodePlug(points);
    for (int i : elementsOf(component)) {
        MPlug element = points;
        element.selectAncestorLogicalIndex(static_cast<unsigned int>(i), points.attribute());
        list.add(element);
    }
}

bool AnimCurveThreeDShape::deleteComponents(const MObjectArray& componentList, MDoubleArray& undo)
{
    updateGeometry();
    const MotionGeom& geometry = m_geometry;
    const int n = geometry.getVertexCount();
    MObject cx, cy, cz;
    translateCurves(cx, cy, cz);
    const MObject curves[3] = {cx, cy, cz};
    // The key map is left as it is during the loop, so every index means the key it meant
    // when the deletion began.
    for (unsigned int c = 0; c < componentList.length(); ++c)
        for (int i : elementsOf(componentList[c])) {
            if (i < 0 || i >= n)
                continue;
            const MTime t = geometry.getVertexTime(i);
            const MPoint v = geometry.getVertex(i);
            undo.append(t.as(MTime::kSeconds));
            undo.append(v.x);
            undo.append(v.y);
            undo.append(v.z);
            for (const MObject& curve : curves)
                recordCurveKey(curve, t, undo);
            m_geometry.deleteVertex(i, cx, cy, cz);
        }
    return true;
}

bool AnimCurveThreeDShape::undeleteComponents(const MObjectArray&, MDoubleArray& undo)
{
    MObject cx, cy, cz;
    translateCurves(cx, cy, cz);
    const MObject curves[3] = {cx, cy, cz};
    for (unsigned int at = 0; at + kUndoRecordSize <= undo.length(); at += kUndoRecordSize) {
        const MTime t(undo[at], MTime::kSeconds);
        for (unsigned int c = 0; c < 3; ++c)
            restoreCurveKey(curves[c], t, undo, at + 4 + c * kUndoCurveFields);
        m_geometry.insertVertex(t, cx, cy, cz, MPlug(thisMObject(), i_WorldMatrix));
    }
    return true;
}

MPxGeometryIterator* AnimCurveThreeDShape::geometryIteratorSetup(
    MObjectArray& componentList, MObject& components, bool)
{
    updateGeometry();
    if (components.isNull())
        return new MotionGeomIterator(&m_geometry, componentList);
    return new MotionGeomIterator(&m_geometry, components);
}

bool AnimCurveThreeDShape::acceptsGeometryIterator(bool)
{
    return true;
}

bool AnimCurveThreeDShape::acceptsGeometryIterator(MObject&, bool, bool)
{
    return true;
}
