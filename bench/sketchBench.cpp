// The sketch: saving and loading a sketch of 1,000,000 points beside a bare formatting and
// parsing loop over the same numbers, the memory a load takes, one drag's stamping beside a
// bare loop writing the same cells, and one onion draw of 1,000,000 points.
#include "bench/benchRatios.h"
#include "scene/session.h"
#include "sketch/paintAlgo.h"
#include "sketch/paintFile.h"
#include "sketch/vnPaintData.h"

#include <maya/M3dView.h>
#include <maya/MGlobal.h>

#include <GL/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

// Heap bytes in use and their peak, counted by the global allocation functions (which take
// their memory from malloc, so they free it with free).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Sums malloc_usable_size over the live blocks, not the sizes asked for, so that delete can
// subtract exactly what new added without storing a size beside each block.
std::atomic<long long> s_heapBytes{0};
// Raised by operator new alone; measureLoadMemory pulls it back down to the current level before
// it measures.
std::atomic<long long> s_heapPeak{0};
} // namespace

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which the next test would take for exhausted memory, so an empty
    // request asks for one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const long long now = s_heapBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = s_heapPeak.load();
    // A failed exchange reloads peak, so the loop ends either by storing now or on finding that
    // another thread has already stored a value at least as high.
    while (now > peak && !s_heapPeak.compare_exchange_weak(peak, now)) { }
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    // The size has to be read while the block is still allocated, hence before free.
    s_heapBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    // Forwards to the unsized form, so a block is subtracted once whichever form the compiler
    // picks.
    operator delete(p);
}

namespace {

constexpr int kPoints = 1000000;
constexpr int kFrames = 100;

// The seed is fixed, so repeated runs of one build work on the same sketch: 100 frames of 10,000
// points each.
std::vector<pointFrame> sketchFrames()
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(1, 1919);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    std::vector<pointFrame> frames(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        frames[size_t(f)].frame = f;
        frames[size_t(f)].points.reserve(kPoints / kFrames);
        for (int i = 0; i < kPoints / kFrames; ++i) {
            pointInfo p;
            p.color = MColor(channel(random), channel(random), channel(random), 1.0f);
            p.brushSize = 3.0f;
            p.portWidth = 1920.0f;
            p.portHeight = 1080.0f;
            p.x = float(coordinate(random));
            // Folds 1..1919 into the view's height, 0..1079: 1080 becomes 0 and 1919 becomes 839.
            // Rows 1 to 839 therefore come up about twice as often as the others.
            p.y = float(coordinate(random) % 1080);
            frames[size_t(f)].points.push_back(p);
        }
    }
    return frames;
}

const std::vector<pointFrame>& frames()
{
    static const std::vector<pointFrame> sketch = sketchFrames();
    return sketch;
}

// One path shared by measureLoadMemory, SaveFile and LoadFile, and removed at the end of main. The
// process id keeps runs side by side apart; an unset or empty TMPDIR falls back to /tmp.
const std::string& sketchPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/tolvaneSketchBench-"
            + std::to_string(::getpid()) + ".vnpaint";
    }();
    return path;
}

// Formatted on the first call and kept. main reaches it through measureLoadMemory before any
// benchmark runs, so no timed loop pays for building it.
const std::string& sketchText()
{
    static const std::string text = [] {
        std::string written;
        paintFile::writeFrames(frames(), written);
        return written;
    }();
    return text;
}

