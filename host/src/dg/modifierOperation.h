// One edit of an MDGModifier; derived modifiers (the DAG's) add their own kinds.
#pragma once

#include <maya/MStatus.h>

#include <string>

namespace vnhost {

/// An edit that can be carried out, reverted and carried out again. doIt reports its own
/// errors (an error line naming what failed) and leaves nothing half-done when it fails.
class ModifierOperation {
public:
    virtual ~ModifierOperation() = default;
    virtual MStatus doIt() = 0;
    virtual MStatus undoIt() = 0;
};

/// Runs the script commands of MDGModifier::commandToExecute; the command layer installs it.
/// Returns the command's status; undoIt of that edit calls the undo function with the same text.
using ModifierCommandRunner = MStatus (*)(const std::string& command, bool undo);
void setModifierCommandRunner(ModifierCommandRunner runner);
ModifierCommandRunner modifierCommandRunner();

} // namespace vnhost
