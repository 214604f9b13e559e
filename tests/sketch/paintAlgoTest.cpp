// The sketch's painting rules on a store: sampling, stamping, the canvas, the frame operations
// and the onion set.
#include "sketch/paintAlgo.h"

#include "sketch/paintFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <utility>

namespace {

// The alpha given here does not reach the canvas: painting replaces it with the paint mode.
const MColor kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Tests hold several of these at once and compare them, so each call has to yield a separate,
// empty store although the name is the same.
vnPaintData& freshStore()
{
    return *vnPaintData::create("paintAlgoTest");
}

// Collapses repeated cells, so comparing its size with the list's shows whether a cell was listed
// twice. Converting to int loses nothing, since cells have whole coordinates.
std::set<std::pair<int, int>> cellsOf(const std::vector<vnPaintData::Vector3f>& pixels)
{
    std::set<std::pair<int, int>> cells;
    for (const vnPaintData::Vector3f& p : pixels)
        cells.insert({int(p.x), int(p.y)});
    return cells;
}

// The same for a stored frame, so that stamps and frames can be compared as sets.
std::set<std::pair<int, int>> cellsOf(const pointFrame& frame)
{
    std::set<std::pair<int, int>> cells;
    for (const pointInfo& p : frame.points)
        cells.insert({int(p.x), int(p.y)});
    return cells;
}

TEST(PaintAlgoTest, TheFirstDragStampsOneDisc)
{
    vnPaintData& store = freshStore();
    // No earlier pointer position exists, so there is one sample and one disc. Column 48 has 9 - 4
    // = 5 left under the root, which truncates to 2 and gives 4 rows; column 47 has 0 left and
    // gets none.
    paintAlgo::paintDrag(store, 50, 50, 3.0f, 1, kRed, 1);
    // Radius 3 about (50, 50): columns 48 to 52 with 4, 4, 6, 4, 4 rows.
    const auto cells = cellsOf(store.stampPoints);
    EXPECT_EQ(store.stampPoints.size(), 22u);
    // List and set have the same size, so the disc visits no cell twice.
    EXPECT_EQ(cells.size(), 22u);
    for (const auto& [x, y] : cells)
        EXPECT_LE(std::hypot(x - 50, y - 50), 3.0) << x << " " << y;
    // Rows run from cy - 3 up to but not including cy + 3, so the disc reaches one cell less far
    // upwards than downwards.
    EXPECT_TRUE(cells.count({50, 47}) && cells.count({50, 52}) && !cells.count({50, 53}));
    EXPECT_EQ(store.strokePixels.size(), 22u);
    EXPECT_EQ(store.strokeLog.size(), 22u);
    EXPECT_EQ(store.strokeInput.size(), 1u);
    // The canvas is indexed by column, then row. The alpha of 1 is the paint mode.
    EXPECT_EQ(store.grid[50][47].color.a, 1.0f);
    EXPECT_EQ(store.grid[50][47].x, 50.0f);
}

TEST(PaintAlgoTest, TheSecondDragFillsTheGapEveryHalfRadius)
{
    vnPaintData& store = freshStore();
    const float radius = paintAlgo::brushRadius(4.0f);
    // Called for its side effect: it records (50, 50) as the previous position, from which the
    // next call measures the gap.
    paintAlgo::strokeSamples(store, 50, 50, radius);
    const std::vector<vnPaintData::Vector3f> along
        = paintAlgo::strokeSamples(store, 80, 50, radius);
    // 30 pixels at one sample every 2: the position and 15 samples back to the previous one.
    ASSERT_EQ(along.size(), 16u);
    // Samples run backwards, from the new position towards the previous one.
    EXPECT_EQ(along.front().x, 80.0f);
    for (size_t i = 1; i < along.size(); ++i) {
        EXPECT_NEAR(along[i - 1].x - along[i].x, 2.0f, 1e-4f);
        EXPECT_NEAR(along[i].y, 50.0f, 1e-4f);
    }
    EXPECT_NEAR(along.back().x, 50.0f, 1e-4f);
    // Steeper than 45 degrees the samples step along y; a gap that is not a whole number of
    // steps passes the previous position.
    vnPaintData& steepStore = freshStore();
    paintAlgo::strokeSamples(steepStore, 50, 50, radius);
    const std::vector<vnPaintData::Vector3f> steep
        = paintAlgo::strokeSamples(steepStore, 53, 61, radius);
    ASSERT_EQ(steep.size(), 7u); // |PQ| = 11.4, n = 5.7: six samples
    // Six steps of 11 / 5.70 = 1.93 cover 11.58 of the 11 rows, so the last sample lands near y =
    // 49.42, just past the start at 50.
    EXPECT_LT(steep.back().y, 50.0f);
    EXPECT_NEAR(steep[1].y, 61.0f - 11.0f / 5.70088f, 1e-3f);
    // A vertical gap keeps x.
    const std::vector<vnPaintData::Vector3f> vertical
        = paintAlgo::strokeSamples(steepStore, 53, 71, radius);
    // With no change in x there is no slope to divide by, so x must be carried over unchanged. The
    // previous position is (53, 61) from the call before.
    for (const vnPaintData::Vector3f& sample : vertical)
        EXPECT_EQ(sample.x, 53.0f);
    // Painted, the samples join into one band without holes along its middle.
    vnPaintData& band = freshStore();
    paintAlgo::paintDrag(band, 50, 50, 4.0f, 1, kRed, 1);
    paintAlgo::paintDrag(band, 80, 50, 4.0f, 1, kRed, 1);
    const auto cells = cellsOf(band.strokePixels.points());
    // With radius 4 the outer discs reach columns 47 and 83, so this range lies inside the band.
    for (int x = 48; x <= 82; ++x)
        EXPECT_TRUE(cells.count({x, 50})) << x;
}

TEST(PaintAlgoTest, ABrushBelowTwoPaintsWithRadiusTwo)
{
    vnPaintData& small = freshStore();
    paintAlgo::paintDrag(small, 30, 30, 0.5f, 1, kRed, 1);
    vnPaintData& two = freshStore();
    paintAlgo::paintDrag(two, 30, 30, 2.0f, 1, kRed, 1);
    EXPECT_EQ(cellsOf(small.stampPoints), cellsOf(two.stampPoints));
    // Radius 2 gives 2, 4 and 2 rows in columns 29 to 31, which makes 8 cells.
    EXPECT_EQ(small.stampPoints.size(), 8u);
}

TEST(PaintAlgoTest, ColumnAndRowZeroAndCellsPastTheLimitAreNeverPainted)
{
    vnPaintData& store = freshStore();
    // The disc of radius 6 about (1, 1) extends below zero on both axes, so this stamp is clipped
    // at column 1 and row 1.
    paintAlgo::paintDrag(store, 1, 1, 6.0f, 1, kRed, 1);
    ASSERT_FALSE(store.stampPoints.empty());
    for (const vnPaintData::Vector3f& p : store.stampPoints) {
        EXPECT_GE(p.x, 1.0f);
        EXPECT_GE(p.y, 1.0f);
    }
    // The canvas grows from index 0, so column 0 can exist without being painted; any cell in it
    // must still have alpha 0.
    for (const pointInfo& cell : store.grid[0])
        EXPECT_EQ(cell.color.a, 0.0f);
    // A pointer outside the port, past the canvas: nothing painted, the canvas unchanged.
    vnPaintData& far = freshStore();
    paintAlgo::paintDrag(far, 32000, 32000, 6.0f, 1, kRed, 1);
    EXPECT_TRUE(far.stampPoints.empty());
    // Checks that clipping comes before growing: a canvas enlarged for cells that are then
    // rejected would not be empty.
    EXPECT_TRUE(far.grid.empty());
    // Without this the next drag would fill the gap from (32000, 32000) to (-300, 20), a line that
    // crosses the canvas and would paint it.
    far.strokeInput.clear();
    paintAlgo::paintDrag(far, -300, 20, 6.0f, 1, kRed, 1);
    EXPECT_TRUE(far.stampPoints.empty());
}

/// The stroke pixels and the stamp log as plain lists, appended one by one.
struct PlainBuffers {
    // Holds one stroke: the test empties it before each new stroke.
    std::vector<vnPaintData::Vector3f> strokePixels;
    // Grows over all strokes of the test and is not emptied in between, like the store's own log
    // it is compared with.
    std::vector<pointInfo> strokeLog;
};

/// The disc stamp cell by cell, as the tool's rule states it: each covered cell grows the
/// canvas to hold it, is appended to the stroke buffers, painted, and logged as it now is.
void stampDiscCellByCell(
    vnPaintData& store, PlainBuffers& plain, int cx, int cy, float radius, const MColor& color)
{
    const double r = radius;
    // Truncation can start one column too far out when the radius is fractional: for 3.7 about 50
    // the loop begins at 46, where 13.69 - 16 is negative. The check on left skips that column
    // before the square root is taken.
    for (int j = int(std::trunc(cx - r)); j < cx + r; ++j) {
        if (j < 1 || j >= paintFile::kCanvasLimit)
            continue;
        const double left = r * r - double((j - cx) * (j - cx));
        if (left < 0.0)
            continue;
        // Truncated half height. The row loop leaves out its upper end, so a column gets twice
        // this many rows, and none when it is 0.
        const int half = int(std::trunc(std::sqrt(left)));
        for (int k = cy - half; k < cy + half; ++k) {
            if (k < 1 || k >= paintFile::kCanvasLimit)
                continue;
            // Reached just for cells that passed both limits, so a stamp off the canvas does not
            // enlarge it.
            if (store.grid.size() < size_t(j) + 1)
                store.grid.resize(size_t(j) + 1);
            // The reference is taken after the outer resize, which may move the columns in memory.
            auto& column = store.grid[size_t(j)];
            pointInfo empty;
            // An x of -1 marks cells that merely fill a column up to the painted row and have not
            // been painted themselves.
            empty.x = -1.0f;
            if (column.size() < size_t(k) + 1)
                column.resize(size_t(k) + 1, empty);
            plain.strokePixels.push_back({float(j), float(k), 0.0f});
            store.stampPoints.push_back({float(j), float(k), 0.0f});
            // Colour and position are overwritten while the cell's other fields keep what they
            // held, so the log entry copied below carries those older values too.
            pointInfo& cell = column[size_t(k)];
            cell.color = color;
            cell.x = float(j);
            cell.y = float(k);
            cell.z = 0.0f;
            plain.strokeLog.push_back(cell);
        }
    }
}

// The slow counterpart of paintAlgo::paintDrag. It shares the reload, the radius and the sampling
// with the real code and replaces the stamping, so a difference between the two stores points at
// the stamping.
void paintDragCellByCell(vnPaintData& store, PlainBuffers& plain, short x, short y, float brushSize,
    int paintMode, const MColor& drawColor, int frame)
{
    // Has to happen before the first stamp, which a later reload would wipe out. Mode 2 paints on
    // the canvas as it stands, stale or not.
    if ((paintMode == 0 || paintMode == 1) && store.gridStale)
        paintAlgo::reloadCanvas(store, frame);
    const float radius = paintAlgo::brushRadius(brushSize);
    // The paint mode takes the place of the alpha, so mode 0 writes cells with alpha 0, which
    // count as erased.
    const MColor color(drawColor.r, drawColor.g, drawColor.b, float(paintMode));
    // Holds the cells of one drag, while the plain buffers keep collecting.
    store.stampPoints.clear();
    // strokeSamples also appends the position to strokeInput, so it may run just once per drag;
    // the range loop evaluates it a single time.
    for (const vnPaintData::Vector3f& sample : paintAlgo::strokeSamples(store, x, y, radius))
        stampDiscCellByCell(
            store, plain, int(std::trunc(sample.x)), int(std::trunc(sample.y)), radius, color);
}

// Compares raw memory, which is stricter than comparing values: 0 and -0 differ, while a NaN
// equals its own copy. The test for empty keeps memcmp from being handed the null pointers an
// empty vector may return.
template <class T> bool sameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size()
        && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Order counts: the same drawings listed in another sequence are reported as different.
bool sameFrames(const std::vector<pointFrame>& a, const std::vector<pointFrame>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || a[i].reserved != b[i].reserved
            || !sameBytes(a[i].points, b[i].points))
            return false;
    return true;
}

