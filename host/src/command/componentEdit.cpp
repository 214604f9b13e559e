// The hooks through which commands reach the geometry area's component edits.
#include "command/componentEdit.h"

namespace vnhost {

namespace {
// Stores three function pointers that link commands to component edits implemented elsewhere. Each
// is null until its setter runs, so callers must test what a getter returns before calling it.
// Setting a hook replaces the previous one, and null removes it.
ShapeComponentTransformHook g_transformHook = nullptr;
ShapeComponentDeleteHook g_deleteHook = nullptr;
ShapeComponentPlugsHook g_plugsHook = nullptr;
} // namespace

void setShapeComponentTransformHook(ShapeComponentTransformHook hook)
{
    g_transformHook = hook;
}

ShapeComponentTransformHook shapeComponentTransformHook()
{
    return g_transformHook;
}

void setShapeComponentDeleteHook(ShapeComponentDeleteHook hook)
{
    g_deleteHook = hook;
}

ShapeComponentDeleteHook shapeComponentDeleteHook()
{
    return g_deleteHook;
}

void setShapeComponentPlugsHook(ShapeComponentPlugsHook hook)
{
    g_plugsHook = hook;
}

ShapeComponentPlugsHook shapeComponentPlugsHook()
{
    return g_plugsHook;
}

} // namespace vnhost
