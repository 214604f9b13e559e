// The select tool's marquee rectangle, drawn over a panel while a marquee is dragged.
#pragma once

class M3dView;

namespace vnhost::interaction {

/// Shows the rectangle with corners (x0, y0) and (x1, y1) (pixels from the bottom left) over the
/// panel the current mouse gesture is in, and redraws that panel so it is seen at once.
void showMarqueeBand(int x0, int y0, int x1, int y1);
/// Takes the rectangle away again (a redraw of its panel), if one is shown.
void hideMarqueeBand();
/// Draws the rectangle when it is shown over the view's panel and its gesture is still going: a
/// dashed white outline on top of everything, in pixel coordinates. Called at the end of the
/// panel's tool drawing.
void drawMarqueeBand(M3dView& view);

} // namespace vnhost::interaction
