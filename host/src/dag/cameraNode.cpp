// The camera shape.
#include "dag/cameraNode.h"

#include "dag/attributeAlgo.h"
#include "dag/dagAlgo.h"
#include "dg/node.h"
#include "scene/sceneFile.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include <cmath>
#include <string>

namespace vnhost::dag {

// Gives the camera node type its eight attributes and builds the default cameras of a scene from a
// constant table. The static handles are filled by initialize, which makes each attribute before
// adding it to the type. createStartupCameras makes a transform and a shape for each table row,
// writes the row's values by attribute name, marks both nodes as default and finally calls the
// hook, if one is set.
MObject CameraNode::orthographic;
MObject CameraNode::orthographicWidth;
MObject CameraNode::focalLength;
MObject CameraNode::horizontalFilmAperture;
MObject CameraNode::verticalFilmAperture;
MObject CameraNode::nearClipPlane;
MObject CameraNode::farClipPlane;
MObject CameraNode::centerOfInterest;

void* CameraNode::creator()
{
    return new CameraNode();
}

MStatus CameraNode::initialize()
{
    orthographic = makeBool("orthographic", "o", false, false);
    orthographicWidth = makeDouble("orthographicWidth", "ow", 30.0, false);
    focalLength = makeDouble("focalLength", "fl", 35.0, true);
    // A 35mm full-aperture film back: 1.417 x 0.945 inches.
    horizontalFilmAperture = makeDouble("horizontalFilmAperture", "hfa", 1.41732, false);
    verticalFilmAperture = makeDouble("verticalFilmAperture", "vfa", 0.94488, false);
    nearClipPlane = makeDouble("nearClipPlane", "ncp", 0.1, false);
    farClipPlane = makeDouble("farClipPlane", "fcp", 10000.0, false);
    centerOfInterest = makeDouble("centerOfInterest", "coi", 5.0, false);
    // The first attribute that cannot be added ends the loop, and its status is what the caller
    // gets.
    for (const MObject* attribute :
        {&orthographic, &orthographicWidth, &focalLength, &horizontalFilmAperture,
            &verticalFilmAperture, &nearClipPlane, &farClipPlane, &centerOfInterest}) {
        const MStatus status = addAttribute(*attribute);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace vnhost::dag

namespace vnhost::dag {
namespace {

// One row of the table: the name goes to the transform, and the shape gets it with "Shape"
// appended.
struct StartupCamera {
    const char* name;
    double translate[3];
    double rotateDegrees[3];
    bool orthographic;
    // The distance from the camera to the origin, so the point of interest lies there: for
    // "persp", sqrt(28² + 21² + 28²) = 44.822.
    double centerOfInterest;
};

// The orthographic cameras sit 1000.1 units out, looking back at the origin, with their far
// clip plane well beyond it.
constexpr StartupCamera kStartupCameras[] = {
    {"persp", {28.0, 21.0, 28.0}, {-27.938, 45.0, 0.0}, false, 44.822},
    {"top", {0.0, 1000.1, 0.0}, {-90.0, 0.0, 0.0}, true, 1000.1},
    {"front", {0.0, 0.0, 1000.1}, {0.0, 0.0, 0.0}, true, 1000.1},
    {"side", {1000.1, 0.0, 0.0}, {0.0, 90.0, 0.0}, true, 1000.1},
};

void (*s_startupCamerasHook)() = nullptr;

// Writes a double through the attribute's name; a name the node does not have is skipped without
// an error.
void setNumber(const MObject& node, const char* attribute, double value)
{
    MFnDependencyNode fn(node);
    MPlug plug = fn.findPlug(attribute, false);
    if (!plug.isNull())
        plug.setValue(value);
}

} // namespace

void createStartupCameras()
{
    for (const StartupCamera& camera : kStartupCameras) {
        MStatus status;
        const MObject transform = createDagNode("transform", camera.name, MObject(), &status);
        if (!status)
            continue;
        // With the transform as parent, createDagNode returns the shape itself; without one it
        // would wrap the shape in another transform and return that.
        const MObject shape
            = createDagNode("camera", std::string(camera.name) + "Shape", transform, &status);
        if (!status)
            continue;
        const char* translate[] = {"translateX", "translateY", "translateZ"};
        const char* rotate[] = {"rotateX", "rotateY", "rotateZ"};
        for (int axis = 0; axis < 3; ++axis) {
            setNumber(transform, translate[axis], camera.translate[axis]);
            // The table is in degrees and the plug takes radians: -90 is written as -1.5708.
            setNumber(transform, rotate[axis], camera.rotateDegrees[axis] * M_PI / 180.0);
        }
        MFnDependencyNode(shape).findPlug("orthographic", false).setValue(camera.orthographic);
        setNumber(shape, "centerOfInterest", camera.centerOfInterest);
        // This follows the writes above, so the nodes already hold their startup values when
        // rememberNewSceneValues sees them.
        for (const MObject& node : {transform, shape}) {
            Node::from(node)->isDefaultNode = true;
            rememberNewSceneValues(*Node::from(node));
        }
    }
    if (s_startupCamerasHook)
        s_startupCamerasHook();
}

// There is one hook: a second call replaces the first, and null turns it off.
void setStartupCamerasHook(void (*hook)())
{
    s_startupCamerasHook = hook;
}

} // namespace vnhost::dag
