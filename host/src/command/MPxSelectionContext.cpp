// MPxSelectionContext: tool contexts that also select.
#include <maya/MPxSelectionContext.h>

MPxSelectionContext::MPxSelectionContext() = default;
MPxSelectionContext::~MPxSelectionContext() = default;

MStatus MPxSelectionContext::addManipulator(const MObject& manipulator)
{
    return MPxContext::addManipulator(manipulator);
}

MStatus MPxSelectionContext::deleteManipulators()
{
    return MPxContext::deleteManipulators();
}
