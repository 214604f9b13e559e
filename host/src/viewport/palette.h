// The colours of the 3D views: the index tables of M3dView, the background and the grid.
#pragma once

#include <maya/MColor.h>

namespace vnhost::viewport::palette {

/// The dormant table: the 32 index colours wireframes and overrides use (0 is black, the
/// unselected wireframe colour; 1 black, 2 dark grey, 3 light grey, ..., 13 red, 14 green,
/// 16 white, 17 yellow, ...).
inline constexpr unsigned int kDormantCount = 32;
/// The active table: the same hues lifted towards white, as selected objects show them; 0 is
/// white (an active object), 1 the lead selection's light green.
inline constexpr unsigned int kActiveCount = 32;

/// Index colour of a table; false for an index past the table's end.
bool dormantColor(unsigned int index, MColor& color);
bool activeColor(unsigned int index, MColor& color);

inline constexpr MColor kTemplateColor{0.47f, 0.47f, 0.47f, 1.0f};
inline constexpr MColor kBackgroundColor{0.631f, 0.631f, 0.631f, 1.0f};

/// Ground grid: a line every unit out to +-kGridExtent, every kGridMajorEvery-th darker, the
/// axes through the origin darkest.
inline constexpr int kGridExtent = 12;
inline constexpr int kGridMajorEvery = 5;
inline constexpr MColor kGridColor{0.47f, 0.47f, 0.47f, 1.0f};
inline constexpr MColor kGridMajorColor{0.38f, 0.38f, 0.38f, 1.0f};
inline constexpr MColor kGridAxisColor{0.2f, 0.2f, 0.2f, 1.0f};

} // namespace vnhost::viewport::palette
