// MPxSurfaceShapeUI and the draw request classes, and the host's passes over plug-in surface
// shapes.
#include "base/output.h"
#include "command/commandHost.h"
#include "dag/dagAlgo.h"
#include "geometry/surfaceShapeAccess.h"
#include "viewport/displayStatus.h"
#include "viewport/glDevice.h"
#include "viewport/palette.h"
#include "viewport/panel.h"
#include "viewport/surfaceShapeDraw.h"
#include "viewport/viewAccess.h"

#include <maya/MDrawData.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MPxSurfaceShapeUI.h>

#include <GL/gl.h>

#include <exception>

// --- MDrawData ---------------------------------------------------------------------------

MDrawData::MDrawData() = default;
MDrawData::MDrawData(const MDrawData& in) = default;
MDrawData::~MDrawData() = default;
MDrawData& MDrawData::operator=(const MDrawData& other) = default;

void* MDrawData::geometry()
{
    return m_geometry;
}

// --- MDrawRequest ------------------------------------------------------------------------

MDrawRequest::MDrawRequest() = default;
MDrawRequest::MDrawRequest(const MDrawRequest& in) = default;
MDrawRequest::~MDrawRequest() = default;
MDrawRequest& MDrawRequest::operator=(const MDrawRequest& other) = default;

M3dView MDrawRequest::view() const
{
    return m_view;
}

void MDrawRequest::setView(M3dView& view)
{
    m_view = view;
}

const MDagPath MDrawRequest::multiPath() const
{
    return m_path;
}

void MDrawRequest::setMultiPath(const MDagPath& path)
{
    m_path = path;
}

MObject MDrawRequest::component() const
{
    return m_component;
}

void MDrawRequest::setComponent(MObject& component)
{
    m_component = component;
}

MDrawData MDrawRequest::drawData() const
{
    MDrawData data;
    data.m_geometry = m_geometry;
    return data;
}

void MDrawRequest::setDrawData(MDrawData& data)
{
    m_geometry = data.m_geometry;
}

M3dView::DisplayStatus MDrawRequest::displayStatus() const
{
    return m_status;
}

void MDrawRequest::setDisplayStatus(M3dView::DisplayStatus status)
{
    m_status = status;
}

M3dView::DisplayStyle MDrawRequest::displayStyle() const
{
    return m_style;
}

void MDrawRequest::setDisplayStyle(M3dView::DisplayStyle style)
{
    m_style = style;
}

bool MDrawRequest::displayCulling() const
{
    return m_culling;
}

void MDrawRequest::setDisplayCulling(bool culling)
{
    m_culling = culling;
}

bool MDrawRequest::displayCullOpposite() const
{
    return m_cullOpposite;
}

void MDrawRequest::setDisplayCullOpposite(bool cullOpposite)
{
    m_cullOpposite = cullOpposite;
}

int MDrawRequest::color(M3dView::ColorTable table) const
{
    // The index is reported only for the table it was set with. After setColor(1, kActiveColors),
    // asking for kActiveColors gives 1 and asking for kDormantColors gives -1; after a colour set
    // as RGB, every table gives -1.
    return m_colorIndex >= 0 && table == m_colorTable ? m_colorIndex : -1;
}

void MDrawRequest::setColor(int value, M3dView::ColorTable table)
{
    m_colorIndex = value;
    m_colorTable = table;
    MColor rgb;
    // The index is also resolved to RGB here, so that color() without a table works however the
    // colour was set. The template table has a single colour, so its branch assigns that colour
    // and counts as known whatever the index.
    const bool known = table == M3dView::kActiveColors
        ? vnhost::viewport::palette::activeColor(static_cast<unsigned int>(value), rgb)
        : table == M3dView::kDormantColors
        ? vnhost::viewport::palette::dormantColor(static_cast<unsigned int>(value), rgb)
        : (rgb = vnhost::viewport::palette::kTemplateColor, true);
    // A negative value was cast to a huge unsigned index above, and the template branch accepts
    // any index, so the sign is tested separately. When the lookup fails the earlier RGB stays,
    // although the index and table have already been stored.
    if (known && value >= 0)
        m_color = rgb;
}

MColor MDrawRequest::color() const
{
    return m_color;
}

void MDrawRequest::setColor(const MColor& color)
{
    // A free RGB colour belongs to no table; -1 makes color(table) answer -1 instead of an
    // outdated index.
    m_colorIndex = -1;
    m_color = color;
}

bool MDrawRequest::isTransparent() const
{
    return m_transparent;
}

void MDrawRequest::setIsTransparent(bool transparent)
{
    m_transparent = transparent;
}

