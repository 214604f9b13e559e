// AnimCurveThreeDShape: attributes, callbacks, the lazy geometry update and the curve lookup.
#include "trail/AnimCurveThreeDShapeNode.h"

#include "plugin/ids.h"

#include <maya/MAnimControl.h>
#include <maya/MAnimMessage.h>
#include <maya/MAnimUtil.h>
#include <maya/MAttributeSpecArray.h>
#include <maya/MDGContext.h>
#include <maya/MDGMessage.h>
#include <maya/MDagPath.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MEventMessage.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPlugArray.h>

#include <cstdio>

// Declares the trail shape's attributes to Maya and keeps its motion geometry in step with the
// curves, matrices and settings it reads. Callbacks and dirty notices do no building themselves:
// they raise geometryDirty and, where the view must follow, call childChanged. The next caller of
// updateGeometry, such as boundingBox or matchComponent, then finds the curves, reads the
// attributes and reloads m_geometry in one pass. Each build ends by recording the current time
// through settleInputs, and setDependentsDirty compares against that time to tell an edit from a
// mere change of time.
MString AnimCurveThreeDShape::name("AnimCurveThreeDShape");
// Maya writes this id into binary scene files to find the node type again, so changing it orphans
// the shapes already saved.
MTypeId AnimCurveThreeDShape::id(tolvane::ids::kAnimCurveThreeDShape);

// The attribute handles are static and so shared by all nodes of the type. They are null until
// initialize has filled them, and a plug needs both a node and one of these handles.
MObject AnimCurveThreeDShape::i_WorldMatrix, AnimCurveThreeDShape::i_ParentInverseMatrix,
    AnimCurveThreeDShape::i_ParentMatrix;
MObject AnimCurveThreeDShape::i_AnimCurveX, AnimCurveThreeDShape::i_AnimCurveY,
    AnimCurveThreeDShape::i_AnimCurveZ;
MObject AnimCurveThreeDShape::i_AnimCurveRX, AnimCurveThreeDShape::i_AnimCurveRY,
    AnimCurveThreeDShape::i_AnimCurveRZ;
MObject AnimCurveThreeDShape::i_TimeStep, AnimCurveThreeDShape::i_bNumbers,
    AnimCurveThreeDShape::i_bShowTimeline, AnimCurveThreeDShape::i_bUseWorldSpace,
    AnimCurveThreeDShape::i_bAdaptiveUpdate;
MObject AnimCurveThreeDShape::i_scaleTangents;
MObject AnimCurveThreeDShape::color1R, AnimCurveThreeDShape::color1G, AnimCurveThreeDShape::color1B,
    AnimCurveThreeDShape::i_lineColor;
MObject AnimCurveThreeDShape::color2R, AnimCurveThreeDShape::color2G, AnimCurveThreeDShape::color2B,
    AnimCurveThreeDShape::i_keyColor;
MObject AnimCurveThreeDShape::color3R, AnimCurveThreeDShape::color3G, AnimCurveThreeDShape::color3B,
    AnimCurveThreeDShape::i_tickColor;
MObject AnimCurveThreeDShape::colorSpeedToR, AnimCurveThreeDShape::colorSpeedToG,
    AnimCurveThreeDShape::colorSpeedToB, AnimCurveThreeDShape::i_speedToColor;
MObject AnimCurveThreeDShape::colorSpeedFromR, AnimCurveThreeDShape::colorSpeedFromG,
    AnimCurveThreeDShape::colorSpeedFromB, AnimCurveThreeDShape::i_speedFromColor;
MObject AnimCurveThreeDShape::i_speedMax, AnimCurveThreeDShape::i_speedMin,
    AnimCurveThreeDShape::i_keySize, AnimCurveThreeDShape::i_tickSize,
    AnimCurveThreeDShape::i_lineWidth;
MObject AnimCurveThreeDShape::transR, AnimCurveThreeDShape::transG, AnimCurveThreeDShape::transB,
    AnimCurveThreeDShape::i_transColor;
MObject AnimCurveThreeDShape::i_bTangentsAlways, AnimCurveThreeDShape::i_bitRDrawStyle,
    AnimCurveThreeDShape::i_bitSpeedDisplay, AnimCurveThreeDShape::i_scaleRTriad;
MObject AnimCurveThreeDShape::i_eRotateOrder, AnimCurveThreeDShape::i_bDrawOver;

