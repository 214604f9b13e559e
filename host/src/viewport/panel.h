// Model panels: a camera, an offscreen surface and the drawing state of one 3D view.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MStatus.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

namespace vnhost {
class Node;
}

namespace vnhost::viewport {

/// Topics of the view render callbacks in vnhost::Callbacks (filter: the panel's name).
namespace topic {
inline constexpr const char* kPreRender = "ui3dViewPreRender";
inline constexpr const char* kPostRender = "ui3dViewPostRender";
inline constexpr const char* kDestroy = "ui3dViewDestroy";
inline constexpr const char* kCameraChanged = "uiCameraChanged"; ///< sent by setCamera
} // namespace topic

/// One model panel. It looks through a camera (a DAG camera, named by its transform) and draws
/// into a framebuffer object of its own size, made when the panel first draws and remade when
/// the size changes: two RGBA8 colour buffers, the back buffer (colour attachment 0) and the
/// front buffer (attachment 1, what the panel shows), and a 24-bit depth with 8-bit stencil.
/// A new surface shows the background colour in both.
///
/// Drawing goes to the back buffer unless the code asks for the front one (glDrawBuffer with
/// GL_FRONT or GL_FRONT_AND_BACK, which the host maps onto the bound panel's attachments). A
/// refresh draws the back buffer and then presents it (copies it to the front); what code draws
/// into the front buffer between beginGL and endGL shows at once, until the next refresh.
///
/// The panel follows the camera node it last looked through, across renames; once that node
/// is deleted (or a new scene drops it) the camera is found by the name it had, so a new
/// scene's startup cameras take over, and a panel whose camera no longer exists falls back to
/// its startup camera.
///
/// Matrices follow the host's row-vector convention, which is also OpenGL's memory layout:
/// `&matrix.matrix[0][0]` can go to glLoadMatrixd as it is. Cameras fit horizontally: the
/// horizontal film aperture (or orthographic width) spans the panel's width.
class Panel {
public:
    Panel(std::string name, std::string startupCamera);
    ~Panel();

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Sizes from 1 to 8192 pixels; an error names the panel and value otherwise.
    MStatus setSize(int width, int height);

    /// The camera transform's name the panel looks through.
    std::string cameraName() const;
    /// Looks through `name`: a camera transform or a camera shape; an error names it otherwise.
    MStatus setCamera(const std::string& name);
    /// The camera shape's path (false when neither the camera nor the startup camera exists).
    bool cameraPath(MDagPath& path) const;
    /// Finds the camera by name again and follows that node from now on (a new scene's
    /// cameras replace the old ones).
    void takeUpCamera();

    MMatrix viewMatrix() const; ///< world to camera
    MMatrix projectionMatrix() const; ///< camera to clip space, for this panel's aspect

    M3dView::DisplayStyle displayStyle() const { return m_displayStyle; }
    void setDisplayStyle(M3dView::DisplayStyle style) { m_displayStyle = style; }
    /// Ornaments are the ground grid and the view's heads-up text.
    bool showOrnaments() const { return m_showOrnaments; }
    void setShowOrnaments(bool show) { m_showOrnaments = show; }

    /// Makes the device current, binds this panel's framebuffer (made or resized as needed) and
    /// sets the GL viewport to the whole surface. False when there is no device or the
    /// framebuffer cannot be made (reported).
    bool bindSurface();

    /// A full draw: clear to the background, the camera's matrices, pre-render callbacks, the
    /// grid (when ornaments show), the scene's objects, post-render callbacks. Fails (with an
    /// error naming the panel) when there is no device. Does nothing (successfully) when asked
    /// for from inside this panel's draw or while a pick or capture holds GL in select or
    /// feedback mode. Asked for during another panel's refresh, it waits for that refresh to
    /// finish; each panel so asked for is then drawn once.
    MStatus refresh();
    /// Whether a refresh is drawing this panel now.
    bool drawing() const { return m_drawing; }
    /// Marks the panel as drawing for code that loads its own matrices before running draw
    /// code (the drawing capture), so beginGL keeps them.
    void setDrawing(bool drawing) { m_drawing = drawing; }
    /// Inside a refresh or between beginGL and endGL: the GL matrices are the draw's own.
    bool inGL() const { return m_drawing || m_glDepth > 0; }
    /// How many beginGL calls are open.
    int glDepth() const { return m_glDepth; }

    /// beginGL/endGL: binds the surface and saves the GL state; calls nest. Outside a refresh
    /// the camera's matrices are loaded too, so drawing lands where the view shows it. endGL
    /// first pops whatever attribute and matrix pushes the code in between left behind (with a
    /// warning, once), so one unbalanced draw does not shift every later object's state.
    MStatus beginGL();
    MStatus endGL();

