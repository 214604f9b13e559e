// MPxSelectionContext: tool contexts that also select.
#include "interaction/marqueeBand.h"
#include "interaction/selectionClick.h"

#include <maya/MEvent.h>
#include <maya/MPxSelectionContext.h>

#include <cstdlib>

namespace {

/// A press and release this many pixels apart or fewer (in x and in y) make a click.
constexpr int kClickTolerance = 3;

} // namespace

MPxSelectionContext::MPxSelectionContext() = default;
MPxSelectionContext::~MPxSelectionContext() = default;

MStatus MPxSelectionContext::doPress(MEvent& event)
{
    m_pressed = event.isModifierLeftMouseButton();
    event.getPosition(m_pressX, m_pressY);
    return MStatus::kSuccess;
}

MStatus MPxSelectionContext::doDrag(MEvent& event)
{
    if (!m_pressed)
        return MStatus::kSuccess;
    short x = 0, y = 0;
    event.getPosition(x, y);
    // Once the pointer is further than a click from the press, the marquee shows.
    if (std::abs(x - m_pressX) > kClickTolerance || std::abs(y - m_pressY) > kClickTolerance)
        vnhost::interaction::showMarqueeBand(m_pressX, m_pressY, x, y);
    return MStatus::kSuccess;
}

MStatus MPxSelectionContext::doRelease(MEvent& event)
{
    if (!m_pressed)
        return MStatus::kSuccess;
    m_pressed = false;
    vnhost::interaction::hideMarqueeBand();
    short x = 0, y = 0;
    event.getPosition(x, y);
    // Further apart than a click: a marquee from the press to the release.
    if (std::abs(x - m_pressX) > kClickTolerance || std::abs(y - m_pressY) > kClickTolerance)
        return vnhost::interaction::selectionMarquee(
            m_pressX, m_pressY, x, y, event.isModifierShift(), event.isModifierControl());
    return vnhost::interaction::selectionClick(
        m_pressX, m_pressY, event.isModifierShift(), event.isModifierControl());
}

MStatus MPxSelectionContext::addManipulator(const MObject& manipulator)
{
    return MPxContext::addManipulator(manipulator);
}

MStatus MPxSelectionContext::deleteManipulators()
{
    return MPxContext::deleteManipulators();
}
