// The sketch tool and its context command.
#include "sketch/vnPaint.h"

#include "sketch/paintAlgo.h"

#include <maya/MAnimControl.h>
#include <maya/MArgParser.h>
#include <maya/MCursor.h>
#include <maya/MEvent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <vector>

namespace {

// Turns mouse events into strokes in a sketch node's store and previews them directly in the
// view's front buffer. The context reaches its store through liveStore, which falls back to
// looking the node up by name. A press clears the stroke lists, each drag stamps pixels into the
// canvas and draws them, and the release turns the canvas into the drawing of the current frame.
// The command creates the context, keeps a pointer to it and applies edit flags to it. Node
// operations bind the node named by -pn first, while colour, brush and mode flags change the tool
// without needing a node.
const char* const kHelp = "Click with left button or drag with middle button to select";

int currentFrame()
{
    const double value = MAnimControl::currentTime().value();
    // The range is checked before the cast because converting a NaN or an out-of-range double to
    // int is undefined. The lower bound is exclusive, so exactly -2147483648 also yields 0.
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0)
        return 0;
    return int(std::trunc(value));
}

/// Reports a failed flag as the host reports a status, and hands the status back.
MStatus flagFailure(MStatus status, const char* text)
{
    // Callers also come here when the flag was read but their own check refused the value, such as
    // a brush size above the limit. The status is then still a success and has to become an error,
    // or the command would report that it worked.
    if (status)
        status = MStatus::kInvalidParameter;
    status.perror(text);
    return status;
}

} // namespace

// --- the tool ------------------------------------------------------------------------------------

vnPaintContext::vnPaintContext() : m_store(vnPaintData::getByName(""))
{
    setTitleString("vnPaint Tool");
    setCursor(MCursor::pencilCursor);
    setImage("marqueeTool.xpm", MPxContext::kImage1);
}

vnPaintContext::~vnPaintContext() = default;

void vnPaintContext::toolOnSetup(MEvent&)
{
    // The name of the panel with focus is kept here, and doRelease hands it to the store with the
    // finished drawing.
    MGlobal::executeCommand("getPanel -wf", m_panel, false, false);
    setHelpString(kHelp);
}

void vnPaintContext::toolOffCleanup() { }

MStatus vnPaintContext::doEnterRegion(MEvent&)
{
    return setHelpString(kHelp);
}

// Returns the cached store while it is attached, and otherwise looks the node up again by its
// remembered name. Null means there is nothing to paint on, and callers then skip the store work
// without raising an error.
vnPaintData* vnPaintContext::liveStore()
{
    // The flag is read through the cached pointer, so a store object has to outlive its detachment
    // from the node.
    if (m_store && m_store->attached)
        return m_store;
    if (m_nodeName.length() == 0 || !bindNode(m_nodeName))
        return nullptr;
    return m_store;
}

// Binds the tool to the named node; false when the name, its dependency node or its store can't be
// found. `name` may refer to m_nodeName itself, as it does when liveStore calls this, so that
// member must not be cleared before the lookups.
bool vnPaintContext::bindNode(const MString& name)
{
    MSelectionList list;
    if (!list.add(name))
        return false;
    MObject node;
    if (!list.getDependNode(0, node))
        return false;
    vnPaintData* store = vnPaintData::getByName(name);
    if (!store)
        return false;
    // The members change together and only after every lookup has succeeded, so a failed bind
    // leaves the previous binding whole.
    m_nodeObject = node;
    m_nodeName = name;
    m_store = store;
    return true;
}

MStatus vnPaintContext::doPress(MEvent&)
{
    vnPaintData* store = liveStore();
    if (!store)
        return MStatus::kSuccess;
    store->stampPoints.clear();
    store->strokePixels.clear();
    // An empty input list marks the start of a stroke. Points left here would make the first drag
    // sample back towards the end of the previous stroke and join the two.
    store->strokeInput.clear();
    return MStatus::kSuccess;
}

