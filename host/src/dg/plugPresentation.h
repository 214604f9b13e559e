// Keyable and channel-box states of single plugs, over their attributes' own flags.
#pragma once

#include <maya/MPlug.h>

#include <string>
#include <vector>

namespace vnhost {

class Node;

/// What `setAttr -keyable` / `-channelBox` (MPlug::setKeyable, setChannelBox) made of one plug:
/// -1 where the plug follows its attribute, else 0 or 1.
struct PlugPresentation {
    std::string path; ///< the plug's long name without the node ("translateX", "w[2]")
    int keyable = -1;
    int channelBox = -1;
};

/// The plug's keyable state: its own when one was set, else its attribute's.
bool plugKeyable(const MPlug& plug);
bool plugChannelBox(const MPlug& plug);
void setPlugKeyable(const MPlug& plug, bool keyable);
void setPlugChannelBox(const MPlug& plug, bool channelBox);
/// The plug's own states (-1 where it follows its attribute), and setting them back so.
PlugPresentation ownPresentation(const MPlug& plug);
void setOwnPresentation(const MPlug& plug, int keyable, int channelBox);
/// The plugs of a node that have a state of their own, in the order first set.
std::vector<PlugPresentation> plugPresentations(const Node& node);

} // namespace vnhost
