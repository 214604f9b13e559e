// Text value type.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>
#include <string>

// Holds text in a single std::string and offers assignment, appending, comparison, number parsing,
// searching and splitting on top of it. Comparisons, length and raw access are inline and read
// that member directly; the heavier operations are only declared here. Because the unit is the
// byte, positions found by one member can be passed to another without conversion. The string
// array is only forward-declared, since its own header includes this one and split needs no more
// than a reference.
class MStringArray;

/// A UTF-8 string. Substrings and indices count bytes.
class OPENMAYA_EXPORT MString {
public:
    MString() = default;
    MString(const char* text);
    MString(const char* text, int charCount);
    MString(const MString& other) = default;
    MString(MString&& other) noexcept = default;
    ~MString() = default;

    MString& operator=(const MString& other) = default;
    MString& operator=(MString&& other) noexcept = default;
    MString& operator=(const char* other);
    // With no int overload, assigning an integer such as 5 also lands here, converted to double.
    MString& operator=(double value);

    MString& operator+=(const MString& other);
    MString& operator+=(const char* other);
    MString& operator+=(char other);
    MString& operator+=(double other);
    MString& operator+=(float other);
    MString& operator+=(int other);
    MString& operator+=(unsigned int other);

    MString operator+(const MString& other) const;
    MString operator+(const char* other) const;
    MString operator+(double other) const;
    // There is no char overload of +, so adding 'A' promotes to int and picks this one with 65,
    // whereas += 'A' uses the char overload.
    MString operator+(int other) const;
    MString operator+(unsigned int other) const;

    bool operator==(const MString& other) const { return m_text == other.m_text; }
    bool operator==(const char* other) const;
    bool operator!=(const MString& other) const { return m_text != other.m_text; }
    bool operator!=(const char* other) const;
    // Orders by byte value, not by locale or number: "Z" sorts before "a", and "10" before "9".
    bool operator<(const MString& other) const { return m_text < other.m_text; }
    bool operator>(const MString& other) const { return m_text > other.m_text; }

    MStatus set(const char* text);
    MStatus set(const char* text, int charCount);
    MStatus set(double value);
    MStatus set(double value, int precision);
    void clear() { m_text.clear(); }

    // The pointer belongs to this string: changing or destroying the string can invalidate it, so
    // don't keep one taken from a temporary.
    const char* asChar() const { return m_text.c_str(); }
    const char* asChar(int& length) const;
    const char* asUTF8() const { return m_text.c_str(); }
    // Counts bytes, so a two-byte character such as "é" adds 2.
    unsigned int length() const { return static_cast<unsigned int>(m_text.size()); }
    unsigned int numChars() const;
    unsigned int numChars(MStatus* ReturnStatus) const;

    /// Number conversions read the longest leading number; text that is no number reads as 0.
    short asShort() const;
    int asInt() const;
    unsigned int asUnsigned() const;
    float asFloat() const;
    double asDouble() const;
    bool isShort() const;
    bool isInt() const;
    bool isUnsigned() const;
    bool isFloat() const;
    bool isDouble() const;

    /// First and last byte index of a character, or -1.
    int index(char c) const;
    int rindex(char c) const;
    int indexW(const MString& text) const;
    int indexW(char c) const;
    int rindexW(const MString& text) const;
    int rindexW(char c) const;

    /// Splits at each occurrence of c; empty pieces are dropped.
    MStatus split(char c, MStringArray& output) const;
    /// The bytes from start to end, both included; out-of-range bounds are clamped.
    MString substring(int start, int end) const;
    MString substringW(int start, int end) const;
    MString& toUpperCase();
    MString& toLowerCase();
    MStatus substitute(const MString& oldText, const MString& newText);
    MStatus substituteFirst(const MString& oldText, const MString& newText);

    /// Host-side access.
    const std::string& str() const { return m_text; }
    // Taken by value and moved, so a temporary std::string is handed over without copying its
    // text.
    MString(std::string text) : m_text(std::move(text)) { }

private:
    std::string m_text;
};

// A free function because a member operator cannot have a C string as its left operand.
OPENMAYA_EXPORT MString operator+(const char* left, const MString& right);
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MString& text);
