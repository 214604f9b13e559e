// Model panels.
#include "viewport/panel.h"

#include "base/output.h"
#include "command/commandAlgo.h"
#include "dg/callbacks.h"
#include "dg/node.h"
#include "interaction/manipDraw.h"
#include "scene/session.h"
#include "viewport/glDevice.h"
#include "viewport/palette.h"
#include "viewport/sceneDraw.h"
#include "viewport/viewAccess.h"

#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vnhost::viewport {
namespace {

// Longest side of a panel in pixels. At 8192 x 8192 one RGBA colour buffer takes 256 MiB, and a
// panel has two of them besides depth and stencil.
constexpr int kMaxSize = 8192;

// Reads a camera attribute by name and gives the fallback when the node has no such plug, so the
// projection code needs no error path of its own.
double cameraNumber(const MDagPath& camera, const char* attribute, double fallback)
{
    MStatus status;
    MFnDependencyNode fn(camera.node());
    const MPlug plug = fn.findPlug(attribute, false, &status);
    if (!status || plug.isNull())
        return fallback;
    return plug.asDouble();
}

/// The camera shape of a node: the node itself when it is one, else a transform's first camera
/// shape child; null otherwise.
MObject cameraShapeOf(const MObject& node)
{
    if (node.isNull())
        return MObject();
    if (node.hasFn(MFn::kCamera))
        return node;
    if (!node.hasFn(MFn::kTransform))
        return MObject();
    // Looks at direct children, in child order; a camera further down the hierarchy is not found.
    MFnDagNode fn(node);
    for (unsigned int i = 0; i < fn.childCount(); ++i) {
        const MObject child = fn.child(i);
        if (child.hasFn(MFn::kCamera))
            return child;
    }
    return MObject();
}

// Calls the callbacks registered for this topic whose filter is the panel's name. The name is
// converted to an MString after the has() test, so a refresh without listeners does not pay for
// it.
void sendRenderMessage(const char* topicName, const std::string& panel)
{
    Callbacks& callbacks = Callbacks::instance();
    if (!callbacks.has(topicName))
        return;
    const MString panelName(panel.c_str());
    callbacks.forEach(topicName, nullptr, [&](const Callbacks::Entry& entry) {
        if (entry.filter != panel)
            return;
        auto function
            = reinterpret_cast<MMessage::MStringFunction>(const_cast<void*>(entry.function));
        function(panelName, entry.clientData);
    });
}

/// Panels whose refresh was asked for during another panel's refresh, and whether they are
/// being drawn now (main thread only, as all drawing).
std::vector<Panel*> s_deferred;
// While this is set, refresh() drops nested requests instead of queueing them, which is what makes
// the draining end.
bool s_drainingDeferred = false;

// The panel whose surface bindSurface() bound last; releaseSurface() clears it when that panel's
// surface goes.
Panel* s_bound = nullptr;

/// Attachment 0 holds the back buffer and attachment 1 the front buffer of every panel.
constexpr GLenum kBackAttachment = GL_COLOR_ATTACHMENT0;
// glDrawBuffer and glReadBuffer in glBuffers.cpp use the same two attachments for GL_BACK and
// GL_FRONT, so the numbering must change in both places together.
constexpr GLenum kFrontAttachment = GL_COLOR_ATTACHMENT1;

/// Blending stays off, with the view's blend function set for drawing colours over what is
/// there by their alpha; the view itself stays opaque (its alpha is kept at 1).
void setViewBlendFunction()
{
    // Colour blends by source alpha, while the alpha channel uses GL_ONE for its source. Over an
    // opaque view a source alpha of 0.25 gives 0.25 + 1.0 * 0.75 = 1.0, so alpha stays at 1.
    GlDevice::instance().framebufferCalls().blendFuncSeparate(
        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Tells refresh() whether some panel is in the middle of its own refresh, in which case the new
// request has to wait.
bool anyPanelDrawing()
{
    Panels& panels = Panels::instance();
    for (unsigned int i = 0; i < panels.count(); ++i)
        if (panels.at(int(i))->drawing())
            return true;
    return false;
}

} // namespace

Panel::Panel(std::string name, std::string startupCamera)
    : m_name(std::move(name)), m_startupCamera(std::move(startupCamera)), m_camera(m_startupCamera)
{
}

Panel::~Panel() = default; // GL objects go with the context at exit

// Returns the panel to its startup state. The GL surface is left alone: if the size differs from
// the surface's, the next bindSurface() remakes it.
void Panel::reset()
{
    m_camera = m_startupCamera;
    // Must follow the assignment above, since it looks the camera up by the name in m_camera.
    takeUpCamera();
    m_width = 640;
    m_height = 480;
    m_displayStyle = M3dView::kWireFrame;
    m_showOrnaments = true;
    m_hasPickRegion = false;
}

// Checks both sides before storing either, so a refused size changes nothing. The GL surface is
// not touched here; bindSurface() notices the difference and remakes it.
MStatus Panel::setSize(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        output::error("The size " + std::to_string(width) + " x " + std::to_string(height)
            + " of panel '" + m_name + "' is out of range: each side is 1 to "
            + std::to_string(kMaxSize) + " pixels.");
        return MStatus::kInvalidParameter;
    }
    m_width = width;
    m_height = height;
    return MStatus::kSuccess;
}

// Gives the shortest unique name of the camera's transform, or the stored name when no camera can
// be found.
std::string Panel::cameraName() const
{
    MDagPath path;
    if (!cameraPath(path))
        return m_camera;
    MDagPath transform = path;
    transform.pop();
    return transform.partialPathName().asChar();
}

// Accepts a camera shape or its transform. The camera is kept in two forms: the transform's full
// path as text, and a weak reference to the shape, which lets cameraPath() follow renames. A name
// that is not a camera leaves both untouched.
MStatus Panel::setCamera(const std::string& name)
{
    const MObject shape = cameraShapeOf(findNode(name));
    if (shape.isNull()) {
        output::error("'" + name + "' is not a camera; panel '" + m_name + "' keeps its camera.");
        return MStatus::kInvalidParameter;
    }
    MDagPath path;
    MDagPath::getAPathTo(shape, path);
    // From here the path names the transform, since the camera is remembered and reported by its
    // transform.
    path.pop();
    m_camera = path.fullPathName().asChar();
    m_cameraShape = Node::sharedFrom(shape);
    Callbacks& callbacks = Callbacks::instance();
    if (callbacks.has(topic::kCameraChanged)) {
        const MString panelName(m_name.c_str());
        // The callback takes the node by non-const reference, so it gets a copy of the handle
        // rather than the const one.
        MObject camera = shape;
        callbacks.forEach(topic::kCameraChanged, nullptr, [&](const Callbacks::Entry& entry) {
            if (entry.filter == m_name)
                reinterpret_cast<MMessage::MStringNode>(const_cast<void*>(entry.function))(
                    panelName, camera, entry.clientData);
        });
    }
    return MStatus::kSuccess;
}

// Finds the followed camera in two stages: the remembered shape while it is alive and in the
// scene, otherwise by name, first the panel's own camera and then the startup one. Although const,
// it refreshes the remembered name and shape on the way. Returns false when neither name leads to
// a camera.
bool Panel::cameraPath(MDagPath& path) const
{
    // The reference is weak, so a panel does not keep a deleted camera's node alive. A node can
    // also be alive but out of the scene, hence the separate inScene() test.
    if (const std::shared_ptr<Node> followed = m_cameraShape.lock();
        followed && followed->alive() && followed->inScene()) {
        if (MDagPath::getAPathTo(followed->object(), path) != MStatus::kSuccess)
            return false;
        // Renamed or reparented meanwhile: the name it falls back to once deleted is its own.
        MDagPath transform = path;
        transform.pop();
        m_camera = transform.fullPathName().asChar();
        return true;
    }
    for (const std::string& name : {m_camera, m_startupCamera}) {
        const MObject shape = cameraShapeOf(findNode(name));
        if (!shape.isNull()) {
            // Remembering the shape here means later calls follow this node even if it is renamed.
            m_cameraShape = Node::sharedFrom(shape);
            return MDagPath::getAPathTo(shape, path) == MStatus::kSuccess;
        }
    }
    return false;
}

// Drops the remembered shape so that cameraPath() has to search by name again, which picks up a
// new node that carries the stored name.
void Panel::takeUpCamera()
{
    m_cameraShape.reset();
    MDagPath ignored;
    cameraPath(ignored);
}

// World to camera space, the inverse of the camera's world matrix. Without a camera it is the
// identity, so the view sits at the origin.
MMatrix Panel::viewMatrix() const
{
    MDagPath camera;
    if (!cameraPath(camera))
        return MMatrix();
    return camera.inclusiveMatrixInverse();
}

// Builds an OpenGL clip matrix in Maya's row-vector layout, where translation is in row 3. That
// layout in memory equals GL's column-major one, so callers load it without transposing. Without a
// camera the result is a perspective view with the fallback values.
MMatrix Panel::projectionMatrix() const
{
    MDagPath camera;
    const bool found = cameraPath(camera);
    const double aspect = double(m_width) / double(m_height);
    // Clip planes that meet or cross (or a perspective near plane at or behind the eye) would
    // divide by zero: keep them apart by the smallest margin instead.
    constexpr double kMinClipGap = 1e-6;
    // An orthographic camera may have a near plane at or behind the eye, so the lower limit on
    // nearClip applies to perspective alone.
    const bool orthoCamera = found && cameraNumber(camera, "orthographic", 0.0) != 0.0;
    double nearClip = found ? cameraNumber(camera, "nearClipPlane", 0.1) : 0.1;
    if (!orthoCamera)
        nearClip = std::max(nearClip, kMinClipGap);
    double farClip = found ? cameraNumber(camera, "farClipPlane", 10000.0) : 10000.0;
    // Must come after nearClip is final. With near 5 and far 2, far becomes 5.000001 and the
    // divisions below stay finite.
    farClip = std::max(farClip, nearClip + kMinClipGap);
    MMatrix m;
    if (orthoCamera) {
        // The width fixes the horizontal extent, and the height follows from the panel's shape.
        // Width 30 on a 640 x 480 panel gives a half width of 15 and a visible height of 30 /
        // 1.333 = 22.5.
        const double halfWidth
            = 0.5 * std::max(cameraNumber(camera, "orthographicWidth", 30.0), 1e-6);
        m.matrix[0][0] = 1.0 / halfWidth;
        m.matrix[1][1] = aspect / halfWidth;
        m.matrix[2][2] = -2.0 / (farClip - nearClip);
        m.matrix[3][2] = -(farClip + nearClip) / (farClip - nearClip);
        return m;
    }
    // Horizontal field of view from the film back (inches) and the focal length (mm).
    const double focal = found ? std::max(cameraNumber(camera, "focalLength", 35.0), 1e-3) : 35.0;
    const double aperture
        = found ? cameraNumber(camera, "horizontalFilmAperture", 1.41732) : 1.41732;
    // 25.4 turns the film back into millimetres. The defaults give 0.5 * 1.41732 * 25.4 / 35 =
    // 0.514, so the x scale is 1.944 and, at 640 x 480, the y scale is 1.944 * 1.333 = 2.593.
    const double tanHalf = 0.5 * aperture * 25.4 / focal;
    m.matrix[0][0] = 1.0 / tanHalf;
    m.matrix[1][1] = aspect / tanHalf;
    m.matrix[2][2] = -(farClip + nearClip) / (farClip - nearClip);
    // Puts -z into w, which makes the divide by distance; the 0 in [3][3] below removes the
    // identity's own contribution to w.
    m.matrix[2][3] = -1.0;
    m.matrix[3][2] = -2.0 * farClip * nearClip / (farClip - nearClip);
    m.matrix[3][3] = 0.0;
    return m;
}

// Makes this panel the target of GL drawing, and creates or remakes its surface first when there
// is none or the size has changed. Afterwards the back buffer is selected for drawing and reading
// and the viewport covers the panel. Remaking the surface loses its old contents. Matrices are not
// touched; callers load them separately.
bool Panel::bindSurface()
{
    GlDevice& device = GlDevice::instance();
    if (!device.makeCurrent())
        return false;
    const GlFramebufferCalls& gl = device.framebufferCalls();
    if (m_framebuffer == 0 || m_surfaceWidth != m_width || m_surfaceHeight != m_height) {
        // Frees the surface of the old size; it does nothing on the first call, when m_framebuffer
        // is still 0.
        releaseSurface();
        gl.genFramebuffers(1, &m_framebuffer);
        gl.genRenderbuffers(1, &m_backBuffer);
        gl.genRenderbuffers(1, &m_frontBuffer);
        gl.genRenderbuffers(1, &m_depthBuffer);
        for (GLuint buffer : {m_backBuffer, m_frontBuffer}) {
            gl.bindRenderbuffer(GL_RENDERBUFFER, buffer);
            gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
        }
        gl.bindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        // Depth and stencil share one packed buffer, attached to both points at once below.
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
        gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, kBackAttachment, GL_RENDERBUFFER, m_backBuffer);
        gl.framebufferRenderbuffer(
            GL_FRAMEBUFFER, kFrontAttachment, GL_RENDERBUFFER, m_frontBuffer);
        gl.framebufferRenderbuffer(
            GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            output::error("The drawing surface of panel '" + m_name + "' ("
                + std::to_string(m_width) + " x " + std::to_string(m_height) + ") cannot be made.");
            // Resets the names to 0, so the next call tries again from the start instead of using
            // an incomplete framebuffer.
            releaseSurface();
            return false;
        }
        m_surfaceWidth = m_width;
        m_surfaceHeight = m_height;
        // A new surface shows the background until something is drawn.
        const GLenum both[2] = {kBackAttachment, kFrontAttachment};
        gl.drawBuffers(2, both);
        // The clear must reach every pixel and channel whatever scissor or colour mask the caller
        // has set; the push and pop give the caller's settings back.
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const MColor background = palette::kBackgroundColor;
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glPopAttrib();
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // Called through the device table, so the attachment goes straight to GL and not through the
    // host's exported glDrawBuffer.
    gl.drawBuffer(kBackAttachment);
    gl.readBuffer(kBackAttachment);
    glViewport(0, 0, m_width, m_height);
    s_bound = this;
    return true;
}

// Deletes the GL objects and zeroes their names and the surface size, which is how bindSurface()
// knows to make new ones. The names belong to the context, so it has to be current first.
void Panel::releaseSurface()
{
    if (m_framebuffer == 0 || !GlDevice::instance().makeCurrent())
        return;
    const GlFramebufferCalls& gl = GlDevice::instance().framebufferCalls();
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &m_framebuffer);
    gl.deleteRenderbuffers(1, &m_backBuffer);
    gl.deleteRenderbuffers(1, &m_frontBuffer);
    gl.deleteRenderbuffers(1, &m_depthBuffer);
    m_framebuffer = m_backBuffer = m_frontBuffer = m_depthBuffer = 0;
    m_surfaceWidth = m_surfaceHeight = 0;
    if (s_bound == this)
        s_bound = nullptr;
}

