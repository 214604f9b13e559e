// The groups of built-in commands; registerBuiltinCommands (session.h) registers them all.
#pragma once

#include "script/commandHost.h"
#include "script/value.h"

#include <maya/MPlug.h>

#include <string>
#include <vector>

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

/// `setAttr [-type TYPE] TEXT VALUES...` for a plug the caller found by TEXT already (no index
/// range, no other flag): what the command does, without its arguments parsed and the plug
/// looked up again (the scene reader sets thousands). `args` are the command's arguments, for
/// its undo record. Runs as CommandRunner runs a command; false when it failed (reported).
bool setAttrOfFoundPlug(const MPlug& plug, const std::string& text, const std::string& type,
    const std::vector<script::Value>& values, const std::vector<script::Value>& args,
    const script::SourceLocation& where);

} // namespace vnhost
