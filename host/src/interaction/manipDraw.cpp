// Drawing and picking the handles of the current tool's manipulators.
#include "interaction/manipDraw.h"

#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "dg/node.h"
#include "dg/scene.h"
#include "interaction/manipContainer.h"
#include "interaction/manipDrag.h"
#include "interaction/marqueeBand.h"
#include "viewport/glDevice.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPxManipContainer.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vnhost::manip {

namespace {

// Draws the handles of the current tool's manipulators with immediate-mode OpenGL, and picks them
// by drawing the same containers again in GL selection mode. A pass refreshes each live container
// from its plugs and calls its draw; drawChildren then sends each visible child to the routine for
// its kind. Those routines call beginHandle before a handle's geometry, and the shared PickPass
// decides whether that sets a colour or records a Handle under a GL name. A second shared value,
// the active handle, chooses the highlight colour and tells activeChild and disposeManipulator
// what is being dragged.
struct PickPass {
    bool active = false;
    std::vector<Handle> handles; ///< GL name = index
    MObject container; ///< the container being drawn
};

PickPass& pickPass()
{
    static PickPass s_pass;
    return s_pass;
}

Handle& activeHandle()
{
    static Handle s_handle;
    return s_handle;
}

// Compares the child by address and the part by number, so two children with equal values are
// still told apart. After setActiveHandle(nullptr) the stored child is null and nothing matches.
bool isActive(const ManipChild& child, int part)
{
    const Handle& active = activeHandle();
    return active.child.get() == &child && active.part == part;
}

const float kAxisColors[3][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.85f, 0.1f}, {0.15f, 0.25f, 1.0f}};
const float kCentreColor[3] = {0.35f, 0.85f, 1.0f};
const float kDirectionColor[3] = {1.0f, 0.55f, 0.1f};
const float kActiveColor[3] = {1.0f, 1.0f, 0.0f};

void color(const ManipChild& child, int part, const float rgb[3])
{
    const float* c = isActive(child, part) ? kActiveColor : rgb;
    glColor3f(c[0], c[1], c[2]);
}

/// Starts a handle: in a pick its GL name, in a draw its colour.
void beginHandle(const std::shared_ptr<ManipChild>& child, int part, const float rgb[3])
{
    PickPass& pass = pickPass();
    if (pass.active) {
        // The name is the index the handle is about to take, so it must be loaded before the
        // push_back: the third handle drawn gets name 2 and lands in handles[2]. GL refuses a name
        // change between glBegin and glEnd, so callers start the handle before its geometry.
        glLoadName(static_cast<GLuint>(pass.handles.size()));
        pass.handles.push_back({pass.container, child, part});
    } else {
        color(*child, part, rgb);
    }
}

void vertex(const MPoint& p)
{
    glVertex3d(p.x, p.y, p.z);
}

/// The camera's right and up directions in world space.
void cameraAxes(M3dView& view, MVector& right, MVector& up)
{
    viewport::Panel* panel = M3dViewAccess::panel(view);
    // Vectors are rows here, so the first two rows of the camera-to-world matrix are the camera's
    // right and up. Without a panel the identity gives world X and Y.
    const MMatrix toWorld = panel ? panel->viewMatrix().inverse() : MMatrix();
    right = MVector(toWorld.matrix[0][0], toWorld.matrix[0][1], toWorld.matrix[0][2]).normal();
    up = MVector(toWorld.matrix[1][0], toWorld.matrix[1][1], toWorld.matrix[1][2]).normal();
}

void square(M3dView& view, const MPoint& centre, double half)
{
    MVector right, up;
    cameraAxes(view, right, up);
    glBegin(GL_QUADS);
    vertex(centre - right * half - up * half);
    vertex(centre + right * half - up * half);
    vertex(centre + right * half + up * half);
    vertex(centre - right * half + up * half);
    glEnd();
}

