// Host side of plug-in transforms: their matrix classes by node type.
#pragma once

#include <maya/MPxTransform.h>

namespace vnhost::dag {

/// Records the matrix creator registerTransform gave for a node type (null: the default
/// MPxTransformationMatrix); forgotten when the type is deregistered.
void setTransformMatrixCreator(unsigned int typeId, MCreateXformMatrixFunction creator);
void forgetTransformMatrixCreator(unsigned int typeId);

/// Gives MPxTransform's statics the host transform's attributes (called once the transform
/// type is initialised).
void bindPluginTransformAttributes();

} // namespace vnhost::dag
