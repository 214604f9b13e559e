// Base class of the command a tool context records for each edit.
#pragma once

#include <maya/MPxCommand.h>

/// The command behind a tool: the context creates it (newToolCommand), sets it up while the
/// user drags, and calls finalize() when the edit is done. finalize() passes the command's
/// arguments, as doFinalize builds them, into the command string so the edit can be repeated,
/// and puts the command on the undo queue when it is undoable.
class OPENMAYA_EXPORT MPxToolCommand : public MPxCommand {
public:
    MPxToolCommand();
    ~MPxToolCommand() override;

    MStatus doIt(const MArgList& args) override;
    virtual MStatus cancel();
    /// Fills `command` with the arguments that would repeat the edit.
    virtual MStatus doFinalize(MArgList& command);
    MStatus finalize();
};
