// MAnimControl: the current time and the playback range.
#include "anim/animCurveKeys.h"
#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/timeControl.h"

#include <maya/MAnimControl.h>
#include <maya/MTime.h>

using vnhost::TimeControl;

namespace {

// Answers time, range and playback calls from the single TimeControl instance, whose times are
// plain seconds; values leave as MTime in the user's time unit and come in through a conversion to
// seconds. Setting one end of a range reads the other end and goes through the setter for the
// pair, which refuses a start after the end. Playing runs synchronously: the call returns once the
// pass has ended, failed or been stopped. The view mode, auto key flag and playback step are kept
// in variables of this file instead.
MTime fromSeconds(double seconds)
{
    MTime time(seconds, MTime::kSeconds);
    time.setUnit(MTime::uiUnit());
    return time;
}

double seconds(const MTime& time)
{
    return time.as(MTime::kSeconds);
}

} // namespace

MTime MAnimControl::currentTime()
{
    return fromSeconds(TimeControl::instance().currentSeconds());
}

MStatus MAnimControl::setCurrentTime(const MTime& newTime)
{
    return TimeControl::instance().setCurrentSeconds(seconds(newTime));
}

MTime MAnimControl::minTime()
{
    return fromSeconds(TimeControl::instance().minSeconds);
}

MTime MAnimControl::maxTime()
{
    return fromSeconds(TimeControl::instance().maxSeconds);
}

MStatus MAnimControl::setMinTime(MTime newMinTime)
{
    // The current end stays fixed: with a range of 1 to 24, a new start of 30 is refused and the
    // range is unchanged. To move the range past its old end, set both ends in one call.
    return setMinMaxTime(newMinTime, maxTime());
}

MStatus MAnimControl::setMaxTime(MTime newMaxTime)
{
    return setMinMaxTime(minTime(), newMaxTime);
}

MStatus MAnimControl::setMinMaxTime(MTime min, MTime max)
{
    // Compared in seconds, so the two ends may carry different units. Equal ends pass and give a
    // range of a single time.
    if (seconds(min) > seconds(max)) {
        vnhost::output::error("The playback range start (" + std::to_string(min.value())
            + ") is after its end (" + std::to_string(max.value()) + ").");
        return MStatus::kInvalidParameter;
    }
    // Both ends are stored before the event goes out, so a listener that reads the range gets the
    // new pair.
    TimeControl::instance().minSeconds = seconds(min);
    TimeControl::instance().maxSeconds = seconds(max);
    vnhost::messages::event("playbackRangeChanged");
    return MStatus::kSuccess;
}

MTime MAnimControl::animationStartTime()
{
    return fromSeconds(TimeControl::instance().startSeconds);
}

MTime MAnimControl::animationEndTime()
{
    return fromSeconds(TimeControl::instance().endSeconds);
}

MStatus MAnimControl::setAnimationStartTime(MTime newStartTime)
{
    return setAnimationStartEndTime(newStartTime, animationEndTime());
}

MStatus MAnimControl::setAnimationEndTime(MTime newEndTime)
{
    return setAnimationStartEndTime(animationStartTime(), newEndTime);
}

MStatus MAnimControl::setAnimationStartEndTime(MTime newStartTime, MTime newEndTime)
{
    // This range is checked against itself alone, not against the playback range, and no event is
    // sent when it changes.
    if (seconds(newStartTime) > seconds(newEndTime)) {
        vnhost::output::error("The animation range start (" + std::to_string(newStartTime.value())
            + ") is after its end (" + std::to_string(newEndTime.value()) + ").");
        return MStatus::kInvalidParameter;
    }
    TimeControl::instance().startSeconds = seconds(newStartTime);
    TimeControl::instance().endSeconds = seconds(newEndTime);
    return MStatus::kSuccess;
}

MAnimControl::PlaybackMode MAnimControl::playbackMode()
{
    return static_cast<PlaybackMode>(TimeControl::instance().playbackMode);
}

MStatus MAnimControl::setPlaybackMode(PlaybackMode newMode)
{
    // playRange does not consult the mode; it makes one pass whichever is set.
    TimeControl::instance().playbackMode = newMode;
    return MStatus::kSuccess;
}

bool MAnimControl::isPlaying()
{
    return TimeControl::instance().playing;
}