namespace {

/// Each creation and each addition of initialize has its own number in the "ERROR %d " line.
class AttributeSteps {
public:
    /// Reports a failed creation or addition with the step's number.
    void check(const MStatus& status)
    {
        // The count goes up on success too, so a number points to one fixed step. The three
        // matrices take 1 to 6 and the six curve inputs 7 to 18, so "ERROR 20 " means that adding
        // timeStep failed. Inserting an attribute shifts the numbers of those after it.
        ++m_step;
        if (!status) {
            char text[32];
            std::snprintf(text, sizeof(text), "ERROR %d ", m_step);
            MGlobal::displayError(text);
        }
    }
    // Creation and addition share one counter, which is why the same steps object is handed to the
    // helpers and used by initialize itself.
    void add(const MObject& attribute) { check(MPxNode::addAttribute(attribute)); }

private:
    int m_step = 0;
};

MObject createMatrix(AttributeSteps& steps, const char* longName, const char* shortName)
{
    MStatus status;
    MFnMatrixAttribute fn;
    MObject attribute = fn.create(longName, shortName, MFnMatrixAttribute::kDouble, &status);
    steps.check(status);
    fn.setHidden(true);
    // The matrices come in through connections, so their values are not written to the scene; a
    // stored copy could only go stale.
    fn.setStorable(false);
    return attribute;
}

MObject createCurveInput(
    AttributeSteps& steps, const char* longName, const char* shortName, bool angle)
{
    MStatus status;
    MFnUnitAttribute fn;
    // A distance or angle type lets a translate or rotate channel connect directly. With a plain
    // number Maya may put a unitConversion node in between, and getAnimCurveForPlug would then
    // take that node's output for the channel.
    MObject attribute = fn.create(longName, shortName,
        angle ? MFnUnitAttribute::kAngle : MFnUnitAttribute::kDistance, 0.0, &status);
    steps.check(status);
    fn.setHidden(true);
    fn.setStorable(true);
    fn.setKeyable(true);
    return attribute;
}

/// A keyable numeric attribute; booleans other than showNumbers start from true and are then
/// given the default they keep.
MObject createNumber(AttributeSteps& steps, const char* longName, const char* shortName,
    MFnNumericData::Type type, double creationDefault)
{
    MStatus status;
    MFnNumericAttribute fn;
    MObject attribute = fn.create(longName, shortName, type, creationDefault, &status);
    steps.check(status);
    fn.setKeyable(true);
    return attribute;
}

MObject createBool(AttributeSteps& steps, const char* longName, const char* shortName,
    bool createdTrue, bool value)
{
    MObject attribute = createNumber(
        steps, longName, shortName, MFnNumericData::kBoolean, createdTrue ? 1.0 : 0.0);
    // This default replaces the one given at creation, so value is what a new node starts with.
    // For example, showTimeline is created with 1.0 but ends up off.
    MFnNumericAttribute(attribute).setDefault(value);
    return attribute;
}

/// Three float children and their colour compound; the children are added, the caller adds
/// the compound.
MObject createColor(AttributeSteps& steps, const char* longName, const char* shortName,
    const char* const childLong[3], const char* const childShort[3], MObject& r, MObject& g,
    MObject& b, float dr, float dg, float db)
{
    // The caller's static handles are filled in through these pointers. The compound needs all
    // three to exist first, and updateGeometry later reads the colours child by child through the
    // same handles.
    MObject* children[3] = {&r, &g, &b};
    for (int i = 0; i < 3; ++i) {
        MStatus status;
        MFnNumericAttribute fn;
        *children[i] = fn.create(childLong[i], childShort[i], MFnNumericData::kFloat, 0.0, &status);
        steps.check(status);
    }
    MStatus status;
    MFnNumericAttribute fn;
    MObject compound = fn.create(longName, shortName, r, g, b, &status);
    steps.check(status);
    // Sets the default of the whole colour, in place of the 0.0 each child was created with.
    fn.setDefault(dr, dg, db);
    fn.setStorable(true);
    fn.setUsedAsColor(true);
    fn.setKeyable(true);
    // The children are added first; they take their place with the compound.
    for (MObject* child : children)
        steps.add(*child);
    return compound;
}

MObject createEnum(AttributeSteps& steps, const char* longName, const char* shortName,
    std::initializer_list<std::pair<const char*, short>> fields, short value, bool hidden)
{
    MStatus status;
    MFnEnumAttribute fn;
    MObject attribute = fn.create(longName, shortName, value, &status);
    steps.check(status);
    // The index is the stored value, not the field's position: in a list of off = 0 and on = 4,
    // choosing the second entry reads back as 4. The default passed as value must therefore be one
    // of these indices.
    for (const auto& [field, index] : fields)
        fn.addField(field, index);
    fn.setHidden(hidden);
    fn.setKeyable(true);
    fn.setStorable(true);
    return attribute;
}

double readDouble(const MObject& node, const MObject& attribute, double fallback)
{
    MPlug plug(node, attribute);
    // The fallback is returned explicitly on failure, so whatever a failed read leaves in value
    // does not matter. The fallbacks used by updateGeometry should follow the defaults set in
    // initialize.
    double value = fallback;
    if (!plug.getValue(value))
        return fallback;
    return value;
}

bool readBool(const MObject& node, const MObject& attribute)
{
    // A failed read is not reported; the result is then the starting value, false here and 0 in
    // readShort.
    bool value = false;
    MPlug(node, attribute).getValue(value);
    return value;
}

short readShort(const MObject& node, const MObject& attribute)
{
    short value = 0;
    MPlug(node, attribute).getValue(value);
    return value;
}

} // namespace