/// An arrow head: a small cone with its tip at `tip`, pointing along unit vector `axis`, sized
/// in pixels (`unit` world units per pixel).
void arrowHead(const MPoint& tip, const MVector& axis, double unit)
{
    // The cross product with a vector that is not parallel gives a perpendicular. World X serves
    // unless the axis lies close to it, where the product would shrink towards zero; an axis of
    // (1, 0, 0) therefore uses Y.
    MVector side = axis ^ (std::abs(axis.x) < 0.9 ? MVector(1, 0, 0) : MVector(0, 1, 0));
    side.normalize();
    const MVector side2 = axis ^ side;
    const MPoint base = tip - axis * (12.0 * unit);
    glBegin(GL_TRIANGLE_FAN);
    vertex(tip);
    // Nine rim points make eight sides: i = 8 comes back to the angle of i = 0 and closes the fan.
    for (int i = 0; i <= 8; ++i) {
        const double a = 2.0 * M_PI * i / 8.0;
        vertex(base + (side * std::cos(a) + side2 * std::sin(a)) * (4.0 * unit));
    }
    glEnd();
}

void drawTriad(M3dView& view, const std::shared_ptr<ManipChild>& child)
{
    const ManipChild& c = *child;
    // World length of one scaled pixel at the triad's centre. Sizes multiplied by it keep the same
    // length on the screen at whatever distance the centre is.
    const double unit = worldPerPixel(view, c.point) * c.scale;
    MVector axes[3];
    axesOf(c, axes);
    MVector right, up;
    cameraAxes(view, right, up);
    for (int k = 0; k < 3; ++k) {
        beginHandle(child, k + 1, kAxisColors[k]);
        const MPoint tip = c.point + axes[k] * (kArrowPixels * unit);
        glBegin(GL_LINES);
        vertex(c.point);
        vertex(tip);
        glEnd();
        arrowHead(tip, axes[k], unit);
    }
    // The centre comes last because drawChildren turns the depth test off: what is drawn later
    // covers what is there, so the square stays visible over the roots of the arrows.
    beginHandle(child, 0, kCentreColor);
    square(view, c.point, kHandlePixels * unit);
}

void drawRotate(M3dView& view, const std::shared_ptr<ManipChild>& child)
{
    const ManipChild& c = *child;
    const double radius = kRingPixels * worldPerPixel(view, c.center) * c.scale;
    MVector axes[3];
    axesOf(c, axes);
    constexpr int kSegments = 64;
    for (int k = 0; k < 3; ++k) {
        // The ring of axis k is spanned by the other two axes: for k = 1 (Y) they are axes 2 and
        // 0, Z and X.
        const MVector u = axes[(k + 1) % 3];
        const MVector v = axes[(k + 2) % 3];
        beginHandle(child, k + 1, kAxisColors[k]);
        glBegin(GL_LINE_LOOP);
        // Stops one segment short of the full turn, as GL_LINE_LOOP joins the last point to the
        // first.
        for (int i = 0; i < kSegments; ++i) {
            const double a = 2.0 * M_PI * i / kSegments;
            vertex(c.center + (u * std::cos(a) + v * std::sin(a)) * radius);
        }
        glEnd();
    }
}

void drawDirection(M3dView& view, const std::shared_ptr<ManipChild>& child)
{
    const ManipChild& c = *child;
    const MPoint end = c.endPoint();
    const double unit = worldPerPixel(view, end) * c.scale;
    // The line, arrow head and start square are only for show. In a pick they are left out, since
    // they load no name of their own and would be reported under the handle drawn before them.
    if (!pickPass().active) {
        color(c, 0, kDirectionColor);
        glBegin(GL_LINES);
        vertex(c.start);
        vertex(end);
        glEnd();
        // The arrow head at the end, behind its square.
        const MVector along = end - c.start;
        // The head is 12 units long, so a line of 20 or less goes without one. The test also keeps
        // a zero-length direction from being normalised.
        if (along.length() > 20.0 * unit)
            arrowHead(end, along.normal(), unit);
        // Measured at the start point itself, which can be at another depth than the end. The
        // factor gives 3 pixels from centre to edge.
        if (c.drawStart)
            square(view, c.start, 0.6 * kHandlePixels * worldPerPixel(view, c.start));
    }
    beginHandle(child, 0, kDirectionColor);
    square(view, end, kHandlePixels * unit);
}

} // namespace

