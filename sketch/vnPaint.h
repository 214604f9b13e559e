// The sketch tool (vnPaintContext) and its context command (vnPaintContextCmd, registered as
// "vnPaintToolContext").
#pragma once

#include "sketch/vnPaintData.h"

#include <maya/M3dView.h>
#include <maya/MColor.h>
#include <maya/MObject.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MString.h>

class MEvent;

/// Paints pixel discs over the viewport into the canvas of the store of the sketch node named
/// through its command, shows new pixels at once in the front buffer, and stores the whole
/// canvas as the current frame's drawing on release.
///
/// The tool paints on the store of the node it was bound to. Once that node left the scene
/// (deleted, or the scene closed or reopened), the sketch node now under the name it was bound
/// by takes its place, as stores are found by name: so the tool goes on painting on a reopened
/// scene's sketch. Before a node is bound, or while no sketch node has that name, press, drag
/// and release do nothing. Press, drag and release always succeed; the tool reports nothing.
class vnPaintContext : public MPxContext {
public:
    /// Brush sizes the tool accepts: a larger disc would cover most of the canvas.
    static constexpr float kMaxBrushSize = 1024.0f;

    vnPaintContext();
    ~vnPaintContext() override;

    void toolOnSetup(MEvent& event) override;
    void toolOffCleanup() override;
    MStatus doPress(MEvent& event) override;
    MStatus doRelease(MEvent& event) override;
    MStatus doDrag(MEvent& event) override;
    MStatus doEnterRegion(MEvent& event) override;

    MColor vnGetDrawColor() const;
    void vnSetDrawColor(float red, float green, float blue, float alpha);
    void vnSetPaintMode(int mode);
    void vnPaintClearAllFrame();
    void vnPaintClearFrame(int frame);
    /// False (nothing renumbered) when frame + offset is past the 32-bit frame range.
    bool vnPaintShiftPoints(int offset, int frame);
    void vnPaintRemoveLastPoint(int frame);

    float brushSize() const { return m_brushSize; }
    void setBrushSize(float size) { m_brushSize = size; }
    int stickyPaint() const { return m_stickyPaint; }
    void setStickyPaint(int sticky) { m_stickyPaint = sticky; }
    int paintMode() const { return m_paintMode; }

    /// Binds the sketch node of that name: its node, name and store. False when there is no
    /// such node or it has no sketch store.
    bool bindNode(const MString& name);
    vnPaintData* store() const { return m_store; }

private:
    /// The store painted into: the bound one while its node is in the scene, else the one of
    /// the sketch node now named as the bound node was (bound in its place), else null.
    vnPaintData* liveStore();
    void refreshView();

    MObject m_nodeObject;
    MString m_nodeName;
    vnPaintData* m_store = nullptr;
    MString m_panel;
    float m_drawColor[3] = {1.0f, 1.0f, 1.0f};
    float m_opacity = 1.0f;
    float m_brushSize = 3.0f;
    int m_paintMode = 1;
    int m_stickyPaint = 0;
    short m_lastX = 0;
    short m_lastY = 0;
    M3dView m_view;
};

/// The context command: makes a sketch tool and edits the last one it made with its flags.
/// Query is not supported.
class vnPaintContextCmd : public MPxContextCommand {
public:
    vnPaintContextCmd();
    ~vnPaintContextCmd() override;
    MStatus doEditFlags() override;
    MPxContext* makeObj() override;
    MStatus appendSyntax() override;

    static void* creator();

private:
    vnPaintContext* m_context = nullptr;
};