AnimCurveThreeDShape::AnimCurveThreeDShape()
{
    // The node's MObject does not exist yet during construction, so only a callback that needs no
    // node is registered here; the rest wait for postConstructor. AnimMessageCallback checks for a
    // null object for the same reason.
    m_curveEditedId = MAnimMessage::addAnimCurveEditedCallback(AnimMessageCallback, this);
}

AnimCurveThreeDShape::~AnimCurveThreeDShape()
{
    // Each callback holds this as a raw pointer, so one left registered would be called on a
    // destroyed shape. A new callback needs its id added to this list. Ids of zero stand for
    // callbacks that were not registered and are skipped.
    for (MCallbackId callback : {m_curveEditedId, m_keyframeEditedId, m_attributeChangedId,
             m_timeChangedId, m_timeUnitChangedId})
        if (callback)
            MMessage::removeCallback(callback);
}

void* AnimCurveThreeDShape::creator()
{
    return new AnimCurveThreeDShape();
}

MStatus AnimCurveThreeDShape::initialize()
{
    AttributeSteps steps;
    i_WorldMatrix = createMatrix(steps, "inputMatrix", "imat");
    steps.add(i_WorldMatrix);
    i_ParentInverseMatrix = createMatrix(steps, "inputPIMatrix", "ipim");
    steps.add(i_ParentInverseMatrix);
    i_ParentMatrix = createMatrix(steps, "inputPMatrix", "ipm");
    steps.add(i_ParentMatrix);

    i_AnimCurveX = createCurveInput(steps, "inputCurveX", "icx", false);
    steps.add(i_AnimCurveX);
    i_AnimCurveY = createCurveInput(steps, "inputCurveY", "icy", false);
    steps.add(i_AnimCurveY);
    i_AnimCurveZ = createCurveInput(steps, "inputCurveZ", "icz", false);
    steps.add(i_AnimCurveZ);
    i_AnimCurveRX = createCurveInput(steps, "inputCurveRX", "icrx", true);
    steps.add(i_AnimCurveRX);
    i_AnimCurveRY = createCurveInput(steps, "inputCurveRY", "icry", true);
    steps.add(i_AnimCurveRY);
    i_AnimCurveRZ = createCurveInput(steps, "inputCurveRZ", "icrz", true);
    steps.add(i_AnimCurveRZ);

    i_TimeStep = createNumber(steps, "timeStep", "tms", MFnNumericData::kDouble, 1.0);
    // Zero is accepted here although it could not serve as a sampling step; updateGeometry turns
    // values below 0.5 into 1.
    MFnNumericAttribute(i_TimeStep).setMin(0.0);
    MFnNumericAttribute(i_TimeStep).setMax(20.0);
    steps.add(i_TimeStep);
    i_bNumbers = createBool(steps, "showNumbers", "bsn", false, false);
    steps.add(i_bNumbers);
    i_bShowTimeline = createBool(steps, "showTimeline", "bstl", true, false);
    steps.add(i_bShowTimeline);
    i_bUseWorldSpace = createBool(steps, "forceWorldSpace", "bfws", true, false);
    steps.add(i_bUseWorldSpace);
    i_bAdaptiveUpdate = createBool(steps, "adaptiveUpdate", "baup", true, true);
    steps.add(i_bAdaptiveUpdate);

    i_scaleTangents = createNumber(steps, "scaleTangents", "sct", MFnNumericData::kDouble, 1.0);
    {
        MFnNumericAttribute fn(i_scaleTangents);
        fn.setMin(0.1);
        fn.setSoftMax(3.0);
        // Internal attributes are routed through setInternalValue, which marks the geometry dirty
        // when the tangent scale is set.
        fn.setInternal(true);
        fn.setDefault(false);
    }
    steps.add(i_scaleTangents);

    static const char* const c1[3] = {"color1R", "color1G", "color1B"};
    static const char* const c1s[3] = {"c1r", "c1g", "c1b"};
    i_lineColor = createColor(
        steps, "lineColor", "lc", c1, c1s, color1R, color1G, color1B, 0.0f, 0.0f, 0.8f);
    steps.add(i_lineColor);
    static const char* const c2[3] = {"color2R", "color2G", "color2B"};
    static const char* const c2s[3] = {"c2r", "c2g", "c2b"};
    i_keyColor = createColor(
        steps, "keyColor", "kc", c2, c2s, color2R, color2G, color2B, 1.0f, 1.0f, 0.0f);
    steps.add(i_keyColor);
    static const char* const c3[3] = {"color3R", "color3G", "color3B"};
    static const char* const c3s[3] = {"c3r", "c3g", "c3b"};
    i_tickColor = createColor(
        steps, "tickColor", "tc", c3, c3s, color3R, color3G, color3B, 1.0f, 0.63f, 0.0f);
    steps.add(i_tickColor);
    static const char* const cst[3] = {"colorSpeedToR", "colorSpeedToG", "colorSpeedToB"};
    static const char* const csts[3] = {"cstr", "cstg", "cstb"};
    i_speedToColor = createColor(steps, "speedToColor", "sptc", cst, csts, colorSpeedToR,
        colorSpeedToG, colorSpeedToB, 1.0f, 1.0f, 1.0f);
    steps.add(i_speedToColor);
    static const char* const csf[3] = {"colorSpeedFromR", "colorSpeedFromG", "colorSpeedFromB"};
    static const char* const csfs[3] = {"csfr", "csfg", "csfb"};
    i_speedFromColor = createColor(steps, "speedFromColor", "spfc", csf, csfs, colorSpeedFromR,
        colorSpeedFromG, colorSpeedFromB, 0.0f, 0.0f, 0.0f);
    steps.add(i_speedFromColor);

    i_speedMax = createNumber(steps, "speedMax", "smx", MFnNumericData::kFloat, 0.0);
    MFnNumericAttribute(i_speedMax).setMin(0.0);
    // The default given at creation is replaced here, so 30 is what a new node shows.
    // updateGeometry repeats the same number as its fallback; keysize, tick size and line width
    // below follow the same pattern.
    MFnNumericAttribute(i_speedMax).setDefault(30);
    steps.add(i_speedMax);
    i_speedMin = createNumber(steps, "speedMin", "smn", MFnNumericData::kFloat, 0.0);
    MFnNumericAttribute(i_speedMin).setMin(0.0);
    steps.add(i_speedMin);
    i_keySize = createNumber(steps, "keySize", "ks", MFnNumericData::kFloat, 10.0);
    MFnNumericAttribute(i_keySize).setMin(1.0);
    MFnNumericAttribute(i_keySize).setMax(20.0);
    MFnNumericAttribute(i_keySize).setDefault(10);
    steps.add(i_keySize);
    i_tickSize = createNumber(steps, "tickSize", "ts", MFnNumericData::kFloat, 2.0);
    MFnNumericAttribute(i_tickSize).setMin(1.0);
    MFnNumericAttribute(i_tickSize).setMax(20.0);
    MFnNumericAttribute(i_tickSize).setDefault(6);
    steps.add(i_tickSize);
    i_lineWidth = createNumber(steps, "lineWidth", "lw", MFnNumericData::kFloat, 3.0);
    MFnNumericAttribute(i_lineWidth).setMin(1.0);
    MFnNumericAttribute(i_lineWidth).setMax(20.0);
    MFnNumericAttribute(i_lineWidth).setDefault(2);
    steps.add(i_lineWidth);

    static const char* const tr[3] = {"transR", "transG", "transB"};
    static const char* const trs[3] = {"trnsr", "trnsg", "trnsb"};
    i_transColor = createColor(
        steps, "transparency", "transc", tr, trs, transR, transG, transB, 1.0f, 1.0f, 1.0f);
    steps.add(i_transColor);

    i_bTangentsAlways = createBool(steps, "tangentsAlways", "bta", true, false);
    steps.add(i_bTangentsAlways);
    i_bitRDrawStyle = createEnum(steps, "rDrawStyle", "btrs", {{"off", 0}, {"on", 4}}, 0, false);
    steps.add(i_bitRDrawStyle);
    // These indices are stored in scenes and handed unchanged to the geometry's load, so
    // renumbering a field changes the meaning of saved trails and of the code that reads the
    // value.
    i_bitSpeedDisplay = createEnum(steps, "speedDisplay", "bsd",
        {{"off", 0}, {"on", 4}, {"relative", 8}, {"m/s", 12}, {"km/h", 16}, {"ft/s", 20},
            {"miles/h", 24}},
        0, false);
    steps.add(i_bitSpeedDisplay);
    i_scaleRTriad = createNumber(steps, "scaleRotTriad", "scrt", MFnNumericData::kDouble, 5.0);
    {
        MFnNumericAttribute fn(i_scaleRTriad);
        fn.setMin(0.1);
        fn.setSoftMax(20.0);
        fn.setInternal(true);
        fn.setDefault(false);
    }
    steps.add(i_scaleRTriad);
    // The numbering is this node's own and differs from the rotateOrder of a Maya transform, where
    // 1 is yzx and 4 is yxz. Here 1 is XZY and the default 4 is ZXY, so a value cannot be copied
    // from one to the other without mapping it.
    i_eRotateOrder = createEnum(steps, "rotateOrder", "ro",
        {{"XYZ", 0}, {"XZY", 1}, {"YXZ", 2}, {"YZX", 3}, {"ZXY", 4}, {"ZYX", 5}}, 4, true);
    steps.add(i_eRotateOrder);
    i_bDrawOver = createBool(steps, "drawOver", "bdovr", true, false);
    steps.add(i_bDrawOver);
    return MStatus::kSuccess;
}

