// Registration of the deformer base types and the deformer command.
#include "scene/session.h"

namespace vnhost {

void registerDeformerNodeTypes() { }
void registerDeformerCommands() { }

} // namespace vnhost