// Paints one pointer move into the store, then draws only that move's pixels over the view instead
// of refreshing the scene.
MStatus vnPaintContext::doDrag(MEvent& event)
{
    vnPaintData* store = liveStore();
    if (!store)
        return MStatus::kSuccess;
    // A one-time request from the store to go back to painting. It is handled before the colour is
    // read because the mode supplies the colour's alpha.
    if (store->resetToPaint) {
        setCursor(MCursor::pencilCursor);
        m_paintMode = 1;
        store->resetToPaint = false;
    }
    m_view = M3dView::active3dView();
    event.getPosition(m_lastX, m_lastY);
    const MColor color = vnGetDrawColor();
    paintAlgo::paintDrag(*store, m_lastX, m_lastY, m_brushSize, m_paintMode, color, currentFrame());

    const std::vector<vnPaintData::Vector3f>& stamped = store->stampPoints;
    const int w = m_view.portWidth();
    const int h = m_view.portHeight();
    // Holds one RGBA colour for each stamped pixel, in the same order, as the colour array below
    // is read in step with the vertex array.
    std::vector<float> erased;
    if (m_paintMode == 0) {
        // The captured background shows through the erased pixels; where there is none (not
        // captured, or outside the image) the view's background colour does.
        const MColor fallback = M3dView::active3dView().colorAtIndex(0, M3dView::kBackgroundColor);
        erased.reserve(stamped.size() * 4);
        const size_t bw = size_t(store->backgroundWidth);
        const size_t bh = size_t(store->backgroundHeight);
        // The size test covers the whole image, so together with the x and y bounds below it keeps
        // the pixel index inside the array.
        const bool captured
            = store->backgroundCaptured >= 1 && store->background.size() >= bw * bh * 3;
        for (const vnPaintData::Vector3f& pixel : stamped) {
            const size_t x = size_t(pixel.x), y = size_t(pixel.y);
            if (captured && x < bw && y < bh) {
                // The background is packed RGB, row after row. With a width of 100, pixel (2, 1)
                // starts at 3 * 2 + 3 * 100 * 1 = 306.
                const float* rgb = &store->background[3 * x + 3 * bw * y];
                erased.insert(erased.end(), {rgb[0], rgb[1], rgb[2], 1.0f});
            } else {
                erased.insert(erased.end(), {fallback.r, fallback.g, fallback.b, 1.0f});
            }
        }
    }

    // The pixels are already in the canvas by now, so a failure here loses only the preview and
    // the release can still store them.
    if (!m_view.beginGL())
        return MStatus::kSuccess;
    glColor4f(color.r, color.g, color.b, color.a);
    // State that is changed below is read first, so the host's own drawing finds its line width
    // and draw buffer as it left them.
    GLfloat lineWidth = 1.0f;
    GLint drawBuffer = GL_BACK;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean colorLogic = glIsEnabled(GL_COLOR_LOGIC_OP);
    const GLboolean lineStipple = glIsEnabled(GL_LINE_STIPPLE);
    // Drawing to the front buffer shows the new pixels at once, on top of the image already
    // displayed.
    glDrawBuffer(GL_FRONT);
    glLineWidth(paintAlgo::brushRadius(m_brushSize));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit equals one pixel of the port, so canvas cells can be used directly as vertex
    // coordinates.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The small offset keeps whole-number coordinates away from pixel edges, where rounding could
    // move a point to the neighbouring pixel.
    glTranslatef(0.375f, 0.375f, 0.0f);
    if (stamped.size() > 1) {
        glEnable(GL_BLEND);
        glPointSize(1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Stride 0 means tightly packed vertices, so Vector3f has to stay exactly three floats
        // with no padding.
        glVertexPointer(3, GL_FLOAT, 0, stamped.data());
        // When erasing, each point takes its own background colour; in the other modes all points
        // share the colour set by glColor4f.
        if (m_paintMode == 0) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, erased.data());
        }
        glDrawArrays(GL_POINTS, 0, GLsizei(stamped.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
        glFlush();
    }
    glutSwapBuffers();
    // Each matrix stack is popped in its own mode, matching the two pushes above; an early return
    // between them would leave the host's matrices changed.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    if (colorLogic)
        glEnable(GL_COLOR_LOGIC_OP);
    if (lineStipple)
        glEnable(GL_LINE_STIPPLE);
    glDrawBuffer(GLenum(drawBuffer));
    glLineWidth(lineWidth);
    m_view.endGL();
    return MStatus::kSuccess;
}

// Stores the canvas under the frame that is current at release time. The port size goes with the
// points so that a view-relative onion can scale them in a view of another size.
MStatus vnPaintContext::doRelease(MEvent&)
{
    vnPaintData* store = liveStore();
    if (!store)
        return MStatus::kSuccess;
    m_view = M3dView::active3dView();
    paintAlgo::storeCanvas(
        *store, currentFrame(), m_brushSize, m_view.portWidth(), m_view.portHeight());
    store->panel = m_panel;
    return MStatus::kSuccess;
}

// The alpha is the paint mode, not an opacity. Mode 0 stamps alpha 0, and storeCanvas keeps only
// cells with alpha above 0, so erased cells drop out of the drawing; mode 1 stamps alpha 1.
MColor vnPaintContext::vnGetDrawColor() const
{
    return MColor(m_drawColor[0], m_drawColor[1], m_drawColor[2], float(m_paintMode));
}

void vnPaintContext::vnSetDrawColor(float red, float green, float blue, float alpha)
{
    m_drawColor[0] = red;
    m_drawColor[1] = green;
    m_drawColor[2] = blue;
    m_opacity = alpha;
}

// Stores the mode and shows its cursor; a value other than 0, 1 or 2 leaves the cursor as it was.
void vnPaintContext::vnSetPaintMode(int mode)
{
    m_paintMode = mode;
    if (mode == 2) {
        setCursor(MCursor::crossHairCursor);
    } else if (mode == 1) {
        setCursor(MCursor::pencilCursor);
    } else if (mode == 0) {
        setCursor(MCursor::handCursor);
        if (vnPaintData* store = liveStore()) {
            // Dropping the capture makes erasing use the view's background colour until an image
            // is captured again. Clearing the pending reset stops the next drag from switching
            // straight back to mode 1.
            store->backgroundCaptured = 0;
            store->resetToPaint = false;
        }
    }
}

// Redraws the view last used by the tool. The port width is queried only for its status: when
// m_view is not usable, the active view is refreshed instead.
void vnPaintContext::refreshView()
{
    M3dView view = m_view;
    MStatus status;
    view.portWidth(&status);
    if (!status)
        view = M3dView::active3dView();
    view.refresh(false, false);
}

void vnPaintContext::vnPaintClearAllFrame()
{
    if (vnPaintData* store = liveStore())
        paintAlgo::clearAllFrames(*store);
    refreshView();
}

void vnPaintContext::vnPaintClearFrame(int frame)
{
    if (vnPaintData* store = liveStore())
        paintAlgo::clearFrame(*store, frame);
    refreshView();
}

// False only when shiftFrame refuses a number past the 32-bit range. With no store there is
// nothing to renumber, and that counts as success.
bool vnPaintContext::vnPaintShiftPoints(int offset, int frame)
{
    bool shifted = true;
    if (vnPaintData* store = liveStore())
        shifted = paintAlgo::shiftFrame(*store, offset, frame);
    refreshView();
    return shifted;
}

void vnPaintContext::vnPaintRemoveLastPoint(int frame)
{
    if (vnPaintData* store = liveStore())
        paintAlgo::removeLastPoint(*store, frame);
    refreshView();
}

// --- the command ---------------------------------------------------------------------------------

vnPaintContextCmd::vnPaintContextCmd() = default;
vnPaintContextCmd::~vnPaintContextCmd() = default;

void* vnPaintContextCmd::creator()
{
    return new vnPaintContextCmd;
}

MPxContext* vnPaintContextCmd::makeObj()
{
    // The pointer is kept so that doEditFlags can reach the tool; another call replaces it, and
    // edits then go to the newer context.
    m_context = new vnPaintContext;
    return m_context;
}

MStatus vnPaintContextCmd::appendSyntax()
{
    MSyntax syntax = this->syntax();
    syntax.enableEdit(true);
    syntax.enableQuery(false);
    // One row per flag. Unused argument slots hold kNoArg because addFlag is given all four types
    // in one call.
    struct Flag {
        const char* shortName;
        const char* longName;
        MSyntax::MArgType args[4];
        const char* warning;
    };
    using A = MSyntax;
    // The argument types and their order must stay in step with the getFlagArgument calls in
    // doEditFlags.
    const Flag flags[] = {
        {"-cl", "-clear", {A::kNoArg, A::kNoArg, A::kNoArg, A::kNoArg}, "Error with clear flag"},
        {"-xp", "-export", {A::kString, A::kNoArg, A::kNoArg, A::kNoArg}, "Error with Export flag"},
        {"-im", "-import", {A::kString, A::kNoArg, A::kNoArg, A::kNoArg}, "Error with Export flag"},
        {"-rf", "-removeframe", {A::kLong, A::kNoArg, A::kNoArg, A::kNoArg},
            "Error with remove frame flag"},
        {"-rls", "-removelast", {A::kLong, A::kNoArg, A::kNoArg, A::kNoArg},
            "Error with remove frame flag"},
        {"-sh", "-shift", {A::kLong, A::kLong, A::kNoArg, A::kNoArg},
            "Error with remove frame flag"},
        {"-rgb", "-rgba", {A::kDouble, A::kDouble, A::kDouble, A::kDouble},
            "Error with color flag"},
        {"-bs", "-brushSize", {A::kDouble, A::kNoArg, A::kNoArg, A::kNoArg},
            "Error with brushsize flag"},
        {"-sp", "-stickypaint", {A::kDouble, A::kNoArg, A::kNoArg, A::kNoArg},
            "Error with sticky flag"},
        {"-pm", "-paintMode", {A::kDouble, A::kNoArg, A::kNoArg, A::kNoArg},
            "Error with paint mode flag"},
        {"-dd", "-drawdisable", {A::kLong, A::kLong, A::kDouble, A::kBoolean},
            "Error with draw disable flag"},
        {"-on", "-onion", {A::kLong, A::kLong, A::kDouble, A::kBoolean}, "Error with onion flag"},
        {"-pn", "-paintnode", {A::kString, A::kNoArg, A::kNoArg, A::kNoArg},
            "Error with paint node flag"},
    };
    // Registration stops at the first flag that is refused, with that row's warning.
    for (const Flag& flag : flags) {
        const MStatus status = syntax.addFlag(
            flag.shortName, flag.longName, flag.args[0], flag.args[1], flag.args[2], flag.args[3]);
        if (!status) {
            MGlobal::displayWarning(flag.warning);
            return MStatus::kFailure;
        }
    }
    return MStatus::kSuccess;
}

// Applies the flags in the fixed order of the blocks below, whatever their order on the command
// line: -cl with -im clears the store and then loads the file. The first failure ends the edit,
// and steps already done are not undone.
MStatus vnPaintContextCmd::doEditFlags()
{
    MArgParser args = parser();
    if (!m_context)
        return MStatus::kFailure;
    vnPaintContext& tool = *m_context;
    const bool named = args.isFlagSet("-pn");
    MString nodeName;
    // Each node operation calls this before its own work, so it acts on the node given by -pn and
    // not on an earlier binding. It also fills nodeName, which the import passes on.
    const auto bind = [&]() -> MStatus {
        MStatus status = args.getFlagArgument("-pn", 0, nodeName);
        if (!status || !tool.bindNode(nodeName))
            return flagFailure(status, "node flag parsing failed.");
        return MStatus::kSuccess;
    };
    const auto readPath = [&](const char* flag, MString& path) -> MStatus {
        MStatus status = args.getFlagArgument(flag, 0, path);
        if (!status)
            return flagFailure(status, "node flag parsing failed.");
        return MStatus::kSuccess;
    };

    MStatus status;
    if (named && args.isFlagSet("-cl")) {
        if (!(status = bind()))
            return status;
        tool.vnPaintClearAllFrame();
    }
    if (named && args.isFlagSet("-xp")) {
        MString path;
        if (!(status = bind()) || !(status = readPath("-xp", path)))
            return status;
        if (!(status = tool.store()->savePaintData(path)))
            return status;
    }
    if (named && args.isFlagSet("-im")) {
        MString path;
        if (!(status = bind()) || !(status = readPath("-im", path)))
            return status;
        if (!(status = vnPaintData::loadPaintData(path, nodeName)))
            return status;
    }
    if (named && args.isFlagSet("-rls")) {
        if (!(status = bind()))
            return status;
        int frame = 0;
        if (!(status = args.getFlagArgument("-rls", 0, frame)))
            return flagFailure(status, "node flag parsing failed.");
        tool.vnPaintRemoveLastPoint(frame);
    }
    if (named && args.isFlagSet("-sh")) {
        if (!(status = bind()))
            return status;
        int frame = 0, offset = 0;
        // The flag gives the frame first and the offset second, while vnPaintShiftPoints takes the
        // offset first. For example, -sh 10 5 renumbers frame 10 to 15.
        if (!(status = args.getFlagArgument("-sh", 0, frame))
            || !(status = args.getFlagArgument("-sh", 1, offset)))
            return flagFailure(status, "node flag parsing failed.");
        if (!tool.vnPaintShiftPoints(offset, frame)) {
            MGlobal::displayError(MString("vnPaintToolContext: frame ") + frame + " shifted by "
                + offset + " is past the frame range; nothing was renumbered.");
            return MStatus::kInvalidParameter;
        }
    }
    if (named && args.isFlagSet("-rf")) {
        if (!(status = bind()))
            return status;
        int frame = 0;
        if (!(status = args.getFlagArgument("-rf", 0, frame)))
            return flagFailure(status, "node flag parsing failed.");
        tool.vnPaintClearFrame(frame);
    }
    if (args.isFlagSet("-rgb")) {
        double rgba[4] = {0, 0, 0, 0};
        for (unsigned int i = 0; i < 3; ++i)
            args.getFlagArgument("-rgb", i, rgba[i]);
        if (!(status = args.getFlagArgument("-rgb", 3, rgba[3])))
            return flagFailure(status, "numCVs flag parsing failed.");
        tool.vnSetDrawColor(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3]));
    }
    if (args.isFlagSet("-bs")) {
        unsigned int size = 0;
        status = args.getFlagArgument("-bs", 0, size);
        // A size above the limit fails with a successful status, which flagFailure turns into
        // kInvalidParameter. Small sizes such as 0 are accepted, since brushRadius never goes
        // below 2 pixels.
        if (!status || size > unsigned(vnPaintContext::kMaxBrushSize))
            return flagFailure(status, "brush size flag parsing failed.");
        tool.setBrushSize(float(size));
    }
    if (args.isFlagSet("-sp")) {
        unsigned int sticky = 0;
        if (!(status = args.getFlagArgument("-sp", 0, sticky)))
            return flagFailure(status, "brush size flag parsing failed.");
        tool.setStickyPaint(int(sticky));
    }
    if (args.isFlagSet("-pm")) {
        unsigned int mode = 0;
        if (!(status = args.getFlagArgument("-pm", 0, mode)))
            return flagFailure(status, "Paint Mode flag parsing failed.");
        tool.vnSetPaintMode(int(mode));
    }
    // With none of the node operations present, -pn just makes the tool work on that node from now
    // on. Otherwise the operation's own block has already bound it.
    if (named && !args.isFlagSet("-cl") && !args.isFlagSet("-im") && !args.isFlagSet("-xp")
        && !args.isFlagSet("-rf") && !args.isFlagSet("-rls") && !args.isFlagSet("-sh")) {
        if (!(status = bind()))
            return status;
    }
    if (args.isFlagSet("-on")) {
        int before = 0, after = 0;
        double mult = 0.0;
        bool enable = false;
        if (!(status = args.getFlagArgument("-on", 0, before)))
            return flagFailure(status, "No before onion info");
        if (!(status = args.getFlagArgument("-on", 1, after)))
            return flagFailure(status, "No after onion info");
        if (!(status = args.getFlagArgument("-on", 2, mult)))
            return flagFailure(status, "No onion mult info");
        if (!(status = args.getFlagArgument("-on", 3, enable)))
            return flagFailure(status, "No enable onion info");
    }
    return MStatus::kSuccess;
}