void AnimCurveThreeDShape::postConstructor()
{
    // The MObject is valid from here on, which the attribute callback needs since it is tied to
    // this one node. The other callbacks report scene-wide events, so their handlers must work out
    // for themselves whether the event matters to the shape.
    MObject self = thisMObject();
    m_attributeChangedId
        = MNodeMessage::addAttributeChangedCallback(self, ObjectAttributeChange, this);
    m_keyframeEditedId
        = MAnimMessage::addAnimKeyframeEditedCallback(AnimKeyframeEditedCallback, this);
    m_timeChangedId = MDGMessage::addTimeChangeCallback(TimeChangeCallback, this);
    m_timeUnitChangedId
        = MEventMessage::addEventCallback("timeUnitChanged", TimeUnitChangedCallback, this);
}

MStatus AnimCurveThreeDShape::compute(const MPlug&, MDataBlock&)
{
    // No output is computed here. The request only marks the geometry dirty, and kUnknownParameter
    // tells the host that this class did not handle the plug.
    geometryDirty = true;
    return MStatus::kUnknownParameter;
}

bool AnimCurveThreeDShape::getInternalValue(const MPlug& plug, MDataHandle& handle)
{
    // Control points are not stored in the attribute but answered from the geometry. The logical
    // index is the component index that transformUsing uses: keys first, then their tangent
    // handles, with index modulo key count giving the key. With 4 keys, 0 to 3 are the keys, and
    // point 5 is a handle of key 1.
    if (plug.attribute() == mControlPoints && plug.isElement()) {
        const MPoint p = m_geometry.getVertexTangent(static_cast<int>(plug.logicalIndex()));
        handle.set3Double(p.x, p.y, p.z);
        return true;
    }
    return MPxSurfaceShape::getInternalValue(plug, handle);
}