TEST(PaintAlgoTest, StampingMatchesTheCellByCellRuleExactly)
{
    // Random strokes near the canvas's low edges and across its far ones, with whole and
    // fractional brushes, every paint mode, time changes and releases between strokes: every
    // buffer, the canvas and the stored frames come out byte for byte as painting cell by cell
    // gives them.
    std::mt19937 random(13);
    // The range starts below zero so that discs are cut at the low edges as well.
    std::uniform_int_distribution<int> position(-40, 300);
    // Added to one coordinate of strokes 19 and 39, this places them between 140 before the limit
    // and 200 past it.
    constexpr int kFar = paintFile::kCanvasLimit - 100;
    std::uniform_int_distribution<int> near(-30, 30);
    const float brushes[] = {0.5f, 2.0f, 3.0f, 3.7f, 8.0f, 20.0f, 31.5f};
    vnPaintData& fast = freshStore();
    vnPaintData& cellByCell = freshStore();
    PlainBuffers plain;
    const std::vector<pointInfo>& log = plain.strokeLog;
    for (int stroke = 0; stroke < 40; ++stroke) {
        // One big brush over the far corner: most of each disc is off the canvas.
        const float brush = stroke == 30 ? 150.0f : brushes[random() % std::size(brushes)];
        const int mode = int(random() % 3);
        const int frame = int(random() % 4);
        const MColor color(float(random() % 256) / 255.0f, 0.25f, 1.0f, 1.0f);
        // Both stores are marked together; otherwise one would reload its canvas and the other
        // would not, and they would drift apart for reasons unrelated to stamping.
        if (random() % 3 == 0)
            fast.gridStale = cellByCell.gridStale = true;
        // Stands in for the release between strokes. Clearing strokeInput makes the next drag
        // begin with a single disc; the logs are left to grow.
        for (vnPaintData* store : {&fast, &cellByCell}) {
            store->stampPoints.clear();
            store->strokePixels.clear();
            store->strokeInput.clear();
        }
        plain.strokePixels.clear();
        int x = position(random), y = position(random);
        if (stroke == 19 || stroke == 39)
            (stroke == 19 ? x : y) += kFar;
        if (stroke == 30)
            x = y = paintFile::kCanvasLimit - 20;
        // The first drag stamps one disc, and the five after it also fill the gap from the
        // position before.
        for (int drag = 0; drag < 6; ++drag) {
            paintAlgo::paintDrag(fast, short(x), short(y), brush, mode, color, frame);
            paintDragCellByCell(cellByCell, plain, short(x), short(y), brush, mode, color, frame);
            ASSERT_TRUE(sameBytes(fast.stampPoints, cellByCell.stampPoints)) << stroke;
            x += near(random);
            y += near(random);
        }
        ASSERT_TRUE(sameBytes(fast.strokePixels.points(), plain.strokePixels)) << stroke;
        // Tries access by index as well as the list from points(), on a sample of the pixels to
        // keep the run short.
        for (size_t i = 0; i < plain.strokePixels.size(); i += 101) {
            const vnPaintData::Vector3f pixel = fast.strokePixels[i];
            ASSERT_EQ(std::memcmp(&pixel, &plain.strokePixels[i], sizeof pixel), 0) << i;
        }
        ASSERT_TRUE(sameBytes(fast.strokeInput, cellByCell.strokeInput)) << stroke;
        // Storing after each stroke gives later reloads real drawings to read back, with four
        // frame numbers shared among forty strokes.
        paintAlgo::storeCanvas(fast, frame, brush, 1920, 1080);
        paintAlgo::storeCanvas(cellByCell, frame, brush, 1920, 1080);
    }
    ASSERT_EQ(fast.grid.size(), cellByCell.grid.size());
    for (size_t column = 0; column < fast.grid.size(); ++column)
        ASSERT_TRUE(sameBytes(fast.grid[column], cellByCell.grid[column])) << column;
    ASSERT_TRUE(sameBytes(fast.strokeLog.points(), log));
    ASSERT_EQ(fast.strokeLog.size(), log.size());
    // Visits neighbouring pairs spread over the log: 0, 1, 998, 999, 1996, 1997 and so on. An even
    // index steps by 1 and an odd one by 997.
    for (size_t i = 0; i < log.size(); i += i % 2 ? 997 : 1) {
        const pointInfo logged = fast.strokeLog[i];
        EXPECT_EQ(std::memcmp(&log[i], &logged, sizeof(pointInfo)), 0) << i;
    }
    // The stepping above may miss the final entry, so it is checked on its own.
    const pointInfo last = fast.strokeLog[log.size() - 1];
    EXPECT_EQ(std::memcmp(&log.back(), &last, sizeof(pointInfo)), 0);
    EXPECT_TRUE(sameFrames(fast.frames, cellByCell.frames));
    // Makes sure the random strokes painted enough for the comparison to mean something.
    EXPECT_GT(fast.strokeLog.size(), 50000u);
}

