// MProgressWindow: progress of long operations, as lines on standard error.
#include "base/output.h"

#include <maya/MProgressWindow.h>

#include <algorithm>
#include <string>

namespace {

// Keeps one progress record for the whole process and reports it as diagnostic lines. The window
// must be reserved before it is set up, started and advanced; ending it resets the record and
// frees it for the next reservation. Changes pass through a check that refuses them with an error
// while nothing is reserved, whereas the getters answer at any time, if need be from the defaults.
// Percentage lines appear on starting and, after that, when the clamped value really changes.
struct Progress {
    bool reserved = false;
    bool started = false;
    bool interruptable = false;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    std::string title = "Progress";
    std::string status;
};

Progress& state()
{
    static Progress s_progress;
    return s_progress;
}

void report()
{
    const Progress& p = state();
    if (!p.started)
        return;
    // At least 1, to avoid dividing by zero. A range of 10 to 50 with value 20 prints 25% (10 of
    // 40), and a range of 5 to 5 prints 0% (0 of 1).
    const int span = std::max(1, p.maximum - p.minimum);
    const int percent = 100 * (p.value - p.minimum) / span;
    vnhost::output::diagnostic(p.title + ": " + (p.status.empty() ? "" : p.status + " ")
        + std::to_string(percent) + "% (" + std::to_string(p.value - p.minimum) + " of "
        + std::to_string(span) + ")\n");
}

MStatus changing()
{
    if (!state().reserved) {
        vnhost::output::error("MProgressWindow: reserve() the progress window first.");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

void answer(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
}

} // namespace

bool MProgressWindow::reserve()
{
    // A second reservation fails until endProgress() has run, and leaves the current one
    // untouched.
    if (state().reserved)
        return false;
    state() = Progress();
    state().reserved = true;
    return true;
}

MStatus MProgressWindow::startProgress()
{
    MStatus status = changing();
    if (status) {
        // Must be set before report(), which stays silent until then.
        state().started = true;
        report();
    }
    return status;
}

MStatus MProgressWindow::endProgress()
{
    MStatus status = changing();
    if (status) {
        // The closing line needs the title, so it is printed before the reset. The reset also
        // drops the reservation.
        if (state().started)
            vnhost::output::diagnostic(state().title + ": done\n");
        state() = Progress();
    }
    return status;
}

MStatus MProgressWindow::setProgressRange(const int minValue, const int maxValue)
{
    MStatus status = changing();
    if (status) {
        state().minimum = minValue;
        // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it: 10 to 5
        // becomes 10 to 10. The value is then pulled into the range without a report.
        state().maximum = std::max(minValue, maxValue);
        state().value = std::clamp(state().value, state().minimum, state().maximum);
    }
    return status;
}

MStatus MProgressWindow::setProgressMin(const int minValue)
{
    // A minimum above the maximum pushes the maximum up: with 0 to 100, a minimum of 150 gives 150
    // to 150.
    return setProgressRange(minValue, std::max(minValue, state().maximum));
}

MStatus MProgressWindow::setProgressMax(const int maxValue)
{
    // Here the minimum gives way: with 0 to 100, a maximum of -10 gives -10 to -10.
    return setProgressRange(std::min(state().minimum, maxValue), maxValue);
}

MStatus MProgressWindow::setProgress(const int progress)
{
    MStatus status = changing();
    if (status) {
        const int next = std::clamp(progress, state().minimum, state().maximum);
        // An unchanged value prints nothing, so repeated calls at the end of the range stay quiet.
        if (next != state().value) {
            state().value = next;
            report();
        }
    }
    return status;
}

MStatus MProgressWindow::advanceProgress(const int amount)
{
    return setProgress(state().value + amount);
}

MStatus MProgressWindow::setTitle(const MString& title)
{
    MStatus status = changing();
    if (status)
        state().title = title.str();
    return status;
}

MStatus MProgressWindow::setProgressStatus(const MString& progressStatus)
{
    MStatus status = changing();
    if (status)
        state().status = progressStatus.str();
    return status;
}

MStatus MProgressWindow::setInterruptable(const bool value)
{
    MStatus status = changing();
    if (status)
        state().interruptable = value;
    return status;
}

bool MProgressWindow::isInterruptable(MStatus* ReturnStatus)
{
    answer(ReturnStatus);
    return state().interruptable;
}

bool MProgressWindow::isCancelled(MStatus* ReturnStatus)
{
    // The answer is no even when the window was set interruptable, so a loop that polls this runs
    // to its end.
    answer(ReturnStatus);
    return false;
}

int MProgressWindow::progress(MStatus* ReturnStatus)
{
    answer(ReturnStatus);
    return state().value;
}

int MProgressWindow::progressMin(MStatus* ReturnStatus)
{
    answer(ReturnStatus);
    return state().minimum;
}

int MProgressWindow::progressMax(MStatus* ReturnStatus)
{
    answer(ReturnStatus);
    return state().maximum;
}

MString MProgressWindow::title(MStatus* ReturnStatus)
{
    answer(ReturnStatus);
    return MString(state().title);
}

MString MProgressWindow::progressStatus(MStatus* ReturnStatus)
{
    answer(ReturnStatus);
    return MString(state().status);
}

const char* MProgressWindow::className()
{
    return "MProgressWindow";
}
