// Helpers shared by the built-in commands.
#pragma once

#include "script/value.h"

#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#include <memory>
#include <string>
#include <vector>

class MArgList;
class MPlug;
class MSyntax;

namespace vnhost {

/// The positional items of an argument list as they were given (numbers keep their precision):
/// everything that is not a flag or one of a flag's arguments under `syntax`. Call it after the
/// list parsed with that syntax.
std::vector<script::Value> positionalArgs(const MSyntax& syntax, const MArgList& args);

/// Shows "command: message" as an error and returns `status`.
MStatus commandError(const std::string& command, const std::string& message,
    MStatus status = MStatus::kInvalidParameter);

/// How a user sees a node's name: the shortest unique DAG path for DAG nodes (the full path with
/// `fullPath`), the node name otherwise.
std::string displayName(const MObject& node, bool fullPath = false);

/// The alive node of that name or DAG path, or a null object (none, or more than one, matches).
MObject findNode(const std::string& name);
/// Why findNode(name) found nothing: "More than one object matches name: NAME" for an ambiguous
/// name, else "No object matches name: 'NAME'.".
std::string lookupError(const std::string& name);

/// Finds a plug by its text ("ball.tx", "node.attr[2].child"); on failure shows
/// "command: reason" and returns kInvalidParameter.
MStatus findPlug(const std::string& command, const std::string& text, MPlug& plug);

/// A command whose work is one modifier: redo does it again, undo reverts it exactly.
class ModifierCommand : public MPxCommand {
public:
    ModifierCommand();
    ~ModifierCommand() override;
    bool isUndoable() const override { return true; }
    MStatus redoIt() override;
    MStatus undoIt() override;

protected:
    /// Created on first use; an MDagModifier, so DAG creations can use it too.
    MDGModifier& modifier();
    MDagModifier& dagModifier();

private:
    std::unique_ptr<MDagModifier> m_modifier;
};

} // namespace vnhost
