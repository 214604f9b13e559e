// The command that bakes a move of a trail's own transform into the animation, or forces a
// full rebuild of the trail.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDGModifier.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <memory>
#include <vector>

/// "AnimCurveThreeDShapeTransform <plug>". With a trail shape's worldMatrix element it carries
/// every key and tangent handle of the trail through that matrix into the translate curves
/// (keys added where a curve of a group lacks one, as a lasting edit) and resets the trail's
/// transform with makeIdentity (undoable on its own). With its showNumbers plug it forces a
/// full rebuild and a redraw. Other plugs of a trail change nothing; a name that resolves to
/// nothing fails without a message; a plug of another kind of node is refused with an error.
///
/// A translate channel with no animation gets a curve before the bake, keyed at the trail's
/// keys, so the bake moves it as it moves the others.
///
/// Undo puts back every key of the trail's six curves exactly as it was (the bake rewrites
/// them and adds keys), deletes the curves it made and gives their channels back their values,
/// and puts back the transform's channels; redo gives the curves back the keys the bake gave
/// them and the channels their values after the reset (it does not bake again: the identity
/// reset is an undo step of its own, before this one).
class AnimCurveThreeDShapeTransform : public MPxCommand {
public:
    /// One key of a curve as the bake found it.
    struct SavedKey {
        double seconds = 0.0;
        double value = 0.0;
        int inType = 0;
        int outType = 0;
        double inX = 0.0, inY = 0.0, outX = 0.0, outY = 0.0;
    };
    struct SavedCurve {
        MObject curve;
        std::vector<SavedKey> keys;
    };
    /// A curve the bake made for a channel without animation, and the channel's value before.
    struct MadeCurve {
        std::unique_ptr<MDGModifier> modifier;
        MPlug channel;
        double value = 0.0;
    };

    ~AnimCurveThreeDShapeTransform() override;
    MStatus doIt(const MArgList& args) override;
    MStatus undoIt() override;
    MStatus redoIt() override;
    bool isUndoable() const override;

    static void* creator();
    static MSyntax newSyntax();

    static MString name;

private:
    MStatus bake();
    /// Gives the translate channels without a curve one (curves[0..2] are the translate ones).
    void makeMissingCurves(const MObject& shapeNode, MObject curves[6]);

    MString m_plugName;
    std::vector<SavedCurve> m_savedCurves;
    /// The same curves as the bake left them.
    std::vector<SavedCurve> m_bakedCurves;
    std::vector<MadeCurve> m_madeCurves;
    MObject m_transform;
    double m_channels[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    /// The channels after the bake (its reset).
    double m_bakedChannels[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    bool m_baked = false;
};
