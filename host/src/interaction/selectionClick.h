// The select tool's click and marquee, shared by every selection context.
#pragma once

#include <maya/MStatus.h>

namespace vnhost::interaction {

/// Selects as a click of the select tool at pixel (x, y) of the panel the current mouse gesture
/// is in (the focused panel outside a gesture), as vnhostClick does and undoable like it.
MStatus selectionClick(int x, int y, bool shift, bool control);

/// Selects everything drawn in the rectangle with corners (x0, y0) and (x1, y1), as the select
/// tool's marquee (vnhostMarquee) in the same panel, with the click's modifiers, undoable.
MStatus selectionMarquee(int x0, int y0, int x1, int y1, bool shift, bool control);

} // namespace vnhost::interaction
