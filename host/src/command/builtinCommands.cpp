// Registration of the host's built-in commands.
#include "command/builtinCommands.h"

#include "command/commandRegistry.h"
#include "scene/session.h"

namespace vnhost {

void registerBuiltinCommands()
{
    registerNodeCommands();
    registerAttributeCommands();
    registerTimeCommands();
    registerUndoCommands();
    registerIdleCommands();
    // The session state is read when this runs, so a session that is not interactive at that
    // moment gets no interface commands from here.
    if (sessionState() == MGlobal::kInteractive)
        registerUiCommands();
    registerQueryCommands();
}

} // namespace vnhost
