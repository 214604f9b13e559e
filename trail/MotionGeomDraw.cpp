// MotionGeom's drawing: the trail line with its speed colours, ticks and labels, the keys and
// their frame numbers, the rotation triads and the tangent handles. OpenGL 1.x, inside the
// view's beginGL/endGL.
#include "trail/MotionGeom.h"

#include <maya/M3dView.h>
#include <maya/MCommandResult.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MTime.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr float kKeySampleTolerance = 0.001f;

/// The ticks go to the renderer in runs of this many points. A software renderer (Mesa's
/// llvmpipe) turns each smoothed point into triangles through a small vertex buffer and, every
/// time that buffer fills, walks every vertex of the whole draw call again: one call of n ticks
/// costs it n x n / (points per buffer), which for 10,000 ticks was about 40% of the time the
/// driver spent on them before rasterizing. Runs keep that linear. Points are independent
/// primitives drawn in the same order, so the picture is the same to the byte.
constexpr GLsizei kTickRun = 256;

void vertex(const MPoint& p)
{
    glVertex3d(p.x, p.y, p.z);
}

void line(const MPoint& a, const MPoint& b)
{
    glBegin(GL_LINES);
    vertex(a);
    vertex(b);
    glEnd();
}

void point(const MPoint& p)
{
    glBegin(GL_POINTS);
    vertex(p);
    glEnd();
}

MString linearUnitName()
{
    MString unit;
    MGlobal::executeCommand("currentUnit -q -linear", unit, false, false);
    return unit;
}

/// A string from a double, through the host's conversion.
MString numberText(double value)
{
    MString text;
    text.set(value);
    return text;
}

} // namespace

