// Basic types and macros shared by every API header.
#pragma once

#include <cstdint>

/// Marks a class or function of the host library as part of its published interface.
#define OPENMAYA_EXPORT __attribute__((visibility("default")))

/// Marks the plug-in's load and unload entries; the host looks them up by these plain names.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

typedef std::uintptr_t MUintPtrSz;
typedef std::int64_t MInt64;
typedef std::uint64_t MUint64;

typedef bool bool2[2];
typedef bool bool3[3];
typedef short short2[2];
typedef short short3[3];
typedef int int2[2];
typedef int int3[3];
typedef float float2[2];
typedef float float3[3];
typedef double double2[2];
typedef double double3[3];
typedef double double4[4];

class MSyntax;
typedef void* (*MCreatorFunction)();
typedef MSyntax (*MCreateSyntaxFunction)();
class MStatus;
typedef MStatus (*MInitializeFunction)();

#define MMatrix_kTol 1.0e-10
#define MVector_kTol 1.0e-10
#define MPoint_kTol 1.0e-10
#define MTransformationMatrix_kTol 1.0e-10
#define kEulerRotationEpsilon 1.0e-10
#define kQuaternionEpsilon 1.0e-10
