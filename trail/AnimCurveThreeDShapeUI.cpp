// AnimCurveThreeDShapeUI: the trail's draw requests, their drawing, and the object and
// component picks.
#include "trail/AnimCurveThreeDShapeUI.h"

#include "trail/AnimCurveThreeDShapeNode.h"

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDrawData.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MSelectionMask.h>

#include <GL/gl.h>

#include <set>

namespace {

// The cast gives null when the surface shape is missing or of another class, so callers test the
// result before use.
AnimCurveThreeDShape* trailOf(const MPxSurfaceShapeUI& ui)
{
    return dynamic_cast<AnimCurveThreeDShape*>(ui.surfaceShape());
}

// The request carries a plain pointer that getDrawRequests took from the shape's cached geometry.
// It is null when the request has no geometry, which draw and drawVertices test for.
const MotionGeom* geometryOf(const MDrawRequest& request)
{
    MDrawData data = request.drawData();
    return static_cast<const MotionGeom*>(data.geometry());
}

} // namespace

AnimCurveThreeDShapeUI::AnimCurveThreeDShapeUI() = default;
AnimCurveThreeDShapeUI::~AnimCurveThreeDShapeUI() = default;

void* AnimCurveThreeDShapeUI::creator()
{
    return new AnimCurveThreeDShapeUI();
}

// Turns the shape's state into requests that draw can serve without asking the shape again.
// Options travel as bits of the token, the geometry as a pointer to the shape's cache, and the
// component request adds the list of picked indices.
void AnimCurveThreeDShapeUI::getDrawRequests(
    const MDrawInfo& info, bool objectAndActiveOnly, MDrawRequestQueue& requests)
{
    AnimCurveThreeDShape* shape = trailOf(*this);
    // 1.
    const M3dView::DisplayStatus status = info.displayStatus();
    if (!shape)
        return;
    // The geometry has to be brought up to date before its address goes into the draw data below,
    // because draw reads the cache through that pointer and does not rebuild it.
    shape->updateGeometry();
    const bool tangentsAlways = shape->tangentsAlways();
    const short axisStyle = shape->rDrawStyle();
    shape->speedDisplay();
    // 2.
    MotionGeom* geometry = &shape->getCachedGeometry();
    const bool numbers = shape->isDrawNumbers();
    // 3. The main request.
    MDrawData data;
    getDrawData(geometry, data);
    MDrawRequest main = info.getPrototype(*this);
    main.setDrawData(data);
    // The axis style is placed in the token unshifted, so its values have to stay within
    // kAxisStyleBits. A style with bit 0 set would read as kComponentRequest in the dispatch of
    // draw.
    int token = static_cast<unsigned short>(axisStyle);
    if (tangentsAlways)
        token |= kTangentsAlways;
    // A hilited trail shows its numbers even when the shape's own switch is off, which helps while
    // components are being picked.
    if (status == M3dView::kHilite || numbers)
        token |= kDrawNumbers;
    main.setToken(token);
    setRequestColor(main, info);
    requests.add(main);
    // 4. The active components.
    if (objectAndActiveOnly || !shape->hasActiveComponents())
        return;
    MDrawRequest components = info.getPrototype(*this);
    components.setDrawData(data);
    // kTangentsAlways is repeated here because drawVertices uses it to decide whether the other
    // handles of a picked key still have to be drawn.
    components.setToken((tangentsAlways ? kTangentsAlways : 0) | kComponentRequest);
    components.setColor(16, M3dView::kActiveColors);
    // Element 0 exists because hasActiveComponents was tested above; swapping the two steps would
    // index an empty array.
    MObject first = shape->activeComponents()[0];
    components.setComponent(first);
    requests.add(components);
}

// The numbers are indices into Maya's active and dormant colour tables. A status without a case
// leaves the request with the colour it got from the prototype.
void AnimCurveThreeDShapeUI::setRequestColor(MDrawRequest& request, const MDrawInfo& info)
{
    switch (info.displayStatus()) {
    case M3dView::kActive: request.setColor(15, M3dView::kActiveColors); break;
    case M3dView::kDormant: request.setColor(4, M3dView::kDormantColors); break;
    case M3dView::kHilite: request.setColor(17, M3dView::kActiveColors); break;
    case M3dView::kLead: request.setColor(18, M3dView::kActiveColors); break;
    case M3dView::kActiveAffected: request.setColor(8, M3dView::kActiveColors); break;
    default: break;
    }
}

void AnimCurveThreeDShapeUI::draw(const MDrawRequest& request, M3dView& view) const
{
    const MotionGeom* geometry = geometryOf(request);
    const int token = request.token();
    if (!geometry)
        return;
    view.beginGL();
    // The mask removes the axis style, kTangentsAlways and kDrawNumbers, so the main request gives
    // 0 whatever its options, and a component request gives 1. A token of 0x8804, for example, has
    // both flags and style 4 and still lands in case 0.
    switch (token & kDispatchMask) {
    case 0: {
        geometry->draw(view, (token & kDrawNumbers) != 0);
        geometry->drawRAxis(view, static_cast<short>(token & kAxisStyleBits));
        if (token & kTangentsAlways) {
            GLfloat savedPointSize = 1.0f;
            // The point size is global GL state shared with whatever is drawn next in the view, so
            // it is read here and restored after the handles.
            glGetFloatv(GL_POINT_SIZE, &savedPointSize);
            glPointSize(4.0f);
            geometry->drawAllTangents(true); // drawTangents(k, true) for every key k
            glPointSize(savedPointSize);
        }
        break;
    }
    case kComponentRequest: drawVertices(request, view); break;
    default: break;
    }
    view.endGL();
}

