// The context values are evaluated in: normal (current time) or a given time.
#pragma once

#include <maya/MStatus.h>

class MTime;

/// Either the normal context (values at the current time, cached in the nodes) or a timed one
/// (values computed at that time in storage of their own, never touching the normal values).
class OPENMAYA_EXPORT MDGContext {
public:
    MDGContext();
    MDGContext(const MTime& when);
    MDGContext(const MDGContext& in);
    ~MDGContext();
    MDGContext& operator=(const MDGContext& other);

    bool isNormal(MStatus* ReturnStatus = nullptr) const;
    /// The context's time; for the normal context, the current time.
    MStatus getTime(MTime& time) const;
    bool isCurrent(MStatus* ReturnStatus = nullptr) const;
    /// Makes this the context plugs are read in; returns the previous one.
    const MDGContext makeCurrent(MStatus* ReturnStatus = nullptr) const;
    static const MDGContext current();

    static MDGContext fsNormal;

    /// Host side: the time in seconds (ignored for the normal context).
    double timeSeconds() const { return m_seconds; }
    static MDGContext fromSeconds(double seconds)
    {
        MDGContext context;
        context.m_normal = false;
        context.m_seconds = seconds;
        return context;
    }

private:
    bool m_normal = true;
    double m_seconds = 0.0;
};