bool MDrawRequest::drawLast() const
{
    return m_drawLast;
}

void MDrawRequest::setDrawLast(bool drawLast)
{
    m_drawLast = drawLast;
}

int MDrawRequest::token() const
{
    return m_token;
}

void MDrawRequest::setToken(int token)
{
    m_token = token;
}

const MMatrix& MDrawRequest::matrix() const
{
    return m_matrix;
}

void MDrawRequest::setMatrix(const MMatrix& matrix)
{
    m_matrix = matrix;
}

// --- MDrawRequestQueue -------------------------------------------------------------------

MDrawRequestQueue::MDrawRequestQueue() = default;
MDrawRequestQueue::MDrawRequestQueue(const MDrawRequestQueue& other) = default;
MDrawRequestQueue::~MDrawRequestQueue() = default;
MDrawRequestQueue& MDrawRequestQueue::operator=(const MDrawRequestQueue& other) = default;

bool MDrawRequestQueue::isEmpty() const
{
    return m_requests.empty();
}

void MDrawRequestQueue::add(MDrawRequest& request)
{
    m_requests.push_back(request);
}

MDrawRequest MDrawRequestQueue::remove()
{
    // An empty queue yields a default-constructed request rather than an error, so callers test
    // isEmpty() first to tell the two apart.
    if (m_requests.empty())
        return MDrawRequest();
    // The request is copied out before pop_front, which destroys the element that front() refers
    // to.
    MDrawRequest front = m_requests.front();
    m_requests.pop_front();
    return front;
}

// --- MDrawInfo and MSelectInfo -----------------------------------------------------------

MDrawInfo::MDrawInfo() = default;
MDrawInfo::MDrawInfo(const MDrawInfo& in) = default;
MDrawInfo::~MDrawInfo() = default;

// Gives a plug-in a request already filled with the view, path, status, style, matrix and status
// colour of this pass. Geometry, component and token keep their defaults for the plug-in to set.
MDrawRequest MDrawInfo::getPrototype(const MPxSurfaceShapeUI&) const
{
    MDrawRequest request;
    // setView takes a non-const reference and m_view is const in this method, so a local copy is
    // passed.
    M3dView view = m_view;
    request.setView(view);
    request.setMultiPath(m_path);
    request.setDisplayStatus(m_status);
    request.setDisplayStyle(m_style);
    request.setMatrix(inclusiveMatrix());
    // The drawn kind is left at its default, Locator, so a dormant shape gets dormant index 5 and
    // not the mesh's 0. A lead shape gets index 1 of the active table.
    const vnhost::viewport::PaletteEntry entry = vnhost::viewport::statusPaletteEntry(m_status);
    request.setColor(static_cast<int>(entry.index), entry.table);
    return request;
}

M3dView MDrawInfo::view() const
{
    return m_view;
}

const MDagPath MDrawInfo::multiPath() const
{
    return m_path;
}

void MDrawInfo::setMultiPath(const MDagPath& path)
{
    m_path = path;
}

const MMatrix MDrawInfo::projectionMatrix() const
{
    vnhost::viewport::Panel* panel = M3dViewAccess::panel(m_view);
    // A view without a panel answers the identity matrix.
    return panel ? panel->projectionMatrix() : MMatrix();
}

const MMatrix MDrawInfo::inclusiveMatrix() const
{
    // An invalid path has no transform to evaluate, so the identity stands in and the shape's
    // space equals world space.
    return m_path.isValid() ? m_path.inclusiveMatrix() : MMatrix();
}

M3dView::DisplayStyle MDrawInfo::displayStyle() const
{
    return m_style;
}

M3dView::DisplayStatus MDrawInfo::displayStatus() const
{
    return m_status;
}

bool MDrawInfo::objectDisplayStatus(M3dView::DisplayObjects) const
{
    // The host's views show every kind of object.
    return true;
}

bool MDrawInfo::inSelect() const
{
    return m_inSelect;
}

bool MDrawInfo::inUserInteraction() const
{
    return false;
}

bool MDrawInfo::completelyInside() const
{
    return false;
}

bool MDrawInfo::canDrawComponent(bool isDisplayOn, const MSelectionMask&) const
{
    // Components of a hilited shape are drawn even when their display is off, because component
    // mode needs them visible.
    return isDisplayOn || m_status == M3dView::kHilite;
}

MSelectInfo::MSelectInfo() = default;
MSelectInfo::MSelectInfo(const MSelectInfo& in) = default;
MSelectInfo::~MSelectInfo() = default;

M3dView MSelectInfo::view()
{
    return m_view;
}

bool MSelectInfo::singleSelection() const
{
    return m_single;
}

