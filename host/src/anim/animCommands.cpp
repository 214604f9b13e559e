// The keyframe commands.
#include "anim/animCommands.h"

namespace vnhost {

void registerKeyframeCommands() { }

} // namespace vnhost
