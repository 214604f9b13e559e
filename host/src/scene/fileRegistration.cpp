// Registration of the scene file commands.
#include "scene/session.h"

namespace vnhost {

void registerFileCommandsAndTypes();

void registerFileCommands()
{
    registerFileCommandsAndTypes();
}

} // namespace vnhost