// Draws each picked element in one active colour and, unless the main request already shows all
// handles, the remaining handles of the same key in another. An element index is kind * n + key,
// with kind 0 for the key point, 1 for its in-tangent and 2 for its out-tangent.
void AnimCurveThreeDShapeUI::drawVertices(const MDrawRequest& request, M3dView& view) const
{
    const MotionGeom* geometry = geometryOf(request);
    if (!geometry)
        return;
    // With lighting on, GL would shade the points and lines instead of showing the plain draw
    // colour. The old state is remembered so that it is switched back on only if it was on before.
    const bool lighting = glIsEnabled(GL_LIGHTING);
    if (lighting)
        glDisable(GL_LIGHTING);
    GLfloat savedPointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &savedPointSize);
    glPointSize(4.0f);
    const bool siblings = (request.token() & kTangentsAlways) == 0;
    const int n = geometry->getVertexCount();
    MObject component = request.component();
    // The test of n guards the division and the modulo below, since a trail without keys would
    // divide by zero.
    if (!component.isNull() && n > 0) {
        MFnSingleIndexedComponent fn(component);
        MIntArray elements;
        fn.getElements(elements);
        // The iterators are collected once, so that each element reaches its key by index instead
        // of walking the map from the start.
        const std::vector<MotionGeom::KeyMap::const_iterator> keys = geometry->keyIterators();
        for (unsigned int i = 0; i < elements.length(); ++i) {
            const int e = elements[i];
            if (e < 0)
                continue;
            // With n = 5, element 7 gives kind 1 and key 2, the in-tangent of the third key. The
            // modulo keeps k inside the iterator list even for an index left over from a trail
            // with more keys, and a kind above 2 is skipped below.
            const int kind = e / n;
            const int k = e % n;
            const auto key = keys[static_cast<size_t>(k)];
            view.setDrawColor(16, M3dView::kActiveColors);
            if (kind == 2)
                geometry->drawOutTangent(k, key, true, true);
            else if (kind == 1)
                geometry->drawInTangent(k, key, true, true);
            else if (kind == 0)
                geometry->drawVertex(key);
            else
                continue;
            view.setDrawColor(8, M3dView::kActiveColors);
            if (!siblings)
                continue;
            // The two tests leave out the handle that was just drawn as picked. A picked key
            // point, kind 0, passes both and gets both handles.
            if (kind != 1)
                geometry->drawInTangent(k, key, true, true);
            if (kind != 2)
                geometry->drawOutTangent(k, key, true, true);
        }
    }
    if (lighting)
        glEnable(GL_LIGHTING);
    glPointSize(savedPointSize);
}

bool AnimCurveThreeDShapeUI::select(
    MSelectInfo& selectInfo, MSelectionList& selectionList, MPointArray& worldSpaceSelectPts) const
{
    AnimCurveThreeDShape* shape = trailOf(*this);
    if (!shape)
        return false;
    // 1. A hilited trail picks its components first.
    const bool tangentsAlways = shape->tangentsAlways();
    // Success ends the pick here, so a click that hits a component of a hilited trail does not
    // also select the whole object. A miss falls through to the object pick.
    if (selectInfo.displayStatus() == M3dView::kHilite
        && selectVertices(selectInfo, selectionList, worldSpaceSelectPts, tangentsAlways))
        return true;
    // 2.
    MSelectionList item;
    item.add(selectInfo.selectPath());
    MPoint point(0.0, 0.0, 0.0, 1.0);
    // A click reports the centre of the bounding box, taken from object to world space. A marquee
    // keeps the default point.
    if (selectInfo.singleSelection())
        point = shape->boundingBox().center() * selectInfo.selectPath().inclusiveMatrix();
    // 3.
    M3dView view = selectInfo.view();
    view.beginSelect();
    // Drawn between beginSelect and endSelect, the trail yields a hit count instead of pixels. The
    // numbers are switched off, so their text cannot be hit.
    shape->getCachedGeometry().draw(view, false);
    if (view.endSelect() > 0) {
        selectInfo.addSelection(item, point, selectionList, worldSpaceSelectPts,
            MSelectionMask(MSelectionMask::kSelectObjectsMask), false);
        return true;
    }
    return false;
}

