// The current time and the playback range.
#pragma once

#include <maya/MFnAnimCurve.h>
#include <maya/MStatus.h>

class MTime;

/// Defaults of a new scene: current time 1, playback range 1..24, animation range 1..48
/// (film, 24 fps), playback mode loop. setCurrentTime sets time1.outTime, dirties what depends on
/// it, then sends the time-changed messages. The host is headless: there is no real-time
/// playback; playForward steps through the playback range once, sending the messages of each
/// frame, and isPlaying is true only while it does.
class OPENMAYA_EXPORT MAnimControl {
public:
    enum PlaybackMode { kPlaybackOnce = 0, kPlaybackLoop = 1, kPlaybackOscillate = 2 };
    enum PlaybackViewMode { kPlaybackViewAll = 0, kPlaybackViewActive = 1 };

    static MTime currentTime();
    static MStatus setCurrentTime(const MTime& newTime);
    static MTime minTime();
    static MTime maxTime();
    /// The range is kept ordered: a min above max (or max below min) is refused.
    static MStatus setMinTime(MTime newMinTime);
    static MStatus setMaxTime(MTime newMaxTime);
    static MStatus setMinMaxTime(MTime min, MTime max);
    static MTime animationStartTime();
    static MTime animationEndTime();
    static MStatus setAnimationStartTime(MTime newStartTime);
    static MStatus setAnimationEndTime(MTime newEndTime);
    static MStatus setAnimationStartEndTime(MTime newStartTime, MTime newEndTime);
    static MAnimControl::PlaybackMode playbackMode();
    static MStatus setPlaybackMode(MAnimControl::PlaybackMode newMode);
    /// The step between played frames (1 by default); setPlaybackBy refuses 0 or less.
    static double playbackBy();
    static MStatus setPlaybackBy(const double& newTime);
    static bool isPlaying();
    /// Headless, as playForward: one pass through the playback range, by playbackBy, forward
    /// or (playBackward) from its end to its start.
    static MStatus playForward();
    static MStatus playBackward();
    static MStatus stop();
    /// Never true here: there is no time slider to scrub.
    static bool isScrubbing();
    /// 1 (real time): headless playback steps frames as fast as it can, whatever the speed.
    static double playbackSpeed();
    static MAnimControl::PlaybackViewMode viewMode();
    static MStatus setViewMode(PlaybackViewMode newMode);
    /// Off by default. The host keeps the setting for the scripts and plug-ins that read it;
    /// nothing here sets keys on its own when it is on.
    static bool autoKeyMode();
    static MStatus setAutoKeyMode(bool mode);
    /// The tangent type new keys take in (keyTangent -g -itt); setting it refuses
    /// MFnAnimCurve::kTangentGlobal.
    static MFnAnimCurve::TangentType globalInTangentType(MStatus* ReturnStatus = nullptr);
    static MStatus setGlobalInTangentType(const MFnAnimCurve::TangentType& tangentType);
    /// True while the host runs (it is not in batch shutdown).
    static bool isValid();
};
