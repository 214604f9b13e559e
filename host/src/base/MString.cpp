// MString and MStringArray.
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

/// A number in its plain shortest form: the fewest digits that read back to the same value,
/// without an exponent while the number's decimal exponent is between -5 and 15 ("0.1",
/// "100000", "0.00001"), with one beyond ("1e+16", "2.5e-07"). A float gets the digits of the
/// float, so 0.1f reads "0.1".
template <typename T> std::string formatNumber(T value)
{
    char buffer[400];
    // Infinities and NaN have no decimal exponent to look for, so they take printf's spelling,
    // such as "inf".
    if (!std::isfinite(value)) {
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
        return buffer;
    }
    // The scientific form is made first because it shows the decimal exponent: 100000 gives
    // "1e+05", exponent 5, and goes on to the fixed form, while 2.5e-07 has exponent -7 and is
    // returned as it is. Zero gives "0e+00" and so ends as "0".
    auto [end, error]
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    const std::string scientific(buffer, end);
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    if (exponent < -5 || exponent > 15)
        return scientific;
    auto [plainEnd, plainError]
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    return std::string(buffer, plainEnd);
}

// Parses the longest leading number (after leading blanks) and reports whether the whole
// text, trailing blanks aside, was that number.
double parseLeadingDouble(const std::string& text, bool* whole)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    // strtod leaves end at begin when it finds no number; such text counts as 0 and is not whole.
    if (end == begin)
        value = 0.0;
    // Whether the text is whole matters only to the is... tests; the as... conversions pass null.
    // " 3.5 " is whole, while "3.5cm" yields 3.5 but is not.
    if (whole) {
        const char* rest = end;
        while (*rest && std::isspace(static_cast<unsigned char>(*rest)))
            ++rest;
        *whole = end != begin && *rest == '\0';
    }
    return value;
}

// Integer counterpart of parseLeadingDouble, base 10 only: "12.7" yields 12 and is not whole, as
// parsing stops at the point. A number too big for long long comes back as the nearest limit with
// errno at ERANGE, so it is not whole either; errno must be cleared before the call for that test
// to mean anything.
long long parseLeadingInteger(const std::string& text, bool* whole)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
        value = 0;
    if (whole) {
        const char* rest = end;
        while (*rest && std::isspace(static_cast<unsigned char>(*rest)))
            ++rest;
        *whole = end != begin && *rest == '\0' && errno != ERANGE;
    }
    return value;
}

} // namespace

MString::MString(const char* text) : m_text(text ? text : "") { }

// The status from set is dropped, so a negative count simply gives an empty string.
MString::MString(const char* text, int charCount)
{
    set(text, charCount);
}

MString& MString::operator=(const char* other)
{
    m_text = other ? other : "";
    return *this;
}

MString& MString::operator=(double value)
{
    m_text = formatNumber(value);
    return *this;
}

MString& MString::operator+=(const MString& other)
{
    m_text += other.m_text;
    return *this;
}

// A null pointer appends nothing.
MString& MString::operator+=(const char* other)
{
    if (other)
        m_text += other;
    return *this;
}

// Appends the character itself, not its numeric code.
MString& MString::operator+=(char other)
{
    m_text += other;
    return *this;
}

MString& MString::operator+=(double other)
{
    m_text += formatNumber(other);
    return *this;
}

// Kept apart from the double form so that the float's own digits are used: 0.1f appends "0.1",
// whereas widened to double it would append "0.10000000149011612".
MString& MString::operator+=(float other)
{
    m_text += formatNumber(other);
    return *this;
}

MString& MString::operator+=(int other)
{
    m_text += std::to_string(other);
    return *this;
}

MString& MString::operator+=(unsigned int other)
{
    m_text += std::to_string(other);
    return *this;
}

MString MString::operator+(const MString& other) const
{
    return MString(m_text + other.m_text);
}

MString MString::operator+(const char* other) const
{
    MString result(*this);
    result += other;
    return result;
}