bool AnimCurveThreeDShape::setInternalValue(const MPlug& plug, const MDataHandle& handle)
{
    if (plug.attribute() == i_scaleTangents)
        geometryDirty = true;
    return MPxSurfaceShape::setInternalValue(plug, handle);
}

MStatus AnimCurveThreeDShape::setDependentsDirty(const MPlug& plug, MPlugArray&)
{
    const MObject attribute = plug.attribute();
    const bool parentMatrix = attribute == i_ParentMatrix || attribute == i_ParentInverseMatrix;
    // Other attributes need nothing here, since ObjectAttributeChange marks the geometry dirty
    // when they change.
    if (!parentMatrix && attribute != i_WorldMatrix)
        return MStatus::kSuccess;
    // The host dirties the matrices of an animated transform (and of its children) at every
    // change of time, before the time-change callbacks run; settleInputs notes the time after
    // them. Any other dirty (a parent moved, keyed or replaced, the transform's own unkeyed
    // channels) changes what the trail reads.
    const bool timeMoved = m_settled && MAnimControl::currentTime() != m_settledTime;
    // Say the inputs were settled at frame 10. Scrubbing to 11 dirties the matrices while the
    // current time already reads 11, so it counts as a time move. Once the time callback has
    // settled frame 11, dragging the parent there finds equal times and counts as an edit. Before
    // the first settling, every such dirty counts as an edit.
    if (!timeMoved) {
        geometryDirty = true;
        if (parentMatrix)
            matrixCacheDirty = true;
        // The flag alone would wait for somebody to ask for the geometry; this tells the host that
        // the shape has changed.
        childChanged(kObjectChanged);
    } else if (parentMatrix && m_builtWorldSpace) {
        // A trail built in world space depends on the parent matrices, so it is rebuilt even when
        // only the time moved. The matrix cache is not marked, as no edit has made its entries
        // wrong.
        geometryDirty = true;
    }
    return MStatus::kSuccess;
}

MStatus AnimCurveThreeDShape::connectionMade(const MPlug&, const MPlug&, bool)
{
    // Nothing to do for connections, made or broken: they also arrive as attribute messages at
    // ObjectAttributeChange, which marks the geometry dirty.
    return MStatus::kSuccess;
}

