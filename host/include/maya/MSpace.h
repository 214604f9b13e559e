// Coordinate spaces a transform's components can be read and set in.
#pragma once

#include <maya/MTypes.h>

/// The spaces of a transformation. kTransform is the transform's own component space;
/// kPreTransform (kObject) is the object's space before the transform applies; kPostTransform
/// is the space after it applies; kWorld is world space (for a lone transformation matrix,
/// with no parent, the same as the component values). Each getter that takes a space says what
/// it returns in it.
class OPENMAYA_EXPORT MSpace {
public:
    enum Space {
        kInvalid = 0,
        kTransform = 1,
        kPreTransform = 2,
        kPostTransform = 3,
        kWorld = 4,
        kObject = kPreTransform,
        kLast = 5
    };
};
