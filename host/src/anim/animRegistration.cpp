// Registration of the animation node types and commands.
#include "scene/session.h"

namespace vnhost {

void registerAnimNodeTypes() { }
void registerAnimCommands() { }

} // namespace vnhost