// In a single selection nothing is added to the component yet. The best index and point are kept
// in the reference arguments across calls, and selectVertices adds the winner once all hits are
// in.
void selectPoint(bool singleSelection, const MPoint& point, int index, const MMatrix& alignment,
    double& previousZ, int& closestIndex, MPoint& closestPoint, MObject& component)
{
    if (!singleSelection) {
        MFnSingleIndexedComponent(component).addElement(index);
        return;
    }
    MPoint aligned = point;
    // Dividing by w first makes the depths of different points comparable.
    aligned.homogenize();
    aligned = aligned * alignment;
    const double z = aligned.z;
    // A negative closestIndex marks the first hit, which is taken whatever its depth, so the
    // starting value of previousZ has no effect. The strict comparison keeps the earlier hit on a
    // tie.
    if (closestIndex < 0 || z > previousZ) {
        closestIndex = index;
        closestPoint = point;
        previousZ = z;
    }
}

bool AnimCurveThreeDShapeUI::selectVertices(MSelectInfo& selectInfo, MSelectionList& selectionList,
    MPointArray& worldSpaceSelectPts, bool allKeys) const
{
    AnimCurveThreeDShape* shape = trailOf(*this);
    // 1.
    int closestIndex = -1;
    double previousZ = 0.0;
    MPoint closestPoint(0.0, 0.0, 0.0, 1.0);
    const MDagPath path = selectInfo.multiPath();
    MFnSingleIndexedComponent fn;
    // fn stays attached to this component, so elements added through it at the end, or through
    // selectPoint in a marquee, land in the object that goes into the selection.
    MObject component = fn.create(MFn::kMeshVertComponent);
    const bool single = selectInfo.singleSelection();
    const MMatrix alignment = single ? selectInfo.getAlignmentMatrix() : MMatrix();
    // 2.
    if (!shape)
        return false;
    const MotionGeom& geometry = shape->getCachedGeometry();
    const int n = geometry.getVertexCount();
    // 3. Handles can be picked on every key when they always show, else on active keys.
    std::set<int> candidates;
    if (allKeys) {
        // Candidates are key numbers from 0 to n - 1, not element indices; both handles of a
        // candidate are tested in step 5.
        for (int k = 0; k < n; ++k)
            candidates.insert(k);
    } else if (n > 0 && shape->hasActiveComponents()) {
        MObject active = shape->activeComponents()[0];
        if (active.hasFn(MFn::kSingleIndexedComponent)) {
            MIntArray elements;
            MFnSingleIndexedComponent(active).getElements(elements);
            for (unsigned int i = 0; i < elements.length(); ++i)
                if (elements[i] >= 0)
                    candidates.insert(elements[i] % n);
        }
    }
    M3dView view = selectInfo.view();
    bool hit = false;
    // 4. Keys first. A click that finds a key and one of its own handles picks the key: a
    // handle that close lies on the key (flat tangents, a short tangent scale), and the key is
    // what the animator clicked. A drag of the selection picks both.
    std::set<int> keysHit;
    int k = 0;
    for (const auto& [time, key] : geometry.keys) {
        (void)time;
        // Each key gets its own select pass, so a nonzero hit count belongs to this k without
        // decoding a hit buffer.
        view.beginSelect();
        glBegin(GL_POINTS);
        glVertex3d(key.vertex.x, key.vertex.y, key.vertex.z);
        glEnd();
        if (view.endSelect() > 0) {
            hit = true;
            keysHit.insert(k);
            selectPoint(
                single, key.vertex, k, alignment, previousZ, closestIndex, closestPoint, component);
        }
        ++k;
    }
    // 5. The handles of the candidate keys.
    const std::vector<MotionGeom::KeyMap::const_iterator> keys = candidates.empty()
        ? std::vector<MotionGeom::KeyMap::const_iterator>()
        : geometry.keyIterators();
    // Indices continue the numbering of drawVertices: b + n for the in-tangent, b + 2 * n for the
    // out-tangent. With n = 5, key 2 owns 2, 7 and 12.
    for (int b : candidates) {
        if (single && keysHit.count(b) > 0)
            continue;
        const auto key = keys[static_cast<size_t>(b)];
        view.beginSelect();
        geometry.drawInTangent(b, key, true, false);
        if (view.endSelect() > 0) {
            hit = true;
            selectPoint(single, key->second.inTangent, b + n, alignment, previousZ, closestIndex,
                closestPoint, component);
        }
        view.beginSelect();
        geometry.drawOutTangent(b, key, true, false);
        if (view.endSelect() > 0) {
            hit = true;
            selectPoint(single, key->second.outTangent, b + 2 * n, alignment, previousZ,
                closestIndex, closestPoint, component);
        }
    }
    if (!hit)
        return false;
    // 6.
    MPoint point(0.0, 0.0, 0.0, 1.0);
    if (single) {
        // A hit in a click has set closestIndex through selectPoint, so it is valid here. The
        // point was kept in object space and the inclusive matrix takes it to world space.
        fn.addElement(closestIndex);
        point = closestPoint * path.inclusiveMatrix();
    }
    MSelectionList item;
    item.add(path, component);
    selectInfo.addSelection(item, point, selectionList, worldSpaceSelectPts,
        MSelectionMask(MSelectionMask::kSelectComponentsMask), true);
    return true;
}