namespace {

/// Steps through the playback range by playbackBy frames, from its start or its end.
MStatus playRange(bool forward)
{
    TimeControl& control = TimeControl::instance();
    // A play call made while a pass is running, for example from code reacting to the time change,
    // succeeds without starting a second pass.
    if (control.playing)
        return MStatus::kSuccess;
    // Headless: one pass through the playback range; the time stays at the last frame played.
    control.playing = true;
    // The step is counted in the user's time unit: 1 at 24 frames per second gives 1/24 s. It is
    // read once, so changing it during a pass affects the next one.
    const double step = MTime(MAnimControl::playbackBy(), MTime::uiUnit()).as(MTime::kSeconds);
    // Each time is the range's end plus a whole number of steps, so no error piles up.
    const double first = forward ? control.minSeconds : control.maxSeconds;
    const double span = control.maxSeconds - control.minSeconds;
    MStatus status;
    // The small tolerance keeps rounding from dropping the last step. With a span of 2 and a step
    // of 0.75, i runs over 0, 1 and 2 (offset 1.5) and ends at 2.25. The flag is tested again
    // before each step, which is how stop() ends a pass.
    for (long i = 0; i * step <= span + step * 1e-6 && control.playing; ++i) {
        status = control.setCurrentSeconds(forward ? first + i * step : first - i * step);
        if (!status)
            break;
    }
    // Reached after a failure as well; a flag left set would turn later play calls into no-ops.
    control.playing = false;
    return status;
}

MAnimControl::PlaybackViewMode g_viewMode = MAnimControl::kPlaybackViewAll;
bool g_autoKeyMode = false;

} // namespace

MStatus MAnimControl::playForward()
{
    return playRange(true);
}

MStatus MAnimControl::playBackward()
{
    return playRange(false);
}

bool MAnimControl::isScrubbing()
{
    return false;
}

double MAnimControl::playbackSpeed()
{
    return 1.0;
}

MAnimControl::PlaybackViewMode MAnimControl::viewMode()
{
    return g_viewMode;
}

MStatus MAnimControl::setViewMode(PlaybackViewMode newMode)
{
    if (newMode != kPlaybackViewAll && newMode != kPlaybackViewActive)
        return MStatus::kInvalidParameter;
    g_viewMode = newMode;
    return MStatus::kSuccess;
}

bool MAnimControl::autoKeyMode()
{
    return g_autoKeyMode;
}

MStatus MAnimControl::setAutoKeyMode(bool mode)
{
    g_autoKeyMode = mode;
    return MStatus::kSuccess;
}

MFnAnimCurve::TangentType MAnimControl::globalInTangentType(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return vnhost::defaultInTangentType();
}

MStatus MAnimControl::setGlobalInTangentType(const MFnAnimCurve::TangentType& tangentType)
{
    // 'Global' tells a curve to use this very setting, so it cannot be the setting's own value.
    if (tangentType == MFnAnimCurve::kTangentGlobal) {
        vnhost::output::error(
            "MAnimControl::setGlobalInTangentType: the global tangent type cannot be 'global'.");
        return MStatus::kInvalidParameter;
    }
    // The setter takes both types, so the current out type is passed back unchanged.
    vnhost::setDefaultTangentTypes(tangentType, vnhost::defaultOutTangentType());
    return MStatus::kSuccess;
}

bool MAnimControl::isValid()
{
    return true;
}

MStatus MAnimControl::stop()
{
    // The running pass notices this once the time change in progress returns; the time stays at
    // that frame.
    TimeControl::instance().playing = false;
    return MStatus::kSuccess;
}

namespace {
// In the user's time unit, not seconds.
double g_playbackBy = 1.0;
} // namespace

double MAnimControl::playbackBy()
{
    return g_playbackBy;
}

MStatus MAnimControl::setPlaybackBy(const double& newTime)
{
    // playRange relies on a step above 0, since with 0 its loop would not get past the end of the
    // range. Written as a negation, the test refuses NaN as well.
    if (!(newTime > 0.0)) {
        vnhost::output::error("MAnimControl::setPlaybackBy: the step must be above 0, not "
            + std::to_string(newTime) + ".");
        return MStatus::kInvalidParameter;
    }
    g_playbackBy = newTime;
    return MStatus::kSuccess;
}
