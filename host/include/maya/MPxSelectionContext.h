// Base class of tool contexts that also select.
#pragma once

#include <maya/MPxContext.h>

/// A context whose clicks the host can also use to select; manipulators are added and removed
/// as for any context.
class OPENMAYA_EXPORT MPxSelectionContext : public MPxContext {
public:
    MPxSelectionContext();
    ~MPxSelectionContext() override;

    MStatus addManipulator(const MObject& manipulator) override;
    MStatus deleteManipulators() override;
};