std::vector<Vector3f> MotionGeom::tickPoints() const
{
    // A sample is at a key when the signed sum of the three differences is within the
    // tolerance. That sum is close to (key sum − sample sum), so the keys sorted by their
    // coordinate sum narrow each sample's candidates to a window; the candidates are then
    // tested with the exact rule, which keeps the same ticks as testing every key.
    std::vector<std::pair<double, const MPoint*>> sums;
    sums.reserve(keys.size());
    for (const auto& [time, key] : keys)
        sums.emplace_back(key.vertex.x + key.vertex.y + key.vertex.z, &key.vertex);
    std::sort(
        sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Wide enough for the rounding of both sums and of the float conversion.
    const double window = 2.0 * kKeySampleTolerance;

    std::vector<Vector3f> ticks;
    ticks.reserve(curvePoints.size());
    for (const Vector3f& s : curvePoints) {
        const double sampleSum = double(s.x) + double(s.y) + double(s.z);
        auto it = std::lower_bound(sums.begin(), sums.end(), sampleSum - window,
            [](const auto& entry, double value) { return entry.first < value; });
        bool atKey = false;
        for (; it != sums.end() && it->first <= sampleSum + window && !atKey; ++it) {
            const MPoint& v = *it->second;
            const double difference = (v.x - s.x) + (v.y - s.y) + (v.z - s.z);
            atKey = std::fabs(static_cast<float>(difference)) < kKeySampleTolerance;
        }
        // A key whose sum is not a finite number matches nothing, as the exact rule says.
        if (!atKey)
            ticks.push_back(s);
    }
    return ticks;
}

float MotionGeom::speedLabelFactor(const char* linearUnit, int speedDisplayValue)
{
    const struct {
        const char* name;
        float factor;
    } units[] = {{"in", 0.0944881886f}, {"ft", 0.00787401572f}, {"yd", 0.00262467191f},
        {"mi", 1.49136008e-06f}, {"mm", 2.39999986f}, {"km", 2.39999986e-06f},
        {"cm", 0.0240000002f}};
    float factor = 0.239999995f;
    for (const auto& unit : units)
        if (linearUnit && std::strcmp(linearUnit, unit.name) == 0)
            factor = unit.factor;
    switch (speedDisplayValue) {
    case 24: return factor * 2.24f;
    case 20: return factor * 3.28f;
    case 16: return factor * 3.6f;
    default: return factor;
    }
}

double MotionGeom::speedLabel(float negatedLength, float factor)
{
    // The hundredths are cut in single precision; the division by 100 is left to double
    // precision so the label's text is the plain two-decimal number.
    const float hundredths = std::trunc(negatedLength * factor * -100.0f);
    return static_cast<double>(hundredths) / 100.0;
}

void MotionGeom::draw(M3dView& view, bool drawNumbers) const
{
    // 1.
    GLfloat savedPointSize = 1.0f, savedLineWidth = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &savedPointSize);
    glGetFloatv(GL_LINE_WIDTH, &savedLineWidth);
    // 2.
    const std::vector<Vector3f> ticks = tickPoints();
    // 3.
    bool depthWasOff = false;
    if (drawOver) {
        depthWasOff = !glIsEnabled(GL_DEPTH_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
    }
    const float alpha = static_cast<float>(transparency);
    // 4.
    glColor4f(static_cast<float>(lineColor[0]), static_cast<float>(lineColor[1]),
        static_cast<float>(lineColor[2]), alpha);
    // 5.
    if (curvePoints.size() >= 2) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
        glLineWidth(static_cast<float>(lineWidth));

        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, curvePoints.data());
        const bool coloured = speedColors.size() == curvePoints.size() && speedDisplay > 0;
        if (coloured) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, speedColors.data());
        }
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(curvePoints.size()));
        if (coloured)
            glDisableClientState(GL_COLOR_ARRAY);

        if (!ticks.empty()) {
            glColor4f(static_cast<float>(tickColor[0]), static_cast<float>(tickColor[1]),
                static_cast<float>(tickColor[2]), alpha);
            glPointSize(static_cast<float>(tickSize));
            glVertexPointer(3, GL_FLOAT, 0, ticks.data());
            const auto count = static_cast<GLsizei>(ticks.size());
            for (GLsizei first = 0; first < count; first += kTickRun)
                glDrawArrays(GL_POINTS, first, std::min(kTickRun, count - first));
        }
        glDisableClientState(GL_VERTEX_ARRAY);

        // Speed labels, in the unit the display asks for. The unit factors measure a segment
        // per frame at 24 frames a second; other frame rates scale them by their rate, so a
        // speed reads the same in every time unit (exactly as given at 24).
        const MString unit = linearUnitName();
        const double framesPerSecond = MTime(1.0, MTime::kSeconds).as(MTime::uiUnit());
        const float factor = speedLabelFactor(unit.asChar(), speedDisplay)
            * static_cast<float>(framesPerSecond / 24.0);
        if (speedDisplay >= 9) {
            const size_t labels = std::min(segmentSpeeds.size(), curvePoints.size());
            for (size_t i = 0; i < labels; ++i) {
                const Vector3f& p = curvePoints[i];
                view.drawText(numberText(speedLabel(segmentSpeeds[i].r, factor)),
                    MPoint(p.x, p.y, p.z, 1.0), M3dView::kLeft);
            }
        }
        glDisable(GL_BLEND);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        glLineWidth(static_cast<float>(lineWidth));
    }
    // 6. Keys, with their frame numbers.
    glPointSize(static_cast<float>(keySize));
    glColor4f(static_cast<float>(keyColor[0]), static_cast<float>(keyColor[1]),
        static_cast<float>(keyColor[2]), alpha);
    const MTime::Unit uiUnit = MTime::uiUnit();
    if (!keys.empty()) {
        // The state is the same for every key: set once, and the points go in one batch.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glBegin(GL_POINTS);
        for (const auto& [time, key] : keys)
            vertex(key.vertex);
        glEnd();
        if (drawNumbers)
            for (const auto& [time, key] : keys)
                view.drawText(numberText(time.as(uiUnit)), key.vertex, M3dView::kLeft);
    }
    // 7.
    if (drawOver && depthWasOff)
        glDisable(GL_DEPTH_TEST);
    glPointSize(savedPointSize);
    glLineWidth(savedLineWidth);
}

