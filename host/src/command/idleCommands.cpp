// evalDeferred: script text run when the host next goes idle.
#include "command/builtinCommands.h"
#include "command/commandHost.h"
#include "command/commandRegistry.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

namespace vnhost {
namespace {

/// evalDeferred "TEXT": queues the text on the idle queue MGlobal::executeCommandOnIdle uses
/// (see runIdleCommands for when it runs). Queuing is not itself undoable; the text's own
/// commands are when it runs.
class EvalDeferredCommand : public MPxCommand {
public:
    static void* creator() { return new EvalDeferredCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        queueIdleCommand(objects[0].asChar(), false);
        return MStatus::kSuccess;
    }
};

} // namespace

void registerIdleCommands()
{
    CommandRegistry::instance().registerBuiltin(
        "evalDeferred", EvalDeferredCommand::creator, EvalDeferredCommand::newSyntax);
}

} // namespace vnhost
