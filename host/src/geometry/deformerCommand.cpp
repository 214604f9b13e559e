// The deformer command: inserts a deformer of a given type into a mesh's history.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"

namespace vnhost::geometry {

void registerDeformerCommand() { }

} // namespace vnhost::geometry
