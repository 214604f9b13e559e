// Picking through GL select mode.
#include "interaction/picking.h"

#include "base/output.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"
#include "viewport/sceneDraw.h"
#include "viewport/surfaceShapeDraw.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>
#include <maya/MFn.h>

#include <GL/gl.h>

#include <algorithm>
#include <limits>

namespace vnhost::interaction {

namespace {

/// Select buffers start at this many words and grow while they overflow, up to the limit.
constexpr size_t kFirstBufferSize = size_t(1) << 14;
constexpr size_t kLargestBufferSize = size_t(1) << 24;

/// Runs the select pass once into `buffer`; `count` is the hit count, or -1 when the buffer
/// overflowed. Fails when the view cannot draw (it has reported why).
MStatus runSelectPass(M3dView& view, std::vector<GLuint>& buffer, std::vector<MDagPath>& paths,
    std::vector<viewport::ShapeAtStatus>& shapes, GLint& count)
{
    // The camera's matrices are loaded by beginGL, before beginSelect narrows the projection
    // to the pick region; views nested inside the pass (plug-in locators' beginGL) keep them.
    const MStatus status = view.beginGL();
    if (!status)
        return status;
    view.beginSelect(buffer.data(), static_cast<GLsizei>(buffer.size()));
    viewport::drawSceneObjects(view, viewport::ObjectPass::Select, &paths, &shapes);
    count = view.endSelect();
    return view.endGL();
}

/// The pick over the region (left, bottom, width, height) of the view: a click's hits nearest
/// first, a marquee's in the order drawn.
MStatus pickInRegion(M3dView& view, viewport::Panel& panel, int left, int bottom, int width,
    int height, bool singleSelection, std::vector<PickHit>& hits)
{
    hits.clear();
    if (!viewport::GlDevice::instance().available()) {
        output::error(viewport::noDeviceMessage("Picking in panel '" + panel.name() + "'"));
        return MStatus::kFailure;
    }
    viewport::Panel* const panelOfView = &panel;
    panelOfView->setPickRegion(left, bottom, width, height);

    std::vector<GLuint> buffer(kFirstBufferSize, 0);
    std::vector<MDagPath> paths;
    std::vector<viewport::ShapeAtStatus> shapes;
    GLint count = -1;
    MStatus status = MStatus::kSuccess;
    while (true) {
        status = runSelectPass(view, buffer, paths, shapes, count);
        if (!status || count >= 0 || buffer.size() >= kLargestBufferSize)
            break;
        buffer.assign(buffer.size() * 4, 0);
    }
    std::vector<PickHit> shapeHits;
    if (status) {
        for (const viewport::ShapeAtStatus& shape : shapes) {
            viewport::SurfaceShapePick pick;
            if (!viewport::pickSurfaceShape(view, shape.path, shape.status, pick, singleSelection))
                continue;
            PickHit hit;
            hit.path = shape.path;
            hit.depth = pick.depth;
            hit.items = pick.items;
            hit.component = std::find(pick.isComponent.begin(), pick.isComponent.end(), true)
                != pick.isComponent.end();
            shapeHits.push_back(hit);
        }
    }
    panelOfView->clearPickRegion();
    if (!status)
        return status;
    if (count < 0) {
        output::error("Cannot pick in panel '" + panel.name()
            + "': too many objects under the cursor for the select buffer.");
        return MStatus::kFailure;
    }

    // Each hit record: name count, minimum and maximum depth, then the name stack.
    size_t at = 0;
    constexpr double kDepthScale = 1.0 / double(std::numeric_limits<GLuint>::max());
    for (GLint record = 0; record < count && at + 3 <= buffer.size(); ++record) {
        const GLuint names = buffer[at];
        const double depth = buffer[at + 1] * kDepthScale;
        if (names > 0 && at + 3 + names <= buffer.size()) {
            const GLuint name = buffer[at + 3 + names - 1];
            if (name < paths.size()) {
                auto known = std::find_if(hits.begin(), hits.end(),
                    [&](const PickHit& hit) { return hit.path == paths[name]; });
                if (known == hits.end()) {
                    PickHit hit;
                    hit.path = paths[name];
                    hit.depth = depth;
                    hits.push_back(hit);
                } else
                    known->depth = std::min(known->depth, depth);
            }
        }
        at += 3 + names;
    }
    hits.insert(hits.end(), shapeHits.begin(), shapeHits.end());
    if (singleSelection)
        std::stable_sort(hits.begin(), hits.end(), [](const PickHit& a, const PickHit& b) {
            if (a.component != b.component)
                return a.component;
            return a.depth < b.depth;
        });
    return MStatus::kSuccess;
}

} // namespace

MStatus pickObjectsAt(M3dView& view, int x, int y, std::vector<PickHit>& hits, int regionSize)
{
    hits.clear();
    viewport::Panel* panel = M3dViewAccess::panel(view);
    if (!panel) {
        output::error("Cannot pick: the view refers to no model panel.");
        return MStatus::kInvalidParameter;
    }
    if (regionSize < 1) {
        output::error("Cannot pick in panel '" + panel->name() + "': the pick region size "
            + std::to_string(regionSize) + " is not positive.");
        return MStatus::kInvalidParameter;
    }
    const int half = regionSize / 2;
    return pickInRegion(view, *panel, x - half, y - half, regionSize, regionSize, true, hits);
}

MStatus pickObjectsIn(M3dView& view, int x0, int y0, int x1, int y1, std::vector<PickHit>& hits)
{
    hits.clear();
    viewport::Panel* panel = M3dViewAccess::panel(view);
    if (!panel) {
        output::error("Cannot pick: the view refers to no model panel.");
        return MStatus::kInvalidParameter;
    }
    const int left = std::min(x0, x1);
    const int bottom = std::min(y0, y1);
    return pickInRegion(view, *panel, left, bottom, std::max(x0, x1) - left + 1,
        std::max(y0, y1) - bottom + 1, false, hits);
}

MDagPath selectionPathOf(const MDagPath& hit)
{
    MDagPath path = hit;
    if (path.node().hasFn(MFn::kShape) && path.length() > 1)
        path.pop();
    return path;
}

} // namespace vnhost::interaction