void axesOf(const ManipChild& child, MVector axes[3])
{
    // Starts as the identity, so a direction child, or a rotate mode other than 0 and 2, gets the
    // world axes.
    MMatrix m;
    if (child.kind == ManipChild::Kind::FreePointTriad) {
        m = MEulerRotation(child.axesRotation.x, child.axesRotation.y, child.axesRotation.z)
                .asMatrix();
    } else if (child.kind == ManipChild::Kind::Rotate) {
        const MEulerRotation& r = child.rotation;
        if (child.rotateMode == 0) {
            m = r.asMatrix();
        } else if (child.rotateMode == 2) {
            // Each ring turns one angle: with row vectors the X turn applies first, so the X axis
            // is carried by the Y and Z turns, the Y axis by the Z turn, Z stays.
            const MMatrix ry = MEulerRotation(0.0, r.y, 0.0).asMatrix();
            const MMatrix rz = MEulerRotation(0.0, 0.0, r.z).asMatrix();
            // The X angle has no part in this mode. With r.y = 0 and r.z = 90 degrees, the X
            // ring's axis becomes (0, 1, 0), the Y ring's (-1, 0, 0), and Z stays (0, 0, 1).
            const MMatrix xAxis = ry * rz;
            for (int j = 0; j < 3; ++j) {
                m.matrix[0][j] = xAxis.matrix[0][j];
                m.matrix[1][j] = rz.matrix[1][j];
                m.matrix[2][j] = j == 2 ? 1.0 : 0.0;
            }
        }
    }
    for (int k = 0; k < 3; ++k)
        axes[k] = MVector(m.matrix[k][0], m.matrix[k][1], m.matrix[k][2]).normal();
}

double worldPerPixel(M3dView& view, const MPoint& point)
{
    viewport::Panel* panel = M3dViewAccess::panel(view);
    if (!panel)
        return 1.0;
    // Clip x runs from -w to w across the panel, so one pixel covers 2w / width in clip units;
    // dividing by the projection's x scale turns that into world length. With w = 10, a width of
    // 1000 and an x scale of 1, a pixel is 0.02 units.
    const MMatrix projection = panel->projectionMatrix();
    const MPoint clip = point * panel->viewMatrix() * projection;
    // A w close to zero is replaced by 1, so the handle does not collapse to nothing; a negative w
    // counts by its size.
    const double w = std::abs(clip.w) > 1e-12 ? std::abs(clip.w) : 1.0;
    const double scaleX = std::abs(projection.matrix[0][0]) > 1e-12 ? projection.matrix[0][0] : 1.0;
    return 2.0 / panel->width() * w / std::abs(scaleX);
}

void drawChildren(ContainerData& data, M3dView& view)
{
    // These groups cover the depth test, lighting, line width and colour changed from here on, so
    // the pop hands the caller's state back.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    for (const auto& child : data.children) {
        if (!child->visible)
            continue;
        switch (child->kind) {
        case ManipChild::Kind::FreePointTriad: drawTriad(view, child); break;
        case ManipChild::Kind::Rotate: drawRotate(view, child); break;
        case ManipChild::Kind::Direction: drawDirection(view, child); break;
        }
    }
    glPopAttrib();
}

// Searches only this container's children, so a drag in another container gives false. On false,
// manip is left as it was.
bool activeChild(const ContainerData& data, MFn::Type type, MObject& manip)
{
    const Handle& active = activeHandle();
    for (const auto& child : data.children)
        if (child == active.child && child->hasFn(type)) {
            manip = MObject(std::static_pointer_cast<Object>(child));
            return true;
        }
    return false;
}

namespace {

void drawContainers(M3dView& view, MPxContext& context, bool update)
{
    // The loop runs over its own copy of the list, so a plug update or a container's draw that
    // changes the context's manipulators cannot invalidate the iteration.
    const std::vector<MObject> manipulators = ContextAccess::manipulators(context);
    for (const MObject& object : manipulators) {
        MPxManipContainer* container = containerOf(object);
        if (!container || !container->manipData().live())
            continue;
        if (update)
            container->manipData().updateFromPlugs();
        // beginHandle copies this into each recorded handle, so it has to be set before the
        // container draws.
        pickPass().container = object;
        container->draw(view, MDagPath(), M3dView::kWireFrame, M3dView::kActive);
    }
}

} // namespace

