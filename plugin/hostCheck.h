// The check of a host call's status that the plug-in uses everywhere.
#pragma once

#include <maya/MStatus.h>

/// Writes the diagnostic of a failed host call to standard error: a newline, "API error detected
/// in FILE at line LINE" and a newline, then the status's own report (perror with an empty text).
/// FILE is the source file's name without its folder.
void reportApiError(const MStatus& status, const char* file, int line);

/// Reports a failed status and goes on.
#define VN_CHECK_MSTATUS(expression)                                                               \
    do {                                                                                           \
        const MStatus vnCheckedStatus_ = (expression);                                             \
        if (!vnCheckedStatus_)                                                                     \
            reportApiError(vnCheckedStatus_, __FILE__, __LINE__);                                  \
    } while (0)

/// Reports a failed status and returns it from the calling function.
#define VN_CHECK_MSTATUS_AND_RETURN_IT(expression)                                                 \
    do {                                                                                           \
        const MStatus vnCheckedStatus_ = (expression);                                             \
        if (!vnCheckedStatus_) {                                                                   \
            reportApiError(vnCheckedStatus_, __FILE__, __LINE__);                                  \
            return vnCheckedStatus_;                                                               \
        }                                                                                          \
    } while (0)
