// The camera shape: what a model panel looks through.
#pragma once

#include "dag/shapeNode.h"

namespace vnhost::dag {

/// "camera". The camera looks down its transform's -Z axis with +Y up. A perspective camera's
/// horizontal field of view comes from focalLength (millimetres) and horizontalFilmAperture
/// (inches); an orthographic one shows orthographicWidth centimetres across. The clip planes
/// and the centre of interest are distances along the view axis, in centimetres.
class CameraNode : public ShapeNode {
public:
    static MObject orthographic;
    static MObject orthographicWidth;
    static MObject focalLength;
    static MObject horizontalFilmAperture;
    static MObject verticalFilmAperture;
    static MObject nearClipPlane;
    static MObject farClipPlane;
    static MObject centerOfInterest;

    static void* creator();
    static MStatus initialize();
};

/// The four cameras of a new scene, as the model panels look through them: "persp" (at
/// (28, 21, 28) looking at the origin) and the orthographic "top", "front" and "side", each a
/// transform with a camera shape ("perspShape", ...). They are default nodes: a scene file
/// stores only their changed values, and reading it sets those values on the existing cameras.
void createStartupCameras();

/// Runs at the end of every createStartupCameras: the views take up the new cameras then, so a
/// panel follows its camera from the start (through a rename before anything drew it).
void setStartupCamerasHook(void (*hook)());

} // namespace vnhost::dag
