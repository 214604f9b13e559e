// MPxToolCommand: the command a tool context records its edits with.
#include "command/argData.h"
#include "command/commandHost.h"
#include "command/undoQueue.h"

#include <maya/MArgList.h>
#include <maya/MPxToolCommand.h>

#include <memory>
#include <vector>

MPxToolCommand::MPxToolCommand() = default;
MPxToolCommand::~MPxToolCommand() = default;

MStatus MPxToolCommand::doIt(const MArgList&)
{
    return redoIt();
}

MStatus MPxToolCommand::cancel()
{
    return MStatus::kSuccess;
}

MStatus MPxToolCommand::doFinalize(MArgList&)
{
    return MStatus::kSuccess;
}

MStatus MPxToolCommand::finalize()
{
    MArgList command;
    const MStatus status = doFinalize(command);
    if (!status)
        return status;
    // doFinalize's list starts with the tool command's name, as the command would be typed.
    std::vector<vnhost::script::Value> args(command.data().items);
    std::string name;
    if (!args.empty() && args.front().type() == vnhost::script::Value::Type::String) {
        name = args.front().asString();
        args.erase(args.begin());
    }
    setCommandString(MString(vnhost::commandText(name, args)));
    // From here the host owns the command.
    auto& queue = vnhost::UndoQueue::instance();
    if (isUndoable() && queue.isRecording())
        queue.record(std::unique_ptr<MPxCommand>(this));
    else
        queue.retire(std::unique_ptr<MPxCommand>(this));
    return MStatus::kSuccess;
}
