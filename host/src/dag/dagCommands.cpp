// Registration of the DAG commands.
#include "dag/dagCommands.h"

#include "scene/session.h"

namespace vnhost {

void registerDagCommands()
{
    dag::registerHierarchyCommands();
    dag::registerCreationCommands();
    dag::registerTransformCommands();
}

} // namespace vnhost
