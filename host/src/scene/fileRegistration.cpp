// Registration of the scene file commands.
#include "scene/session.h"

namespace vnhost {

void registerFileCommands() { }

} // namespace vnhost
