// The keyframe commands: setKeyframe, keyframe, keyTangent, cutKey.
#pragma once

namespace vnhost {

void registerKeyframeCommands();

} // namespace vnhost
