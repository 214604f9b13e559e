// The select tool's click, shared by every selection context.
#pragma once

#include <maya/MStatus.h>

namespace vnhost::interaction {

/// Selects as a click of the select tool at pixel (x, y) of the panel the current mouse gesture
/// is in (the focused panel outside a gesture), as vnhostClick does and undoable like it.
MStatus selectionClick(int x, int y, bool shift, bool control);

} // namespace vnhost::interaction
