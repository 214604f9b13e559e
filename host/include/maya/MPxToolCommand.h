// Base class of the command a tool context records for each edit.
#pragma once

#include <maya/MPxCommand.h>

/// The command behind a tool: the context creates it (newToolCommand), sets it up while the
/// user drags, and calls finalize() when the edit is done. finalize() asks doFinalize for the
/// command as it would be typed (the command's name, then its arguments), makes that the
/// command string, and hands the object to the host: onto the undo queue when it is undoable,
/// otherwise kept until the queue is next flushed. The context must not delete it afterwards.
class OPENMAYA_EXPORT MPxToolCommand : public MPxCommand {
public:
    MPxToolCommand();
    ~MPxToolCommand() override;

    MStatus doIt(const MArgList& args) override;
    virtual MStatus cancel();
    /// Fills `command` with the command's name and the arguments that would repeat the edit.
    virtual MStatus doFinalize(MArgList& command);
    MStatus finalize();
};