// The number operators work on a copy through the matching +=, so both spell a number alike.
MString MString::operator+(double other) const
{
    MString result(*this);
    result += other;
    return result;
}

MString MString::operator+(int other) const
{
    MString result(*this);
    result += other;
    return result;
}

MString MString::operator+(unsigned int other) const
{
    MString result(*this);
    result += other;
    return result;
}

// Null compares as empty text, in line with the constructor and assignment.
bool MString::operator==(const char* other) const
{
    return m_text == (other ? other : "");
}

bool MString::operator!=(const char* other) const
{
    return !(*this == other);
}

MStatus MString::set(const char* text)
{
    m_text = text ? text : "";
    return MStatus::kSuccess;
}

MStatus MString::set(const char* text, int charCount)
{
    // Null text is a valid way to clear the string, whatever the count; real text with a negative
    // count also clears it but is reported as an error.
    if (!text || charCount < 0) {
        m_text.clear();
        return text ? MStatus::kInvalidParameter : MStatus::kSuccess;
    }
    // The count is an upper limit and a terminator ends the copy sooner: "abcdef" with 3 gives
    // "abc", and "abc" with 10 also gives "abc".
    m_text.assign(text, strnlen(text, static_cast<size_t>(charCount)));
    return MStatus::kSuccess;
}

MStatus MString::set(double value)
{
    m_text = formatNumber(value);
    return MStatus::kSuccess;
}

MStatus MString::set(double value, int precision)
{
    char buffer[128];
    // The precision is the number of decimals, held to 0 to 60: 3.14159 with 2 gives "3.14", and
    // with -1 gives "3".
    std::snprintf(buffer, sizeof(buffer), "%.*f", std::clamp(precision, 0, 60), value);
    m_text = buffer;
    return MStatus::kSuccess;
}

// The length is in bytes, so it can exceed numChars. The pointer refers to this string's own
// storage and must not be used after the string changes or dies.
const char* MString::asChar(int& length) const
{
    length = static_cast<int>(m_text.size());
    return m_text.c_str();
}

