// The scene-objects pass of the views: meshes, locators, plug-in locators and joints, in the
// display style of the view and the colour of their display status.
#include "viewport/sceneDraw.h"

#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dag/locatorNode.h"
#include "dg/node.h"
#include "viewport/displayStatus.h"
#include "viewport/feedbackCapture.h"
#include "viewport/panel.h"
#include "viewport/surfaceShapeDraw.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>
#include <maya/MBoundingBox.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MVector.h>

#include <GL/gl.h>

#include <algorithm>
#include <exception>

namespace vnhost::viewport {

namespace {

/// Grey of shaded surfaces; selection shows as a wireframe over it.
constexpr float kShadedGrey[4] = {0.55f, 0.55f, 0.55f, 1.0f};

// Alpha is forced to 1, so the alpha of a status colour has no effect.
void setColor(const MColor& color)
{
    glColor4f(color.r, color.g, color.b, 1.0f);
}

bool isShaded(M3dView::DisplayStyle style)
{
    return style == M3dView::kFlatShaded || style == M3dView::kGouraudShaded;
}

// Multiplies onto the current matrix, so the view matrix must already be loaded and the matrix
// mode must be GL_MODELVIEW, which pushPassState sets.
void loadWorldMatrix(const MMatrix& world)
{
    // The row-vector layout is OpenGL's column-major one: the matrix goes in as it is.
    glMultMatrixd(&world.matrix[0][0]);
}

// Walks the scene once for one pass. drawBelow visits the nodes and decides what is shown,
// drawObject gives each object its GL name and world matrix, and drawLocal picks the drawing
// method by node type. drawSceneObject enters at drawLocal instead, with the matrix already loaded
// by its caller.
class SceneWalker {
public:
    // `pickPaths` may be null only in the Draw pass: drawObject uses it unchecked in Select.
    // `surfaceShapes` may be null in either pass.
    SceneWalker(M3dView& view, ObjectPass pass, std::vector<MDagPath>* pickPaths,
        std::vector<ShapeAtStatus>* surfaceShapes = nullptr)
        : m_view(view)
        , m_pass(pass)
        , m_pickPaths(pickPaths)
        , m_surfaceShapes(surfaceShapes)
        , m_style(view.displayStyle())
    {
    }

    // Depth first, a parent before its children. `chain` holds the nodes from just below the world
    // down to the current one, so the path comes from the route walked: a node listed under two
    // parents is visited once for each, with a different path. On return `chain` is as it was on
    // entry.
    void drawBelow(const MObject& parent, std::vector<MObject>& chain)
    {
        for (const MObject& child : dag::childrenOf(parent)) {
            chain.push_back(child);
            const MDagPath path = MDagPath::fromNodes(chain);
            const M3dView::DisplayStatus status = m_statuses.statusOf(path);
            // Nothing below a hidden node shows; an intermediate object hides only itself.
            if (status != M3dView::kInvisible) {
                // Templated objects show but cannot be picked.
                const bool templated
                    = status == M3dView::kTemplate || status == M3dView::kActiveTemplate;
                // Both tests skip only the object itself. The recursion still runs, so the
                // children of a templated node are judged by their own status.
                if (status != M3dView::kIntermediateObject
                    && !(templated && m_pass == ObjectPass::Select))
                    drawObject(path, status);
                drawBelow(child, chain);
            }
            // Also runs for a hidden child. If A stayed in the chain, its sibling B would get the
            // path A|B.
            chain.pop_back();
        }
    }

    /// Draws one object in its own space (the caller loads its world matrix); false for an
    /// object this pass does not draw.
    bool drawLocal(const MDagPath& path, M3dView::DisplayStatus status)
    {
        // The built-in locator is matched by its exact type, because hasFn also accepts derived
        // types and would catch plug-in locators before their own branch.
        const MObject node = path.node();
        if (node.hasFn(MFn::kMesh))
            drawMesh(path, status);
        else if (node.apiType() == MFn::kLocator)
            drawLocatorCross(node, status);
        else if (node.hasFn(MFn::kPluginLocatorNode))
            drawPluginLocator(path, status);
        else if (node.hasFn(MFn::kJoint))
            drawJointBones(node, status);
        else if (node.hasFn(MFn::kPluginShape))
            drawSurfaceShape(m_view, path, status, m_style);
        else
            return false;
        // True means that the type has a drawing method, not that something was drawn: a mesh
        // whose points cannot be read also ends here.
        return true;
    }

    // For drawSceneObject, which calls drawLocal without a walk that would supply the status.
    M3dView::DisplayStatus statusOf(const MDagPath& path) const
    {
        return m_statuses.statusOf(path);
    }

private:
    // Must list the same types as the branches of drawLocal. A type missing here is never drawn by
    // a pass; one missing there would use up a GL name in Select and draw nothing.
    static bool isDrawn(const MObject& node)
    {
        return node.hasFn(MFn::kMesh) || node.apiType() == MFn::kLocator
            || node.hasFn(MFn::kPluginLocatorNode) || node.hasFn(MFn::kJoint)
            || node.hasFn(MFn::kPluginShape);
    }

