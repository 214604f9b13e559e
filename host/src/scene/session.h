// The host session: start-up of every registry, the scene's default nodes and the host mode.
#pragma once

#include <maya/MGlobal.h>

namespace vnhost {

struct SessionOptions {
    MGlobal::MMayaState state = MGlobal::kInteractive;
};

/// Starts the host once per process: built-in node types, built-in and host-only commands, the
/// script interpreter and a new scene with its default nodes. Safe to call again (no effect).
void startSession(const SessionOptions& options = {});

/// Sets the C library to keep freed memory for reuse (blocks up to 32 MB served from the heap,
/// memory given back to the system only beyond 128 MB at its top). startSession() sets it, and
/// the renderer's device sets it again after bringing the renderer up, which may lower it.
void keepFreedMemory();

/// Unloads plug-ins, empties the scene and the undo queue. Called at exit.
void endSession();

/// The mode the session was started in (MGlobal::mayaState answers from here).
MGlobal::MMayaState sessionState();

// Registration hooks each area provides; startSession calls them in this order.
void registerCoreNodeTypes(); ///< dg: the dependency node base, time, ...
void registerDagNodeTypes(); ///< dag: world, transform, joint, locator, ...
void registerBuiltinCommands(); ///< command: createNode, setAttr, select, undo, ...
void registerDagCommands(); ///< dag: parent, xform, move, joint, ...
void registerAnimNodeTypes(); ///< anim: animation curves
void registerAnimCommands(); ///< anim: setKeyframe, keyframe, keyTangent, cutKey
void registerGeometryNodeTypes(); ///< geometry: mesh, objectSet
void registerGeometryCommands(); ///< geometry: polyCube, duplicate, sets, ...
void registerDeformerNodeTypes(); ///< geometry: the deformer base types
void registerDeformerCommands(); ///< geometry: deformer
void registerFileCommands(); ///< scene: file, sysFile
void registerSceneCommands(); ///< scene: loadPlugin, unloadPlugin, pluginInfo, host-only tools
void registerViewportCommands(); ///< viewport: getPanel, modelPanel, refresh, playblast, ...
void registerSnapshotCommands(); ///< viewport: vnhostSnapshot, vnhostPixel
void registerInteractionCommands(); ///< interaction: vnhostClick
/// Default nodes of a new scene, created after the scene is emptied (start-up, `file -new`).
void createCoreDefaultNodes(); ///< dg: time1, ...
void createDagDefaultNodes(); ///< dag: the world, ...
void createSceneDefaultNodes(); ///< scene: renderPartition, initialShadingGroup, lambert1, ...
/// The types of the scene's rendering and shading default nodes (shadingEngine, lambert, ...).
void registerSceneDefaultNodeTypes();

} // namespace vnhost
