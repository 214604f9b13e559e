// The sketch node: display settings of one sketch, and the callbacks that draw its store over
// the viewport and keep its sketch file beside the scene.
#pragma once

#include "sketch/paintAlgo.h"
#include "sketch/vnPaintData.h"

#include <maya/M3dView.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MMessage.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

/// A dependency node that computes nothing. When it is added to the scene it gets a store
/// (vnPaintData) of its name and registers its callbacks:
/// - after every redraw of the model panel that had focus then, it draws the store's frames
///   around the current frame over the view in screen pixels (the onion set);
/// - on every time change it refreshes the active view, draws the onion set there and marks the
///   canvas for reloading;
/// - before a scene save it writes its sketch file, SCENE_NODE.vnpaint beside the scene, and
///   after a scene open it reads it back;
/// - on a rename its store takes the new name.
///
/// Every callback reaches the node through the node itself (its client data), so a renamed
/// node keeps drawing, saving and loading its strokes. A removed node's callbacks go and its
/// store is detached, keeping its frames: undoing the deletion brings both back, and a new node
/// under the old name starts a store of its own. The node-added and node-removed callbacks of
/// the type stay registered until the plug-in unloads.
///
/// Main thread only.
class vnPaintNode : public MPxNode {
public:
    static const MTypeId id;
    static MObject i_inTime;
    static MObject i_permanent;
    static MObject i_viewRelative;
    static MObject i_drawDisable;
    static MObject i_onionEnable;
    static MObject i_onionBefore;
    static MObject i_onionAfter;
    static MObject i_onionMult;
    /// Ids of the node-added and node-removed callbacks of the type.
    static MCallbackIdArray nodeCallbackIds;

    vnPaintNode();
    ~vnPaintNode() override;
    void postConstructor() override;
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static void* creator();
    static MStatus initialize();

    static void addPaintNodeCB(MObject& node, void* clientData);
    static void removePaintNodeCB(MObject& node, void* clientData);
    static void postRenderCB(const MString& panel, void* clientData);
    static void timeChangedCB(void* clientData);
    static void savePaintStrokesCB(void* clientData);
    static void loadPaintStrokesCB(void* clientData);
    static void nameChangedCB(MObject& node, const MString& previousName, void* clientData);
    /// Removes the node's own callbacks.
    void clearNodeCallbacks();
    /// Removes the type's node-added and node-removed callbacks (the plug-in unloads).
    static void clearClassCallbacks();

    /// The sketch file of this node for the current scene: SCENE_NODE.vnpaint beside the scene
    /// (its extension cut off), or SCENEerror.vnpaint / "error.vnpaint" without a name.
    MString paintFileName() const;
    /// The node's drawing settings; an unreadable onion number falls back (with a report).
    paintAlgo::OnionSettings readSettings(bool& drawDisable) const;
    /// Draws the onion set of the store into `view`; captures the background first when asked
    /// and the store has none.
    void drawOnionSet(M3dView& view, bool captureBackground);
    /// Reads the back buffer of `view` into the store's background.
    void captureBackground(M3dView& view);

    vnPaintData* store() const { return m_store; }

private:
    void attach();

    vnPaintData* m_store = nullptr;
    MCallbackId m_postRenderId = 0;
    MCallbackId m_timeChangedId = 0;
    MCallbackId m_nameChangedId = 0;
    MCallbackIdArray m_sceneCallbackIds;
    /// Set by the post-render drawing, so a time change whose refresh drew the onion set does
    /// not draw it a second time over itself.
    bool m_drewInRefresh = false;
};