    void drawObject(const MDagPath& path, M3dView::DisplayStatus status)
    {
        // Tested before a name is given out, so plain transforms take no place in the pick list.
        if (!isDrawn(path.node()))
            return;
        // Surface shapes pick through their UI's own select, outside this shared pass.
        if (m_pass == ObjectPass::Select && path.node().hasFn(MFn::kPluginShape)) {
            // Without a list from the caller, the shape is left out of the pick. Either way it
            // takes no GL name.
            if (m_surfaceShapes)
                m_surfaceShapes->push_back({path, status});
            return;
        }
        if (m_pass == ObjectPass::Select) {
            // The name is the index the path is about to get: with three paths stored, the object
            // is named 3 and lands in (*m_pickPaths)[3]. Storing the path first would shift every
            // name by one.
            m_view.loadName(static_cast<GLuint>(m_pickPaths->size()));
            m_pickPaths->push_back(path);
        }
        // inclusiveMatrix already contains the parents' transforms, so each object starts again
        // from the view matrix. Without the pop, the next object would be placed relative to this
        // one.
        glPushMatrix();
        loadWorldMatrix(path.inclusiveMatrix());
        drawLocal(path, status);
        glPopMatrix();
    }

    // Vertices are sent in object space, since the world matrix is already loaded. Points and
    // bounding box styles return early; the shaded styles fill the faces and may add the outline;
    // other styles draw the outline alone.
    void drawMesh(const MDagPath& path, M3dView::DisplayStatus status)
    {
        MStatus ok;
        MFnMesh mesh(path, &ok);
        MPointArray points;
        MIntArray counts, vertices;
        if (!ok || !mesh.getPoints(points) || !mesh.getVertices(counts, vertices))
            return;
        // In shaded styles drawFaces changes the colour, but its glPopAttrib brings this one back
        // for the wireframe on top.
        setColor(statusColor(status, DrawnKind::Mesh));
        if (m_style == M3dView::kPoints) {
            glBegin(GL_POINTS);
            for (unsigned int i = 0; i < points.length(); ++i)
                glVertex3d(points[i].x, points[i].y, points[i].z);
            glEnd();
            return;
        }
        if (m_style == M3dView::kBoundingBox) {
            drawBox(points);
            return;
        }
        const bool shaded = isShaded(m_style);
        // In Select the filled faces are enough for a hit anywhere on the surface, so the outline
        // is left out whatever the status.
        if (shaded) {
            drawFaces(points, counts, vertices);
            // Dormant shaded objects show no wireframe; selected ones show theirs on top.
            if (status == M3dView::kDormant || m_pass == ObjectPass::Select)
                return;
        }
        // `vertices` is one flat list for all faces, so `next` must not restart for each face.
        // With counts {4, 3}, the first face reads entries 0 to 3 and the second 4 to 6.
        unsigned int next = 0;
        for (unsigned int face = 0; face < counts.length(); ++face) {
            glBegin(GL_LINE_LOOP);
            for (int corner = 0; corner < counts[face]; ++corner) {
                const MPoint& p = points[static_cast<unsigned int>(vertices[next++])];
                glVertex3d(p.x, p.y, p.z);
            }
            glEnd();
        }
    }

    /// The twelve edges of the box around `points`, in the current colour.
    static void drawBox(const MPointArray& points)
    {
        if (points.length() == 0)
            return;
        MBoundingBox box;
        for (unsigned int i = 0; i < points.length(); ++i)
            box.expand(points[i]);
        const MPoint low = box.min(), high = box.max();
        const double xs[2] = {low.x, high.x}, ys[2] = {low.y, high.y}, zs[2] = {low.z, high.z};
        glBegin(GL_LINES);
        // Each turn draws one edge along x, one along y and one along z, with `a` and `b` choosing
        // the low or high side of the other two axes: four turns of three edges make twelve. For a
        // = 0, b = 1 the x edge lies at low y and high z.
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                glVertex3d(xs[0], ys[a], zs[b]);
                glVertex3d(xs[1], ys[a], zs[b]);
                glVertex3d(xs[a], ys[0], zs[b]);
                glVertex3d(xs[a], ys[1], zs[b]);
                glVertex3d(xs[a], ys[b], zs[0]);
                glVertex3d(xs[a], ys[b], zs[1]);
            }
        glEnd();
    }

