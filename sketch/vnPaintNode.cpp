// The sketch node and its callbacks.
#include "sketch/vnPaintNode.h"

#include "plugin/hostCheck.h"
#include "plugin/ids.h"

#include <maya/MAnimControl.h>
#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MSceneMessage.h>
#include <maya/MTime.h>
#include <maya/MUiMessage.h>

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <string>

// Ties each sketch node in the scene to a store and draws that store's pixels over a viewport. Two
// class-wide callbacks drive this: adding a node attaches its store and registers its render,
// time, scene and name callbacks, and removing it detaches the store and drops them. Rendering and
// time changes both lead to drawOnionSet, which gathers the pixels for the current frame and draws
// them as points. Frames are written to a file named after scene and node before a save, and read
// back after an open. The attributes are only settings, read when drawing.
const MTypeId vnPaintNode::id(tolvane::ids::kPaintNode);
MObject vnPaintNode::i_inTime;
MObject vnPaintNode::i_permanent;
MObject vnPaintNode::i_viewRelative;
MObject vnPaintNode::i_drawDisable;
MObject vnPaintNode::i_onionEnable;
MObject vnPaintNode::i_onionBefore;
MObject vnPaintNode::i_onionAfter;
MObject vnPaintNode::i_onionMult;
MCallbackIdArray vnPaintNode::nodeCallbackIds;

namespace {

/// The current frame: the current time's value truncated to an integer.
int currentFrame()
{
    const double value = MAnimControl::currentTime().value();
    // Converting a double outside the int range is undefined, so such values, infinities and NaN
    // give frame 0 instead. In range, the fraction is dropped towards zero: 12.9 gives 12 and -0.5
    // gives 0.
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0)
        return 0;
    return int(std::trunc(value));
}

vnPaintNode* paintNodeOf(const MObject& node)
{
    MStatus status;
    MFnDependencyNode fn(node, &status);
    if (!status)
        return nullptr;
    // The cast gives null for a node of another type, which the callbacks treat as nothing to do.
    return dynamic_cast<vnPaintNode*>(fn.userNode());
}

// A missing attribute and a failed read both give `fallback`, without a message.
bool readBool(const MFnDependencyNode& fn, const char* name, bool fallback)
{
    MStatus status;
    const MPlug plug = fn.findPlug(name, true, &status);
    if (!status)
        return fallback;
    bool value = fallback;
    return plug.getValue(value) ? value : fallback;
}

} // namespace

vnPaintNode::vnPaintNode() = default;

vnPaintNode::~vnPaintNode()
{
    // The callbacks carry this object as a raw pointer, so they must be gone before it is
    // destroyed.
    clearNodeCallbacks();
    if (m_store) {
        // Nothing can bring this node back now: its store is emptied and stays detached.
        m_store->frames.clear();
        m_store->framePoints.clear();
        m_store->strokePixels.clear();
        m_store->attached = false;
    }
}

void* vnPaintNode::creator()
{
    return new vnPaintNode;
}

