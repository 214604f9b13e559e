// The sketch's painting and onion rules on a store, free of the host's drawing: stroke
// sampling, disc stamping, canvas reload and storing, the frame operations and the onion set.
#pragma once

#include "sketch/vnPaintData.h"

#include <maya/MColor.h>

#include <cstdint>
#include <vector>

namespace paintAlgo {

/// The brush radius a brush size paints with: never below 2 pixels.
float brushRadius(float brushSize);

/// Appends the pointer position to the store's `strokeInput` and returns the stamp centres of
/// this drag: the position itself, then (from the second drag of a stroke on) samples back
/// towards the previous position, one every half radius, the last reaching or passing it.
std::vector<vnPaintData::Vector3f> strokeSamples(
    vnPaintData& store, short x, short y, float radius);

/// Stamps a disc of `radius` around (cx, cy) into the canvas in `color`: every cell it covers is
/// appended to `stampPoints`, `strokePixels` and `strokeLog`. Column 0, row 0 and cells at or
/// beyond the canvas limit are never painted.
void stampDisc(vnPaintData& store, int cx, int cy, float radius, const MColor& color);

/// Rebuilds the canvas from the first stored frame numbered `frame` (an empty canvas when there
/// is none) and clears `gridStale`.
void reloadCanvas(vnPaintData& store, int frame);

/// One drag of the tool, without drawing: reload the canvas when it is stale (modes 0 and 1),
/// sample the stroke and stamp a disc at each sample. `stampPoints` holds this drag's pixels.
void paintDrag(vnPaintData& store, short x, short y, float brushSize, int paintMode,
    const MColor& drawColor, int frame);

/// The release: every canvas cell with alpha above 0, column by column and bottom to top,
/// becomes the drawing of `frame` (the first stored frame of that number, or a new one).
void storeCanvas(vnPaintData& store, int frame, float brushSize, int portWidth, int portHeight);

/// The frame operations.
void clearAllFrames(vnPaintData& store);
void clearFrame(vnPaintData& store, int frame);
/// Renumbers frames numbered `frame` to frame + offset; false (nothing changed) when that is
/// past the 32-bit frame range.
bool shiftFrame(vnPaintData& store, int offset, int frame);
void removeLastPoint(vnPaintData& store, int frame);

/// The drawing settings of a sketch node.
struct OnionSettings {
    bool onionEnable = false;
    bool permanent = false;
    bool viewRelative = false;
    int before = 2;
    int after = 2;
    double mult = 1.0;
};

/// The onion fade of a frame numbered `f` at current frame `current`.
double onionFactor(int f, int current, const OnionSettings& settings);

/// The points of the onion set at `current` in a view of w x h pixels, as client arrays:
/// positions (three floats each) and colours (four each). Each drawn stored point's alpha takes
/// its fade factor. A point painted in a view of another size is scaled by the ratio of the
/// sizes when `viewRelative` is on (left as it is when its stored size is not a positive
/// number).
void collectOnion(vnPaintData& store, int current, const OnionSettings& settings, int w, int h,
    std::vector<float>& positions, std::vector<float>& colors);

} // namespace paintAlgo