    void drawFaces(const MPointArray& points, const MIntArray& counts, const MIntArray& vertices)
    {
        // The saved groups cover the lighting, shade model, polygon offset, colour and normal
        // changed below, so glPopAttrib undoes them all. Matrices are not attributes, hence the
        // separate push around the light set-up. The Select pass skips the lighting, as only the
        // geometry matters for hits.
        glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
        if (m_pass == ObjectPass::Draw) {
            // A headlight: fixed in eye space, so set with an identity model-view.
            glPushMatrix();
            glLoadIdentity();
            // A fourth component of 0 makes the light directional. It shines from the viewer's
            // side, along +z in eye space.
            const GLfloat direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
            const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
            const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
            glLightfv(GL_LIGHT0, GL_POSITION, direction);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
            glPopMatrix();
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            // Needed because the normals below are not of unit length, and the world matrix may
            // scale them further.
            glEnable(GL_NORMALIZE);
            // Lights the back of a face with the reversed normal, so open meshes do not turn dark
            // from behind.
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
            // Lets the current colour act as the material. A face turned straight to the viewer
            // gets 0.55 x (0.2 + 0.8) = 0.55; one seen edge-on keeps only the ambient 0.55 x 0.2 =
            // 0.11.
            glEnable(GL_COLOR_MATERIAL);
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            glColor4fv(kShadedGrey);
            glShadeModel(m_style == M3dView::kFlatShaded ? GL_FLAT : GL_SMOOTH);
            // Keeps the wireframe drawn over the faces from sinking into them.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 1.0f);
        }
        // Index in `vertices` of the current face's first corner.
        unsigned int first = 0;
        for (unsigned int face = 0; face < counts.length(); ++face) {
            const unsigned int count = static_cast<unsigned int>(counts[face]);
            // Newell's normal holds for any planar or near-planar polygon.
            MVector normal;
            // Sums over the edges, with the modulo closing the last corner to the first. The unit
            // square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0, 0, 2): twice its area in length,
            // pointing to the side from which the corners run counterclockwise.
            for (unsigned int i = 0; i < count; ++i) {
                const MPoint& a = points[static_cast<unsigned int>(vertices[first + i])];
                const MPoint& b
                    = points[static_cast<unsigned int>(vertices[first + (i + 1) % count])];
                normal.x += (a.y - b.y) * (a.z + b.z);
                normal.y += (a.z - b.z) * (a.x + b.x);
                normal.z += (a.x - b.x) * (a.y + b.y);
            }
            glNormal3d(normal.x, normal.y, normal.z);
            glBegin(GL_POLYGON);
            for (unsigned int i = 0; i < count; ++i) {
                const MPoint& p = points[static_cast<unsigned int>(vertices[first + i])];
                glVertex3d(p.x, p.y, p.z);
            }
            glEnd();
            first += count;
        }
        glPopAttrib();
    }

    /// The built-in locator: three axis lines through localPosition, each two units long
    /// times localScale on its axis.
    void drawLocatorCross(const MObject& node, M3dView::DisplayStatus status)
    {
        const double px = MPlug(node, dag::LocatorNode::localPositionX).asDouble();
        const double py = MPlug(node, dag::LocatorNode::localPositionY).asDouble();
        const double pz = MPlug(node, dag::LocatorNode::localPositionZ).asDouble();
        const double sx = MPlug(node, dag::LocatorNode::localScaleX).asDouble();
        const double sy = MPlug(node, dag::LocatorNode::localScaleY).asDouble();
        const double sz = MPlug(node, dag::LocatorNode::localScaleZ).asDouble();
        setColor(statusColor(status, DrawnKind::Locator));
        glBegin(GL_LINES);
        // With a position of 1 and a scale of 2 on x, this line runs from -1 to 3.
        glVertex3d(px - sx, py, pz);
        glVertex3d(px + sx, py, pz);
        glVertex3d(px, py - sy, pz);
        glVertex3d(px, py + sy, pz);
        glVertex3d(px, py, pz - sz);
        glVertex3d(px, py, pz + sz);
        glEnd();
    }

