// The current time and the playback range.
#pragma once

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
    static MStatus playForward();
    static MStatus stop();
};
