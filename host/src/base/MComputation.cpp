// MComputation: a long computation with progress lines on standard error.
#include "base/output.h"

#include <maya/MComputation.h>

#include <string>

namespace {

// Prints the progress of one long computation as diagnostic lines while it runs. Beginning a
// computation sets the running and showing flags and puts the progress back to the minimum; an
// accepted progress value then prints a percentage line if both flags are set. Ending prints a
// closing line and clears both flags, and the destructor ends a computation that is still running.
// The range and the status text stay in place from one run to the next.
void show(const MString& status, int progress, int minimum, int maximum)
{
    const int span = maximum - minimum;
    // A range of 5 to 25 with progress 10 gives 100 * 5 / 20 = 25; an empty range counts as
    // complete, which also avoids dividing by zero.
    const int percent = span > 0 ? (100 * (progress - minimum)) / span : 100;
    vnhost::output::diagnostic(std::string("Computing: ")
        + (status.length() > 0 ? std::string(status.asChar()) + " " : std::string())
        + std::to_string(percent) + "%\n");
}

} // namespace

MComputation::MComputation() = default;

MComputation::~MComputation()
{
    if (m_running)
        endComputation();
}

void MComputation::beginComputation(bool showProgressBar, bool, bool)
{
    m_running = true;
    m_showing = showProgressBar;
    m_progress = m_min;
}

bool MComputation::isInterruptRequested()
{
    return false;
}

void MComputation::endComputation()
{
    // The flags are tested before they are cleared, so a second call prints nothing.
    if (m_running && m_showing)
        vnhost::output::diagnostic("Computing: done\n");
    m_running = false;
    m_showing = false;
}

MStatus MComputation::setProgressRange(const int minValue, const int maxValue)
{
    if (minValue > maxValue)
        return MStatus::kInvalidParameter;
    m_min = minValue;
    m_max = maxValue;
    return MStatus::kSuccess;
}

MStatus MComputation::setProgress(const int amount)
{
    // Both ends of the range are accepted; a value outside leaves the stored progress as it was.
    if (amount < m_min || amount > m_max)
        return MStatus::kInvalidParameter;
    m_progress = amount;
    if (m_running && m_showing)
        show(m_status, m_progress, m_min, m_max);
    return MStatus::kSuccess;
}

MStatus MComputation::setProgressStatus(const MString& status)
{
    m_status = status;
    return MStatus::kSuccess;
}

int MComputation::progressMin(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_min;
}

int MComputation::progressMax(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_max;
}

int MComputation::progress(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_progress;
}

const char* MComputation::className()
{
    return "MComputation";
}
