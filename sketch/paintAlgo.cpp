// Painting and onion rules of the sketch.
#include "sketch/paintAlgo.h"

#include "sketch/paintFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace paintAlgo {
namespace {

/// A canvas cell never written: alpha 0, column -1.
pointInfo emptyCell()
{
    pointInfo cell;
    cell.x = -1.0f;
    return cell;
}

/// The cell at [x][y], the canvas grown to hold it. The caller keeps x and y on the canvas.
pointInfo& cellAt(vnPaintData& store, int x, int y)
{
    auto& grid = store.grid;
    if (grid.size() < size_t(x) + 1)
        grid.resize(size_t(x) + 1);
    auto& column = grid[size_t(x)];
    if (column.size() < size_t(y) + 1)
        column.resize(size_t(y) + 1, emptyCell());
    // The reference holds only until this column grows again, since growing can move its cells.
    return column[size_t(y)];
}

/// Writes the points (x, first + i, 0), i < count, to `out`: four points at a time as three
/// 16-byte stores, which is most of the cost of a drag's point list.
void writeColumnPoints(vnPaintData::Vector3f* out, float x, int first, size_t count)
{
    // The block stores below treat the array as a plain run of floats, which is right only if a
    // point has no padding.
    static_assert(sizeof(vnPaintData::Vector3f) == 3 * sizeof(float));
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t i = 0;
#if defined(__GNUC__)
    // Rows are whole numbers below 2^24, so adding 4 in float is exact.
    using Float4 = float __attribute__((vector_size(16)));
    const float y = float(first);
    // Together a, b and c are the twelve floats of four consecutive points: (x, y, 0), (x, y + 1,
    // 0), (x, y + 2, 0) and (x, y + 3, 0), cut into pieces of four. The steps therefore add 4 in
    // the lanes that hold a row and 0 elsewhere.
    Float4 a = {x, y, 0.0f, x};
    Float4 b = {y + 1.0f, 0.0f, x, y + 2.0f};
    Float4 c = {0.0f, x, y + 3.0f, 0.0f};
    const Float4 stepA = {0.0f, 4.0f, 0.0f, 0.0f};
    const Float4 stepB = {4.0f, 0.0f, 0.0f, 4.0f};
    const Float4 stepC = {0.0f, 0.0f, 4.0f, 0.0f};
    for (; i + 4 <= count; i += 4) {
        unsigned char* block = bytes + i * sizeof(vnPaintData::Vector3f);
        // memcpy makes no demand on the alignment of the destination, which is only that of a
        // float.
        std::memcpy(block, &a, 16);
        std::memcpy(block + 16, &b, 16);
        std::memcpy(block + 32, &c, 16);
        a += stepA;
        b += stepB;
        c += stepC;
    }
#endif
    // Writes the points left over by the blocks, or all of them where the vector branch is not
    // compiled. With first 5 and count 6 the blocks write rows 5 to 8 and this loop rows 9 and 10.
    for (; i < count; ++i) {
        const vnPaintData::Vector3f point{x, float(first + int(i)), 0.0f};
        std::memcpy(bytes + i * sizeof point, &point, sizeof point);
    }
}

// Frame numbers can occur twice, since shiftFrame does not merge; the earliest entry wins here.
// The pointer is good until store.frames is next changed in size.
pointFrame* firstFrame(vnPaintData& store, int frame)
{
    for (pointFrame& stored : store.frames)
        if (stored.frame == frame)
            return &stored;
    return nullptr;
}

// Guards the divisions in collectOnion: zero, negative, infinite and NaN sizes are all refused.
bool positiveSize(float size)
{
    return std::isfinite(size) && size > 0.0f;
}

} // namespace

float brushRadius(float brushSize)
{
    // The floor of 2 keeps half a radius, the sample spacing in strokeSamples, at 1 or more. A NaN
    // size passes through because its comparison is false; stampDisc then ignores it.
    return std::max(brushSize, 2.0f);
}