unsigned int MString::numChars() const
{
    unsigned int count = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, one per
    // character: the bytes C3 A9 count as 1.
    for (unsigned char c : m_text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

unsigned int MString::numChars(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return numChars();
}

// Reads the leading integer and clamps it instead of letting it wrap: "40000" gives 32767 and
// "abc" gives 0. asInt and asUnsigned do the same with their own limits, so "-5" as unsigned is 0.
short MString::asShort() const
{
    return static_cast<short>(
        std::clamp<long long>(parseLeadingInteger(m_text, nullptr), SHRT_MIN, SHRT_MAX));
}

int MString::asInt() const
{
    return static_cast<int>(
        std::clamp<long long>(parseLeadingInteger(m_text, nullptr), INT_MIN, INT_MAX));
}

unsigned int MString::asUnsigned() const
{
    return static_cast<unsigned int>(
        std::clamp<long long>(parseLeadingInteger(m_text, nullptr), 0, UINT_MAX));
}

float MString::asFloat() const
{
    return static_cast<float>(parseLeadingDouble(m_text, nullptr));
}

double MString::asDouble() const
{
    return parseLeadingDouble(m_text, nullptr);
}

// Stricter than asShort, which accepts a leading number and clamps: here the whole text must be
// the number and it must be in range, so both "12abc" and "40000" are false.
bool MString::isShort() const
{
    bool whole = false;
    long long value = parseLeadingInteger(m_text, &whole);
    return whole && value >= SHRT_MIN && value <= SHRT_MAX;
}

bool MString::isInt() const
{
    bool whole = false;
    long long value = parseLeadingInteger(m_text, &whole);
    return whole && value >= INT_MIN && value <= INT_MAX;
}

bool MString::isUnsigned() const
{
    bool whole = false;
    long long value = parseLeadingInteger(m_text, &whole);
    return whole && value >= 0 && value <= UINT_MAX;
}

bool MString::isFloat() const
{
    bool whole = false;
    parseLeadingDouble(m_text, &whole);
    return whole;
}

bool MString::isDouble() const
{
    return isFloat();
}

// Positions are byte offsets, as in the other searches and in substring, not the characters that
// numChars counts. -1 means not found.
int MString::index(char c) const
{
    size_t at = m_text.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int MString::rindex(char c) const
{
    size_t at = m_text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Empty text is found at 0; rindexW finds it at the string's byte length.
int MString::indexW(const MString& text) const
{
    size_t at = m_text.find(text.m_text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int MString::indexW(char c) const
{
    return index(c);
}

int MString::rindexW(const MString& text) const
{
    size_t at = m_text.rfind(text.m_text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int MString::rindexW(char c) const
{
    return rindex(c);
}

MStatus MString::split(char c, MStringArray& output) const
{
    output.clear();
    size_t start = 0;
    // The bound includes the size so that start can move one past it after the last piece, which
    // ends the loop.
    while (start <= m_text.size()) {
        size_t end = m_text.find(c, start);
        if (end == std::string::npos)
            end = m_text.size();
        // Empty pieces are dropped, so "a//b/" split at '/' gives just "a" and "b".
        if (end > start)
            output.append(MString(m_text.substr(start, end - start)));
        start = end + 1;
    }
    return MStatus::kSuccess;
}

// Both ends are inclusive byte positions and are clamped to the string: "hello" with 1 and 3 gives
// "ell". An empty string has a last position of -1, which makes the range empty.
MString MString::substring(int start, int end) const
{
    const int size = static_cast<int>(m_text.size());
    start = std::max(start, 0);
    end = std::min(end, size - 1);
    if (start > end)
        return MString();
    return MString(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1)));
}

MString MString::substringW(int start, int end) const
{
    return substring(start, end);
}

MString& MString::toUpperCase()
{
    // The cast to unsigned char is required, since toupper is undefined for negative values other
    // than EOF and char may be signed.
    for (char& c : m_text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

MString& MString::toLowerCase()
{
    for (char& c : m_text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

MStatus MString::substitute(const MString& oldText, const MString& newText)
{
    // Empty text matches at every position without moving start forward, so the loop below would
    // not end.
    if (oldText.m_text.empty())
        return MStatus::kInvalidParameter;
    // Built apart from m_text, so inserted text is not searched again (replacing "a" by "aa" ends)
    // and either argument may be this very string. Matches are taken from the left without
    // overlap: "aaa" with "aa" to "b" gives "ba".
    std::string result;
    size_t start = 0;
    for (size_t at; (at = m_text.find(oldText.m_text, start)) != std::string::npos;
         start = at + oldText.m_text.size()) {
        result.append(m_text, start, at - start);
        result += newText.m_text;
    }
    result.append(m_text, start, std::string::npos);
    m_text = std::move(result);
    return MStatus::kSuccess;
}

MStatus MString::substituteFirst(const MString& oldText, const MString& newText)
{
    if (oldText.m_text.empty())
        return MStatus::kInvalidParameter;
    size_t at = m_text.find(oldText.m_text);
    if (at != std::string::npos)
        m_text.replace(at, oldText.m_text.size(), newText.m_text);
    return MStatus::kSuccess;
}

// A null left side counts as empty text.
MString operator+(const char* left, const MString& right)
{
    return MString(left) + right;
}

std::ostream& operator<<(std::ostream& out, const MString& text)
{
    return out << text.str();
}

// src must hold at least count entries; a null entry becomes an empty string.
MStringArray::MStringArray(const char* src[], unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        append(MString(src[i]));
}

std::ostream& operator<<(std::ostream& out, const MStringArray& array)
{
    out << '[';
    // The separator goes before each element but the first, giving "[a, b]", and "[]" for an empty
    // array.
    for (unsigned int i = 0; i < array.length(); ++i)
        out << (i ? ", " : "") << array[i];
    return out << ']';
}
