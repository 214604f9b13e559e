// Helpers that build the attributes of the DAG node types.
#pragma once

#include <maya/MObject.h>
#include <maya/MVector.h>

class MDataBlock;

namespace vnhost::dag {

enum class TripleUnit { Distance, Angle, Plain };

/// A numeric compound `longName` of three doubles with children longName + "X"/"Y"/"Z" and
/// shortName + "x"/"y"/"z", each with `value` as default.
MObject makeTriple(const char* longName, const char* shortName, TripleUnit unit, double value,
    MObject& x, MObject& y, MObject& z, bool keyable);

/// A boolean attribute.
MObject makeBool(const char* longName, const char* shortName, bool value, bool keyable);

/// A double attribute.
MObject makeDouble(const char* longName, const char* shortName, double value, bool keyable);

/// A triple as the block holds it (evaluating connections).
MVector readTriple(MDataBlock& block, const MObject& attribute);

} // namespace vnhost::dag