    // Runs plug-in code, so the host brackets the call with its own beginGL and endGL and restores
    // the balance afterwards, however the call ends.
    void drawPluginLocator(const MDagPath& path, M3dView::DisplayStatus status)
    {
        // Null when the node has no user object or that object is not a locator; there is then
        // nothing to call.
        MPxLocatorNode* locator
            = dynamic_cast<MPxLocatorNode*>(MFnDependencyNode(path.node()).userNode());
        if (!locator)
            return;
        if (!m_view.beginGL())
            return;
        Panel* panel = M3dViewAccess::panel(m_view);
        // Taken after the host's own beginGL, so that level is not counted as the plug-in's. If
        // the depth is 1 here and 3 after the draw, the loop below closes two levels and the last
        // endGL closes the host's. Without a panel no depth is compared.
        const int depth = panel ? panel->glDepth() : 0;
        // The colour for a plug-in that sets none itself.
        setColor(statusColor(status, DrawnKind::Locator));
        // An exception that got out would skip the endGL here, the glPopMatrix of drawObject and
        // the glPopAttrib of the pass.
        try {
            locator->draw(m_view, path, m_style, status);
        } catch (const std::exception& e) {
            output::error("The draw of '" + dag::nodeName(path.node()) + "' threw: " + e.what());
        } catch (...) {
            output::error("The draw of '" + dag::nodeName(path.node()) + "' threw an exception.");
        }
        // A draw that returned (or threw) between its own beginGL and endGL: close those here,
        // or their pushed state would stay for every later object and refresh.
        if (panel && panel->glDepth() > depth) {
            // Shared by all nodes and panels, so the warning appears once in the process, while
            // the closing happens every time.
            static bool warned = false;
            if (!warned) {
                warned = true;
                output::warning("The draw of '" + dag::nodeName(path.node()) + "' in panel '"
                    + panel->name() + "' left a beginGL without its endGL; the host ends it.");
            }
            while (panel->glDepth() > depth)
                m_view.endGL();
        }
        m_view.endGL();
    }

    /// A joint shows as lines from its origin to each child joint's.
    void drawJointBones(const MObject& joint, M3dView::DisplayStatus status)
    {
        // The caller has loaded this joint's world matrix, so the ends of the bones must be in the
        // joint's own space. Only direct children count: a joint below an intermediate transform
        // gets no line.
        const MMatrix inverseWorld = dag::worldMatrixOf(joint).inverse();
        setColor(statusColor(status, DrawnKind::Locator));
        glBegin(GL_LINES);
        for (const MObject& child : dag::childrenOf(joint)) {
            if (!child.hasFn(MFn::kJoint))
                continue;
            // Row vectors multiply from left to right: the child's origin goes to world space,
            // then into the joint's. With only translations, a joint at x = 2 and a child at x = 5
            // give an end at x = 3.
            const MPoint end = MPoint() * dag::worldMatrixOf(child) * inverseWorld;
            glVertex3d(0.0, 0.0, 0.0);
            glVertex3d(end.x, end.y, end.z);
        }
        glEnd();
        // A joint without children still needs something to pick and see.
        glBegin(GL_POINTS);
        glVertex3d(0.0, 0.0, 0.0);
        glEnd();
    }

    M3dView& m_view;
    ObjectPass m_pass;
    // Not owned. An entry's index is the GL name of its object.
    std::vector<MDagPath>* m_pickPaths;
    std::vector<ShapeAtStatus>* m_surfaceShapes;
    // Read once, so every object of the pass uses the same style.
    M3dView::DisplayStyle m_style;
    DisplayStatusQuery m_statuses;
};

/// The GL state every object of a pass starts from; pops with glPopAttrib.
void pushPassState()
{
    // The matrix mode is not among the saved groups and stays GL_MODELVIEW after the pop.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Lets lines at the same depth as something already drawn still appear, which GL_LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glPointSize(4.0f);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void drawSceneObjects(M3dView& view, ObjectPass pass, std::vector<MDagPath>* pickPaths,
    std::vector<ShapeAtStatus>* surfaceShapes)
{
    // Only a refresh answers a redraw request; a pick does not. Cleared before the walk, so a
    // request made while drawing stays pending.
    if (pass == ObjectPass::Draw)
        clearRequestedRedraw();
    if (surfaceShapes)
        surfaceShapes->clear();
    // Select numbers its objects by this list even when the caller wants no paths. It is declared
    // here so that it outlives the walker.
    std::vector<MDagPath> ownPaths;
    if (pass == ObjectPass::Select && !pickPaths)
        pickPaths = &ownPaths;
    // Both lists are emptied before the early return below, so a caller never sees the entries of
    // a previous pass.
    if (pickPaths)
        pickPaths->clear();
    const MObject world = dag::worldNode();
    if (world.isNull())
        return;

    pushPassState();
    SceneWalker drawer(view, pass, pickPaths, surfaceShapes);
    std::vector<MObject> chain;
    drawer.drawBelow(world, chain);
    glPopAttrib();
}

// Goes straight to drawLocal, without the visibility tests of drawBelow and the matrix of
// drawObject.
bool drawSceneObject(M3dView& view, const MDagPath& path)
{
    // Returns before the state is pushed, so every push meets its pop.
    if (!path.isValid())
        return false;
    pushPassState();
    SceneWalker drawer(view, ObjectPass::Draw, nullptr);
    const bool drawn = drawer.drawLocal(path, drawer.statusOf(path));
    glPopAttrib();
    return drawn;
}

// Also connects the redraw requests of surface shapes, so one start-up call serves both.
void installObjectCapture()
{
    setObjectDrawer(&drawSceneObject);
    installSurfaceShapeRedraw();
}

} // namespace vnhost::viewport