void SaveFormat(benchmark::State& state)
{
    // Declared outside the loop so that its capacity outlives each pass; clear drops only the
    // contents.
    std::string text;
    for (auto _ : state) {
        text.clear();
        paintFile::writeFrames(frames(), text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

/// The same numbers, each formatted with to_chars into one buffer, one per line.
void BareToChars(benchmark::State& state)
{
    std::string text;
    for (auto _ : state) {
        text.clear();
        text.reserve(sketchText().size());
        char buffer[32];
        for (const pointFrame& frame : frames())
            for (const pointInfo& p : frame.points) {
                for (float value : {p.color.r, p.color.g, p.color.b, p.color.a, p.reserved}) {
                    // Six significant digits, as %g gives: 0.123456789 is written as 0.123457. The
                    // 32 bytes hold any float in this form and any int, so the error code is not
                    // looked at.
                    const auto end
                        = std::to_chars(buffer, buffer + 32, value, std::chars_format::general, 6);
                    text.append(buffer, end.ptr);
                    text += '\n';
                }
                for (int value : {int(p.brushSize), int(p.portWidth), int(p.portHeight)}) {
                    const auto end = std::to_chars(buffer, buffer + 32, value);
                    text.append(buffer, end.ptr);
                    text += '\n';
                }
                // The three coordinates share a line, each with a comma after it: 512, 300 and 0
                // give "512,300,0,". A point thus takes nine lines for its eleven numbers.
                for (float value : {p.x, p.y, p.z}) {
                    const auto end
                        = std::to_chars(buffer, buffer + 32, value, std::chars_format::general, 6);
                    text.append(buffer, end.ptr);
                    text += ',';
                }
                text += '\n';
            }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

/// The whole save: formatting, the file beside the target, its flush to disk and the rename.
void SaveFile(benchmark::State& state)
{
    vnPaintData* store = vnPaintData::create("sketchBenchSave");
    // The million points are copied before the loop, so the copy is not part of the timed save.
    store->frames = frames();
    for (auto _ : state)
        store->savePaintData(sketchPath().c_str());
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void LoadFile(benchmark::State& state)
{
    {
        // Writes the file itself, so the load does not depend on SaveFile having run before it,
        // for instance under a benchmark filter.
        std::FILE* out = std::fopen(sketchPath().c_str(), "wb");
        std::fwrite(sketchText().data(), 1, sketchText().size(), out);
        std::fclose(out);
    }
    for (auto _ : state) {
        // A new vector each pass, so allocating the records and freeing them again are both part
        // of the timed load.
        std::vector<pointFrame> read;
        std::FILE* in = std::fopen(sketchPath().c_str(), "rb");
        paintFile::readFrames(in, read);
        std::fclose(in);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

/// Every number of the same text parsed with from_chars, line by line, from memory.
void BareFromChars(benchmark::State& state)
{
    const std::string& text = sketchText();
    for (auto _ : state) {
        double sum = 0.0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            // A last line without a newline ends at the end of the text; p then moves past end and
            // the outer loop stops.
            if (!feed)
                feed = end;
            const char* q = p;
            while (q < feed) {
                float value = 0.0f;
                const auto result = std::from_chars(q, feed, value);
                if (result.ec == std::errc())
                    sum += value;
                // Where no number starts, one character is skipped, so the loop cannot stall.
                // After a number its separator is skipped too, unless the line ends there: in
                // "12,7," q goes from 12 to 7 and then to the line's end.
                q = result.ptr == q ? q + 1 : result.ptr + (result.ptr < feed ? 1 : 0);
            }
            p = feed + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

/// A drag with brush size 20 whose gap to the previous position takes ten samples.
void StampDrag(benchmark::State& state)
{
    vnPaintData* store = vnPaintData::create("sketchBenchStamp");
    const MColor color(1.0f, 0.0f, 0.0f, 1.0f);
    store->gridStale = false;
    size_t cells = 0;
    for (auto _ : state) {
        // Puts the previous position back to (100, 300) and empties the stroke buffers, so that
        // every pass stamps the same 100-unit drag to (200, 300) and not a continuation of the
        // last one.
        store->strokeInput.assign(1, vnPaintData::Vector3f{100.0f, 300.0f, 0.0f});
        store->strokePixels.clear();
        store->strokeLog.clear();
        paintAlgo::paintDrag(*store, 200, 300, 20.0f, 1, color, 0);
        cells = store->stampPoints.size();
    }
    state.counters["cells"] = double(cells);
}

/// The same cells written into a dense canvas, without the stroke buffers.
void BareStamp(benchmark::State& state)
{
    const int width = 1024, height = 1024;
    std::vector<pointInfo> canvas(size_t(width) * size_t(height));
    const MColor color(1.0f, 0.0f, 0.0f, 1.0f);
    for (auto _ : state) {
        // Eleven centres, from x = 200 back to x = 100 in steps of 10. The discs have radius 20,
        // so neighbours overlap and many cells are written more than once.
        for (int sample = 0; sample <= 10; ++sample) {
            const int cx = 200 - sample * 10, cy = 300;
            for (int j = cx - 20; j < cx + 20; ++j) {
                // Half the disc's height in column j: 20 at the centre, 16 when j is 12 away, 0 at
                // the left edge, where nothing is written. The distance never exceeds 20, so the
                // root's argument stays at or above zero.
                const int half = int(std::sqrt(400.0 - double((j - cx) * (j - cx))));
                for (int k = cy - half; k < cy + half; ++k) {
                    // Stored column by column. The discs span columns 80 to 219 and rows 280 to
                    // 319, well inside the canvas.
                    pointInfo& cell = canvas[size_t(j) * size_t(height) + size_t(k)];
                    cell.color = color;
                    cell.x = float(j);
                    cell.y = float(k);
                    cell.z = 0.0f;
                }
            }
        }
        benchmark::DoNotOptimize(canvas.data());
    }
}

/// One onion draw: the client arrays of 1,000,000 stored points in the window, and their draw
/// as points into a 1920 x 1080 view.
void OnionDraw(benchmark::State& state)
{
    vnPaintData* store = vnPaintData::create("sketchBenchOnion");
    store->frames = frames();
    paintAlgo::OnionSettings settings;
    settings.permanent = true;
    std::vector<float> positions, colors;
    // Argument 0 times the building of the arrays alone, 1 adds the draw; main prints the two as
    // separate figures.
    const bool draw = state.range(0) != 0;
    M3dView view = M3dView::active3dView();
    if (draw)
        MGlobal::executeCommand("modelPanel -e -w 1920 -h 1080 modelPanel4");
    for (auto _ : state) {
        paintAlgo::collectOnion(*store, 50, settings, 1920, 1080, positions, colors);
        // Without draw the view is not asked for its context at all. If beginGL fails, the pass
        // draws nothing and endGL is rightly left out.
        if (draw && view.beginGL()) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // One unit per pixel with y pointing up, so window coordinates can be drawn without
            // scaling.
            glOrtho(0, 1920, 0, 1080, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_BLEND);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            // GL reads straight from the vectors. The pointers are set again each pass because
            // refilling a vector may move its storage.
            glVertexPointer(3, GL_FLOAT, 0, positions.data());
            glColorPointer(4, GL_FLOAT, 0, colors.data());
            glDrawArrays(GL_POINTS, 0, GLsizei(positions.size() / 3));
            // Waits until the draw has completed; otherwise the time would cover little more than
            // queuing the commands.
            glFinish();
            view.endGL();
        }
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(SaveFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BareToChars)->Unit(benchmark::kMillisecond);
// The fixed count becomes part of the reported name, and main looks this one up as
// "SaveFile/iterations:3".
BENCHMARK(SaveFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BareFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(StampDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareStamp)->Unit(benchmark::kMicrosecond);
BENCHMARK(OnionDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Peak heap growth while loading the sketch file, and the bytes of the loaded records.
struct LoadMemory {
    double peak = 0.0;
    double records = 0.0;
};

// Writes the file first, so that building the text and the source frames is over before the
// baseline is taken.
LoadMemory measureLoadMemory()
{
    std::FILE* out = std::fopen(sketchPath().c_str(), "wb");
    std::fwrite(sketchText().data(), 1, sketchText().size(), out);
    std::fclose(out);
    std::vector<pointFrame> read;
    // The outer array is allocated ahead of the baseline, so its block does not count towards the
    // growth.
    read.reserve(kFrames);
    const long long before = s_heapBytes.load();
    // Drops the high mark left by building the text, which would otherwise hide the load's own
    // peak.
    s_heapPeak = before;
    std::FILE* in = std::fopen(sketchPath().c_str(), "rb");
    paintFile::readFrames(in, read);
    std::fclose(in);
    const long long peak = s_heapPeak.load() - before;
    size_t points = 0;
    for (const pointFrame& frame : read)
        points += frame.points.size();
    // Counts the points and frames actually read, not the capacity of their vectors, so spare
    // capacity shows up as a higher ratio.
    const double records = double(points * sizeof(pointInfo) + read.size() * sizeof(pointFrame));
    return {double(peak), records};
}

} // namespace

int main(int argc, char** argv)
{
    vnhost::startSession({MGlobal::kInteractive});
    // Measured ahead of the benchmarks, and after the session start so that its allocations fall
    // outside the baseline.
    const LoadMemory loadMemory = measureLoadMemory();
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    // The names must match the registered ones in full, including the argument or iteration
    // suffix.
    reporter.printGoals({
        {"save of 1M points vs a bare to_chars loop", ns("SaveFormat"), ns("BareToChars"), 1, 2,
            "<= 2x (0.5x its speed)"},
        {"save of 1M points to a file", ns("SaveFile/iterations:3")},
        {"load of 1M points vs a bare from_chars loop", ns("LoadFile"), ns("BareFromChars"), 1, 2,
            "<= 2x (0.5x its speed)"},
        {"peak memory of a load vs the loaded records", loadMemory.peak, loadMemory.records, 1, 2,
            "<= 2x the records", 0, tolvane::bench::Unit::kBytes},
        {"stamping of one drag vs a bare canvas loop", ns("StampDrag"), ns("BareStamp"), 1, 2,
            "<= 2x (0.5x its speed)"},
        {"onion of 1M points: client arrays", ns("OnionDraw/0")},
        {"onion of 1M points: arrays and draw", ns("OnionDraw/1")},
    });
    std::remove(sketchPath().c_str());
    return 0;
}
