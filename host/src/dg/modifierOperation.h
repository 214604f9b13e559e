// One edit of an MDGModifier; derived modifiers (the DAG's) add their own kinds.
#pragma once

#include <maya/MStatus.h>

#include <memory>
#include <string>
#include <vector>

class MPxCommand;

namespace vnhost {

/// An edit that can be carried out, reverted and carried out again. doIt reports its own
/// errors (an error line naming what failed) and leaves nothing half-done when it fails.
class ModifierOperation {
public:
    virtual ~ModifierOperation() = default;
    virtual MStatus doIt() = 0;
    virtual MStatus undoIt() = 0;
};

/// Runs the script text of MDGModifier::commandToExecute through the interpreter; the command
/// layer installs it. Returns the text's status and hands back, oldest first, the undoable
/// commands it ran: undoing the edit undoes them in reverse, redoing it redoes them.
using ModifierCommandRunner
    = MStatus (*)(const std::string& command, std::vector<std::unique_ptr<MPxCommand>>& done);
void setModifierCommandRunner(ModifierCommandRunner runner);
ModifierCommandRunner modifierCommandRunner();

} // namespace vnhost