// Records the pointer position and returns where discs go to close the gap to the one before it.
// Dragging from (0, 0) to (10, 0) with radius 4 gives n = 10 / 2 = 5 and a step of -2, so the
// samples are x = 10, 8, 6, 4, 2, 0.
std::vector<vnPaintData::Vector3f> strokeSamples(vnPaintData& store, short x, short y, float radius)
{
    store.strokeInput.push_back(vnPaintData::Vector3f{float(x), float(y), 0.0f});
    std::vector<vnPaintData::Vector3f> samples{vnPaintData::Vector3f{float(x), float(y), 0.0f}};
    // The first position has nothing to join. Any position already in strokeInput is joined to the
    // new one, so a separate stroke has to begin with that list empty.
    if (store.strokeInput.size() < 2)
        return samples;
    const vnPaintData::Vector3f& q = store.strokeInput[store.strokeInput.size() - 2];
    const double px = x, py = y;
    const double dx = q.x - px, dy = q.y - py;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // One sample every half radius along the gap.
    const double n = std::max(1.0, distance / (double(radius) * 0.5));
    // A vertical gap has no finite slope; 0 marks it, and the loop then keeps x at px instead of
    // dividing by it.
    const double slope = dx != 0.0 ? dy / dx : 0.0;
    const double intercept = py - slope * px;
    const bool alongX = std::abs(dx) > std::abs(dy);
    const double step = std::abs(dy) > std::abs(dx) ? dy / n : dx / n;
    for (int i = 1;; ++i) {
        double sx = 0.0, sy = 0.0;
        if (alongX) {
            sx = px + i * step;
            sy = slope * sx + intercept;
        } else {
            sy = py + i * step;
            sx = slope != 0.0 ? (sy - intercept) / slope : px;
        }
        samples.push_back(vnPaintData::Vector3f{float(sx), float(sy), 0.0f});
        // Tested after the push, so at least one sample is added, and a fractional n is rounded
        // up: 2.5 gives three steps.
        if (!(i < n))
            break;
    }
    return samples;
}

void stampDisc(vnPaintData& store, int cx, int cy, float radius, const MColor& color)
{
    const double r = radius;
    // Converting an infinite or NaN bound to int would be undefined, so such a radius stamps
    // nothing.
    if (!std::isfinite(r))
        return;
    // The disc's runs of rows on the canvas, column by column, are found first, so that the
    // drag's point list grows once per disc by exactly the cells stamped. Then each run is
    // painted at once: the column grows once, the drag's points take the run as one block, and
    // the stroke's pixels and the log take it as one entry each. Every list ends up as
    // appending cell by cell, in stamping order, makes it.
    struct ColumnRun {
        int column;
        int first; ///< the run's rows are [first, end)
        int end;
    };
    // Kept per thread so that its memory is reused from disc to disc.
    static thread_local std::vector<ColumnRun> runs;
    runs.clear();
    size_t total = 0;
    // For centre (10, 10) and radius 2 the columns tried are 8 to 11. Column 8 has half 0 and
    // drops out as empty, columns 9 and 11 get rows 9 and 10, and column 10 gets rows 8 to 11:
    // eight cells in all.
    for (int j = int(std::trunc(cx - r)); j < cx + r; ++j) {
        if (j < 1 || j >= paintFile::kCanvasLimit)
            continue;
        const long long offset = static_cast<long long>(j) - cx;
        const double left = r * r - double(offset * offset);
        // The first column can lie outside the circle when the radius is fractional: radius 2.5
        // around 10 starts at column 7, where 6.25 - 9 is negative and has no square root.
        if (left < 0.0)
            continue;
        const int half = int(std::trunc(std::sqrt(left)));
        const int first = std::max(cy - half, 1);
        const int end = std::min(cy + half, paintFile::kCanvasLimit);
        if (first >= end)
            continue;
        runs.push_back(ColumnRun{j, first, end});
        total += size_t(end - first);
    }
    size_t stamped = store.stampPoints.size();
    store.stampPoints.resize(stamped + total);
    for (const ColumnRun& run : runs) {
        const int j = run.column, first = run.first, end = run.end;
        // Asking for the run's last row grows the column for the whole run at once; the raw
        // pointer must be taken after this, as growing may move the cells.
        cellAt(store, j, end - 1);
        pointInfo* cells = store.grid[size_t(j)].data();
        const float x = float(j);
        // A cell hit by overlapping discs is simply overwritten, whereas the point, pixel and log
        // lists below receive it once per disc.
        for (int k = first; k < end; ++k) {
            pointInfo& cell = cells[k];
            cell.color = color;
            cell.x = x;
            cell.y = float(k);
            cell.z = 0.0f;
        }
        const size_t count = size_t(end - first);
        writeColumnPoints(store.stampPoints.data() + stamped, x, first, count);
        stamped += count;
        store.strokePixels.appendRun(x, first, int(count));
        store.strokeLog.appendRun(color, x, first, int(count));
    }
}

