// Mouse gestures given to the current tool context.
#include "interaction/mouseInput.h"

#include "base/output.h"
#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "interaction/manipDrag.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"
#include "viewport/viewAccess.h"

#include <maya/MEvent.h>
#include <maya/MPxContext.h>

namespace vnhost::interaction {

namespace {

// Turns press, drag and release events into calls on the current tool context, or into a handle
// drag when a left press hits a manipulator. The press records the context, its name, the panel
// and the button; later events are checked against that record and follow the route the press
// chose. cancel() forgets the gesture, and is also the step that closes a normal release.
MEvent toEvent(const MouseEvent& in)
{
    MEvent event;
    event.setPosition(static_cast<short>(in.x), static_cast<short>(in.y));
    event.setButtonNumber(in.button);
    int modifiers = 0;
    if (in.shift)
        modifiers |= MEvent::shiftKey;
    if (in.control)
        modifiers |= MEvent::controlKey;
    event.setModifiers(static_cast<MEvent::ModifierType>(modifiers));
    return event;
}

} // namespace

MouseInput& MouseInput::instance()
{
    static MouseInput s_input;
    return s_input;
}

void MouseInput::cancel()
{
    // drag() and release() clear this flag first when the handle drag is already over, so this
    // branch is for a drag cut off midway.
    if (m_draggingManip)
        manip::ManipDrag::instance().cancel("the tool changed during the drag");
    m_down = false;
    m_draggingManip = false;
    m_context = nullptr;
    m_contextName.clear();
}

MPxContext* MouseInput::pressedContext() const
{
    ContextRegistry& contexts = ContextRegistry::instance();
    MPxContext* current = contexts.current();
    // The remembered pointer is only compared, not followed, since its context may have been
    // deleted. The name is checked too, because a new context can be given the same address.
    if (!current || current != m_context || contexts.currentName() != m_contextName)
        return nullptr;
    return current;
}

MStatus MouseInput::press(const MouseEvent& in)
{
    if (m_down) {
        output::error("vnhostMouse: button " + std::to_string(m_button)
            + " is already down; release it before the next press.");
        return MStatus::kFailure;
    }
    ContextRegistry& contexts = ContextRegistry::instance();
    MPxContext* context = contexts.current();
    if (!context) {
        output::error("vnhostMouse: there is no current tool to press with.");
        return MStatus::kFailure;
    }
    viewport::Panels::instance().setFocus(in.panel);
    // The gesture is recorded before picking or doPress runs the context's code, so whatever that
    // code calls back into finds it in place.
    m_down = true;
    m_panel = in.panel;
    m_button = in.button;
    m_context = context;
    m_contextName = contexts.currentName();
    // A left press on a handle of the context's manipulators drags the handle.
    if (in.button == 1 && !ContextAccess::manipulators(*context).empty()
        && viewport::GlDevice::instance().available()) {
        M3dView view = M3dViewAccess::make(in.panel);
        manip::Handle handle;
        if (manip::pickHandle(view, *context, in.x, in.y, handle)) {
            // When the drag cannot begin, the press goes on to the context as if no handle had
            // been hit.
            m_draggingManip = static_cast<bool>(
                manip::ManipDrag::instance().begin(handle, in.panel, in.x, in.y));
            if (m_draggingManip)
                return MStatus::kSuccess;
        }
    }
    MEvent event = toEvent(in);
    context->doPress(event);
    return MStatus::kSuccess;
}

MStatus MouseInput::drag(const MouseEvent& in)
{
    if (!m_down) {
        output::error("vnhostMouse: a drag needs a press first.");
        return MStatus::kFailure;
    }
    MPxContext* context = pressedContext();
    if (!context) {
        cancel();
        output::error("vnhostMouse: the tool that was pressed is no longer current; the "
                      "gesture is dropped.");
        return MStatus::kFailure;
    }
    if (m_draggingManip) {
        const MStatus status = manip::ManipDrag::instance().moveTo(in.x, in.y);
        // A step can cancel the handle drag, for example when its container has gone. The flag is
        // cleared first so that cancel() only forgets the gesture; further drag events then fail
        // for want of a press.
        if (!manip::ManipDrag::instance().active()) {
            m_draggingManip = false;
            cancel();
        }
        return status;
    }
    // Button and panel come from the press, position and modifiers from this event. A drag that
    // reports button 0 after a press of button 1 still reaches the context as button 1.
    MouseEvent held = in;
    held.panel = m_panel;
    held.button = m_button;
    MEvent event = toEvent(held);
    context->doDrag(event);
    return MStatus::kSuccess;
}

MStatus MouseInput::release(const MouseEvent& in)
{
    if (!m_down) {
        output::error("vnhostMouse: a release needs a press first.");
        return MStatus::kFailure;
    }
    MPxContext* context = pressedContext();
    MouseEvent held = in;
    held.panel = m_panel;
    held.button = m_button;
    if (!context) {
        cancel();
        output::error("vnhostMouse: the tool that was pressed is no longer current; the "
                      "gesture is dropped.");
        return MStatus::kFailure;
    }
    if (m_draggingManip) {
        manip::ManipDrag& drag = manip::ManipDrag::instance();
        // Moves to the release position first, so a release away from the last drag event still
        // counts in the final value. If that step cancels the drag, its status is returned and
        // end() is not called.
        MStatus status = drag.moveTo(in.x, in.y);
        // Must be off before cancel() below, which would otherwise try to cancel the drag that
        // end() has just recorded.
        m_draggingManip = false;
        if (drag.active())
            status = drag.end();
        cancel();
        return status;
    }
    MEvent event = toEvent(held);
    // The gesture is over before the context hears of it: a release handler may start a new
    // one through a script, or change the tool.
    cancel();
    context->doRelease(event);
    return MStatus::kSuccess;
}

} // namespace vnhost::interaction
