// Base class of tool contexts that also select.
#pragma once

#include <maya/MPxContext.h>

/// A context whose clicks select, as the select tool's do: a left-button press and release at
/// one point (within a few pixels) picks the object under it, with shift toggling, control
/// removing and both adding; a click on nothing clears the selection. A derived context that
/// overrides doPress/doDrag/doRelease and wants that selection calls these. A press on a
/// manipulator handle of the context never reaches them: the host drags the handle instead.
///
/// Manipulators are added and removed as for any context.
class OPENMAYA_EXPORT MPxSelectionContext : public MPxContext {
public:
    MPxSelectionContext();
    ~MPxSelectionContext() override;

    MStatus doPress(MEvent& event) override;
    MStatus doDrag(MEvent& event) override;
    MStatus doRelease(MEvent& event) override;
    MStatus addManipulator(const MObject& manipulator) override;
    MStatus deleteManipulators() override;

private:
    short m_pressX = 0;
    short m_pressY = 0;
    bool m_pressed = false;
};
