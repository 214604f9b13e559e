// The groups of built-in commands; registerBuiltinCommands (session.h) registers them all.
#pragma once

namespace vnhost {

void registerNodeCommands(); ///< createNode, delete, rename, select, ls, nodeType, objExists
void registerAttributeCommands(); ///< getAttr, setAttr, addAttr, connectAttr, disconnectAttr, ...
void registerTimeCommands(); ///< currentTime, playbackOptions, currentUnit
void registerUndoCommands(); ///< undo, redo, undoInfo, flushUndo, help
void registerIdleCommands(); ///< evalDeferred
/// menu, menuItem, setParent, shelfLayout, shelfButton, optionVar, editorTemplate and
/// vnhostAETemplate: interactive sessions only, as the host's interface commands.
void registerUiCommands();
void registerQueryCommands(); ///< listHistory, objectType, dgdirty, about, workspace, group, ...

} // namespace vnhost
