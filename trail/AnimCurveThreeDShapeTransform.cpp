// Baking a moved trail into the translate curves, and forcing a full rebuild of a trail.
#include "trail/AnimCurveThreeDShapeTransform.h"

#include "trail/AnimCurveThreeDShapeNode.h"
#include "trail/MotionGeom.h"

#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MGlobal.h>
#include <maya/MItDag.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <string>
#include <vector>

MString AnimCurveThreeDShapeTransform::name("AnimCurveThreeDShapeTransform");

namespace {

AnimCurveThreeDShape* trailOf(const MObject& node)
{
    if (node.isNull())
        return nullptr;
    MFnDependencyNode fn(node);
    return fn.typeId() == AnimCurveThreeDShape::id
        ? dynamic_cast<AnimCurveThreeDShape*>(fn.userNode())
        : nullptr;
}

bool readBool(const MObject& node, const MObject& attribute)
{
    bool value = false;
    MPlug(node, attribute).getValue(value);
    return value;
}

const char* const kChannels[9] = {"tx", "ty", "tz", "rx", "ry", "rz", "sx", "sy", "sz"};

void curvesOf(const MObject& shapeNode, MObject curves[6])
{
    AnimCurveThreeDShape* shape = trailOf(shapeNode);
    const MObject* inputs[6]
        = {&AnimCurveThreeDShape::i_AnimCurveX, &AnimCurveThreeDShape::i_AnimCurveY,
            &AnimCurveThreeDShape::i_AnimCurveZ, &AnimCurveThreeDShape::i_AnimCurveRX,
            &AnimCurveThreeDShape::i_AnimCurveRY, &AnimCurveThreeDShape::i_AnimCurveRZ};
    for (int i = 0; i < 6; ++i)
        curves[i] = shape->getAnimCurveForPlug(MPlug(shapeNode, *inputs[i]));
}

AnimCurveThreeDShapeTransform::SavedCurve saveCurve(const MObject& curve)
{
    AnimCurveThreeDShapeTransform::SavedCurve saved{curve, {}};
    MFnAnimCurve fn(curve);
    const unsigned int count = fn.numKeys();
    for (unsigned int k = 0; k < count; ++k) {
        AnimCurveThreeDShapeTransform::SavedKey key;
        key.seconds = fn.time(k).as(MTime::kSeconds);
        key.value = fn.value(k);
        key.inType = static_cast<int>(fn.inTangentType(k));
        key.outType = static_cast<int>(fn.outTangentType(k));
        fn.getTangent(k, key.inX, key.inY, true);
        fn.getTangent(k, key.outX, key.outY, false);
        saved.keys.push_back(key);
    }
    return saved;
}

/// Gives a curve back the keys it had: values and types, and the vectors of fixed tangents
/// (the others are worked out from the neighbours again, as they were).
void restoreCurve(const AnimCurveThreeDShapeTransform::SavedCurve& saved)
{
    MFnAnimCurve fn(saved.curve);
    for (unsigned int k = fn.numKeys(); k-- > 0;)
        fn.remove(k);
    for (const AnimCurveThreeDShapeTransform::SavedKey& key : saved.keys) {
        const auto inType = static_cast<MFnAnimCurve::TangentType>(key.inType);
        const auto outType = static_cast<MFnAnimCurve::TangentType>(key.outType);
        const unsigned int k
            = fn.addKey(MTime(key.seconds, MTime::kSeconds), key.value, inType, outType);
        fn.setTangentsLocked(k, false);
        if (inType == MFnAnimCurve::kTangentFixed)
            fn.setTangent(k, key.inX, key.inY, true, nullptr, false);
        if (outType == MFnAnimCurve::kTangentFixed)
            fn.setTangent(k, key.outX, key.outY, false, nullptr, false);
        fn.setInTangentType(k, inType);
        fn.setOutTangentType(k, outType);
        fn.setTangentsLocked(k, true);
    }
}

/// Carries the trail's keys and handles through its world matrix into the translate curves.
void bake(const MObject& shapeNode, const MPlug& worldMatrixPlug)
{
    // 1. Curves.
    MObject curves[6];
    curvesOf(shapeNode, curves);
    // 2. The trail's world matrix.
    MObject data;
    worldMatrixPlug.getValue(data);
    const MMatrix world = data.isNull() ? MMatrix() : MFnMatrixData(data).matrix();
    // 3. Settings.
    const bool forceWorldSpace = readBool(shapeNode, AnimCurveThreeDShape::i_bUseWorldSpace);
    const bool adaptiveUpdate = readBool(shapeNode, AnimCurveThreeDShape::i_bAdaptiveUpdate);
    const bool drawOver = readBool(shapeNode, AnimCurveThreeDShape::i_bDrawOver);
    short speedDisplay = 0;
    MPlug(shapeNode, AnimCurveThreeDShape::i_bitSpeedDisplay).getValue(speedDisplay);
    // 4. A build of its own, keying every curve of a group at every key time of the group.
    MotionGeom geometry;
    bool matrixCacheDirty = true;
    geometry.load(curves[0], curves[1], curves[2], curves[3], curves[4], curves[5],
        MPlug(shapeNode, AnimCurveThreeDShape::i_WorldMatrix),
        MPlug(shapeNode, AnimCurveThreeDShape::i_ParentInverseMatrix),
        MPlug(shapeNode, AnimCurveThreeDShape::i_ParentMatrix), MTime(1.0, MTime::kFilm), false,
        true, 1.0, 5.0, forceWorldSpace, adaptiveUpdate, matrixCacheDirty, drawOver, speedDisplay);
    // 5. Carry each point. Handles are measured from their key carried by the same matrix, so
    // a rotated or scaled trail turns and scales its tangents with it, and a moved one keeps
    // them. The keys as built are kept aside: the key updates patch the model's vertices.
    const int n = geometry.getVertexCount();
    std::vector<MPoint> carriedKeys(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        carriedKeys[static_cast<size_t>(k)] = geometry.getVertex(k) * world;
    for (int i = 0; i < 3 * n; ++i) {
        if (i == n || i == 3 * n - 1)
            continue;
        const MPoint p = geometry.getVertexTangent(i);
        const MTime t = geometry.getVertexTangentTime(i);
        const MMatrix parentInverse = AnimCurveThreeDShape::getParentInverseMatrix(shapeNode, t);
        const MPoint carried = p * world;
        const MVector v = (carried - carriedKeys[static_cast<size_t>(i % n)]) * parentInverse;
        const MVector keyShift = (carried - geometry.getVertex(i % n)) * parentInverse;
        geometry.updateVertexTangent(i, i < n ? keyShift : v, curves[0], curves[1], curves[2]);
    }
    // 6. Reset the trail's transform, through the command so that it is undoable. The path
    // names the transform even when another node shares its name.
    MFnDagNode shapeFn(shapeNode);
    if (shapeFn.parentCount() == 0)
        return;
    MDagPath transformPath;
    MDagPath::getAPathTo(shapeFn.parent(0), transformPath);
    MGlobal::executeCommand(
        "makeIdentity -a false -t 1 -r 1 -s 1 " + transformPath.fullPathName(), true, true);
}

/// The full paths of the DAG nodes that the node part of a plug name ("trail1Shape" or
/// "b|trail1Shape" of "...worldMatrix[0]") names: more than one when the name is ambiguous.
std::vector<std::string> dagMatches(const MString& plugName)
{
    std::vector<std::string> matches;
    const std::string text = plugName.asChar();
    const std::string node = text.substr(0, text.find('.'));
    if (node.empty() || node.find_first_of("*?") != std::string::npos)
        return matches;
    const std::string tail = node[0] == '|' ? node : "|" + node;
    for (MItDag it; !it.isDone(); it.next()) {
        MDagPath path;
        it.getPath(path);
        const std::string full = path.fullPathName().asChar();
        if (full.size() >= tail.size()
            && full.compare(full.size() - tail.size(), tail.size(), tail) == 0)
            matches.push_back(full);
    }
    return matches;
}

} // namespace

AnimCurveThreeDShapeTransform::~AnimCurveThreeDShapeTransform() = default;

void* AnimCurveThreeDShapeTransform::creator()
{
    return new AnimCurveThreeDShapeTransform;
}

MSyntax AnimCurveThreeDShapeTransform::newSyntax()
{
    MSyntax syntax;
    syntax.addArg(MSyntax::kString);
    return syntax;
}

MStatus AnimCurveThreeDShapeTransform::doIt(const MArgList& args)
{
    MStatus status;
    MArgDatabase parsed(syntax(), args, &status);
    if (!status)
        return status;
    parsed.getCommandArgument(0, m_plugName);
    return bake();
}

MStatus AnimCurveThreeDShapeTransform::bake()
{
    const MString& plugName = m_plugName;
    MSelectionList list;
    list.add(plugName);
    if (list.length() == 0) {
        // A name that matches nothing fails quietly; one that matches several trails is never
        // taken for one of them, and the message says which paths would do.
        const std::vector<std::string> matches = dagMatches(plugName);
        if (matches.size() > 1) {
            MString paths;
            for (const std::string& match : matches)
                paths += MString(paths.length() > 0 ? ", " : "") + match.c_str();
            displayError(name + ": More than one object matches name: " + plugName
                + ". Give the full path of one of " + paths + ".");
        }
        return MStatus::kFailure;
    }
    MPlug plug;
    if (!list.getPlug(0, plug) || plug.isNull()) {
        displayError(name + ": '" + plugName + "' is not a plug of a motion trail shape.");
        return MStatus::kFailure;
    }
    const MObject shapeNode = plug.node();
    AnimCurveThreeDShape* shape = trailOf(shapeNode);
    if (!shape) {
        displayError(name + ": '" + plug.name() + "' is not a plug of a motion trail shape.");
        return MStatus::kFailure;
    }
    const MObject attribute = plug.attribute();
    if (attribute == AnimCurveThreeDShape::i_bNumbers) {
        shape->geometryDirty = true;
        shape->matrixCacheDirty = true;
        shape->childChanged(MPxSurfaceShape::kObjectChanged);
        return MStatus::kSuccess;
    }
    if (attribute == MPxSurfaceShape::worldMatrix) {
        if (plug.isArray()) {
            displayError(name + ": '" + plug.name()
                + "' is the whole worldMatrix array; give one of its elements, such as "
                + plug.name() + "[0].");
            return MStatus::kFailure;
        }
        // What undo needs: every key of the six curves and the transform's channels.
        m_savedCurves.clear();
        MObject curves[6];
        curvesOf(shapeNode, curves);
        for (const MObject& curve : curves)
            if (!curve.isNull() && curve.hasFn(MFn::kAnimCurve))
                m_savedCurves.push_back(saveCurve(curve));
        makeMissingCurves(shapeNode, curves);
        MFnDagNode shapeFn(shapeNode);
        m_transform = shapeFn.parentCount() > 0 ? shapeFn.parent(0) : MObject();
        if (!m_transform.isNull()) {
            MFnDependencyNode transformFn(m_transform);
            for (int c = 0; c < 9; ++c)
                transformFn.findPlug(kChannels[c], false).getValue(m_channels[c]);
        }
        ::bake(shapeNode, plug);
        m_bakedCurves.clear();
        for (const SavedCurve& saved : m_savedCurves)
            m_bakedCurves.push_back(saveCurve(saved.curve));
        if (!m_transform.isNull()) {
            MFnDependencyNode transformFn(m_transform);
            for (int c = 0; c < 9; ++c)
                transformFn.findPlug(kChannels[c], false).getValue(m_bakedChannels[c]);
        }
        m_baked = true;
    }
    return MStatus::kSuccess;
}

MStatus AnimCurveThreeDShapeTransform::undoIt()
{
    if (!m_baked)
        return MPxCommand::undoIt();
    for (const SavedCurve& saved : m_savedCurves)
        if (!saved.curve.isNull())
            restoreCurve(saved);
    // The made curves go with their keys as baked, which their redo brings back.
    for (auto it = m_madeCurves.rbegin(); it != m_madeCurves.rend(); ++it) {
        it->modifier->undoIt();
        it->channel.setValue(it->value);
    }
    if (!m_transform.isNull()) {
        MFnDependencyNode transformFn(m_transform);
        for (int c = 0; c < 9; ++c)
            transformFn.findPlug(kChannels[c], false).setValue(m_channels[c]);
    }
    return MStatus::kSuccess;
}

void AnimCurveThreeDShapeTransform::makeMissingCurves(const MObject& shapeNode, MObject curves[6])
{
    m_madeCurves.clear();
    // The first key of the trail's animation: a new curve is keyed there, and the bake's own
    // build keys it at every other key time.
    MTime first;
    bool keyed = false;
    for (int c = 0; c < 6; ++c) {
        if (curves[c].isNull() || !curves[c].hasFn(MFn::kAnimCurve))
            continue;
        MFnAnimCurve fn(curves[c]);
        if (fn.numKeys() > 0 && (!keyed || fn.time(0) < first)) {
            first = fn.time(0);
            keyed = true;
        }
    }
    if (!keyed)
        return;
    const MObject* inputs[3] = {&AnimCurveThreeDShape::i_AnimCurveX,
        &AnimCurveThreeDShape::i_AnimCurveY, &AnimCurveThreeDShape::i_AnimCurveZ};
    for (int c = 0; c < 3; ++c) {
        if (!curves[c].isNull())
            continue;
        MadeCurve made;
        made.channel = AnimCurveThreeDShape::undrivenChannel(MPlug(shapeNode, *inputs[c]));
        if (made.channel.isNull())
            continue;
        made.channel.getValue(made.value);
        made.modifier = std::make_unique<MDGModifier>();
        MStatus status;
        MFnAnimCurve fn;
        fn.create(made.channel, made.modifier.get(), &status);
        if (!status)
            continue;
        fn.addKey(first, made.value, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal);
        m_madeCurves.push_back(std::move(made));
    }
}

MStatus AnimCurveThreeDShapeTransform::redoIt()
{
    if (!m_baked)
        return MPxCommand::redoIt();
    // The bake's result as it was, not a new bake: the identity reset is a step of its own on
    // the undo queue, redone before this one when it was undone, and the trail's world matrix
    // then reads identity.
    for (const MadeCurve& made : m_madeCurves)
        made.modifier->doIt();
    for (const SavedCurve& baked : m_bakedCurves)
        if (!baked.curve.isNull())
            restoreCurve(baked);
    // Undo put the transform's channels back; redo gives them their values after the bake (the
    // reset), whether or not the reset's own step was undone too.
    if (!m_transform.isNull()) {
        MFnDependencyNode transformFn(m_transform);
        for (int c = 0; c < 9; ++c)
            transformFn.findPlug(kChannels[c], false).setValue(m_bakedChannels[c]);
    }
    return MStatus::kSuccess;
}

bool AnimCurveThreeDShapeTransform::isUndoable() const
{
    return true;
}
