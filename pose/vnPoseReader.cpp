// The pose reader locator: attributes, the weight's compute path and its drawing.
#include "pose/vnPoseReader.h"

#include "plugin/hostCheck.h"
#include "plugin/ids.h"

#include <maya/MDagPath.h>
#include <maya/MDataHandle.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

MTypeId vnPoseReader::id(tolvane::ids::kPoseReader);

// Static attribute handles shared by the whole class. initialize() fills them once when the node
// type is registered, and compute(), draw() and usableAnimCurve() then use them to address the
// data of one node. Children of poseData feed the weight; children of drawData are read in draw()
// alone.
MObject vnPoseReader::aPoseData;
MObject vnPoseReader::aWorldMatrixLiveIn;
MObject vnPoseReader::aWorldMatrixPoseIn;
MObject vnPoseReader::aMsgAnimCurve;
MObject vnPoseReader::aAnimCurveOutput;
MObject vnPoseReader::aReadAxis;
MObject vnPoseReader::aInterpMode;
MObject vnPoseReader::aAllowRotate;
MObject vnPoseReader::aMinAngle;
MObject vnPoseReader::aMaxAngle;
MObject vnPoseReader::aAllowTwist;
MObject vnPoseReader::aMinTwist;
MObject vnPoseReader::aMaxTwist;
MObject vnPoseReader::aAllowTranslate;
MObject vnPoseReader::aMinTranslate;
MObject vnPoseReader::aMaxTranslate;
MObject vnPoseReader::aDrawData;
MObject vnPoseReader::aDrawDetail;
MObject vnPoseReader::aDrawCone;
MObject vnPoseReader::aDrawText;
MObject vnPoseReader::aDrawReverse;
MObject vnPoseReader::aDrawHighlight;
MObject vnPoseReader::aOutWeight;