void drawToolManipulators(M3dView& view)
{
    MPxContext* context = ContextRegistry::instance().current();
    if (context && !ContextAccess::manipulators(*context).empty())
        drawContainers(view, *context, true);
    interaction::drawMarqueeBand(view);
}

// Draws the containers into a small region around the pixel with selection on, then ranks the hit
// records. The handle argument is written only when something is hit.
bool pickHandle(M3dView& view, MPxContext& context, int x, int y, Handle& handle)
{
    viewport::Panel* panel = M3dViewAccess::panel(view);
    if (!panel || !viewport::GlDevice::instance().available())
        return false;
    constexpr int kRegion = 9;
    std::vector<GLuint> buffer(size_t(1) << 14, 0);
    PickPass& pass = pickPass();
    pass.handles.clear();
    // The region is centred on the pixel: for x = 100 it spans 96 to 104. Each way out from here
    // on clears it again.
    panel->setPickRegion(x - kRegion / 2, y - kRegion / 2, kRegion, kRegion);
    if (!view.beginGL()) {
        panel->clearPickRegion();
        return false;
    }
    view.beginSelect(buffer.data(), static_cast<GLsizei>(buffer.size()));
    pass.active = true;
    // glLoadName needs an entry on the name stack to replace, so one is pushed before the first
    // handle.
    glPushName(0);
    drawContainers(view, context, true);
    pass.active = false;
    const GLint count = view.endSelect();
    view.endGL();
    panel->clearPickRegion();

    // The centre and end-point squares sit on the axes' and lines' ends: they win over them;
    // then the triad's arrows win over the rings they cross; otherwise the nearest hit.
    bool found = false;
    // One worse than the lowest real rank, so the first usable hit is accepted whatever its depth.
    int bestRank = 3;
    double bestDepth = std::numeric_limits<double>::max();
    size_t at = 0;
    for (GLint record = 0; record < count && at + 3 <= buffer.size(); ++record) {
        // A hit record is the number of names, the minimum and maximum depth, then the names; with
        // one name the next record starts four entries on. The size checks keep a truncated record
        // from being read past the buffer.
        const GLuint names = buffer[at];
        const double depth = buffer[at + 1] / double(std::numeric_limits<GLuint>::max());
        if (names > 0 && at + 3 + names <= buffer.size()) {
            const GLuint name = buffer[at + 3 + names - 1];
            if (name < pass.handles.size()) {
                const Handle& candidate = pass.handles[name];
                // Rank goes before depth: a centre square at depth 0.6 beats a ring at 0.2, and
                // depth decides only between equal ranks.
                const int rank = candidate.part == 0                    ? 0
                    : candidate.child->kind != ManipChild::Kind::Rotate ? 1
                                                                        : 2;
                if (rank < bestRank || (rank == bestRank && depth < bestDepth)) {
                    bestRank = rank;
                    bestDepth = depth;
                    handle = candidate;
                    found = true;
                }
            }
        }
        at += 3 + names;
    }
    // The recorded handles share ownership of their children. Dropping them here keeps the pass
    // from holding removed children until the next pick; the caller has its own copy of the chosen
    // one.
    pass.handles.clear();
    pass.container = MObject();
    return found;
}

void disposeManipulator(const MObject& container)
{
    Node* node = Node::from(container);
    if (!node || !node->isAlive() || !containerOf(container))
        return;
    if (activeHandle().container == container) {
        // Its drag ends now, while the objects it wrote can still be put back.
        ManipDrag::instance().cancel("its manipulator was removed");
        // Releases the active handle's share of the child before the node is discarded, and stops
        // isActive and activeChild from matching it.
        setActiveHandle(nullptr);
    }
    Scene::instance().discardMadeNode(container);
}

// Stores a copy, so the caller's handle need not outlive the call.
void setActiveHandle(const Handle* handle)
{
    activeHandle() = handle ? *handle : Handle();
}

} // namespace vnhost::manip