bool MSelectInfo::selectClosest() const
{
    // Closest-only picking and single selection are one flag here: a single pick wants the nearest
    // hit, a region pick wants them all.
    return m_single;
}

bool MSelectInfo::selectable(MSelectionMask&) const
{
    return true;
}

bool MSelectInfo::selectableComponent(bool displayed, MSelectionMask&) const
{
    return displayed || m_status == M3dView::kHilite;
}

void MSelectInfo::selectRect(
    unsigned int& x, unsigned int& y, unsigned int& width, unsigned int& height) const
{
    x = m_rect[0];
    y = m_rect[1];
    width = m_rect[2];
    height = m_rect[3];
}

bool MSelectInfo::isRay() const
{
    return false;
}

MMatrix MSelectInfo::getAlignmentMatrix() const
{
    return m_alignment;
}

// Leaves the origin and the -Z direction in the outputs when the view has no panel or cannot
// convert the point, so callers get a usable ray either way.
void MSelectInfo::getLocalRay(MPoint& pnt, MVector& vec) const
{
    // The ray through the centre of the pick region, in the shape's space.
    vnhost::viewport::Panel* panel = M3dViewAccess::panel(m_view);
    pnt = MPoint();
    vec = MVector(0.0, 0.0, -1.0);
    if (!panel)
        return;
    M3dView view = m_view;
    MPoint nearPoint, farPoint;
    // The halves use integer division: a region at 0, 0 of 801 by 600 pixels has its centre at
    // 400, 300. viewToWorld takes port positions as short.
    const short cx = static_cast<short>(m_rect[0] + m_rect[2] / 2);
    const short cy = static_cast<short>(m_rect[1] + m_rect[3] / 2);
    if (!view.viewToWorld(cx, cy, nearPoint, farPoint))
        return;
    // Both end points go to local space before they are subtracted, so the direction follows the
    // shape's rotation and scale. Its length is then normalised and says nothing about the
    // distance to the far plane.
    const MMatrix toLocal = inclusiveMatrix().inverse();
    pnt = nearPoint * toLocal;
    vec = (farPoint * toLocal - pnt).normal();
}

bool MSelectInfo::selectForHilite(const MSelectionMask&) const
{
    return false;
}

bool MSelectInfo::selectOnHilitedOnly() const
{
    return false;
}

int MSelectInfo::highestPriority() const
{
    return m_highestPriority;
}

void MSelectInfo::setHighestPriority(int priority)
{
    m_highestPriority = priority;
}

// Called by a plug-in's select() for what it hit. Each entry of item goes into list, with the same
// point appended to points and one flag recorded; an item of three entries therefore adds the
// point three times. pickSurfaceShape reads the flags afterwards through
// MDrawInfoAccess::componentFlags.
void MSelectInfo::addSelection(const MSelectionList& item, const MPoint& point,
    MSelectionList& list, MPointArray& points, const MSelectionMask&, bool isComponent)
{
    for (unsigned int i = 0; i < item.length(); ++i) {
        MDagPath path;
        MObject component;
        // DAG entries keep their component. An entry that is not a DAG path is added as a plain
        // dependency node. The true argument merges with what the list already holds.
        if (item.getDagPath(i, path, component))
            list.add(path, component, true);
        else {
            MObject node;
            if (item.getDependNode(i, node))
                list.add(node, true);
        }
        points.append(point);
        m_componentFlags.push_back(isComponent);
    }
}

bool MSelectInfo::setSnapPoint(const MPoint&)
{
    return false;
}

MDagPath MSelectInfo::selectPath() const
{
    return m_path;
}

// Builds the read-only context of a draw pass. The plug-in classes expose no setters for the view,
// status or style, so the host fills the members through this access class.
MDrawInfo MDrawInfoAccess::drawInfo(const M3dView& view, const MDagPath& path,
    M3dView::DisplayStatus status, M3dView::DisplayStyle style)
{
    MDrawInfo info;
    info.m_view = view;
    info.m_path = path;
    info.m_status = status;
    info.m_style = style;
    return info;
}

MSelectInfo MDrawInfoAccess::selectInfo(const M3dView& view, const MDagPath& path,
    M3dView::DisplayStatus status, M3dView::DisplayStyle style, bool singleSelection,
    const MMatrix& alignment)
{
    MSelectInfo info;
    info.m_view = view;
    info.m_path = path;
    info.m_status = status;
    info.m_style = style;
    // Marks the context as a pick, which a plug-in sees through inSelect().
    info.m_inSelect = true;
    info.m_single = singleSelection;
    info.m_alignment = alignment;
    // The pick region takes the size of the whole panel, so getLocalRay aims through the middle of
    // that region. Without a panel the size keeps its default.
    if (vnhost::viewport::Panel* panel = M3dViewAccess::panel(view)) {
        info.m_rect[2] = static_cast<unsigned int>(panel->width());
        info.m_rect[3] = static_cast<unsigned int>(panel->height());
    }
    return info;
}