void reloadCanvas(vnPaintData& store, int frame)
{
    store.grid.clear();
    // A frame with nothing stored leaves an empty canvas, which still counts as up to date.
    if (const pointFrame* stored = firstFrame(store, frame)) {
        for (const pointInfo& point : stored->points) {
            // Stored points come from the tool or from a file read within the canvas limit.
            if (!(point.x >= 0.0f && point.x < float(paintFile::kCanvasLimit) && point.y >= 0.0f
                    && point.y < float(paintFile::kCanvasLimit)))
                continue;
            // Fractions are cut off to find the cell, while the cell keeps the exact position: x =
            // 3.7 lands in column 3 as 3.7. If two points share a cell, the later one stays.
            pointInfo& cell = cellAt(store, int(point.x), int(point.y));
            cell.color = point.color;
            cell.x = point.x;
            cell.y = point.y;
            cell.z = point.z;
        }
    }
    store.gridStale = false;
}

void paintDrag(vnPaintData& store, short x, short y, float brushSize, int paintMode,
    const MColor& drawColor, int frame)
{
    // storeCanvas replaces a frame's points with the canvas, so a stale canvas must be refilled
    // first or the points already stored would be lost at the next store.
    if ((paintMode == 0 || paintMode == 1) && store.gridStale)
        reloadCanvas(store, frame);
    const float radius = brushRadius(brushSize);
    const std::vector<vnPaintData::Vector3f> samples = strokeSamples(store, x, y, radius);
    // The mode travels in alpha. Mode 0 therefore writes cells with alpha 0, which storeCanvas
    // leaves out, so painting with it removes cells.
    const MColor color(drawColor.r, drawColor.g, drawColor.b, float(paintMode));
    // stampPoints covers one drag only, while strokePixels and strokeLog go on growing from drag
    // to drag.
    store.stampPoints.clear();
    for (const vnPaintData::Vector3f& sample : samples) {
        // The samples lie between two pointer positions, which are 16-bit numbers.
        stampDisc(store, int(std::trunc(sample.x)), int(std::trunc(sample.y)), radius, color);
    }
}

void storeCanvas(vnPaintData& store, int frame, float brushSize, int portWidth, int portHeight)
{
    std::vector<pointInfo> points;
    for (const auto& column : store.grid)
        for (const pointInfo& cell : column) {
            // Skips cells never written, cells painted with alpha 0 and, as the test is negated,
            // NaN alpha.
            if (!(cell.color.a > 0.0f))
                continue;
            pointInfo point;
            point.color = cell.color;
            // Every point gets the brush and port size of this call, including points reloaded
            // from an earlier store.
            point.brushSize = brushSize;
            point.portWidth = float(portWidth);
            point.portHeight = float(portHeight);
            point.x = cell.x;
            point.y = cell.y;
            point.z = cell.z;
            points.push_back(point);
        }
    // An empty canvas is stored too: it empties an existing frame or adds one without points.
    if (pointFrame* stored = firstFrame(store, frame)) {
        stored->points = std::move(points);
        return;
    }
    pointFrame added;
    added.frame = frame;
    added.points = std::move(points);
    store.frames.push_back(std::move(added));
}