Panel* Panel::bound()
{
    return s_bound;
}

// Copies the back buffer to the front one and leaves GL as the caller had it. It can run in the
// middle of plug-in drawing, through glutSwapBuffers, so bindings, buffer choices and the scissor
// test are saved and put back.
void Panel::present()
{
    if (m_framebuffer == 0 || !GlDevice::instance().makeCurrent())
        return;
    const GlFramebufferCalls& gl = GlDevice::instance().framebufferCalls();
    GLint drawFramebuffer = 0, readFramebuffer = 0, drawBuffer = 0, readBuffer = 0;
    // Drawing code may have selected both buffers with GL_FRONT_AND_BACK, so the second draw
    // buffer has to be saved as well.
    GLint secondDrawBuffer = GL_NONE;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    glGetIntegerv(GL_DRAW_BUFFER1, &secondDrawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // A blit obeys the scissor test, so leaving it on would copy just part of the view.
    glDisable(GL_SCISSOR_TEST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl.readBuffer(kBackAttachment);
    gl.drawBuffer(kFrontAttachment);
    gl.blitFramebuffer(
        0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Put back the bindings and buffers the drawing code had.
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    // Draw and read bindings are restored separately because they can be two different
    // framebuffers.
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    // Buffer selections are stored in the framebuffer object. Those of another framebuffer were
    // not changed above, so they need restoring just when this panel's was the one bound.
    if (GLuint(drawFramebuffer) == m_framebuffer) {
        if (secondDrawBuffer != GL_NONE) {
            const GLenum buffers[2] = {GLenum(drawBuffer), GLenum(secondDrawBuffer)};
            gl.drawBuffers(2, buffers);
        } else {
            gl.drawBuffer(GLenum(drawBuffer));
        }
    }
    if (GLuint(readFramebuffer) == m_framebuffer)
        gl.readBuffer(GLenum(readBuffer));
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

// Replaces the top of both matrix stacks and leaves GL_MODELVIEW as the current matrix mode, which
// drawing code after it relies on.
void Panel::loadCameraMatrices() const
{
    const MMatrix projection = projectionMatrix();
    const MMatrix view = viewMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(&projection.matrix[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(&view.matrix[0][0]);
}

void Panel::drawGrid() const
{
    // The grid lies in the ground plane for the perspective camera and in the view plane of an
    // orthographic one (XZ from above, XY from the front, YZ from the side).
    int u = 0, v = 2;
    MDagPath camera;
    if (cameraPath(camera) && cameraNumber(camera, "orthographic", 0.0) != 0.0) {
        // Row 2 of the world matrix is the camera's z axis in world space, the line it looks
        // along. Its largest component picks the facing axis: a camera looking down Y gives facing
        // 1, so u = 0 and v = 2, the XZ plane.
        const MMatrix world = camera.inclusiveMatrix();
        const double axis[3] = {std::abs(world.matrix[2][0]), std::abs(world.matrix[2][1]),
            std::abs(world.matrix[2][2])};
        const int facing = int(std::max_element(axis, axis + 3) - axis);
        u = facing == 0 ? 1 : 0; // the two axes other than the one the camera looks along
        v = facing == 2 ? 1 : 2;
    }
    const int extent = palette::kGridExtent;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    // Each step draws one line along v and one along u. With an extent of 12 that is 25 steps and
    // 50 lines; steps -10, -5, 5 and 10 take the major colour and step 0 the axis colour.
    for (int i = -extent; i <= extent; ++i) {
        const MColor color = i == 0
            ? palette::kGridAxisColor
            : (i % palette::kGridMajorEvery == 0 ? palette::kGridMajorColor : palette::kGridColor);
        glColor3f(color.r, color.g, color.b);
        double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        a[u] = b[u] = i;
        a[v] = -extent;
        b[v] = extent;
        glVertex3dv(a);
        glVertex3dv(b);
        double c[3] = {0, 0, 0}, d[3] = {0, 0, 0};
        c[v] = d[v] = i;
        c[u] = -extent;
        d[u] = extent;
        glVertex3dv(c);
        glVertex3dv(d);
    }
    glEnd();
    glPopAttrib();
}

// Draws the panel from clear to present: pre-render callbacks, grid, scene objects, tool
// manipulators, post-render callbacks, then the copy to the front buffer. The checks before that
// handle requests made from inside other drawing; such a request may be skipped or deferred and
// still returns success.
MStatus Panel::refresh()
{
    if (m_drawing)
        return MStatus::kSuccess; // a refresh asked for from inside this panel's own draw
    // Select and feedback modes belong to the GL context, not to a panel: a refresh asked for
    // from a draw inside a pick or a capture would draw the whole view into that pass's hits
    // (and bind another panel's surface under it). It is skipped; the pass's own drawing goes on.
    if (GlDevice::instance().makeCurrent()) {
        GLint mode = GL_RENDER;
        glGetIntegerv(GL_RENDER_MODE, &mode);
        if (mode != GL_RENDER)
            return MStatus::kSuccess;
    }
    // Asked for from inside another panel's refresh (a draw or callback that refreshes every
    // view): the panel is drawn once that refresh is done. Drawn at once, each view's draw would
    // draw the others again inside it, many times over.
    if (anyPanelDrawing()) {
        // The search keeps each waiting panel in the queue once, however often it is asked for.
        if (!s_drainingDeferred
            && std::find(s_deferred.begin(), s_deferred.end(), this) == s_deferred.end())
            s_deferred.push_back(this);
        return MStatus::kSuccess;
    }
    // Asked for between another panel's beginGL and endGL: that drawing goes on afterwards, so
    // its GL state, matrices and surface are put back.
    Panel* outer = nullptr;
    for (unsigned int i = 0; i < Panels::instance().count(); ++i)
        if (Panel* other = Panels::instance().at(int(i)); other != this && other->inGL())
            outer = other;
    if (outer) {
        // Attributes do not include the matrix stacks or the framebuffer binding, so the matrices
        // are pushed separately and restoreOuter binds the surface again.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    const auto restoreOuter = [outer] {
        if (!outer)
            return;
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        // Popped after the matrices, because it also restores the matrix mode the outer drawing
        // had selected.
        glPopAttrib();
        outer->bindSurface();
    };
    if (!bindSurface()) {
        // The outer panel's pushes have been made by now, so the failure path must undo them too.
        restoreOuter();
        output::error(noDeviceMessage("Drawing panel '" + m_name + "'"));
        return MStatus::kFailure;
    }
    // From here a refresh of this panel returns at once, one of another panel is deferred, and
    // beginGL() leaves the loaded matrices alone.
    m_drawing = true;
    const MColor background = palette::kBackgroundColor;
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL lets later drawing at the same depth show over what is there, where GL's default
    // GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    setViewBlendFunction();
    loadCameraMatrices();

    sendRenderMessage(topic::kPreRender, m_name);
    bindSurface(); // a callback may have bound another panel
    loadCameraMatrices();
    if (m_showOrnaments)
        drawGrid();
    M3dView view = M3dViewAccess::make(Panels::instance().indexOf(m_name));
    drawSceneObjects(view, ObjectPass::Draw);
    // Object draw code can bind another surface or replace the matrices, so both are set again
    // before each following stage.
    bindSurface();
    loadCameraMatrices();
    manip::drawToolManipulators(view);
    bindSurface();
    loadCameraMatrices();
    sendRenderMessage(topic::kPostRender, m_name);
    // A post-render callback may have bound another panel; the matrices are not reloaded, as
    // present() just copies pixels.
    bindSurface();
    present();
    glFlush();
    // Cleared before the queue is drained; otherwise anyPanelDrawing() would still be true and the
    // waiting panels would be turned away.
    m_drawing = false;
    restoreOuter();
    // The panels asked for meanwhile, each once; what their own draws ask for is dropped, or
    // draws that refresh every view would never end.
    if (!s_drainingDeferred && !s_deferred.empty()) {
        s_drainingDeferred = true;
        std::vector<Panel*> deferred;
        // The swap empties the queue before the loop, so no refresh in the loop works on the list
        // being walked.
        deferred.swap(s_deferred);
        MStatus drained;
        // One panel that fails does not stop the others; the failure is returned after all have
        // had their turn.
        for (Panel* panel : deferred)
            if (panel != this && !panel->refresh())
                drained = MStatus::kFailure;
        s_drainingDeferred = false;
        return drained;
    }
    return MStatus::kSuccess;
}

// Opens a drawing section that endGL() closes; sections may nest. It records the stack depths,
// pushes every attribute group and both matrices, and thereby lets endGL() undo what drawing code
// changes. When the surface cannot be bound nothing is pushed or counted, so no endGL() should
// follow.
MStatus Panel::beginGL()
{
    if (!bindSurface())
        return MStatus::kFailure;
    // Measured before the pushes below, so popLeftovers() can expect each stack to stand exactly
    // one higher.
    StackDepths depths;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depths.attributes);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depths.clientAttributes);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depths.modelView);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depths.projection);
    m_glStacks.push_back(depths);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Camera matrices are loaded for an outermost beginGL outside a refresh. During a refresh, or
    // in a nested section, the matrices already loaded are part of the current draw and must stay.
    if (!m_drawing && m_glDepth == 0) {
        loadCameraMatrices();
        setViewBlendFunction();
    }
    ++m_glDepth;
    return MStatus::kSuccess;
}

// Closes the innermost section: takes its record off, pops what the drawing code left behind, then
// undoes beginGL()'s pushes in reverse order. A call without a matching beginGL is refused, since
// its pops would hit state pushed by someone else.
MStatus Panel::endGL()
{
    if (m_glDepth == 0) {
        output::error("endGL on panel '" + m_name + "' without a beginGL.");
        return MStatus::kFailure;
    }
    --m_glDepth;
    const StackDepths saved = m_glStacks.back();
    m_glStacks.pop_back();
    if (!bindSurface())
        return MStatus::kFailure;
    // Must come before the pops below; with leftovers still on top, they would remove the drawing
    // code's entries and not beginGL()'s.
    popLeftovers(saved);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    // Goes last so that it also puts back the matrix mode changed by the lines above.
    glPopAttrib();
    glFlush();
    return MStatus::kSuccess;
}

// Pops down to one entry above the saved depth on each stack. If a stack stood at 2 before beginGL
// and is at 5 now, two entries go and 3 remain, the last for endGL() itself.
void Panel::popLeftovers(const StackDepths& saved)
{
    // Each stack should stand one above its depth at beginGL: beginGL's own push.
    StackDepths now;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &now.attributes);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &now.clientAttributes);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &now.modelView);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &now.projection);
    const bool unbalanced = now.attributes > saved.attributes + 1
        || now.clientAttributes > saved.clientAttributes + 1 || now.modelView > saved.modelView + 1
        || now.projection > saved.projection + 1;
    if (!unbalanced)
        return;
    // Shared by all panels: draw code that leaks would otherwise print the warning on every
    // refresh.
    static bool warned = false;
    if (!warned) {
        warned = true;
        output::warning("Drawing code between beginGL and endGL on panel '" + m_name
            + "' left GL attributes or matrices pushed; endGL pops them.");
    }
    for (GLint depth = now.attributes; depth > saved.attributes + 1; --depth)
        glPopAttrib();
    for (GLint depth = now.clientAttributes; depth > saved.clientAttributes + 1; --depth)
        glPopClientAttrib();
    // glPopMatrix works on the stack of the current mode. The mode is set after the attribute
    // pops, because those can change it.
    glMatrixMode(GL_MODELVIEW);
    for (GLint depth = now.modelView; depth > saved.modelView + 1; --depth)
        glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    for (GLint depth = now.projection; depth > saved.projection + 1; --depth)
        glPopMatrix();
}

