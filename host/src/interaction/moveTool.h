// The host's move tool (moveSuperContext): a free point triad on the selection whose drags move
// it as the move command does.
#pragma once

#include <memory>

class MPxContext;

namespace vnhost::interaction {

/// The node type of the move tool's manipulator container; never part of the scene.
inline constexpr const char* kMoveManipType = "vnhostMoveManip";

/// Registers kMoveManipType. Called once at start-up, before the tool is made.
void registerMoveManipType();

/// The move tool context. While it is current it keeps one manipulator on the active selection:
/// a free point triad with world axes at the centre of the selection's component points (their
/// mean), or at the world rotate pivot of the lead (last selected) object when no components are
/// selected; the triad is rebuilt whenever the selection changes and follows the selection
/// before every draw. A drag of the triad's centre or an arrow moves the selection by the offset
/// from the press through the move command (`move -r -ws` on the selected components, then on
/// the selected objects), so it goes through a plug-in shape's transformUsing exactly as that
/// command does; each drag step replaces the step before, and the whole drag is one undo step.
/// Clicks off the triad select, as with the select tool.
std::unique_ptr<MPxContext> makeMoveTool();

} // namespace vnhost::interaction