void MotionGeom::drawAxisCurve(
    M3dView& view, const std::vector<Vector3f>& tips, unsigned int color) const
{
    view.setDrawColor(color, M3dView::kDormantColors);
    if (tips.size() < 2)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, tips.data());
    glLineStipple(1, 0xFFFF);
    glEnable(GL_LINE_STIPPLE);
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(tips.size()));
    glDisable(GL_LINE_STIPPLE);
    glPointSize(1.5f);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(tips.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void MotionGeom::drawRAxis(M3dView& view, short styleBits) const
{
    constexpr unsigned int kX = 12, kY = 13, kZ = 5;
    GLfloat savedPointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &savedPointSize);
    const size_t count = std::min({rAxisX.size(), rAxisY.size(), rAxisZ.size(), rKeyPoints.size()});
    for (size_t i = 0; i < count; ++i) {
        const MPoint p(rKeyPoints[i].x, rKeyPoints[i].y, rKeyPoints[i].z);
        const MPoint tips[3] = {MPoint(rAxisX[i].x, rAxisX[i].y, rAxisX[i].z),
            MPoint(rAxisY[i].x, rAxisY[i].y, rAxisY[i].z),
            MPoint(rAxisZ[i].x, rAxisZ[i].y, rAxisZ[i].z)};
        const unsigned int colors[3] = {kX, kY, kZ};
        if (styleBits & 0x2) {
            // The axes mirrored through the key point.
            for (int a = 0; a < 3; ++a) {
                view.setDrawColor(colors[a], M3dView::kDormantColors);
                const MPoint mirrored(
                    2.0 * p.x - tips[a].x, 2.0 * p.y - tips[a].y, 2.0 * p.z - tips[a].z);
                line(mirrored, p);
            }
        }
        if (styleBits & 0x4) {
            for (int a = 0; a < 3; ++a) {
                view.setDrawColor(colors[a], M3dView::kDormantColors);
                line(p, tips[a]);
            }
        }
    }
    if (styleBits & 0x8) {
        drawAxisCurve(view, rAxisX, kX);
        drawAxisCurve(view, rAxisY, kY);
        drawAxisCurve(view, rAxisZ, kZ);
    }
    glPointSize(savedPointSize);
}

void MotionGeom::drawRX(M3dView& view) const
{
    drawAxisCurve(view, rAxisX, 12);
}

void MotionGeom::drawRY(M3dView& view) const
{
    drawAxisCurve(view, rAxisY, 13);
}

void MotionGeom::drawRZ(M3dView& view) const
{
    drawAxisCurve(view, rAxisZ, 5);
}

void MotionGeom::drawVertex(int k) const
{
    point(getVertex(k));
}

void MotionGeom::drawVertex(KeyMap::const_iterator it) const
{
    if (it != keys.end())
        point(it->second.vertex);
}

void MotionGeom::drawTangents(int k, bool drawPoint) const
{
    drawInTangent(k, drawPoint, true);
    drawOutTangent(k, drawPoint, true);
}

void MotionGeom::drawAllTangents(bool drawPoint) const
{
    int k = 0;
    for (auto it = keys.begin(); it != keys.end(); ++it, ++k) {
        drawInTangent(k, it, drawPoint, true);
        drawOutTangent(k, it, drawPoint, true);
    }
}

void MotionGeom::drawInTangent(int k, bool drawPoint, bool drawLine) const
{
    if (k == 0)
        return;
    drawInTangent(k, getVertexIt(k), drawPoint, drawLine);
}

void MotionGeom::drawOutTangent(int k, bool drawPoint, bool drawLine) const
{
    if (k == getVertexCount() - 1)
        return;
    drawOutTangent(k, getVertexIt(k), drawPoint, drawLine);
}

namespace {

/// A tangent handle: its point, and the stippled line from it to the key.
void drawHandle(const MPoint& handle, const MPoint& key, bool drawPoint, bool drawLine)
{
    if (drawPoint)
        point(handle);
    if (drawLine) {
        glLineStipple(1, 0x8888);
        glEnable(GL_LINE_STIPPLE);
        line(handle, key);
        glDisable(GL_LINE_STIPPLE);
    }
}

} // namespace

void MotionGeom::drawInTangent(
    int k, KeyMap::const_iterator it, bool drawPoint, bool drawLine) const
{
    if (k == 0 || it == keys.end())
        return;
    drawHandle(it->second.inTangent, it->second.vertex, drawPoint, drawLine);
}

void MotionGeom::drawOutTangent(
    int k, KeyMap::const_iterator it, bool drawPoint, bool drawLine) const
{
    if (k == getVertexCount() - 1 || it == keys.end())
        return;
    drawHandle(it->second.outTangent, it->second.vertex, drawPoint, drawLine);
}

std::vector<MotionGeom::KeyMap::const_iterator> MotionGeom::keyIterators() const
{
    std::vector<KeyMap::const_iterator> iterators;
    iterators.reserve(keys.size());
    for (auto it = keys.begin(); it != keys.end(); ++it)
        iterators.push_back(it);
    return iterators;
}
