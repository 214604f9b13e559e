// The mesh commands and the helpers they share with the other geometry commands.
#pragma once

#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

#include <string>

namespace vnhost::geometry {

/// Registers polyCube, polyPlane, polySphere, polyCylinder, polyEvaluate, pointPosition and
/// duplicate.
void registerPolyCommands();

/// The mesh shape `name` names: the shape itself, or a transform's first mesh shape that is
/// not an intermediate object. Shows "command: ..." naming it and fails otherwise.
MStatus meshShapeNamed(const char* command, const std::string& name, MObject& shape);

/// The output position of the one vertex "object.vtx[i]" names, in world space or the shape's
/// own. Shows "command: ..." and fails for text that names no single vertex of a mesh.
MStatus vertexPosition(const char* command, const std::string& text, bool world, MPoint& point);

} // namespace vnhost::geometry
