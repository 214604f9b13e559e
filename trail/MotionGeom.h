// The geometry of one motion trail: keys with their tangent handles, the sampled path with
// its speed colours, the rotation triads, the parent matrix caches and the display settings.
#pragma once

#include <maya/MBoundingBox.h>
#include <maya/MColor.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

#include <map>
#include <vector>

class M3dView;

/// Three packed floats: a list of them is a ready OpenGL vertex array.
struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(Vector3f) == 3 * sizeof(float), "Vector3f must be packed");

/// One translation key of the trail: its point and the end points of its two tangent handles,
/// all in world space.
struct KeyData {
    MPoint vertex;
    MPoint inTangent;
    MPoint outTangent;
};

/// The geometry of one trail, owned by its AnimCurveThreeDShape and rebuilt by load().
///
/// Components: with n keys there are 3n component points, numbered keys first (in time
/// order), then the in-tangent handles, then the out-tangent handles. Every index-based
/// accessor is total: outside its range it gives the origin or the zero time. Index access
/// walks the key map from its first entry (linear in the index); code that visits every key
/// walks the map itself.
///
/// The settings (transparency to speedFromColor, tangentScale, drawOver, speedDisplay) have no
/// defaults of their own: the owner writes them before every build. Main thread only.
class MotionGeom {
public:
    using KeyMap = std::map<MTime, KeyData>;

    /// The largest number of samples one build takes. A range that would need more is sampled
    /// with a step widened to fit, and samplesBounded tells the owner so.
    static constexpr int kMaxSamples = 1000000;

    MotionGeom();

    double transparency = 1.0;
    double speedMax = 0.0;
    double speedMin = 0.0;
    double tickSize = 1.0;
    double keySize = 1.0;
    double lineWidth = 1.0;
    double lineColor[3] = {0.0, 0.0, 0.0};
    double tickColor[3] = {0.0, 0.0, 0.0};
    double keyColor[3] = {0.0, 0.0, 0.0};
    double speedToColor[3] = {0.0, 0.0, 0.0};
    double speedFromColor[3] = {0.0, 0.0, 0.0};
    std::vector<Vector3f> curvePoints;
    std::vector<MColor> speedColors;
    std::vector<MColor> segmentSpeeds;
    std::vector<Vector3f> rKeyPoints;
    std::vector<Vector3f> rAxisX;
    std::vector<Vector3f> rAxisY;
    std::vector<Vector3f> rAxisZ;
    KeyMap keys;
    KeyMap rKeys;
    std::vector<MMatrix> keyMatrices;
    std::vector<MMatrix> sampleMatrices;
    double tangentScale = 1.0;
    bool drawOver = false;
    int speedDisplay = 0;
    /// Set by the last build when its range needed more than kMaxSamples samples.
    bool samplesBounded = false;

    // --- components ----------------------------------------------------------------------
    int getVertexCount() const;
    int getVertexTangentCount() const;
    /// The i-th key in time order; keys.end() outside [0, n).
    KeyMap::iterator getVertexIt(int i);
    KeyMap::const_iterator getVertexIt(int i) const;
    MPoint getVertex(int i) const;
    MPoint getInTangent(int i) const;
    MPoint getOutTangent(int i) const;
    MPoint getVertexTangent(int i) const;
    MTime getVertexTime(int i) const;
    MTime getVertexTangentTime(int i) const;
    int getVertexTangentType(int i) const;
    /// The box of the 3n component points and the samples; empty without either. Points
    /// that are not finite are left out, so the box stays finite.
    MBoundingBox boundingBox() const;

    // --- evaluation ----------------------------------------------------------------------
    /// The origin times the matrix the plug holds at t.
    static MPoint evaluate(const MPlug& plug, const MTime& t);
    /// (origin + p) times the matrix the plug holds at t.
    static MPoint evaluate(const MPlug& plug, const MTime& t, const MPoint& p);
    /// The matrix data the plug holds at t (identity when it cannot be read); at the current
    /// time it is read in the normal context, which holds that value.
    static MMatrix matrixAt(const MPlug& plug, const MTime& t);
    /// tan(angle) x weight x tangentScale of the curve's in- or out-tangent at its key at
    /// exactly t; 0 when the curve has no key there.
    double getCurveTangent(const MObject& curve, const MTime& t, bool in) const;
    MVector getTangent(
        const MObject& cx, const MObject& cy, const MObject& cz, const MTime& t, bool in) const;

