// The sketch store: the painted pixels of every frame of one sketch node, the tool's canvas and
// stroke buffers, and the registry that finds a store by its node's name.
#pragma once

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstddef>
#include <memory>
#include <vector>

/// One painted pixel: colour, brush, port size at paint time and position, eleven floats.
struct pointInfo {
    /// In a stored frame alpha is the paint mode of the stroke, overwritten by the onion fade
    /// factor of the last draw; in the canvas alpha 0 marks an erased or never painted cell.
    MColor color{0.0f, 0.0f, 0.0f, 0.0f};
    float brushSize = 0.0f;
    float reserved = 0.0f;
    float portWidth = 0.0f;
    float portHeight = 0.0f;
    float x = 0.0f; ///< column, from the left
    float y = 0.0f; ///< row, from the bottom
    float z = 0.0f;
};
static_assert(sizeof(pointInfo) == 44, "pointInfo is eleven packed floats");

/// The drawing of one animation frame: its painted cells in canvas order.
struct pointFrame {
    int reserved = 0;
    int frame = 0;
    std::vector<pointInfo> points;
};

/// The store behind one sketch node. Stores are made when a sketch node is added to the scene,
/// registered in `instances` by the node's name, and live until the plug-in is unloaded.
///
/// A store is attached to its node while the node is in the scene. A removed node's store is
/// detached (name lookups pass it by) but keeps its frames, so an undone deletion gets them
/// back and a new node under the same name starts a store of its own. A renamed node's store
/// takes the new name.
///
/// Main thread only: the node's callbacks, the tool and the tool command share stores without
/// locking.
class vnPaintData {
public:
    /// Three packed floats: one screen point, ready as an OpenGL vertex array element. (The
    /// trail has a vertex type of the same name; this one is the sketch's own.)
    struct Vector3f {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    static_assert(sizeof(Vector3f) == 12, "Vector3f is a packed vertex");

    /// The pixels the tool stamped during the current stroke, in stamping order, each as the
    /// point (column, row, 0).
    ///
    /// A stroke stamps thousands of pixels per drag event, always as runs of rows of one canvas
    /// column, so the list keeps each run as one entry: a run of a brush of radius 20 costs one
    /// entry instead of up to 40 points, and keeping a drag's pixels costs a small part of
    /// painting them. Reading gives back the points appending one by one would have made.
    class StrokePixels {
    public:
        /// Appends the points of rows [firstRow, firstRow + count) of column `column`.
        /// O(1) amortised.
        void appendRun(float column, int firstRow, int count)
        {
            if (count <= 0)
                return;
            m_runs.push_back(Run{m_size, column, firstRow, count});
            m_size += size_t(count);
        }
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        /// The `index`-th point (index < size()). O(log runs).
        Vector3f operator[](size_t index) const;
        /// Every point, in stamping order. O(size()).
        std::vector<Vector3f> points() const;
        void clear();

    private:
        struct Run {
            size_t start = 0; ///< the index of the run's first point
            float column = 0.0f;
            int firstRow = 0;
            int count = 0;
        };
        std::vector<Run> m_runs;
        size_t m_size = 0;
    };

    /// Every pixel the tool stamped into the canvas since the store was made, in stamping
    /// order, each as its canvas cell just after it was painted: the paint colour, the
    /// position (column, row, 0), and brush, reserved and port values of 0 (canvas cells never
    /// hold others).
    ///
    /// The log only grows, so it keeps each stamped run of rows of one column as one entry (its
    /// colour, column and rows), as StrokePixels does. Reading gives back the records appending
    /// cell by cell would have made.
    class StrokeLog {
    public:
        /// Appends the pixels of rows [firstRow, firstRow + count) of column `column`, painted
        /// in `color`. O(1) amortised.
        void appendRun(const MColor& color, float column, int firstRow, int count)
        {
            if (count <= 0)
                return;
            m_runs.push_back(Run{m_size, color, column, firstRow, count});
            m_size += size_t(count);
        }
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        /// The `index`-th pixel stamped (index < size()). O(log runs).
        pointInfo operator[](size_t index) const;
        /// Every pixel, in stamping order. O(size()).
        std::vector<pointInfo> points() const;
        /// Forgets every pixel. The tool never does; benchmarks and tests start from empty
        /// logs.
        void clear();

    private:
        struct Run {
            size_t start = 0; ///< the index of the run's first pixel
            MColor color;
            float column = 0.0f;
            int firstRow = 0;
            int count = 0;
        };
        static pointInfo pixel(const Run& run, int offset);

        std::vector<Run> m_runs;
        size_t m_size = 0;
    };

    /// An empty store named `name`, appended to `instances`; `gridStale` set.
    static vnPaintData* create(const MString& name);
    /// The first attached store whose name equals `name` exactly, or null.
    static vnPaintData* getByName(const MString& name);
    /// Every store, in creation order (the registry owns them).
    static const std::vector<std::unique_ptr<vnPaintData>>& instances();

    /// Writes `frames` to a sketch file at `path` (through the host's file object). The file is
    /// written beside the target and renamed over it, so a failed write keeps the previous
    /// file; the failure is shown as an error naming the path and the reason.
    MStatus savePaintData(const MString& path) const;
    /// Reads a sketch file and appends its frames to the attached store named `nodeName`.
    /// Messages: "Anim Paint no file found:PATH", "Could not load paint data PATH", and errors
    /// for a folder, an unreadable or a binary file (nothing is loaded then). Points off the
    /// canvas limit are skipped with one warning.
    static MStatus loadPaintData(const MString& path, const MString& nodeName);

    std::vector<Vector3f> stampPoints;
    std::vector<Vector3f> strokeInput;
    StrokePixels strokePixels;
    /// The canvas, [x][y]. Its cells hold a colour and a position; their brush, reserved and
    /// port values are never written and stay 0.
    std::vector<std::vector<pointInfo>> grid;
    std::vector<pointInfo> framePoints;
    StrokeLog strokeLog;
    std::vector<pointFrame> frames;
    MString name;
    MString panel;
    bool gridStale = true;
    int backgroundCaptured = 0;
    bool resetToPaint = false;
    /// The viewport image, red-green-blue floats row by row from the bottom.
    std::vector<float> background;
    /// The size `background` was captured at; a pixel outside it has no background.
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    /// Whether name lookups find this store (its node is in the scene).
    bool attached = true;

    vnPaintData(const vnPaintData&) = delete;
    vnPaintData& operator=(const vnPaintData&) = delete;

private:
    explicit vnPaintData(const MString& storeName);
};