TEST(PaintAlgoTest, ReleaseStoresTheWholeCanvas)
{
    vnPaintData& store = freshStore();
    paintAlgo::paintDrag(store, 20, 20, 3.0f, 1, kRed, 10);
    paintAlgo::storeCanvas(store, 10, 3.0f, 640, 480);
    ASSERT_EQ(store.frames.size(), 1u);
    EXPECT_EQ(store.frames[0].points.size(), 22u);
    // A second stroke: the frame holds both, in canvas order (column by column, bottom up).
    store.strokeInput.clear();
    // strokeInput was emptied before this, so the stroke starts with a lone disc at (60, 20) and
    // no band from (20, 20). The discs do not touch, which gives 22 + 22 = 44 points.
    paintAlgo::paintDrag(store, 60, 20, 3.0f, 2, kRed, 10);
    paintAlgo::storeCanvas(store, 10, 5.0f, 800, 600);
    ASSERT_EQ(store.frames.size(), 1u);
    const pointFrame& frame = store.frames[0];
    EXPECT_EQ(frame.points.size(), 44u);
    // The strict comparison also rules out a cell being stored twice.
    for (size_t i = 1; i < frame.points.size(); ++i) {
        const pointInfo& a = frame.points[i - 1];
        const pointInfo& b = frame.points[i];
        EXPECT_TRUE(a.x < b.x || (a.x == b.x && a.y < b.y));
    }
    EXPECT_EQ(frame.points.back().color.a, 2.0f); // the paint mode of the second stroke
    // The stroke was painted with 3 and stored with 5: the size in the frame comes from the call
    // to storeCanvas.
    EXPECT_EQ(frame.points.back().brushSize, 5.0f);
    EXPECT_EQ(frame.points.back().portWidth, 800.0f);
    // Releasing on a frame with nothing painted and no drawing adds an empty frame.
    store.grid.clear();
    paintAlgo::storeCanvas(store, 11, 3.0f, 640, 480);
    ASSERT_EQ(store.frames.size(), 2u);
    EXPECT_TRUE(store.frames[1].points.empty());
    // Two drawings of one frame (a sketch file loaded twice): a release replaces the first.
    store.frames.push_back(store.frames[0]);
    store.strokeInput.clear();
    paintAlgo::paintDrag(store, 300, 300, 3.0f, 1, kRed, 10);
    paintAlgo::storeCanvas(store, 10, 3.0f, 640, 480);
    ASSERT_EQ(store.frames.size(), 3u);
    EXPECT_EQ(cellsOf(store.frames[0]).count({300, 300}), 1u);
    // The canvas was cleared, so the first drawing of frame 10 now holds the new disc alone, while
    // its copy further back keeps its 44 points.
    EXPECT_EQ(store.frames[0].points.size(), 22u);
    EXPECT_EQ(store.frames[2].points.size(), 44u);
}