const std::vector<bool>& MDrawInfoAccess::componentFlags(const MSelectInfo& info)
{
    return info.m_componentFlags;
}

// --- MPxSurfaceShapeUI -------------------------------------------------------------------

MPxSurfaceShapeUI::MPxSurfaceShapeUI() = default;
MPxSurfaceShapeUI::~MPxSurfaceShapeUI() = default;

// The base class queues nothing, so a shape whose UI does not override this has no draw calls made
// for it.
void MPxSurfaceShapeUI::getDrawRequests(const MDrawInfo&, bool, MDrawRequestQueue&) { }

void MPxSurfaceShapeUI::draw(const MDrawRequest&, M3dView&) const { }

void MPxSurfaceShapeUI::getDrawData(const void* geom, MDrawData& data)
{
    // Only the pointer is stored; the geometry is not copied. It travels through setDrawData into
    // the request and comes back from geometry() in draw(), so it has to stay alive until the
    // queue has been drawn.
    data.m_geometry = const_cast<void*>(geom);
}

// Without an override nothing can be picked by this route: false makes pickSurfaceShape report no
// hit.
bool MPxSurfaceShapeUI::select(MSelectInfo&, MSelectionList&, MPointArray&) const
{
    return false;
}

bool MPxSurfaceShapeUI::snap(MSelectInfo&) const
{
    return false;
}

MPxSurfaceShape* MPxSurfaceShapeUI::surfaceShape() const
{
    return m_shape;
}

MPxSurfaceShapeUI* MPxSurfaceShapeUI::surfaceShapeUI(const MDagPath& path, MStatus* ReturnStatus)
{
    // An invalid path has no node to ask, so it ends as a null result with kInvalidParameter, the
    // same as a node that has no shape UI.
    MPxSurfaceShapeUI* ui = path.isValid() ? MPxSurfaceShapeAccess::uiOf(path.node()) : nullptr;
    if (ReturnStatus)
        *ReturnStatus = ui ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return ui;
}

// --- the host's passes -------------------------------------------------------------------

namespace vnhost::viewport {

namespace {

// True from the moment a refresh is queued until clearRequestedRedraw() runs. It folds any number
// of shape changes in between into one refresh.
bool g_redrawRequested = false;

// Given to the geometry code as its redraw callback. Requests are dropped when one is already
// pending, when there are no panels, or when no GL device is available to draw with.
void requestRedraw()
{
    if (g_redrawRequested || !Panels::exist() || !GlDevice::instance().available())
        return;
    for (unsigned int i = 0; i < Panels::instance().count(); ++i)
        if (Panels::instance().at(int(i))->drawing())
            return; // the change is being drawn now
    // Set before the command is queued, so later requests return early at the first test.
    g_redrawRequested = true;
    queueIdleCommand("refresh", false);
}

std::string shapeName(const MDagPath& path)
{
    return dag::nodeName(path.node());
}

/// Runs one call of the shape's UI, reporting what it throws.
template <typename Call> bool guarded(const MDagPath& path, const char* what, Call&& call)
{
    // An exception from plug-in code must stop here: the callers still have GL state to restore
    // after the call. They learn of it only from the false result.
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        output::error(
            std::string("The ") + what + " of '" + shapeName(path) + "' threw: " + e.what());
    } catch (...) {
        output::error(
            std::string("The ") + what + " of '" + shapeName(path) + "' threw an exception.");
    }
    return false;
}

/// Closes the beginGL calls a UI call left open (once per session with a warning).
void closeLeftoverGL(M3dView& view, Panel* panel, int depth, const MDagPath& path)
{
    // depth is the panel's beginGL nesting before the UI call. Nothing is closed when the call
    // left the nesting where it was, or lower.
    if (!panel || panel->glDepth() <= depth)
        return;
    static bool warned = false;
    if (!warned) {
        warned = true;
        output::warning("The draw of '" + shapeName(path) + "' in panel '" + panel->name()
            + "' left a beginGL without its endGL; the host ends it.");
    }
    // Runs on every draw, with or without the warning. If the depth was 1 before the call and 3
    // after it, endGL is called until it is back to 1.
    while (panel->glDepth() > depth)
        view.endGL();
}

} // namespace

