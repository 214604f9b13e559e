// Mouse gestures given to the current tool context.
#pragma once

#include <maya/MStatus.h>

#include <string>

class MPxContext;

namespace vnhost::interaction {

/// One mouse event as the injector gives it: a pixel of a model panel counted from its
/// bottom-left corner, the button (1 left, 2 middle, 3 right) and the modifier keys.
struct MouseEvent {
    int panel = 0;
    int x = 0;
    int y = 0;
    int button = 1;
    bool shift = false;
    bool control = false;
};

/// The mouse of the session: press, drags and release of one gesture at a time, delivered to
/// the current tool context as MEvents (doPress, doDrag, doRelease). A press gives its panel
/// the focus, so M3dView::active3dView is the view the gesture is in. A press on a handle of a
/// manipulator the current context holds drags that handle instead (see manipDrag.h).
///
/// A drag or release without a press, or a press while a button is down, is refused with an
/// error. Making another tool current or deleting the context drops the gesture (the context
/// that was pressed gets no release). Main thread only.
class MouseInput {
public:
    static MouseInput& instance();

    MStatus press(const MouseEvent& event);
    MStatus drag(const MouseEvent& event);
    MStatus release(const MouseEvent& event);

    bool buttonDown() const { return m_down; }
    /// The panel of the gesture in progress, or -1.
    int gesturePanel() const { return m_down ? m_panel : -1; }
    /// Forgets the gesture in progress without a release (a tool change).
    void cancel();

private:
    MouseInput() = default;
    /// The context that got the press, if it still exists and is still current.
    MPxContext* pressedContext() const;

    bool m_down = false;
    bool m_draggingManip = false;
    int m_panel = -1;
    int m_button = 1;
    std::string m_contextName;
    const MPxContext* m_context = nullptr;
};

} // namespace vnhost::interaction