TEST(PaintAlgoTest, ErasingRemovesCellsFromTheStoredFrame)
{
    vnPaintData& store = freshStore();
    paintAlgo::paintDrag(store, 40, 40, 4.0f, 1, kRed, 3);
    // No release in between, so the two positions join into a band from 40 to 60.
    paintAlgo::paintDrag(store, 60, 40, 4.0f, 1, kRed, 3);
    paintAlgo::storeCanvas(store, 3, 4.0f, 640, 480);
    const size_t painted = store.frames[0].points.size();
    store.strokeInput.clear();
    paintAlgo::paintDrag(store, 40, 40, 4.0f, 0, kRed, 3);
    // Taken right after the erasing drag, because stampPoints lists the cells of the latest drag,
    // which here are the erased ones.
    const auto erased = cellsOf(store.stampPoints);
    paintAlgo::storeCanvas(store, 3, 4.0f, 640, 480);
    const auto left = cellsOf(store.frames[0]);
    EXPECT_LT(left.size(), painted);
    for (const auto& cell : erased)
        EXPECT_FALSE(left.count(cell));
    // The far end of the band lies outside the erasing disc and has to survive.
    EXPECT_TRUE(left.count({60, 40}));
}

TEST(PaintAlgoTest, TheCanvasReloadsFromTheFrameOfTheNewTime)
{
    vnPaintData& store = freshStore();
    paintAlgo::paintDrag(store, 20, 20, 3.0f, 1, kRed, 5);
    paintAlgo::storeCanvas(store, 5, 3.0f, 640, 480);
    // A time change marks the canvas stale: painting on frame 6 starts from its (empty) frame.
    store.gridStale = true;
    store.strokeInput.clear();
    paintAlgo::paintDrag(store, 80, 80, 3.0f, 1, kRed, 6);
    paintAlgo::storeCanvas(store, 6, 3.0f, 640, 480);
    // 22 and not 44: the canvas still held frame 5's disc when the time changed, and the reload
    // dropped it.
    EXPECT_EQ(store.frames[1].points.size(), 22u);
    // Mode 2 paints over whatever the canvas holds (frame 6's stroke), without reloading.
    store.gridStale = true;
    store.strokeInput.clear();
    paintAlgo::paintDrag(store, 20, 80, 3.0f, 2, kRed, 5);
    paintAlgo::storeCanvas(store, 5, 3.0f, 640, 480);
    // Frame 6's disc of 22 cells was still on the canvas and 22 new ones join it. A release stores
    // the whole canvas, so frame 5's old disc at (20, 20) is replaced.
    EXPECT_EQ(store.frames[0].points.size(), 44u);
    EXPECT_TRUE(cellsOf(store.frames[0]).count({80, 80}));
    EXPECT_FALSE(cellsOf(store.frames[0]).count({20, 20}));
    // Back in mode 1 the stale canvas reloads from frame 5's drawing first.
    store.strokeInput.clear();
    paintAlgo::paintDrag(store, 200, 200, 3.0f, 1, kRed, 5);
    paintAlgo::storeCanvas(store, 5, 3.0f, 640, 480);
    // The 44 points stored for frame 5 plus the new disc of 22.
    EXPECT_EQ(store.frames[0].points.size(), 66u);
}