    /// The pick region for select mode, in panel pixels from the bottom left (the picker sets
    /// it before beginSelect). Default: the whole panel.
    void setPickRegion(int x, int y, int width, int height);
    void clearPickRegion();
    /// GL select mode over the pick region, with the camera's projection narrowed to it.
    /// A null buffer selects into the panel's own buffer (selectBuffer()).
    void beginSelect(GLuint* buffer, GLsizei size);
    /// Back to render mode; the number of hits (-1 when the buffer overflowed).
    GLint endSelect();
    bool selectMode() const { return m_selecting; }
    const std::vector<GLuint>& selectBuffer() const { return m_selectBuffer; }
    /// The object matrix beginSelect loads after the camera's view matrix, so that an
    /// object's own select code (a surface shape's UI) picks in its local space; null (the
    /// default) loads the view matrix alone.
    void setSelectObjectMatrix(const MMatrix* matrix);
    /// The nearest depth (0 near .. 1 far) of the hits of the select passes run into the
    /// panel's own buffer since the last reset; 2 when there were none.
    double selectNearestDepth() const { return m_selectNearestDepth; }
    void resetSelectNearestDepth() { m_selectNearestDepth = 2.0; }

    enum class ColorBuffer { Back, Front };
    /// Reads one colour buffer (bottom row first, 4 bytes a pixel).
    bool readPixels(std::vector<unsigned char>& rgba, ColorBuffer buffer = ColorBuffer::Back);
    /// Copies the back buffer to the front one: the panel shows what was drawn.
    void present();
    /// The panel whose surface was bound last (null before any), for the host's versions of
    /// the buffer calls plug-in code makes.
    static Panel* bound();

    /// Back to the startup camera, default size, display style and ornaments.
    void reset();

private:
    void releaseSurface();
    void loadCameraMatrices() const;
    struct StackDepths;
    void popLeftovers(const StackDepths& saved);
    void drawGrid() const;

    std::string m_name;
    std::string m_startupCamera;
    /// The camera transform's full path when last found; cameraPath keeps it current.
    mutable std::string m_camera;
    /// The camera shape last looked through (a name lookup fills it).
    mutable std::weak_ptr<Node> m_cameraShape;
    int m_width = 640;
    int m_height = 480;
    M3dView::DisplayStyle m_displayStyle = M3dView::kWireFrame;
    bool m_showOrnaments = true;

    GLuint m_framebuffer = 0;
    GLuint m_backBuffer = 0;
    GLuint m_frontBuffer = 0;
    GLuint m_depthBuffer = 0;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;

    bool m_drawing = false;
    int m_glDepth = 0;
    /// The GL stack depths at each open beginGL, before its own pushes.
    struct StackDepths {
        GLint attributes = 0, clientAttributes = 0, modelView = 0, projection = 0;
    };
    std::vector<StackDepths> m_glStacks;
    bool m_selecting = false;
    bool m_hasPickRegion = false;
    int m_pick[4] = {0, 0, 0, 0};
    std::vector<GLuint> m_selectBuffer;
    bool m_ownSelectBuffer = false;
    bool m_hasSelectObjectMatrix = false;
    MMatrix m_selectObjectMatrix;
    double m_selectNearestDepth = 2.0;
};

/// The session's model panels: "modelPanel1" (top), "modelPanel2" (front), "modelPanel3"
/// (side) and "modelPanel4" (persp), which has focus at start. Main thread only.
class Panels {
public:
    static Panels& instance();

    unsigned int count() const { return static_cast<unsigned int>(m_panels.size()); }
    /// The panel at an index, or null.
    Panel* at(int index);
    /// The panel's index, or -1 for a name that is no model panel.
    int indexOf(const std::string& name) const;
    Panel* find(const std::string& name);
    int focusIndex() const { return m_focus; }
    Panel& focused() { return *m_panels[static_cast<size_t>(m_focus)]; }
    void setFocus(int index);
    /// Back to a new session's panels: startup cameras, default size and display, focus on
    /// modelPanel4. Panels otherwise keep their settings across `file -new`.
    void reset();
    /// Each panel takes up its camera again (after the startup cameras are made).
    void takeUpCameras();

    /// Whether the session has viewports at all: not in batch mode.
    static bool exist();

private:
    Panels();
    std::vector<std::unique_ptr<Panel>> m_panels;
    int m_focus = 3;
};

/// Shows an error naming an unknown panel; returns kInvalidParameter.
MStatus unknownPanelError(const std::string& command, const std::string& name);

} // namespace vnhost::viewport
