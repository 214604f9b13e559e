// MStreamUtils: values on streams, as text or binary.
#include <maya/MStreamUtils.h>

#include <cstring>
#include <iostream>

namespace {

// Binary copies the value's bytes in the host's own layout and byte order. Text adds a blank after
// the value, which keeps neighbours apart: 1 then 2 gives "1 2 ", not "12".
template <typename T> MStatus writeValue(std::ostream& out, const T& value, bool binary)
{
    if (binary)
        out.write(reinterpret_cast<const char*>(&value), sizeof(T));
    else
        out << value << ' ';
    // The stream's failure state is sticky, so a failure from an earlier call is reported here too
    // until the caller clears it.
    return out ? MStatus::kSuccess : MStatus::kFailure;
}

// In text mode >> skips leading blanks, which consumes the separator that writeValue left after
// the previous value.
template <typename T> MStatus readValue(std::istream& in, T& value, bool binary)
{
    if (binary)
        in.read(reinterpret_cast<char*>(&value), sizeof(T));
    else
        in >> value;
    return in ? MStatus::kSuccess : MStatus::kFailure;
}

} // namespace

std::ostream& MStreamUtils::stdErrorStream()
{
    return std::cerr;
}

std::ostream& MStreamUtils::stdOutStream()
{
    return std::cout;
}

MStatus MStreamUtils::writeChar(std::ostream& out, const char value, bool binary)
{
    // Text mode puts the bare character, without the blank that writeValue would add.
    if (!binary) {
        out.put(value);
        return out ? MStatus::kSuccess : MStatus::kFailure;
    }
    return writeValue(out, value, true);
}

MStatus MStreamUtils::writeCharBuffer(std::ostream& out, const char* value, bool binary)
{
    if (!value)
        return MStatus::kInvalidParameter;
    // The terminator is not written and neither is a length, so a reader has to know how many
    // characters to ask for.
    out.write(value, static_cast<std::streamsize>(std::strlen(value)));
    (void)binary;
    return out ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MStreamUtils::writeInt(std::ostream& out, const int value, bool binary)
{
    return writeValue(out, value, binary);
}

MStatus MStreamUtils::writeFloat(std::ostream& out, const float value, bool binary)
{
    return writeValue(out, value, binary);
}

MStatus MStreamUtils::writeDouble(std::ostream& out, const double value, bool binary)
{
    return writeValue(out, value, binary);
}

MStatus MStreamUtils::readChar(std::istream& in, char& value, bool binary)
{
    // get takes the very next character, blanks included, where >> would skip them.
    if (!binary) {
        in.get(value);
        return in ? MStatus::kSuccess : MStatus::kFailure;
    }
    return readValue(in, value, true);
}

MStatus MStreamUtils::readCharBuffer(std::istream& in, char*& value, unsigned int length, bool)
{
    if (!value)
        return MStatus::kInvalidParameter;
    in.read(value, static_cast<std::streamsize>(length));
    // The terminator goes after the bytes actually read, so the caller's buffer needs length + 1
    // bytes. A short read still leaves terminated text but returns kFailure.
    value[in.gcount()] = '\0';
    return in ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MStreamUtils::readInt(std::istream& in, int& value, bool binary)
{
    return readValue(in, value, binary);
}

MStatus MStreamUtils::readFloat(std::istream& in, float& value, bool binary)
{
    return readValue(in, value, binary);
}

MStatus MStreamUtils::readDouble(std::istream& in, double& value, bool binary)
{
    return readValue(in, value, binary);
}