TEST(PaintAlgoTest, ClearingAllFramesKeepsTheCanvas)
{
    vnPaintData& store = freshStore();
    paintAlgo::paintDrag(store, 20, 20, 3.0f, 1, kRed, 1);
    paintAlgo::storeCanvas(store, 1, 3.0f, 640, 480);
    // Drops the stored drawings and leaves the canvas alone, so the next release writes the old
    // disc back together with the new one: 22 + 22 = 44.
    paintAlgo::clearAllFrames(store);
    EXPECT_TRUE(store.frames.empty());
    store.strokeInput.clear();
    paintAlgo::paintDrag(store, 90, 20, 3.0f, 1, kRed, 1);
    paintAlgo::storeCanvas(store, 1, 3.0f, 640, 480);
    ASSERT_EQ(store.frames.size(), 1u);
    EXPECT_EQ(store.frames[0].points.size(), 44u);
}

TEST(PaintAlgoTest, FrameOperationsActOnEveryFrameOfTheirNumber)
{
    vnPaintData& store = freshStore();
    for (int frame : {5, 8, 5, 2}) {
        pointFrame added;
        added.frame = frame;
        added.points.resize(3);
        store.frames.push_back(added);
    }
    // Adds 3 to both drawings numbered 5, which then share number 8 with one that already had it.
    // The list goes from 5, 8, 5, 2 to 8, 8, 8, 2, with nothing merged or reordered.
    EXPECT_TRUE(paintAlgo::shiftFrame(store, 3, 5));
    ASSERT_EQ(store.frames.size(), 4u);
    EXPECT_EQ(store.frames[0].frame, 8);
    EXPECT_EQ(store.frames[1].frame, 8);
    EXPECT_EQ(store.frames[2].frame, 8);
    // Takes one point from each of the three drawings now numbered 8; frame 2 keeps its three.
    paintAlgo::removeLastPoint(store, 8);
    EXPECT_EQ(store.frames[0].points.size(), 2u);
    EXPECT_EQ(store.frames[1].points.size(), 2u);
    EXPECT_EQ(store.frames[3].points.size(), 3u);
    paintAlgo::clearFrame(store, 8);
    ASSERT_EQ(store.frames.size(), 1u);
    EXPECT_EQ(store.frames[0].frame, 2);
    // Past the frame range: refused, nothing renumbered.
    store.frames[0].frame = 2147483000;
    // 2147483000 + 1000 is 2147484000, above the largest 32-bit int of 2147483647, so the sum must
    // be checked before it is stored.
    EXPECT_FALSE(paintAlgo::shiftFrame(store, 1000, 2147483000));
    EXPECT_EQ(store.frames[0].frame, 2147483000);
}

