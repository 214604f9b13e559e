// Scoped switch of the current evaluation context.
#pragma once

#include <maya/MDGContext.h>

/// Makes a context current for its lifetime and restores the previous one after.
class OPENMAYA_EXPORT MDGContextGuard {
public:
    explicit MDGContextGuard(const MDGContext& context);
    ~MDGContextGuard();
    MDGContextGuard(const MDGContextGuard&) = delete;
    MDGContextGuard& operator=(const MDGContextGuard&) = delete;

private:
    MDGContext m_previous;
};
