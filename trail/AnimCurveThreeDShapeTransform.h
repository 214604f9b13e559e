// The command that bakes a move of a trail's own transform into the animation, or forces a
// full rebuild of the trail.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

/// "AnimCurveThreeDShapeTransform <plug>". With a trail shape's worldMatrix element it carries
/// every key and tangent handle of the trail through that matrix into the translate curves
/// (keys added where a curve of a group lacks one, as a lasting edit) and resets the trail's
/// transform with makeIdentity (undoable on its own). With its showNumbers plug it forces a
/// full rebuild and a redraw. Other plugs of a trail change nothing; a name that resolves to
/// nothing fails without a message; a plug of another kind of node is refused with an error.
class AnimCurveThreeDShapeTransform : public MPxCommand {
public:
    ~AnimCurveThreeDShapeTransform() override;
    MStatus doIt(const MArgList& args) override;
    MStatus undoIt() override;
    MStatus redoIt() override;
    bool isUndoable() const override;

    static void* creator();
    static MSyntax newSyntax();

    static MString name;
};
