// Reading a run of stored doubles into variables of the caller's numeric types.
#pragma once

#include <maya/MStatus.h>

namespace vnhost {

/// Calls `read(values, n)` for n = the number of `out` variables, then converts each value to
/// its variable's type in order (a bool is true for any non-zero value). The variables are left
/// as they were when the read fails. This is the body of every numeric getter overload of the
/// API's function sets, which differ only in the types they hand back.
template <typename Read, typename... T> MStatus readConverted(Read read, T&... out)
{
    double values[sizeof...(T)] = {};
    MStatus status = read(values, static_cast<unsigned int>(sizeof...(T)));
    if (status) {
        unsigned int i = 0;
        ((out = static_cast<T>(values[i++])), ...);
    }
    return status;
}

} // namespace vnhost