MStatus AnimCurveThreeDShape::connectionBroken(const MPlug&, const MPlug&, bool)
{
    return MStatus::kSuccess;
}

bool AnimCurveThreeDShape::isBounded() const
{
    return true;
}

bool AnimCurveThreeDShape::match(
    const MSelectionMask& mask, const MObjectArray& componentList) const
{
    // An empty list asks about the shape as a whole, which answers to the mesh mask. Otherwise one
    // vertex component that the mask accepts is enough, whatever else the list holds.
    if (componentList.length() == 0)
        return mask.intersects(MSelectionMask::kSelectMeshes);
    for (unsigned int i = 0; i < componentList.length(); ++i)
        if (componentList[i].apiType() == MFn::kMeshVertComponent
            && mask.intersects(MSelectionMask::kSelectMeshVerts))
            return true;
    return false;
}

MPxSurfaceShape::MatchResult AnimCurveThreeDShape::matchComponent(
    const MSelectionList& item, const MAttributeSpecArray& spec, MSelectionList& list)
{
    // Only a single "vtx" with an index is resolved here; other names and nested components go to
    // the base class.
    if (spec.length() != 1 || spec[0].dimensions() < 1 || spec[0].name() != "vtx")
        return MPxSurfaceShape::matchComponent(item, spec, list);
    // The components are those of the geometry as it is now.
    updateGeometry();
    const int count = m_geometry.getVertexTangentCount();
    const MAttributeIndex index = spec[0][0];
    // Without bounds, as in vtx[*], the range covers all the components. Each bound given in the
    // text replaces its end of the range.
    int lower = 0, upper = count - 1;
    if (index.hasLowerBound())
        index.getLower(lower);
    if (index.hasUpperBound())
        index.getUpper(upper);
    // Ranges are refused whole, not clipped: with 9 components, vtx[6:8] passes and vtx[7:9]
    // fails. An empty trail has upper at -1, so the full range is refused as well.
    if (upper < lower || upper >= count || lower < 0)
        return kMatchInvalidAttributeRange;
    MDagPath path;
    item.getDagPath(0, path);
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshVertComponent);
    for (int i = lower; i <= upper; ++i)
        fn.addElement(i);
    list.add(path, component);
    return kMatchOk;
}

MBoundingBox AnimCurveThreeDShape::boundingBox() const
{
    // The box is a cache of the geometry, which a const query may bring up to date.
    const_cast<AnimCurveThreeDShape*>(this)->updateGeometry();
    return m_box;
}

MBoundingBox AnimCurveThreeDShape::computeBoundingBox() const
{
    // Reads the geometry as it stands and does not bring it up to date. updateGeometry calls it
    // right after the load, so calling updateGeometry from here would recurse while geometryDirty
    // is still set.
    return m_geometry.boundingBox();
}

double AnimCurveThreeDShape::scaleTangents() const
{
    return readDouble(thisMObject(), i_scaleTangents, 1.0);
}

double AnimCurveThreeDShape::scaleRTriad() const
{
    return readDouble(thisMObject(), i_scaleRTriad, 5.0);
}

bool AnimCurveThreeDShape::isDrawNumbers() const
{
    return readBool(thisMObject(), i_bNumbers);
}

bool AnimCurveThreeDShape::tangentsAlways() const
{
    return readBool(thisMObject(), i_bTangentsAlways);
}

short AnimCurveThreeDShape::rDrawStyle() const
{
    return readShort(thisMObject(), i_bitRDrawStyle);
}

short AnimCurveThreeDShape::speedDisplay() const
{
    return readShort(thisMObject(), i_bitSpeedDisplay);
}

MMatrix AnimCurveThreeDShape::getParentInverseMatrix(const MTime& t) const
{
    return getParentInverseMatrix(thisMObject(), t);
}

MMatrix AnimCurveThreeDShape::getParentInverseMatrix(const MObject& shapeNode, const MTime& t)
{
    // The matrix is read at time t rather than at the current time, because each key must be moved
    // in the parent space of its own moment. transformUsing multiplies a point's offset by it
    // before passing the offset on to the curves.
    return MotionGeom::matrixAt(MPlug(shapeNode, i_ParentInverseMatrix), t);
}

// Walks two connections upstream: from the shape's input to the channel that feeds it, then to
// whatever drives that channel. Null can mean no animation, several curves or no single source;
// undrivenChannel separates the first case by checking that nothing feeds the channel.
MObject AnimCurveThreeDShape::getAnimCurveForPlug(const MPlug& plug) const
{
    MPlugArray sources;
    if (plug.isNull() || !plug.connectedTo(sources, true, false) || sources.length() != 1)
        return MObject();
    const MPlug channel = sources[0];
    MPlugArray feeding;
    // The plain case is a curve connected straight to the channel, and it needs no wider search.
    if (channel.connectedTo(feeding, true, false) && feeding.length() == 1
        && feeding[0].node().hasFn(MFn::kAnimCurve))
        return feeding[0].node();
    MObjectArray animation;
    // When something such as an animation layer's blend node sits between, Maya's search looks
    // through it. The result is used only if it is a single curve, because with two or more there
    // is no one curve to edit.
    if (MAnimUtil::findAnimation(channel, animation) && animation.length() == 1
        && animation[0].hasFn(MFn::kAnimCurve))
        return animation[0];
    return MObject();
}

