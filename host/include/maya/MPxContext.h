// Base class of interactive tool contexts.
#pragma once

#include <maya/MCursor.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <vector>

class MEvent;
class MPxToolCommand;

namespace MHWRender {
class MFrameContext;
class MUIDrawManager;
} // namespace MHWRender

namespace vnhost {
class ContextAccess;
}

/// A tool: while it is the current tool the host sends it mouse events. The default handlers
/// do nothing and succeed; the viewport-2.0 forms of doPress/doDrag/doRelease call the
/// one-argument forms, so a context that overrides only those still receives its events.
///
/// A context keeps its title, help text, cursor and images for the host to show, and the
/// manipulators added to it (deleteManipulators forgets them).
class OPENMAYA_EXPORT MPxContext {
public:
    enum ImageIndex { kImage1 = 0, kImage2 = 1, kImage3 = 2 };

    MPxContext();
    virtual ~MPxContext();

    virtual void toolOnSetup(MEvent& event);
    virtual void toolOffCleanup();
    virtual MStatus doPress(MEvent& event);
    virtual MStatus doDrag(MEvent& event);
    virtual MStatus doRelease(MEvent& event);
    virtual MStatus doHold(MEvent& event);
    virtual MStatus doPtrMoved(MEvent& event);
    virtual MStatus doEnterRegion(MEvent& event);
    virtual MStatus helpStateHasChanged(MEvent& event);
    virtual MStatus doPress(
        MEvent& event, MHWRender::MUIDrawManager& drawMgr, const MHWRender::MFrameContext& context);
    virtual MStatus doDrag(
        MEvent& event, MHWRender::MUIDrawManager& drawMgr, const MHWRender::MFrameContext& context);
    virtual MStatus doRelease(
        MEvent& event, MHWRender::MUIDrawManager& drawMgr, const MHWRender::MFrameContext& context);
    virtual MStatus drawFeedback(
        MHWRender::MUIDrawManager& drawMgr, const MHWRender::MFrameContext& context);
    virtual void deleteAction();
    virtual void completeAction();
    virtual void abortAction();
    virtual MStatus addManipulator(const MObject& manipulator);
    virtual MStatus deleteManipulators();

    MStatus setImage(const MString& image, ImageIndex index);
    MString image(ImageIndex index, MStatus* ReturnStatus = nullptr) const;
    MStatus getImage(MString& image, ImageIndex index) const;
    /// The class name the host groups tool settings by; the default is "".
    virtual void getClassName(MString& name) const;
    virtual MString stringClassName() const;

protected:
    MStatus setHelpString(const MString& str);
    MStatus setTitleString(const MString& str);
    MStatus setCursor(const MCursor& newCursor);
    /// A marquee drag: begin at the press, follow the drags, and at the release give the
    /// rectangle between the press and release points (top > bottom, right > left).
    MStatus beginMarquee(MEvent& event);
    MStatus dragMarquee(MEvent& event);
    MStatus releaseMarquee(MEvent& event, short& top, short& left, short& bottom, short& right);
    /// The command the context records its edits with; the default makes none (null).
    virtual MPxToolCommand* newToolCommand();

private:
    friend class vnhost::ContextAccess;

    MString m_title;
    MString m_help;
    MCursor m_cursor;
    MString m_images[3];
    std::vector<MObject> m_manipulators;
    short m_marqueeX = 0;
    short m_marqueeY = 0;
    bool m_marqueeActive = false;
};