// The canvas, the stroke lists and gridStale are left as they are.
void clearAllFrames(vnPaintData& store)
{
    store.stampPoints.clear();
    store.framePoints.clear();
    store.frames.clear();
}

void clearFrame(vnPaintData& store, int frame)
{
    // Removes every entry with this number, not just the one firstFrame would find.
    std::erase_if(
        store.frames, [frame](const pointFrame& stored) { return stored.frame == frame; });
}

bool shiftFrame(vnPaintData& store, int offset, int frame)
{
    // Added in 64 bits so that a target outside int is refused before anything changes: frame
    // 2147483647 with offset 1 returns false.
    const long long target = static_cast<long long>(frame) + offset;
    if (target < std::numeric_limits<int>::min() || target > std::numeric_limits<int>::max())
        return false;
    // An entry already at the target stays beside the moved one. The result is true even when no
    // entry had the number.
    for (pointFrame& stored : store.frames)
        if (stored.frame == frame)
            stored.frame = int(target);
    return true;
}

void removeLastPoint(vnPaintData& store, int frame)
{
    for (pointFrame& stored : store.frames)
        if (stored.frame == frame && !stored.points.empty())
            stored.points.pop_back();
}

double onionFactor(int f, int current, const OnionSettings& settings)
{
    if (settings.permanent || f == current)
        return 1.0;
    const long long c = current;
    const long long first = settings.onionEnable ? c - settings.before : c;
    const long long last = settings.onionEnable ? c + settings.after : c;
    // The added 1 makes the fade reach 0 one frame beyond the range: with current 10 and before 2
    // the divisor is 3, so frame 9 gets 2/3, frame 8 gets 1/3 and frame 7 would get 0. The minimum
    // of 1 prevents a division by zero when the setting is negative.
    const long long before = std::max(1LL, c - first + 1);
    const long long after = std::max(1LL, last - c + 1);
    if (f > current)
        return (1.0 - double(f - c) / double(after)) * settings.mult;
    return (1.0 - double(c - f) / double(before)) * settings.mult;
}

void collectOnion(vnPaintData& store, int current, const OnionSettings& settings, int w, int h,
    std::vector<float>& positions, std::vector<float>& colors)
{
    positions.clear();
    colors.clear();
    const long long c = current;
    const long long first = settings.onionEnable ? c - settings.before : c;
    const long long last = settings.onionEnable ? c + settings.after : c;
    // Counts first so that both arrays are allocated once; this range test must stay the same as
    // the one in the filling loop.
    size_t total = 0;
    for (const pointFrame& frame : store.frames)
        if (settings.permanent || (frame.frame >= first && frame.frame <= last))
            total += frame.points.size();
    positions.reserve(total * 3);
    colors.reserve(total * 4);
    for (pointFrame& frame : store.frames) {
        if (!settings.permanent && (frame.frame < first || frame.frame > last))
            continue;
        const float factor = float(onionFactor(frame.frame, current, settings));
        for (pointInfo& point : frame.points) {
            // The fade is written into the stored point as well, so a later reloadCanvas of this
            // frame copies that alpha to the canvas.
            point.color.a = factor;
            colors.insert(colors.end(), {point.color.r, point.color.g, point.color.b, factor});
            // Scales from the port the point was stored with to the present one: stored at width
            // 400 and shown at 800, x = 100 becomes 200. An unusable stored size leaves its axis
            // unscaled.
            float kx = 1.0f, ky = 1.0f;
            if (settings.viewRelative) {
                if (positiveSize(point.portWidth))
                    kx = float(w) / point.portWidth;
                if (positiveSize(point.portHeight))
                    ky = float(h) / point.portHeight;
            }
            positions.insert(positions.end(), {point.x * kx, point.y * ky, point.z});
        }
    }
}

} // namespace paintAlgo