bool AnimCurveThreeDShape::IsMineCurve(const MObjectArray& objects) const
{
    const MObject self = thisMObject();
    MObject curves[6];
    const MObject* inputs[6] = {&i_AnimCurveX, &i_AnimCurveY, &i_AnimCurveZ, &i_AnimCurveRX,
        &i_AnimCurveRY, &i_AnimCurveRZ};
    // The curves are looked up anew on each call, so a channel that was rekeyed or reconnected is
    // matched against its present curve without a cache to maintain.
    for (int i = 0; i < 6; ++i)
        curves[i] = getAnimCurveForPlug(MPlug(self, *inputs[i]));
    for (unsigned int j = 0; j < objects.length(); ++j)
        for (const MObject& curve : curves)
            if (!curve.isNull() && curve == objects[j])
                return true;
    return false;
}

void AnimCurveThreeDShape::AnimMessageCallback(MObjectArray& editedCurves, void* clientData)
{
    auto* shape = static_cast<AnimCurveThreeDShape*>(clientData);
    // The callback reports edits to curves anywhere in the scene; the filter keeps one object's
    // edit from rebuilding every trail.
    if (!shape || shape->thisMObject().isNull() || !shape->IsMineCurve(editedCurves))
        return;
    shape->geometryDirty = true;
    shape->childChanged(kObjectChanged);
}

void AnimCurveThreeDShape::AnimKeyframeEditedCallback(MObjectArray&, void* clientData)
{
    auto* shape = static_cast<AnimCurveThreeDShape*>(clientData);
    if (shape)
        shape->childChanged(kObjectChanged);
}

void AnimCurveThreeDShape::ObjectAttributeChange(
    MNodeMessage::AttributeMessage, MPlug&, MPlug&, void* clientData)
{
    if (auto* shape = static_cast<AnimCurveThreeDShape*>(clientData))
        shape->geometryDirty = true;
}

void AnimCurveThreeDShape::TimeChangeCallback(MTime&, void* clientData)
{
    auto* shape = static_cast<AnimCurveThreeDShape*>(clientData);
    if (shape && !shape->thisMObject().isNull())
        shape->settleInputs();
}

void AnimCurveThreeDShape::TimeUnitChangedCallback(void* clientData)
{
    auto* shape = static_cast<AnimCurveThreeDShape*>(clientData);
    if (!shape || shape->thisMObject().isNull())
        return;
    // The sampling step is counted in UI time units, so the same attribute value now spans another
    // length of time. A step of 1 is 1/24 s at 24 frames per second and 1/30 s at 30.
    shape->geometryDirty = true;
    shape->childChanged(kObjectChanged);
}

void AnimCurveThreeDShape::settleInputs()
{
    const MObject self = thisMObject();
    for (const MObject* input : {&i_WorldMatrix, &i_ParentInverseMatrix, &i_ParentMatrix}) {
        MObject data;
        // The value itself is thrown away; pulling it is the point. Maya does not pass dirtiness
        // on through a plug that is already dirty, so an input left unread would hide the next
        // edit from setDependentsDirty.
        MPlug(self, *input).getValue(data);
    }
    // Taken after the reads, so the recorded time goes with inputs that are clean at that time.
    // setDependentsDirty relies on both.
    m_settledTime = MAnimControl::currentTime();
    m_settled = true;
}