TEST(PaintAlgoTest, OnionFactorsFadeAcrossTheWindow)
{
    paintAlgo::OnionSettings onion;
    onion.onionEnable = true;
    // The factor falls by a third per frame of distance: one frame away gives 2/3, two give 1/3.
    const double expected[] = {1.0 / 3, 2.0 / 3, 1.0, 2.0 / 3, 1.0 / 3};
    for (int f = 8; f <= 12; ++f)
        EXPECT_NEAR(paintAlgo::onionFactor(f, 10, onion), expected[f - 8], 1e-12) << f;
    onion.mult = 0.5;
    // The multiplier scales the faded frames, 2/3 times 0.5 being 1/3, and leaves the current
    // frame at 1.
    EXPECT_NEAR(paintAlgo::onionFactor(9, 10, onion), 1.0 / 3, 1e-12);
    EXPECT_EQ(paintAlgo::onionFactor(10, 10, onion), 1.0);

    vnPaintData& store = freshStore();
    for (int frame : {7, 8, 10, 12, 13}) {
        pointFrame added;
        added.frame = frame;
        added.points = {pointInfo{}, pointInfo{}};
        // The first point's x carries the frame number, so the drawn positions tell which frames
        // were picked.
        added.points[0].x = float(frame);
        store.frames.push_back(added);
    }
    std::vector<float> positions, colors;
    // Runs collectOnion and reads back one pair per frame. A point takes three floats in positions
    // and four in colors, and i moves by 2 because each frame has two points.
    const auto drawnFrames = [&](const paintAlgo::OnionSettings& settings) {
        paintAlgo::collectOnion(store, 10, settings, 640, 480, positions, colors);
        std::vector<std::pair<float, float>> drawn; // (frame, alpha) of every first point
        for (size_t i = 0; i < positions.size() / 3; i += 2)
            drawn.push_back({positions[i * 3], colors[i * 4 + 3]});
        return drawn;
    };
    paintAlgo::OnionSettings settings;
    settings.onionEnable = true;
    using Drawn = std::vector<std::pair<float, float>>;
    // Frames 7 and 13 are three away, where the fade has reached 1 - 3/3 = 0, so they are not
    // drawn at all.
    EXPECT_EQ(drawnFrames(settings), (Drawn{{8, 1.0f / 3}, {10, 1}, {12, 1.0f / 3}}));
    // collectOnion writes into the stored points, so their alpha no longer holds the paint mode
    // afterwards.
    EXPECT_EQ(store.frames[1].points[1].color.a, 1.0f / 3); // the store keeps the factor
    settings.onionEnable = false;
    EXPECT_EQ(drawnFrames(settings), (Drawn{{10, 1}}));
    settings.permanent = true;
    // With permanent set, distance no longer matters. Frame 8 is back at alpha 1, so the 1/3 left
    // by the earlier call is not carried over.
    EXPECT_EQ(drawnFrames(settings), (Drawn{{7, 1}, {8, 1}, {10, 1}, {12, 1}, {13, 1}}));
}