// Remembers the rectangle for the next beginSelect(), with x and y as its lower left corner in GL
// window coordinates. Sizes are raised to at least 1, since gluPickMatrix ignores an empty region
// and would leave the whole view pickable.
void Panel::setPickRegion(int x, int y, int width, int height)
{
    m_hasPickRegion = true;
    m_pick[0] = x;
    m_pick[1] = y;
    m_pick[2] = std::max(width, 1);
    m_pick[3] = std::max(height, 1);
}

void Panel::clearPickRegion()
{
    m_hasPickRegion = false;
}

// Starts a GL select pass narrowed to the pick region, if one is set; endSelect() finishes it. The
// caller's buffer must stay valid until then, because GL writes the hits into it. With no buffer,
// or a size of 0 or less, the panel uses its own. A second call during a pass does nothing.
void Panel::beginSelect(GLuint* buffer, GLsizei size)
{
    if (m_selecting || !bindSurface())
        return;
    m_ownSelectBuffer = !buffer || size <= 0;
    if (m_ownSelectBuffer) {
        m_selectBuffer.assign(4096, 0);
        buffer = m_selectBuffer.data();
        size = static_cast<GLsizei>(m_selectBuffer.size());
    }
    // GL requires the buffer to be set before select mode is entered.
    glSelectBuffer(size, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName is an error on an empty name stack, so one entry is put there for drawing code to
    // replace.
    glPushName(0);
    // Narrow the camera's projection to the pick region.
    const MMatrix projection = projectionMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (m_hasPickRegion) {
        // The pick matrix has to come before the projection in the product, so it goes in first
        // and the camera's projection is multiplied onto it. The region is given by its centre: x
        // 10 and width 5 give 12.5.
        GLint viewport[4] = {0, 0, m_width, m_height};
        gluPickMatrix(m_pick[0] + 0.5 * m_pick[2], m_pick[1] + 0.5 * m_pick[3], m_pick[2],
            m_pick[3], viewport);
    }
    glMultMatrixd(&projection.matrix[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // In row-vector order the object's matrix is applied first, then the view, so draw code can
    // work in the object's local space.
    const MMatrix view
        = m_hasSelectObjectMatrix ? m_selectObjectMatrix * viewMatrix() : viewMatrix();
    glLoadMatrixd(&view.matrix[0][0]);
    m_selecting = true;
}

// A null pointer turns the object matrix off. The matrix is copied, so the caller's may go away;
// it is read in beginSelect() and has to be set before that.
void Panel::setSelectObjectMatrix(const MMatrix* matrix)
{
    m_hasSelectObjectMatrix = matrix != nullptr;
    if (matrix)
        m_selectObjectMatrix = *matrix;
}

// Ends the pass, restores both matrices and returns GL's hit count, which is negative when the
// buffer overflowed. For the panel's own buffer it also lowers m_selectNearestDepth to the nearest
// hit; that value is not reset here, so it carries over from pass to pass.
GLint Panel::endSelect()
{
    if (!m_selecting)
        return 0;
    m_selecting = false;
    bindSurface();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    const GLint hits = glRenderMode(GL_RENDER);
    if (m_ownSelectBuffer) {
        // Each hit record: name count, minimum and maximum depth, then the names.
        constexpr double kDepthScale = 1.0 / double(std::numeric_limits<GLuint>::max());
        size_t at = 0;
        // A negative count skips the loop. The size test keeps the three header entries inside the
        // buffer. A record with two names takes 3 + 2 = 5 entries, so the next one starts 5
        // further on.
        for (GLint record = 0; record < hits && at + 3 <= m_selectBuffer.size(); ++record) {
            // Depths arrive as unsigned integers over the full 32-bit range; the scale maps them
            // to 0 for the near plane and 1 for the far one.
            m_selectNearestDepth
                = std::min(m_selectNearestDepth, m_selectBuffer[at + 1] * kDepthScale);
            at += 3 + m_selectBuffer[at];
        }
    }
    return hits;
}

// Reads one colour buffer as tightly packed RGBA bytes, bottom row first as GL delivers them; 640
// x 480 gives 1,228,800 bytes. If the panel was resized since its last draw, bindSurface() makes a
// new surface and the result is plain background.
bool Panel::readPixels(std::vector<unsigned char>& rgba, ColorBuffer buffer)
{
    if (!bindSurface())
        return false;
    glFinish();
    rgba.assign(size_t(m_width) * size_t(m_height) * 4, 0);
    const GlFramebufferCalls& gl = GlDevice::instance().framebufferCalls();
    gl.readBuffer(buffer == ColorBuffer::Front ? kFrontAttachment : kBackAttachment);
    // Plug-in code may have left other packing settings, which would shift rows or write past the
    // vector; the pop returns them afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPopClientAttrib();
    // Puts back the selection bindSurface() makes, so later reads see the back buffer again.
    gl.readBuffer(kBackAttachment);
    return true;
}

Panels& Panels::instance()
{
    static Panels panels;
    return panels;
}

// Makes modelPanel1 to modelPanel4 for top, front, side and persp. The cameras are held by name,
// so they need not exist yet; takeUpCameras() resolves them.
Panels::Panels()
{
    const char* cameras[] = {"top", "front", "side", "persp"};
    for (int i = 0; i < 4; ++i)
        m_panels.push_back(
            std::make_unique<Panel>("modelPanel" + std::to_string(i + 1), cameras[i]));
}

Panel* Panels::at(int index)
{
    if (index < 0 || index >= int(m_panels.size()))
        return nullptr;
    return m_panels[size_t(index)].get();
}

// Gives -1 for an unknown name, which at() turns into null; find() relies on that pairing.
int Panels::indexOf(const std::string& name) const
{
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i]->name() == name)
            return int(i);
    return -1;
}

Panel* Panels::find(const std::string& name)
{
    return at(indexOf(name));
}

// An index without a panel is ignored and the focus stays where it was.
void Panels::setFocus(int index)
{
    if (at(index))
        m_focus = index;
}

void Panels::reset()
{
    for (auto& panel : m_panels)
        panel->reset();
    // Index 3 is modelPanel4, the one with the persp camera.
    m_focus = 3;
}

// Makes each panel look its camera up by name again, in place of the shape it remembered.
void Panels::takeUpCameras()
{
    for (auto& panel : m_panels)
        panel->takeUpCamera();
}

bool Panels::exist()
{
    return sessionState() != MGlobal::kBatch;
}

MStatus unknownPanelError(const std::string& command, const std::string& name)
{
    return commandError(command, "'" + name + "' is not a model panel.");
}

} // namespace vnhost::viewport