    // --- building ------------------------------------------------------------------------
    /// Rebuilds every list and map from the six curves (translate X, Y, Z, rotate X, Y, Z;
    /// null or non-time curves have no keys and evaluate to 0) and the three matrix plugs.
    /// Default mode evaluates the world matrix at every key and sample; world-space mode
    /// (forceWorldSpace) carries the curve values by the parent matrix at the current time;
    /// adaptive mode (adaptiveUpdate) by parent matrices cached per key and per sample,
    /// refilled when matrixCacheDirty is set or the key times or counts changed (load sets and
    /// clears the flag). World-space mode wins when both are set.
    void load(const MObject& curveX, const MObject& curveY, const MObject& curveZ,
        const MObject& curveRX, const MObject& curveRY, const MObject& curveRZ,
        const MPlug& worldMatrixPlug, const MPlug& parentInverseMatrixPlug,
        const MPlug& parentMatrixPlug, const MTime& step, bool showTimeline, bool addAbsentKeys,
        double tangentScale, double rTriadScale, bool forceWorldSpace, bool adaptiveUpdate,
        bool& matrixCacheDirty, bool drawOver, int speedDisplay);
    /// An entry of `keys` (reset to the origin) at each key time of the curve.
    void loadSingle(const MObject& curve);
    /// The same into `rKeys`.
    void loadRSingle(const MObject& curve);
    /// Keys the curve at t with its current value there and the global default tangent types,
    /// unless it has a key at exactly t.
    static void addAbsentKey(const MObject& curve, const MTime& t);
    /// Rx·Ry·Rz (angles rounded to single precision first) with `translate` as its
    /// translation row.
    static MMatrix calcWorldMatrix(const MVector& translate, const MVector& rotate);

    // --- editing: component edits written onto the translate curves cx, cy, cz -------------
    // The edit vector d is in the trailed transform's parent space. For a key vertex it is a
    // displacement added to the key values; for a tangent handle it is the handle's whole
    // offset from its key, which becomes the tangent (in-tangents negated, divided by
    // tangentScale, the key's tangent weight kept). Indices outside their range do nothing.
    // Nothing is rebuilt: the curve edits tell the owner to.

    /// Dispatches component i to updateVertex, updateInTangent or updateOutTangent.
    void updateVertexTangent(
        int i, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz);
    /// Adds d to key k's vertex in the model at once, then to the three curves at its time.
    void updateVertex(
        int k, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz);
    void updateInTangent(
        int k, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz);
    void updateOutTangent(
        int k, const MVector& d, const MObject& cx, const MObject& cy, const MObject& cz);
    /// Shifts the curve's key at exactly t by delta, or keys the curve there with its value
    /// plus delta and the global default tangent types.
    static void updateCurve(const MObject& curve, const MTime& t, double delta);
    /// Sets the curve's in- or out-tangent at its key at exactly t from the handle offset
    /// component c; nothing without a key there.
    void updateCurveTangent(const MObject& curve, const MTime& t, bool in, double c) const;
    /// Removes the keys at key k's time from the three curves; the model keeps its entry
    /// until the next build.
    void deleteVertex(int k, const MObject& cx, const MObject& cy, const MObject& cz);
    static void deleteKey(const MObject& curve, const MTime& t);
    /// A model entry at t (vertex: the matrix plug's translation at t; tangents: the raw
    /// tangent vectors); returns its index in time order.
    int insertVertex(const MTime& t, const MObject& cx, const MObject& cy, const MObject& cz,
        const MPlug& matrix);

    // --- drawing (inside the view's beginGL/endGL) ----------------------------------------
    /// Line (speed-coloured when asked), ticks, speed labels, keys and, with drawNumbers, the
    /// keys' frame numbers.
    void draw(M3dView& view, bool drawNumbers) const;
    /// Rotation triads: bit 0x2 the mirrored axes, 0x4 the triads, 0x8 the curves through the
    /// axis tips.
    void drawRAxis(M3dView& view, short styleBits) const;
    void drawRX(M3dView& view) const;
    void drawRY(M3dView& view) const;
    void drawRZ(M3dView& view) const;
    void drawVertex(int k) const;
    void drawTangents(int k, bool drawPoint) const;
    /// Nothing for the first key, which has no visible in-tangent.
    void drawInTangent(int k, bool drawPoint, bool drawLine) const;
    /// Nothing for the last key, which has no visible out-tangent.
    void drawOutTangent(int k, bool drawPoint, bool drawLine) const;
    /// drawTangents(k, drawPoint) for every key k from 0 to n - 1, in one walk of the keys.
    void drawAllTangents(bool drawPoint) const;
    /// drawInTangent and drawOutTangent of key k when `it` is that key (keys.end() when there
    /// is none): for callers that walk the keys, as each lookup by index walks the map.
    void drawInTangent(int k, KeyMap::const_iterator it, bool drawPoint, bool drawLine) const;
    void drawOutTangent(int k, KeyMap::const_iterator it, bool drawPoint, bool drawLine) const;
    /// drawVertex of the key at `it` (nothing at keys.end()).
    void drawVertex(KeyMap::const_iterator it) const;
    /// The keys in time order: entry i is getVertexIt(i), for callers that look up many keys
    /// by index.
    std::vector<KeyMap::const_iterator> keyIterators() const;

    /// The samples that are not at a key (within 0.001 by the signed sum of the differences),
    /// in sample order: what draw() shows as ticks.
    std::vector<Vector3f> tickPoints() const;
    /// The factor from segment lengths to the speed labels' unit for a linear unit name
    /// ("cm", "m", ...) and a speedDisplay value.
    static float speedLabelFactor(const char* linearUnit, int speedDisplay);
    /// The speed label of a segmentSpeeds red value.
    static double speedLabel(float negatedLength, float factor);

private:
    void computeSpeedColors();
    void drawAxisCurve(M3dView& view, const std::vector<Vector3f>& tips, unsigned int color) const;
};
