// A mouse event given to a tool context.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Where the pointer is in the viewport (pixels from the lower-left corner), which button is
/// down and which modifier keys are held.
class OPENMAYA_EXPORT MEvent {
public:
    enum ModifierType { shiftKey = 1 << 0, controlKey = 1 << 2 };
    enum MouseButtonType { kLeftMouse = 1 << 6, kMiddleMouse = kLeftMouse << 1 };

    MEvent();
    virtual ~MEvent();

    MStatus getPosition(short& x_pos, short& y_pos) const;
    MStatus setPosition(short x_pos, short y_pos);
    /// The position in the window (the same as the viewport position in this host: a viewport
    /// fills its window).
    MStatus getWindowPosition(short& x_pos, short& y_pos) const;
    MouseButtonType mouseButton(MStatus* ReturnStatus = nullptr) const;
    ModifierType modifiers(MStatus* ReturnStatus = nullptr) const;
    MStatus setModifiers(const ModifierType& modType);
    bool isModifierNone(MStatus* ReturnStatus = nullptr) const;
    bool isModifierShift(MStatus* ReturnStatus = nullptr) const;
    bool isModifierControl(MStatus* ReturnStatus = nullptr) const;
    bool isModifierKeyRelease(MStatus* ReturnStatus = nullptr) const;
    bool isModifierLeftMouseButton(MStatus* ReturnStatus = nullptr) const;
    bool isModifierMiddleMouseButton(MStatus* ReturnStatus = nullptr) const;

    /// Host side: what the event injector sets.
    void setMouseButton(MouseButtonType button)
    {
        m_button = button;
        m_buttonNumber = button == kMiddleMouse ? 2 : 1;
    }
    void setKeyRelease(bool released) { m_keyRelease = released; }
    /// Host side: the button by number, 1 (left), 2 (middle) or 3 (right). The API names no
    /// right button: for it mouseButton() answers 0 and neither button test is true.
    void setButtonNumber(int number)
    {
        m_buttonNumber = number;
        m_button = number == 1 ? kLeftMouse
            : number == 2      ? kMiddleMouse
                               : static_cast<MouseButtonType>(0);
    }
    int buttonNumber() const { return m_buttonNumber; }

private:
    short m_x = 0;
    short m_y = 0;
    MouseButtonType m_button = kLeftMouse;
    int m_buttonNumber = 1;
    int m_modifiers = 0;
    bool m_keyRelease = false;
};