MStatus vnPaintNode::initialize()
{
    MFnNumericAttribute numeric;
    // One row per attribute. readSettings looks the attributes up by these short names, so a short
    // name changed here must be changed there too.
    struct Definition {
        MObject* handle;
        const char* longName;
        const char* shortName;
        MFnNumericData::Type type;
        double defaultValue;
    };
    const Definition definitions[] = {
        {&i_inTime, "inTime", "itm", MFnNumericData::kDouble, 0.0},
        {&i_permanent, "permanent", "prm", MFnNumericData::kBoolean, 0.0},
        {&i_viewRelative, "viewRelative", "vr", MFnNumericData::kBoolean, 0.0},
        {&i_drawDisable, "drawDisable", "dd", MFnNumericData::kBoolean, 0.0},
        {&i_onionEnable, "onionEnable", "oe", MFnNumericData::kBoolean, 0.0},
        {&i_onionBefore, "onionBefore", "ob", MFnNumericData::kInt, 2.0},
        {&i_onionAfter, "onionAfter", "oa", MFnNumericData::kInt, 2.0},
        {&i_onionMult, "onionMult", "om", MFnNumericData::kFloat, 1.0},
    };
    for (const Definition& definition : definitions) {
        MStatus status;
        *definition.handle = numeric.create(definition.longName, definition.shortName,
            definition.type, definition.defaultValue, &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        // The setters act on the attribute `numeric` created last, so they belong between its
        // creation and addAttribute.
        numeric.setHidden(false);
        numeric.setKeyable(false);
        numeric.setConnectable(true);
        VN_CHECK_MSTATUS_AND_RETURN_IT(addAttribute(*definition.handle));
    }
    return MStatus::kSuccess;
}

MStatus vnPaintNode::compute(const MPlug&, MDataBlock&)
{
    // No attribute is computed from another, so there is nothing to evaluate.
    return MStatus::kSuccess;
}

void vnPaintNode::postConstructor()
{
    // The id array is shared by the class, so only the first node registers. Registering per node
    // would run the add and remove handlers several times for one node. If both registrations
    // fail, the array stays empty and the next node tries again.
    if (nodeCallbackIds.length() != 0)
        return;
    MStatus status;
    const MCallbackId added
        = MDGMessage::addNodeAddedCallback(addPaintNodeCB, "vnPaintNode", nullptr, &status);
    if (!status)
        status.perror("Could not register add Paint NOde change callback ");
    else
        nodeCallbackIds.append(added);
    const MCallbackId removed
        = MDGMessage::addNodeRemovedCallback(removePaintNodeCB, "vnPaintNode", nullptr, &status);
    if (!status)
        status.perror("Could not register add Paint NOde change callback ");
    else
        nodeCallbackIds.append(removed);
}

void vnPaintNode::attach()
{
    MFnDependencyNode fn(thisMObject());
    const MString nodeName = fn.name();
    if (m_store) {
        // Back in the scene after an undone deletion: the store it had, under its name now.
        m_store->name = nodeName;
        m_store->attached = true;
        m_store->gridStale = true;
    } else {
        // Reached once per node at most: m_store is kept through removal, so a later attach takes
        // the other branch.
        m_store = vnPaintData::create(nodeName);
    }
}

void vnPaintNode::addPaintNodeCB(MObject& node, void*)
{
    vnPaintNode* self = paintNodeOf(node);
    if (!self)
        return;
    // Comes first because the drawing, saving and capture code below returns early while there is
    // no store.
    self->attach();
    MString panel;
    // Asks for the panel that has the focus. The render callback is tied to this one panel, so
    // draws in other views come only from timeChangedCB.
    MGlobal::executeCommand("getPanel -wf", panel, false, false);

    MStatus status;
    self->m_postRenderId
        = MUiMessage::add3dViewPostRenderMsgCallback(panel, postRenderCB, self, &status);
    if (!status) {
        status.perror("Could not attach view postrender callback to panel " + panel);
        // An id of 0 means not registered, and clearNodeCallbacks skips it.
        self->m_postRenderId = 0;
    }
    self->m_timeChangedId
        = MEventMessage::addEventCallback("timeChanged", timeChangedCB, self, &status);
    if (!status) {
        status.perror("Could not register time change callback ");
        self->m_timeChangedId = 0;
    }
    // The guard keeps a node from saving or loading twice per scene event should it already hold
    // these callbacks.
    if (self->m_sceneCallbackIds.length() == 0) {
        const MCallbackId save = MSceneMessage::addCallback(
            MSceneMessage::kBeforeSave, savePaintStrokesCB, self, &status);
        VN_CHECK_MSTATUS(status);
        if (status)
            self->m_sceneCallbackIds.append(save);
        // Loading waits until the scene has been read, when the scene name and node name that make
        // up the file name are in place.
        const MCallbackId open = MSceneMessage::addCallback(
            MSceneMessage::kAfterOpen, loadPaintStrokesCB, self, &status);
        VN_CHECK_MSTATUS(status);
        if (status)
            self->m_sceneCallbackIds.append(open);
    }
    // The registration takes a non-const MObject reference, so the handle needs a named local.
    MObject thisNode = self->thisMObject();
    self->m_nameChangedId
        = MNodeMessage::addNameChangedCallback(thisNode, nameChangedCB, self, &status);
    VN_CHECK_MSTATUS(status);

    M3dView view;
    // A successful capture here sets backgroundCaptured, so the first render callback does not
    // capture again.
    if (M3dView::getM3dViewFromModelPanel(panel, view))
        self->captureBackground(view);
}

void vnPaintNode::removePaintNodeCB(MObject& node, void*)
{
    vnPaintNode* self = paintNodeOf(node);
    if (!self || !self->m_store)
        return;
    // Only the working lists are emptied. The frames stay in the store, so attach can bring them
    // back when the deletion is undone.
    self->m_store->framePoints.clear();
    self->m_store->strokePixels.clear();
    self->m_store->attached = false;
    // An undone deletion passes through addPaintNodeCB again, which registers a fresh set.
    self->clearNodeCallbacks();
}

void vnPaintNode::clearNodeCallbacks()
{
    // Looping over pointers lets each id be reset to 0, so a second call finds nothing to remove.
    // That happens when a removed node is later destroyed.
    for (MCallbackId* id : {&m_postRenderId, &m_timeChangedId, &m_nameChangedId}) {
        if (*id != 0)
            MMessage::removeCallback(*id);
        *id = 0;
    }
    if (m_sceneCallbackIds.length() != 0)
        MMessage::removeCallbacks(m_sceneCallbackIds);
    m_sceneCallbackIds.clear();
}

void vnPaintNode::clearClassCallbacks()
{
    if (nodeCallbackIds.length() != 0)
        MMessage::removeCallbacks(nodeCallbackIds);
    // An empty array is also what lets postConstructor register the class callbacks again.
    nodeCallbackIds.clear();
}

void vnPaintNode::nameChangedCB(MObject&, const MString&, void* clientData)
{
    auto* self = static_cast<vnPaintNode*>(clientData);
    // The string Maya passes is the previous name, so the new one is read from the node. The store
    // must follow it, since the tool and loading find stores by name.
    if (self->m_store)
        self->m_store->name = MFnDependencyNode(self->thisMObject()).name();
}

// Reads every setting afresh on each call, so attribute edits take effect at the next draw. The
// drawDisable flag comes back separately because it is not one of the onion settings.
paintAlgo::OnionSettings vnPaintNode::readSettings(bool& drawDisable) const
{
    MFnDependencyNode fn(thisMObject());
    paintAlgo::OnionSettings settings;
    settings.onionEnable = readBool(fn, "oe", false);
    drawDisable = readBool(fn, "dd", false);
    settings.viewRelative = readBool(fn, "vr", false);
    settings.permanent = readBool(fn, "prm", false);
    MStatus status;
    MPlug plug = fn.findPlug("ob", true, &status);
    // The assignment inside the condition keeps the status of the read, so perror reports
    // whichever step failed, the lookup or the read.
    if (!status || !(status = plug.getValue(settings.before))) {
        status.perror("onionBefore");
        settings.before = 2;
    }
    plug = fn.findPlug("oa", true, &status);
    if (!status || !(status = plug.getValue(settings.after))) {
        status.perror("onionAfter");
        settings.after = 2;
    }
    plug = fn.findPlug("om", true, &status);
    if (!status || !(status = plug.getValue(settings.mult))) {
        status.perror("onionMult");
        settings.mult = 0.7;
    }
    return settings;
}

void vnPaintNode::captureBackground(M3dView& view)
{
    if (!m_store)
        return;
    const int w = view.portWidth();
    const int h = view.portHeight();
    // beginGL is tested last, so no early return leaves it without its endGL.
    if (w <= 0 || h <= 0 || !view.beginGL())
        return;
    // Three floats per pixel: a 1920 x 1080 port takes 6,220,800. Widening to size_t before
    // multiplying keeps the product from overflowing int.
    m_store->background.assign(size_t(w) * size_t(h) * 3, 0.0f);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows must be packed without padding to fit the buffer. With an alignment of 8, a row 5
    // pixels wide would take 64 bytes instead of 60 and the read would run past the end. The
    // surrounding push and pop restore the caller's setting.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_FLOAT, m_store->background.data());
    glPopClientAttrib();
    view.endGL();
    // The size is stored with the pixels because the port may be resized later, and the row length
    // is needed to index them.
    m_store->backgroundWidth = w;
    m_store->backgroundHeight = h;
    m_store->backgroundCaptured = 1;
}

void vnPaintNode::drawOnionSet(M3dView& view, bool capture)
{
    if (!m_store || !view.beginGL())
        return;
    bool drawDisable = false;
    const paintAlgo::OnionSettings settings = readSettings(drawDisable);
    const int w = view.portWidth();
    const int h = view.portHeight();

    // The context is shared with Maya's own drawing, so state changed below is noted here and put
    // back at the end.
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean colorLogic = glIsEnabled(GL_COLOR_LOGIC_OP);
    const GLboolean lineStipple = glIsEnabled(GL_LINE_STIPPLE);

    // Drawing to the front buffer as well shows the pixels without waiting for the next refresh.
    glDrawBuffer(GL_FRONT_AND_BACK);
    glLineWidth(3.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Makes one unit equal one pixel with the origin at the lower left, so a stored column and row
    // can serve directly as a vertex.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Moves whole-number coordinates off the pixel edges, where rounding could put a point into
    // the neighbouring pixel.
    glTranslatef(0.375f, 0.375f, 0.0f);
    // The sketch lies over the image, so scene geometry must not hide it.
    glDisable(GL_DEPTH_TEST);

    std::vector<float> positions;
    std::vector<float> colors;
    paintAlgo::collectOnion(*m_store, currentFrame(), settings, w, h, positions, colors);
    // Taken before the points below are drawn, so they are not part of the captured image. It
    // happens only while the store has no background yet.
    if (capture && m_store->backgroundCaptured < 1) {
        glDrawBuffer(GL_BACK);
        captureBackground(view);
        glDrawBuffer(GL_FRONT_AND_BACK);
    }
    const size_t count = positions.size() / 3;
    if (count > 1) {
        glPointSize(1.0f);
        glEnable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // Both arrays are tightly packed and run in parallel, three floats of position and four of
        // colour per point. OpenGL reads them from client memory during glDrawArrays, so the
        // vectors must stay unchanged until then.
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        glDrawArrays(GL_POINTS, 0, GLsizei(count));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
    }

    // Each pop needs the matrix mode its push was made in. The order also leaves the model-view
    // matrix current.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (colorLogic)
        glEnable(GL_COLOR_LOGIC_OP);
    else
        glDisable(GL_COLOR_LOGIC_OP);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (lineStipple)
        glEnable(GL_LINE_STIPPLE);
    else
        glDisable(GL_LINE_STIPPLE);
    glDrawBuffer(GL_BACK);
    glLineWidth(lineWidth);
    // Both buffers hold the drawing; the swap presents the back buffer.
    glDrawBuffer(GL_FRONT_AND_BACK);
    glutSwapBuffers();
    glDrawBuffer(GL_BACK);
    view.endGL();
}

void vnPaintNode::postRenderCB(const MString& panel, void* clientData)
{
    auto* self = static_cast<vnPaintNode*>(clientData);
    M3dView view;
    if (!M3dView::getM3dViewFromModelPanel(panel, view))
        return;
    if (!self->m_store || !self->m_store->attached)
        return;
    bool drawDisable = false;
    // Only the flag matters here; drawOnionSet reads the settings again for itself.
    self->readSettings(drawDisable);
    if (drawDisable)
        return;
    self->drawOnionSet(view, true);
    // Tells timeChangedCB that the refresh it forced has already drawn this node.
    self->m_drewInRefresh = true;
}

void vnPaintNode::timeChangedCB(void* clientData)
{
    auto* self = static_cast<vnPaintNode*>(clientData);
    MStatus status;
    M3dView view = M3dView::active3dView(&status);
    if (!self->m_store)
        return;
    if (status) {
        // Cleared just before the refresh, so a true value afterwards can only come from
        // postRenderCB running during it. Without this check the node's own panel would get the
        // same points blended in twice.
        self->m_drewInRefresh = false;
        // Refreshes this view only, and at once rather than at idle, so the flag is settled when
        // the call returns.
        view.refresh(false, true);
        // The refresh drew the onion set already when this view is the node's panel.
        if (!self->m_drewInRefresh)
            self->drawOnionSet(view, false);
    }
    // Set even when there is no active view, since the frame has changed either way.
    self->m_store->gridStale = true;
    self->m_store->resetToPaint = true;
}

MString vnPaintNode::paintFileName() const
{
    MString scene;
    if (!MGlobal::executeCommand("file -q -exn;", scene, false, false))
        scene = "";
    std::string name = scene.asChar();
    // The scene's extension goes; a dot in a folder name is not one.
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // "/p/shot.v2.ma" becomes "/p/shot.v2", while "/a.b/shot" keeps its dot because it comes
    // before the last slash. A name such as "/p/.ma" also stays whole, as removing from that dot
    // would leave no file name.
    if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1))
        name.erase(dot);
    const MString nodeName = MFnDependencyNode(thisMObject()).name();
    // With scene "/p/shot.ma" and node "sketch1" this gives "/p/shot_sketch1.vnpaint". Saving and
    // loading both use this function, so a changed pattern would no longer find drawings saved
    // earlier.
    if (!name.empty() && nodeName.length() > 0)
        return MString(name.c_str()) + "_" + nodeName + ".vnpaint";
    return MString(name.c_str()) + "error.vnpaint";
}

void vnPaintNode::savePaintStrokesCB(void* clientData)
{
    auto* self = static_cast<vnPaintNode*>(clientData);
    if (!self->m_store)
        return;
    const MString file = self->paintFileName();
    MGlobal::displayInfo("Anim Sketch Saved to:" + file);
    // The status is dropped because savePaintData shows its own errors and this kind of callback
    // cannot stop the scene save.
    self->m_store->savePaintData(file);
}

void vnPaintNode::loadPaintStrokesCB(void* clientData)
{
    auto* self = static_cast<vnPaintNode*>(clientData);
    if (!self->m_store)
        return;
    const MString file = self->paintFileName();
    MGlobal::displayInfo("Anim Sketch loading:" + file);
    // The store is found by the node's name rather than through m_store, which relies on
    // nameChangedCB keeping the two names equal. The frames read are added to those the store
    // already holds.
    vnPaintData::loadPaintData(file, MFnDependencyNode(self->thisMObject()).name());
}
