// Dragging a handle of a manipulator container: the value change, the conversions, the plug
// writes and the drag's one undo step.
#pragma once

#include "interaction/manipDraw.h"

#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace vnhost::manip {

/// One drag at a time. begin() re-synchronises the container (its doPress) and remembers every
/// plug its manip-to-plug conversions write; each step changes the child's value, calls doDrag,
/// runs the conversions (those of the node the container was connected to first, then the
/// others, each group written before the next is computed) and updates the manipulators from
/// the plugs; end() calls doRelease and records the whole drag as one undo step.
///
/// A step whose new value or conversion results are not finite (a ray parallel to the drag
/// plane, a NaN value) writes nothing: what the step wrote is put back and a warning says so.
/// When the container or the node it was connected to goes away mid-drag, the drag is cancelled
/// and every plug it wrote is put back.
class ManipDrag {
public:
    static ManipDrag& instance();

    bool active() const { return m_active; }
    /// Starts dragging a handle pressed at pixel (x, y) of a panel (-1, -1: no mouse).
    MStatus begin(const Handle& handle, int panel, int x, int y);
    /// A mouse drag step: the handle follows the pointer as the host's handles do.
    MStatus moveTo(int x, int y);
    /// A step to an absolute value of the child: a triad point or a direction end point in world
    /// space, a rotation in radians.
    MStatus setValue(const double value[3]);
    MStatus end();
    /// Ends the drag without a release, putting back what it wrote.
    void cancel(const std::string& why);

private:
    ManipDrag() = default;
    MStatus step();
    struct PlugValue {
        MPlug plug;
        double value[3] = {0, 0, 0};
    };
    bool containerGone() const;
    static void readAll(std::vector<PlugValue>& values);
    static void writeAll(const std::vector<PlugValue>& values);

    bool m_active = false;
    Handle m_handle;
    int m_panel = -1;
    int m_x = 0;
    int m_y = 0;
    std::vector<PlugValue> m_before;
};

} // namespace vnhost::manip
