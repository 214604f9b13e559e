// Registration of the animation node types and commands.
#include "anim/animCommands.h"
#include "anim/animCurveNode.h"
#include "scene/session.h"

namespace vnhost {

void registerPairBlendType();

void registerAnimNodeTypes()
{
    registerAnimCurveTypes();
    registerPairBlendType();
}

void registerAnimCommands()
{
    registerKeyframeCommands();
}

} // namespace vnhost