// Runs the two steps of a plug-in draw: getDrawRequests fills a queue, then each request is handed
// to draw() in the order it was added. A node without a shape UI is skipped silently.
void drawSurfaceShape(
    M3dView& view, const MDagPath& path, M3dView::DisplayStatus status, M3dView::DisplayStyle style)
{
    MPxSurfaceShapeUI* ui = MPxSurfaceShapeAccess::uiOf(path.node());
    if (!ui)
        return;
    const MDrawInfo info = MDrawInfoAccess::drawInfo(view, path, status, style);
    MDrawRequestQueue queue;
    // If this throws, requests already queued are dropped as well, so a half-built set is not
    // drawn.
    if (!guarded(path, "getDrawRequests", [&] { ui->getDrawRequests(info, false, queue); }))
        return;
    Panel* panel = M3dViewAccess::panel(view);
    while (!queue.isEmpty()) {
        const MDrawRequest request = queue.remove();
        const int depth = panel ? panel->glDepth() : 0;
        // Saves the current colour around each request, so that neither the colour set below nor
        // one set by the plug-in carries over into the next request or object.
        glPushAttrib(GL_CURRENT_BIT);
        const MColor color = request.color();
        // The request's colour is current before draw() runs, so a plug-in that sets none still
        // draws in the status colour. Alpha is fixed at 1; the request's own alpha is not applied.
        glColor4f(color.r, color.g, color.b, 1.0f);
        // The result is ignored on purpose: after an exception the clean-up below still has to
        // run, and the remaining requests are still drawn.
        guarded(path, "draw", [&] { ui->draw(request, view); });
        closeLeftoverGL(view, panel, depth, path);
        glPopAttrib();
    }
}

// Lets the shape's select() test itself against the view and copies the hits into pick. pick is
// written only when true is returned.
bool pickSurfaceShape(M3dView& view, const MDagPath& path, M3dView::DisplayStatus status,
    SurfaceShapePick& pick, bool singleSelection)
{
    MPxSurfaceShapeUI* ui = MPxSurfaceShapeAccess::uiOf(path.node());
    Panel* panel = M3dViewAccess::panel(view);
    if (!ui || !panel)
        return false;
    if (!view.beginGL())
        return false;
    // Taken after the host's own beginGL, so closeLeftoverGL ends only the levels the plug-in
    // opened and leaves this one to the endGL below.
    const int depth = panel->glDepth();
    const MMatrix world = path.inclusiveMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Moves drawing done by select() into the shape's local space. MMatrix stores rows for row
    // vectors, which has the same memory layout as GL's columns for column vectors, so no
    // transpose is needed.
    glMultMatrixd(&world.matrix[0][0]);
    // The panel is given the address of a local variable, so the pointer has to be cleared before
    // this function returns.
    panel->setSelectObjectMatrix(&world);
    // Reset for each shape, otherwise the depth read at the end could come from an earlier pick.
    panel->resetSelectNearestDepth();
    MSelectInfo info = MDrawInfoAccess::selectInfo(
        view, path, status, panel->displayStyle(), singleSelection, panel->viewMatrix());
    MSelectionList list;
    MPointArray points;
    // Stays false if select() throws, which then counts as no hit.
    bool picked = false;
    guarded(path, "select", [&] { picked = ui->select(info, list, points); });
    // select() may return or throw between beginSelect and endSelect; selection mode is ended here
    // so the following drawing is rendered again.
    if (panel->selectMode())
        view.endSelect();
    panel->setSelectObjectMatrix(nullptr);
    closeLeftoverGL(view, panel, depth, path);
    view.endGL();
    // A shape that claims a hit but lists nothing is treated as not picked.
    if (!picked || list.length() == 0)
        return false;
    pick.items = list;
    pick.isComponent = MDrawInfoAccess::componentFlags(info);
    // A plug-in may append to the list directly without addSelection, which records no flag.
    // Missing flags become false, meaning a whole object: three items with one flag get two more
    // false entries.
    pick.isComponent.resize(list.length(), false);
    // Depths above 1.0 are stored as 1.0, the far end of GL's depth range, so the pick sorts
    // behind nearer ones.
    pick.depth = panel->selectNearestDepth() <= 1.0 ? panel->selectNearestDepth() : 1.0;
    return true;
}

// Until this has run, the geometry code does not have requestRedraw as its way to ask for a
// refresh.
void installSurfaceShapeRedraw()
{
    geometry::setRedrawRequester(&requestRedraw);
}

// Rearms requestRedraw; while the flag stays set, further shape changes queue no refresh.
void clearRequestedRedraw()
{
    g_redrawRequested = false;
}

} // namespace vnhost::viewport