void AnimCurveThreeDShape::updateGeometry()
{
    // Makes the call cheap when nothing has changed, so any method that needs current geometry can
    // simply call it first.
    if (!geometryDirty)
        return;
    const MObject self = thisMObject();
    // 1, 2.
    const double tangentScale = scaleTangents();
    const double triadScale = scaleRTriad();
    const MObject* inputs[6] = {&i_AnimCurveX, &i_AnimCurveY, &i_AnimCurveZ, &i_AnimCurveRX,
        &i_AnimCurveRY, &i_AnimCurveRZ};
    MObject curves[6];
    // An entry stays null where the channel has no single curve. The order is translate X, Y, Z,
    // then rotate X, Y, Z, and load takes them in that order.
    for (int i = 0; i < 6; ++i)
        curves[i] = getAnimCurveForPlug(MPlug(self, *inputs[i]));
    // 3. The step, in UI units: whole units below half a unit.
    const double stepValue = readDouble(self, i_TimeStep, 1.0);
    // A stored 0 or 0.3 gives a step of 1, while 0.5 and 2.5 are kept as they are. The step
    // therefore cannot reach zero, even if the attribute could not be read as set.
    const MTime step(stepValue < 0.5 ? 1.0 : stepValue, MTime::uiUnit());
    // 4, 5.
    const bool showTimeline = readBool(self, i_bShowTimeline);
    const bool forceWorldSpace = readBool(self, i_bUseWorldSpace);
    const bool adaptiveUpdate = readBool(self, i_bAdaptiveUpdate);
    const bool drawOver = readBool(self, i_bDrawOver);
    const int speedDisplayValue = readShort(self, i_bitSpeedDisplay);
    MotionGeom& geometry = m_geometry;
    // Transparency is a colour attribute, but the geometry takes one number, and the red child
    // supplies it.
    geometry.transparency = readDouble(self, transR, 1.0);
    geometry.lineWidth = readDouble(self, i_lineWidth, 2.0);
    geometry.speedMax = readDouble(self, i_speedMax, 30.0);
    geometry.speedMin = readDouble(self, i_speedMin, 0.0);
    geometry.tickSize = readDouble(self, i_tickSize, 6.0);
    geometry.keySize = readDouble(self, i_keySize, 10.0);
    const MObject* colorChildren[5][3]
        = {{&color1R, &color1G, &color1B}, {&color2R, &color2G, &color2B},
            {&color3R, &color3G, &color3B}, {&colorSpeedToR, &colorSpeedToG, &colorSpeedToB},
            {&colorSpeedFromR, &colorSpeedFromG, &colorSpeedFromB}};
    // The rows here must stay in the order of colorChildren above, since the loop pairs them by
    // index alone.
    double* colors[5] = {geometry.lineColor, geometry.keyColor, geometry.tickColor,
        geometry.speedToColor, geometry.speedFromColor};
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < 3; ++i)
            colors[c][i] = readDouble(self, *colorChildren[c][i], 0.0);
    // 6.
    geometry.load(curves[0], curves[1], curves[2], curves[3], curves[4], curves[5],
        MPlug(self, i_WorldMatrix), MPlug(self, i_ParentInverseMatrix), MPlug(self, i_ParentMatrix),
        step, showTimeline, false, tangentScale, triadScale, forceWorldSpace, adaptiveUpdate,
        matrixCacheDirty, drawOver, speedDisplayValue);
    ++m_buildCount;
    // Remembers the space this build used, so setDependentsDirty judges the geometry that exists
    // rather than a setting that may have changed since.
    m_builtWorldSpace = forceWorldSpace;
    settleInputs();
    reportBuildTrouble(curves);
    // 7 to 9.
    m_box = computeBoundingBox();
    childChanged(kBoundingBoxChanged);
    childChanged(kObjectChanged);
    geometryDirty = false;
}

MString AnimCurveThreeDShape::displayNameOf(const MObject& shapeNode)
{
    MStatus status;
    const MString path = MFnDagNode(shapeNode).partialPathName(&status);
    // A DAG node gets its shortest unique path, which tells apart shapes that share a name. If no
    // path can be had, the plain node name is used so that messages still name something.
    return status && path.length() > 0 ? path : MFnDependencyNode(shapeNode).name();
}

void AnimCurveThreeDShape::reportBuildTrouble(const MObject curves[6])
{
    const MString nodeName = displayNameOf(thisMObject());
    if (m_geometry.samplesBounded && !m_warnedBounded) {
        MString text = nodeName + ": the trail's range needs more than ";
        text += MotionGeom::kMaxSamples;
        text += " samples; it is drawn with that many, evenly spread over the range.";
        MGlobal::displayWarning(text);
    }
    // The flag follows the latest build, so the warning appears once when the limit is first hit,
    // stays quiet through rebuilds, and can appear again after a build that fits.
    m_warnedBounded = m_geometry.samplesBounded;

    // A channel driven by a curve whose input is not time (a driven key) has no trail keys.
    MString unusable;
    for (int i = 0; i < 6; ++i) {
        if (curves[i].isNull())
            continue;
        MFnAnimCurve fn(curves[i]);
        if (!fn.isTimeInput()) {
            if (unusable.length() > 0)
                unusable += ", ";
            unusable += fn.name();
        }
    }
    if (unusable.length() > 0 && !m_warnedCurves)
        MGlobal::displayWarning(nodeName + ": the animation curves " + unusable
            + " are not driven by time; their channels are left out of the trail.");
    // Works the same way for the curves: the warning is given once and armed again by a build in
    // which each curve found is driven by time.
    m_warnedCurves = unusable.length() > 0;
}
