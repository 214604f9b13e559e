// MPxContext: the base of tool contexts.
#include "interaction/manipDraw.h"

#include <maya/MEvent.h>
#include <maya/MPxContext.h>
#include <maya/MPxToolCommand.h>

#include <algorithm>

// Gives tool contexts defaults for their events, and keeps their manipulators, images, texts,
// cursor and marquee state. The event handlers succeed without acting, and the overloads with a
// draw manager pass the event on to the plain ones. Manipulators collect in one list through
// addManipulator() and are disposed of by deleteManipulators() or by the destructor. A marquee
// runs from beginMarquee() through dragMarquee() to releaseMarquee(), and the last two fail if
// none was begun.
MPxContext::MPxContext() : m_cursor(MCursor::defaultCursor) { }
MPxContext::~MPxContext()
{
    // Takes care of what deleteManipulators() has not already disposed of.
    for (const MObject& manipulator : m_manipulators)
        vnhost::manip::disposeManipulator(manipulator);
}

void MPxContext::toolOnSetup(MEvent&) { }
void MPxContext::toolOffCleanup() { }

MStatus MPxContext::doPress(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::doDrag(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::doRelease(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::doHold(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::doPtrMoved(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::doEnterRegion(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::helpStateHasChanged(MEvent&)
{
    return MStatus::kSuccess;
}

MStatus MPxContext::doPress(
    MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&)
{
    // A context that overrides only the one-argument handler still gets its event when the press
    // arrives with drawing arguments. doDrag() and doRelease() do the same.
    return doPress(event);
}

MStatus MPxContext::doDrag(
    MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&)
{
    return doDrag(event);
}

MStatus MPxContext::doRelease(
    MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&)
{
    return doRelease(event);
}

MStatus MPxContext::drawFeedback(MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&)
{
    return MStatus::kSuccess;
}

void MPxContext::deleteAction() { }
void MPxContext::completeAction() { }
void MPxContext::abortAction() { }

MStatus MPxContext::addManipulator(const MObject& manipulator)
{
    if (manipulator.isNull())
        return MStatus::kInvalidParameter;
    // A manipulator is held once however often it is added, so it is also disposed of once. Adding
    // it again still succeeds.
    if (std::find(m_manipulators.begin(), m_manipulators.end(), manipulator)
        == m_manipulators.end())
        m_manipulators.push_back(manipulator);
    return MStatus::kSuccess;
}

MStatus MPxContext::deleteManipulators()
{
    // Taken out first: a container's destructor may run plug-in code that looks at the list.
    std::vector<MObject> gone;
    // The member list is empty before the first disposal, so a nested call finds nothing to
    // dispose of twice, and a manipulator added meanwhile stays in the new list.
    gone.swap(m_manipulators);
    for (const MObject& manipulator : gone)
        vnhost::manip::disposeManipulator(manipulator);
    return MStatus::kSuccess;
}

MStatus MPxContext::setImage(const MString& image, ImageIndex index)
{
    // The index goes straight into m_images, so a value outside kImage1 to kImage3 must stop here.
    if (index < kImage1 || index > kImage3)
        return MStatus::kInvalidParameter;
    m_images[index] = image;
    return MStatus::kSuccess;
}

MString MPxContext::image(ImageIndex index, MStatus* ReturnStatus) const
{
    MString result;
    const MStatus status = getImage(result, index);
    if (ReturnStatus)
        *ReturnStatus = status;
    // On a bad index this is an empty string, as getImage() leaves its output untouched.
    return result;
}

MStatus MPxContext::getImage(MString& image, ImageIndex index) const
{
    if (index < kImage1 || index > kImage3)
        return MStatus::kInvalidParameter;
    image = m_images[index];
    return MStatus::kSuccess;
}

void MPxContext::getClassName(MString& name) const
{
    name = MString();
}

MString MPxContext::stringClassName() const
{
    MString name;
    // Goes through getClassName(), so a subclass that overrides that one method gets the right
    // answer from both.
    getClassName(name);
    return name;
}

MStatus MPxContext::setHelpString(const MString& str)
{
    m_help = str;
    return MStatus::kSuccess;
}

MStatus MPxContext::setTitleString(const MString& str)
{
    m_title = str;
    return MStatus::kSuccess;
}

MStatus MPxContext::setCursor(const MCursor& newCursor)
{
    m_cursor = newCursor;
    return MStatus::kSuccess;
}

MStatus MPxContext::beginMarquee(MEvent& event)
{
    // This corner is kept for releaseMarquee(), which needs it to build the rectangle.
    event.getPosition(m_marqueeX, m_marqueeY);
    m_marqueeActive = true;
    return MStatus::kSuccess;
}

MStatus MPxContext::dragMarquee(MEvent&)
{
    return m_marqueeActive ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MPxContext::releaseMarquee(
    MEvent& event, short& top, short& left, short& bottom, short& right)
{
    if (!m_marqueeActive)
        return MStatus::kFailure;
    // Ends the marquee, so a second release fails until beginMarquee() is called again.
    m_marqueeActive = false;
    short x = 0, y = 0;
    event.getPosition(x, y);
    // The drag may go in any direction, so the corners are sorted. From a press at (10, 50) to a
    // release at (40, 20), left is 10, right 40, bottom 20 and top 50; top is the larger y.
    left = std::min(x, m_marqueeX);
    right = std::max(x, m_marqueeX);
    bottom = std::min(y, m_marqueeY);
    top = std::max(y, m_marqueeY);
    return MStatus::kSuccess;
}

MPxToolCommand* MPxContext::newToolCommand()
{
    return nullptr;
}
