// MEvent: a mouse event given to a tool context.
#include <maya/MEvent.h>

namespace {

// The getters below cannot fail, so kSuccess is the one code written, and only if a pointer was
// given.
void setStatus(MStatus* status)
{
    if (status)
        *status = MStatus::kSuccess;
}

} // namespace

MEvent::MEvent() = default;
MEvent::~MEvent() = default;

MStatus MEvent::getPosition(short& x_pos, short& y_pos) const
{
    x_pos = m_x;
    y_pos = m_y;
    return MStatus::kSuccess;
}

MStatus MEvent::setPosition(short x_pos, short y_pos)
{
    m_x = x_pos;
    m_y = y_pos;
    return MStatus::kSuccess;
}

// Returns the same coordinates as getPosition(); no window offset is applied.
MStatus MEvent::getWindowPosition(short& x_pos, short& y_pos) const
{
    return getPosition(x_pos, y_pos);
}

MEvent::MouseButtonType MEvent::mouseButton(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    return m_button;
}

MEvent::ModifierType MEvent::modifiers(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    // The stored bits can combine shift and control, so the result should be tested with a mask,
    // not compared with one key.
    return static_cast<ModifierType>(m_modifiers);
}

MStatus MEvent::setModifiers(const ModifierType& modType)
{
    // A bit other than shift or control refuses the whole value and keeps the old modifiers. Zero
    // passes and clears both.
    if (modType & ~(shiftKey | controlKey))
        return MStatus::kInvalidParameter;
    m_modifiers = modType;
    return MStatus::kSuccess;
}

bool MEvent::isModifierNone(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    return m_modifiers == 0;
}

bool MEvent::isModifierShift(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    // Tests one bit, so it is also true while control is held.
    return (m_modifiers & shiftKey) != 0;
}

bool MEvent::isModifierControl(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    return (m_modifiers & controlKey) != 0;
}

bool MEvent::isModifierKeyRelease(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    return m_keyRelease;
}

bool MEvent::isModifierLeftMouseButton(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    // Compares the one stored button, so the left and middle tests are not both true for the same
    // event.
    return m_button == kLeftMouse;
}

bool MEvent::isModifierMiddleMouseButton(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus);
    return m_button == kMiddleMouse;
}
