// MDGContext: the context values are evaluated in.
#include "dg/evaluation.h"
#include "dg/timeControl.h"

#include <maya/MDGContext.h>
#include <maya/MTime.h>

// Describes the time values are evaluated at: the normal context follows the current time, and a
// timed one holds fixed seconds. makeCurrent installs a context in Evaluation and returns the one
// it replaced, which MDGContextGuard uses to switch back.
MDGContext MDGContext::fsNormal;

MDGContext::MDGContext() = default;

MDGContext::MDGContext(const MTime& when) : m_normal(false), m_seconds(when.as(MTime::kSeconds)) { }

MDGContext::MDGContext(const MDGContext& in) = default;
MDGContext::~MDGContext() = default;
MDGContext& MDGContext::operator=(const MDGContext& other) = default;

bool MDGContext::isNormal(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_normal;
}

MStatus MDGContext::getTime(MTime& time) const
{
    // m_seconds has meaning for timed contexts alone.
    const double seconds = m_normal ? vnhost::TimeControl::instance().currentSeconds() : m_seconds;
    time = MTime(seconds, MTime::kSeconds);
    time.setUnit(MTime::uiUnit());
    return MStatus::kSuccess;
}

bool MDGContext::isCurrent(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    const MDGContext now = vnhost::Evaluation::current();
    // Two normal contexts match without comparing seconds; timed ones need exactly equal seconds.
    // A normal context does not match a timed one, even at the same time.
    return now.m_normal == m_normal && (m_normal || now.m_seconds == m_seconds);
}

const MDGContext MDGContext::makeCurrent(MStatus* ReturnStatus) const
{
    // Read before the switch, as the caller needs it to switch back.
    const MDGContext previous = vnhost::Evaluation::current();
    vnhost::Evaluation::setCurrent(*this);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return previous;
}

const MDGContext MDGContext::current()
{
    return vnhost::Evaluation::current();
}
