// printf-style information lines.
#include "plugin/displayString.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include <cstdarg>
#include <cstdio>

void displayString(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // A limit of 255 bytes leaves room for 254 characters and the terminator.
    std::vsnprintf(buffer, 255, format, args);
    va_end(args);
    MGlobal::displayInfo(MString(buffer));
}
