// Reading and writing values on streams, as text or binary.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

/// All static. Text values are written as the stream formats them (a space after each
/// number, so that they read back); binary values as their bytes. A failed read or write
/// returns kFailure.
class OPENMAYA_EXPORT MStreamUtils {
public:
    static std::ostream& stdErrorStream();
    static std::ostream& stdOutStream();
    static MStatus writeChar(std::ostream& out, const char value, bool binary = false);
    static MStatus writeCharBuffer(std::ostream& out, const char* value, bool binary = false);
    static MStatus writeInt(std::ostream& out, const int value, bool binary = false);
    static MStatus writeFloat(std::ostream& out, const float value, bool binary = false);
    static MStatus writeDouble(std::ostream& out, const double value, bool binary = false);
    static MStatus readChar(std::istream& in, char& value, bool binary = false);
    /// Reads `length` characters into `value` (a buffer of at least length + 1), NUL-terminated.
    static MStatus readCharBuffer(
        std::istream& in, char*& value, unsigned int length, bool binary = false);
    static MStatus readInt(std::istream& in, int& value, bool binary = false);
    static MStatus readFloat(std::istream& in, float& value, bool binary = false);
    static MStatus readDouble(std::istream& in, double& value, bool binary = false);
};
