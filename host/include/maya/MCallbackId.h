// The id of a registered callback.
#pragma once

#include <maya/MTypes.h>

/// Identifies a callback registered with one of the message classes; 0 means no callback.
typedef MUintPtrSz MCallbackId;
