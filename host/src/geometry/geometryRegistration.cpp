// Registration of the geometry node types and commands.
#include "scene/session.h"

namespace vnhost {

void registerGeometryNodeTypes() { }
void registerGeometryCommands() { }

} // namespace vnhost