TEST(PaintAlgoTest, ViewRelativePositionsScaleWithThePort)
{
    vnPaintData& store = freshStore();
    pointFrame frame;
    frame.frame = 1;
    pointInfo p;
    p.x = 100;
    p.y = 50;
    p.portWidth = 400;
    p.portHeight = 200;
    pointInfo unsized = p;
    // A width of 0 would divide by zero and a NaN height would spread into y, so neither can serve
    // as a scale.
    unsized.portWidth = 0;
    unsized.portHeight = std::nanf("");
    frame.points = {p, unsized};
    store.frames.push_back(frame);
    paintAlgo::OnionSettings settings;
    settings.viewRelative = true;
    std::vector<float> positions, colors;
    paintAlgo::collectOnion(store, 1, settings, 800, 400, positions, colors);
    // Two points of three coordinates each; the unsized point is drawn and not dropped.
    ASSERT_EQ(positions.size(), 6u);
    // Painted at x = 100 in a port 400 wide and drawn in one 800 wide: 100 * 800 / 400 = 200. In
    // y, 50 * 400 / 200 = 100.
    EXPECT_EQ(positions[0], 200.0f);
    EXPECT_EQ(positions[1], 100.0f);
    // A point without a usable painted size is drawn where it was painted.
    EXPECT_EQ(positions[3], 100.0f);
    EXPECT_EQ(positions[4], 50.0f);
    settings.viewRelative = false;
    paintAlgo::collectOnion(store, 1, settings, 800, 400, positions, colors);
    // The same vectors are passed again, so the first entry shows they are refilled and not
    // appended to.
    EXPECT_EQ(positions[0], 100.0f);
}

} // namespace