namespace {

using namespace tolvane::pose;

/// The node state that switches the node off.
constexpr short kNodeStateHasNoEffect = 1;

/// drawCone and drawText: never, always, or only while selected.
enum DrawWhen : int { kDrawOff = 0, kDrawOn = 1, kDrawSelected = 2 };

/// The largest drawDetail the attribute accepts. A connected value above it would only cost
/// time (and overflow the segment count near the integer limit), so drawing stops there.
constexpr int kMaxDrawDetail = 48;
/// A full turn and half a turn as the drawing has always written them.
constexpr double kFullTurn = 6.28318;
// Converts degrees to radians in drawCone(). Its five decimals leave a 180 degree cone with a rim
// radius of about 0.000003 instead of zero, which still draws as a line.
constexpr double kHalfTurn = 3.14159;
/// The arrow head: its tip beyond the axis end, and the half width of its base.
constexpr double kArrowTip = 1.1;
// With the axis ending at 1.0, the head is a pyramid 0.1 high on a square base 0.1 wide.
constexpr double kArrowHalfWidth = 0.05;
/// Where the label sits along the read axis.
constexpr double kLabelDistance = 1.15;

// Creates one double attribute and leaves its handle in `attribute`. With hasMaximum false the
// `maximum` argument is ignored, so callers may pass any placeholder there, as the translate
// limits do with 0.0.
MStatus createDouble(MObject& attribute, const char* longName, const char* shortName, double value,
    bool keyable, double minimum, double maximum, bool hasMaximum = true)
{
    MFnNumericAttribute numeric;
    MStatus status;
    attribute = numeric.create(longName, shortName, MFnNumericData::kDouble, value, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    numeric.setMin(minimum);
    if (hasMaximum)
        numeric.setMax(maximum);
    numeric.setKeyable(keyable);
    return MStatus::kSuccess;
}

// Creates a keyable enum whose fields are numbered from 0 in list order. That order must match the
// constants the code compares against: in {"off", "on", "selected"} the last field gets 2, which
// is kDrawSelected. Reordering a list would change the meaning of stored values.
MStatus createEnum(MObject& attribute, const char* longName, const char* shortName, short value,
    std::initializer_list<const char*> fields)
{
    MFnEnumAttribute enumeration;
    MStatus status;
    attribute = enumeration.create(longName, shortName, value, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    short index = 0;
    for (const char* field : fields)
        VN_CHECK_MSTATUS_AND_RETURN_IT(enumeration.addField(field, index++));
    enumeration.setKeyable(true);
    return MStatus::kSuccess;
}

// Builds a compound from pointers to the static handles. The pointers are followed only here, so
// each child must already have been created when this runs; a failed addChild stops the build and
// is returned.
MStatus createCompound(MObject& attribute, const char* longName, const char* shortName,
    const MObject* const* children, std::size_t count)
{
    MFnCompoundAttribute compound;
    MStatus status;
    attribute = compound.create(longName, shortName, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    for (std::size_t i = 0; i < count; ++i)
        VN_CHECK_MSTATUS_AND_RETURN_IT(compound.addChild(*children[i]));
    return MStatus::kSuccess;
}

// Drawing ------------------------------------------------------------------------------------

const MColor kAxisColors[3] = {
    MColor(1.0F, 0.0F, 0.0F, 1.0F), MColor(0.0F, 1.0F, 0.0F, 1.0F), MColor(0.0F, 0.0F, 1.0F, 1.0F)};
// Used for the maxAngle cone, so that it can be told apart from the minAngle cone, which takes the
// full axis colour.
const MColor kDarkAxisColors[3] = {
    MColor(0.8F, 0.0F, 0.0F, 1.0F), MColor(0.0F, 0.8F, 0.0F, 1.0F), MColor(0.0F, 0.0F, 0.8F, 1.0F)};
const MColor kMinTranslateColor(1.0F, 0.0F, 0.0F, 1.0F);
const MColor kMaxTranslateColor(1.0F, 1.0F, 0.0F, 1.0F);
const MColor kLabelColorAtZero(0.0F, 1.0F, 1.0F, 1.0F);
const MColor kLabelColorAtOne(1.0F, 1.0F, 0.0F, 1.0F);

/// The colour a display status draws in, and whether it counts as selected for the
/// "selected" settings of drawCone and drawText.
struct StatusLook {
    // The colour that shade() in draw() mixes into each element, by the amount of drawHighlight.
    MColor color;
    bool selected;
    bool highlights; // false: the highlight is taken as 0 and elements keep their own colours
};

// Maps Maya's display status to a look. Only kActive and kLead count as selected; template and
// affected states tint the drawing without turning on parts set to "selected". Any other status,
// such as dormant, falls to the default and disables the highlight.
StatusLook statusLook(M3dView::DisplayStatus status)
{
    switch (status) {
    case M3dView::kActive: return {MColor(1.0F, 1.0F, 1.0F, 1.0F), true, true};
    case M3dView::kTemplate: return {MColor(0.47F, 0.47F, 0.47F, 1.0F), false, true};
    case M3dView::kActiveTemplate: return {MColor(1.0F, 0.47F, 0.47F, 1.0F), false, true};
    case M3dView::kLead: return {MColor(0.26F, 1.0F, 0.64F, 1.0F), true, true};
    case M3dView::kActiveAffected: return {MColor(0.78F, 1.0F, 0.78F, 1.0F), false, true};
    default: return {MColor(0.1F, 0.2F, 0.7F, 1.0F), false, false};
    }
}

void setColor(const MColor& color)
{
    glColor4f(color.r, color.g, color.b, color.a);
}

// `axis` must be 0, 1 or 2, since it indexes the vector directly. draw() keeps to this by looping
// over 0 to 2 and by testing readAxis before it places the label.
MVector unitAxis(int axis)
{
    MVector v(0.0, 0.0, 0.0);
    v[static_cast<unsigned int>(axis)] = 1.0;
    return v;
}

/// The two axes across `axis`: (Y, Z) for X, (X, Z) for Y, (X, Y) for Z.
void acrossAxes(int axis, MVector& p, MVector& q)
{
    p = unitAxis(axis == 0 ? 1 : 0);
    q = unitAxis(axis == 2 ? 1 : 2);
}

// Emits one vertex pair for GL_LINES, so it may be called only between glBegin(GL_LINES) and
// glEnd(). The shape helpers below all draw through it and share that precondition.
void line(const MVector& from, const MVector& to)
{
    glVertex3d(from.x, from.y, from.z);
    glVertex3d(to.x, to.y, to.z);
}

/// The angle of rim segment boundary i of n.
double segmentAngle(int i, int n)
{
    return static_cast<double>(i) / static_cast<double>(n) * kFullTurn;
}

// Draws a pyramid: four edges from the tip to the corners, then the four sides of the base. The
// corners are listed around the square, each differing from the next in one sign, so joining
// neighbours gives sides and not diagonals; (k + 1) % 4 closes the loop from corner 3 to corner 0.
void drawArrowHead(const MVector& axisEnd, const MVector& tip, const MVector& p, const MVector& q)
{
    const double s = kArrowHalfWidth;
    const MVector corners[4] = {
        axisEnd + s * p + s * q,
        axisEnd + s * p - s * q,
        axisEnd - s * p - s * q,
        axisEnd - s * p + s * q,
    };
    for (const MVector& corner : corners)
        line(tip, corner);
    for (int k = 0; k < 4; ++k)
        line(corners[k], corners[(k + 1) % 4]);
}

/// A cone of `degrees` about `axis` (already signed by the reverse factor), rim radius sin α.
void drawCone(
    double degrees, double sign, const MVector& axis, const MVector& p, const MVector& q, int n)
{
    // A rim point lies at unit distance from the origin: cos gives its distance along the axis and
    // sin its distance from it. For 60 degrees and sign 1 the rim sits at 0.5 with radius 0.866;
    // for 120 degrees it sits at -0.5, so the cone opens backwards; 90 degrees gives a flat disc.
    const double alpha = degrees * kHalfTurn / 180.0;
    const double along = sign * std::cos(alpha);
    const double radius = std::sin(alpha);
    auto rim = [&](int k) {
        const double a = segmentAngle(k, n);
        return along * axis + radius * std::cos(a) * p + radius * std::sin(a) * q;
    };
    const MVector origin(0.0, 0.0, 0.0);
    // Each step draws a spoke from the apex and a rim chord to the next boundary. rim() accepts n
    // + 1, because the angle simply runs on past the full turn.
    for (int i = 0; i <= n; ++i) {
        const MVector here = rim(i);
        line(origin, here);
        line(here, rim(i + 1));
    }
}

/// Three circles of radius r in the XY, YZ and XZ planes.
void drawSphere(double r, int n)
{
    // All three circles advance together, one chord each per step, using the same two angles. For
    // n = 4, step 0 runs from angle 0 to about 1.5708, so the XY chord goes from (r, 0, 0) to
    // roughly (0, r, 0).
    for (int i = 0; i <= n; ++i) {
        const double a0 = segmentAngle(i, n);
        const double a1 = segmentAngle(i + 1, n);
        const double c0 = r * std::cos(a0), s0 = r * std::sin(a0);
        const double c1 = r * std::cos(a1), s1 = r * std::sin(a1);
        line(MVector(c0, s0, 0.0), MVector(c1, s1, 0.0));
        line(MVector(0.0, c0, s0), MVector(0.0, c1, s1));
        line(MVector(c0, 0.0, s0), MVector(c1, 0.0, s1));
    }
}

// A setting outside the known values counts as off.
bool shows(int setting, bool selected)
{
    return setting == kDrawOn || (setting == kDrawSelected && selected);
}

} // namespace

vnPoseReader::~vnPoseReader() = default;

// Factory for Maya's node registration; Maya takes ownership of the returned node.
void* vnPoseReader::creator()
{
    return new vnPoseReader;
}

// Tells Maya that the locator supplies no bounding box. Its extent is not fixed: maxTranslate has
// no upper limit, and the sphere drawn from it has that radius.
bool vnPoseReader::isBounded() const
{
    return false;
}

// Linear mix: t = 0 gives a, t = 1 gives b. Red (1, 0, 0) towards white at 0.5 gives (1, 0.5,
// 0.5).
MColor vnPoseReader::blendColor(const MColor& a, const MColor& b, float t)
{
    return a * (1.0F - t) + b * t;
}

// Registers the attributes in a fixed order: children are created first, then grouped in their
// compound, then the top-level attributes are added, and only then is the dependency declared. Any
// failure is returned at once.
MStatus vnPoseReader::initialize()
{
    MStatus status;

    // poseData
    MFnMatrixAttribute matrix;
    aWorldMatrixLiveIn
        = matrix.create("worldMatrixLiveIn", "wml", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setDefault(MMatrix::identity);
    aWorldMatrixPoseIn
        = matrix.create("worldMatrixPoseIn", "wmp", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setDefault(MMatrix::identity);

    // Carries no value; the connection itself tells usableAnimCurve() which curve node to drive.
    MFnMessageAttribute message;
    aMsgAnimCurve = message.create("msgAnimCurve", "msgac", &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);

    MFnNumericAttribute numeric;
    // The default of 1.0 is what compute() reads in AnimCurve mode when a curve is found through
    // msgAnimCurve but nothing is connected here.
    aAnimCurveOutput
        = numeric.create("animCurveOutput", "acout", MFnNumericData::kDouble, 1.0, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createEnum(aReadAxis, "readAxis", "axi", kReadAxisY, {"X-Axis", "Y-Axis", "Z-Axis"}));
    VN_CHECK_MSTATUS_AND_RETURN_IT(createEnum(aInterpMode, "interpMode", "imod", kSmoothStep,
        {"Linear", "SmoothStep", "Gaussian", "AnimCurve"}));

    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aAllowRotate, "allowRotate", "aro", 0.0, true, 0.0, 1.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aMinAngle, "minAngle", "min", 0.0, true, 0.0, 180.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aMaxAngle, "maxAngle", "max", 180.0, true, 0.0, 180.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aAllowTwist, "allowTwist", "atw", 1.0, true, 0.0, 1.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aMinTwist, "minTwist", "mtw", 0.0, true, 0.0, 180.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aMaxTwist, "maxTwist", "xtw", 180.0, true, 0.0, 180.0));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aAllowTranslate, "allowTranslate", "atr", 1.0, true, 0.0, 1.0));
    // Distances have no natural upper bound, so the final false leaves both translate limits open
    // above; the second 0.0 is not used.
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aMinTranslate, "minTranslate", "mtr", 0.0, true, 0.0, 0.0, false));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createDouble(aMaxTranslate, "maxTranslate", "xtr", 1.0, true, 0.0, 0.0, false));

    const MObject* poseChildren[] = {&aWorldMatrixLiveIn, &aWorldMatrixPoseIn, &aMsgAnimCurve,
        &aAnimCurveOutput, &aReadAxis, &aInterpMode, &aAllowRotate, &aMinAngle, &aMaxAngle,
        &aAllowTwist, &aMinTwist, &aMaxTwist, &aAllowTranslate, &aMinTranslate, &aMaxTranslate};
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createCompound(aPoseData, "poseData", "data", poseChildren, std::size(poseChildren)));

    // drawData
    aDrawDetail = numeric.create("drawDetail", "det", MFnNumericData::kInt, 14, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // `numeric` acts on the attribute it created last. These setters must therefore stay between
    // this create and the next one, or they would change a different attribute.
    numeric.setMin(0);
    numeric.setMax(kMaxDrawDetail);
    numeric.setKeyable(true);
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createEnum(aDrawCone, "drawCone", "con", kDrawSelected, {"off", "on", "selected"}));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createEnum(aDrawText, "drawText", "txt", kDrawSelected, {"off", "on", "selected"}));
    aDrawReverse = numeric.create("drawReverse", "drv", MFnNumericData::kBoolean, 0, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    numeric.setKeyable(true);
    aDrawHighlight = numeric.create("drawHighlight", "dhi", MFnNumericData::kFloat, 1.0, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    numeric.setMin(0.0);
    numeric.setMax(1.0);
    numeric.setKeyable(true);

    const MObject* drawChildren[]
        = {&aDrawDetail, &aDrawCone, &aDrawText, &aDrawReverse, &aDrawHighlight};
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        createCompound(aDrawData, "drawData", "ddat", drawChildren, std::size(drawChildren)));

    // outWeight
    aOutWeight = numeric.create("outWeight", "out", MFnNumericData::kDouble, 0.0, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // outWeight is a result only: it can be read and connected onward, but not set or driven from
    // outside.
    numeric.setWritable(false);

    // Only the two compounds and the output are added, because adding a compound brings its
    // children with it.
    for (const MObject* attribute : {&aPoseData, &aDrawData, &aOutWeight}) {
        status = addAttribute(*attribute);
        if (!status) {
            status.perror("addAttribute");
            return status;
        }
    }
    // Declares the weight as depending on poseData. There is no such line for drawData, so
    // changing a display setting does not mark the weight for recomputation.
    status = attributeAffects(aPoseData, aOutWeight);
    if (!status) {
        status.perror("attributeAffects");
        return status;
    }
    return MStatus::kSuccess;
}

// Follows the incoming connection of msgAnimCurve and returns the source node if it is a curve
// from a unitless input to a unitless output. Returns a null object when nothing is connected,
// when the source is not an animation curve, or when the curve is of another type, such as one
// driven by time; compute() tests for that null.
MObject vnPoseReader::usableAnimCurve() const
{
    MPlugArray sources;
    MPlug(thisMObject(), aMsgAnimCurve).connectedTo(sources, true, false);
    if (sources.length() == 0)
        return MObject::kNullObj;
    MObject curve = sources[0].node();
    MStatus status;
    MFnAnimCurve function(curve, &status);
    if (!status || function.animCurveType() != MFnAnimCurve::kAnimCurveUU)
        return MObject::kNullObj;
    return curve;
}

// Computes outWeight: gathers the poseData inputs, reduces them to one linear weight, then shapes
// it either through the connected curve or through interpolatePoseWeight().
MStatus vnPoseReader::compute(const MPlug& plug, MDataBlock& dataBlock)
{
    if (plug != aOutWeight)
        return MStatus::kUnknownParameter;

    MStatus status;
    const MDataHandle stateHandle = dataBlock.inputValue(state, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // Leaves before anything is read from poseData or written to outWeight.
    if (stateHandle.asShort() == kNodeStateHasNoEffect)
        return MStatus::kSuccess;

    PoseReaderInputs in;
    // Pairs an attribute with the field of `in` that receives it. Both members are references, so
    // assigning through a table entry writes into `in` even though the entries are const.
    struct DoubleInput {
        const MObject& attribute;
        double& value;
    };
    in.live = dataBlock.inputValue(aWorldMatrixLiveIn, &status).asMatrix();
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    in.pose = dataBlock.inputValue(aWorldMatrixPoseIn, &status).asMatrix();
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    in.readAxis = dataBlock.inputValue(aReadAxis, &status).asShort();
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    in.interpMode = dataBlock.inputValue(aInterpMode, &status).asShort();
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const DoubleInput doubles[] = {
        {aAllowRotate, in.allowRotate},
        {aMinAngle, in.minAngle},
        {aMaxAngle, in.maxAngle},
        {aAllowTwist, in.allowTwist},
        {aMinTwist, in.minTwist},
        {aMaxTwist, in.maxTwist},
        {aAllowTranslate, in.allowTranslate},
        {aMinTranslate, in.minTranslate},
        {aMaxTranslate, in.maxTranslate},
    };
    for (const DoubleInput& each : doubles) {
        each.value = dataBlock.inputValue(each.attribute, &status).asDouble();
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    }

    const MObject curve = usableAnimCurve();
    const double linear = linearPoseWeight(in);

    double weight;
    // AnimCurve mode bypasses interpolatePoseWeight(), as the curve does the shaping. Without a
    // usable curve the node warns and falls back to the linear weight instead of failing.
    if (in.interpMode == kAnimCurve) {
        if (!curve.isNull()) {
            // The curve is read at 1 - weight: a perfect match reads the curve at 0.
            MPlug input = MFnDependencyNode(curve).findPlug("input", true, &status);
            VN_CHECK_MSTATUS_AND_RETURN_IT(status);
            // The input must be set before animCurveOutput is read, since that read pulls the
            // curve's result through the connection. A linear weight of 0.25 puts 0.75 on the
            // curve's input.
            VN_CHECK_MSTATUS_AND_RETURN_IT(input.setValue(1.0 - linear));
            weight = dataBlock.inputValue(aAnimCurveOutput, &status).asDouble();
            VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        } else {
            MGlobal::displayWarning(MFnDependencyNode(thisMObject()).name()
                + ": You must connect an animCurveUU node into the msgAnimCurve attribute to use "
                  "animCurve interpolation features.");
            weight = linear;
        }
    } else {
        weight = interpolatePoseWeight(linear, in.interpMode);
    }

    MDataHandle out = dataBlock.outputValue(aOutWeight, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    out.setDouble(weight);
    out.setClean();
    dataBlock.setClean(plug);
    return MStatus::kSuccess;
}

// Draws in the locator's own space, with the read axis at unit length. drawDetail sets the number
// of segments and also gates the parts: 0 draws nothing at all, above 1 adds the arrow head, and
// above 2 adds the cones.
void vnPoseReader::draw(M3dView& view, const MDagPath& /*path*/, M3dView::DisplayStyle /*style*/,
    M3dView::DisplayStatus status)
{
    const MObject self = thisMObject();
    int n = 0;
    MPlug(self, aDrawDetail).getValue(n);
    if (n == 0)
        return;
    n = std::min(n, kMaxDrawDetail);

    // These starting values repeat the attribute defaults from initialize(); keep the two in step.
    int coneSetting = kDrawSelected;
    int textSetting = kDrawSelected;
    bool reverse = false;
    float highlight = 1.0F;
    double weight = 0.0;
    int readAxis = kReadAxisY;
    double allowTwist = 1.0, allowRotate = 0.0, minAngle = 0.0, maxAngle = 180.0;
    double allowTranslate = 1.0, minTranslate = 0.0, maxTranslate = 1.0;
    MPlug(self, aDrawCone).getValue(coneSetting);
    MPlug(self, aDrawText).getValue(textSetting);
    MPlug(self, aDrawReverse).getValue(reverse);
    MPlug(self, aDrawHighlight).getValue(highlight);
    // Reading this plug makes Maya evaluate the weight if it is out of date, so drawing can
    // trigger compute().
    MPlug(self, aOutWeight).getValue(weight);
    MPlug(self, aReadAxis).getValue(readAxis);
    MPlug(self, aAllowTwist).getValue(allowTwist);
    MPlug(self, aAllowRotate).getValue(allowRotate);
    MPlug(self, aMinAngle).getValue(minAngle);
    MPlug(self, aMaxAngle).getValue(maxAngle);
    MPlug(self, aAllowTranslate).getValue(allowTranslate);
    MPlug(self, aMinTranslate).getValue(minTranslate);
    MPlug(self, aMaxTranslate).getValue(maxTranslate);
    minAngle = repairedMinimum(minAngle, maxAngle);
    minTranslate = repairedMinimum(minTranslate, maxTranslate);

    const StatusLook look = statusLook(status);
    // Zero makes shade() return each element's own colour unchanged.
    if (!look.highlights)
        highlight = 0.0F;
    auto shade = [&](const MColor& c) { return blendColor(c, look.color, highlight); };

    const double kSigns[2] = {1.0, -1.0};
    const double sign = kSigns[reverse ? 1 : 0];
    const bool conesShown = shows(coneSetting, look.selected);

    view.beginGL();
    // Saves line, point and current colour state, so that the colours set below do not leak into
    // whatever Maya draws next. It must come before glBegin() and be matched by the glPopAttrib()
    // at the end, as neither is allowed inside a begin/end pair.
    glPushAttrib(GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glBegin(GL_LINES);
    setColor(look.color);

    for (int axis = 0; axis < 3; ++axis) {
        const bool isReadAxis = readAxis == axis;
        // With twist fully allowed only the read axis is drawn. Below 1.0 the other two axes
        // appear as well, as plain lines without arrow head or cones.
        if (!isReadAxis && allowTwist == 1.0)
            continue;
        const MVector e = unitAxis(axis);
        MVector p, q;
        acrossAxes(axis, p, q);

        setColor(shade(kAxisColors[axis]));
        line(MVector(0.0, 0.0, 0.0), sign * e);
        if (isReadAxis && n > 1)
            drawArrowHead(sign * e, kArrowTip * sign * e, p, q);
        // A limit that is fully allowed is not drawn: allowRotate at 1.0 hides the cones, just as
        // allowTranslate at 1.0 hides the spheres further down.
        if (conesShown && isReadAxis && n > 2 && allowRotate != 1.0) {
            setColor(shade(kDarkAxisColors[axis]));
            drawCone(maxAngle, sign, e, p, q, n);
            setColor(shade(kAxisColors[axis]));
            drawCone(minAngle, sign, e, p, q, n);
        }
    }

    // Drawn once, outside the axis loop, because the spheres are centred on the origin and depend
    // on neither the read axis nor drawReverse. They follow the drawCone setting.
    if (allowTranslate != 1.0 && conesShown) {
        setColor(shade(kMinTranslateColor));
        drawSphere(minTranslate, n);
        setColor(shade(kMaxTranslateColor));
        drawSphere(maxTranslate, n);
    }
    // Ends the line batch before the label, since text cannot be drawn inside a begin/end pair.
    glEnd();

    if (shows(textSetting, look.selected)) {
        const float w = static_cast<float>(weight);
        // The label fades from cyan at weight 0 to yellow at 1; at 0.5 it is (0.5, 1, 0.5).
        setColor(kLabelColorAtZero * (1.0F - w) + kLabelColorAtOne * w);

        MString parentName;
        MFnDagNode dagNode(self);
        // The label shows the name of the first parent, normally the transform above this shape.
        // Without a parent the name stays empty and the label starts at the colon.
        if (dagNode.parentCount() > 0)
            parentName = MFnDependencyNode(dagNode.parent(0)).name();
        // snprintf cuts a label longer than the buffer; it never writes past it.
        char label[256];
        std::snprintf(label, sizeof label, "%s: %1.3f", parentName.asChar(), weight);

        MPoint position(0.0, 0.0, 0.0, 1.0);
        // A connected readAxis may lie outside the enum. The label then stays at the origin, and
        // unitAxis() is not called with a bad index.
        if (readAxis >= kReadAxisX && readAxis <= kReadAxisZ) {
            const MVector at = kLabelDistance * sign * unitAxis(readAxis);
            position = MPoint(at.x, at.y, at.z, 1.0);
        }
        view.drawText(MString(label), position, M3dView::kLeft);
    }

    glPopAttrib();
    view.endGL();
}
