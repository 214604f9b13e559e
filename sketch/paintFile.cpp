// Writing and reading the sketch file's text.
#include "sketch/paintFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace paintFile {
namespace {

constexpr std::string_view kFrameHeader = "###PointFrame###";
constexpr std::string_view kPointHeader = "###Point###";

const char* const kBanner[kBannerLines] = {
    "//----------------------------------------------------------------------------",
    "//  Version:1.0\t\t\t\t\t\t\t ",
    "//  Tolvane Anim Sketch Data file",
    "// ",
    "//  Name    : Sketch Data File",
    "//  Written by the Tolvane animation sketch tool",
    "//  Version : 1.0, Dec 10th 2008",
    "// ",
    "//  This file holds painted sketch strokes, one drawing per animation frame.",
    "//  It is read back by the sketch node when its scene is opened.",
    "// ",
    "//  Copyright the Tolvane authors. All rights reserved.",
    "//  Use, copying and distribution are permitted with the plug-in they came with.",
    "//  The file is provided as is, without warranty of any kind.",
    "//  Edit it by hand at your own risk: bad lines are skipped when it is read.",
    "// ",
    "//-----------------------------------------------------------------------------",
};

void appendFloat(std::string& text, float value)
{
    char buffer[32];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    text.append(buffer, result.ptr);
}

void appendInt(std::string& text, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

/// Truncated towards zero, as the whole-number fields are written; a value beyond the
/// 32-bit range stops at its end and a NaN is 0 (a float-to-int conversion of those is undefined).
long long wholeNumber(float value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<long long>(std::clamp(std::trunc(double(value)), low, high));
}

std::string_view skipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return text.substr(i);
}

/// The leading number of a line as a float: 0 when there is none or it is out of range.
float leadingFloat(std::string_view text)
{
    text = skipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0f;
}

/// The leading decimal integer of a line: 0 when there is none or it is beyond 32 bits.
int leadingInt(std::string_view text)
{
    text = skipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

/// x, y and z from a coordinate line: the first three numbers of its last non-empty piece
/// between semicolons; empty pieces between commas are passed over.
void readCoordinates(std::string_view line, pointInfo& point)
{
    size_t end = line.size();
    std::string_view piece;
    while (end > 0) {
        const size_t cut = line.rfind(';', end - 1);
        const size_t start = cut == std::string_view::npos ? 0 : cut + 1;
        if (start < end) {
            piece = line.substr(start, end - start);
            break;
        }
        if (cut == std::string_view::npos)
            break;
        end = cut;
    }
    float* const targets[3] = {&point.x, &point.y, &point.z};
    int found = 0;
    size_t start = 0;
    while (found < 3 && start <= piece.size()) {
        size_t comma = piece.find(',', start);
        if (comma == std::string_view::npos)
            comma = piece.size();
        if (comma > start)
            *targets[found++] = leadingFloat(piece.substr(start, comma - start));
        start = comma + 1;
    }
}

bool onCanvas(const pointInfo& point)
{
    // The comparisons are false for NaN, so a NaN coordinate is off the canvas too.
    return point.x >= 0.0f && point.x < float(kCanvasLimit) && point.y >= 0.0f
        && point.y < float(kCanvasLimit);
}

/// Lines of an open file, read through one buffer. A line longer than the buffer keeps its
/// first kLongLine bytes (all any rule looks at) and the rest is passed over, so a file
/// without line feeds costs no more memory than a short one.
class FileLines {
public:
    explicit FileLines(std::FILE* file) : m_file(file), m_buffer(kBufferSize) { }

    bool next(std::string_view& line)
    {
        for (;;) {
            if (m_pos < m_end) {
                const char* start = m_buffer.data() + m_pos;
                const void* feed = std::memchr(start, '\n', m_end - m_pos);
                if (feed) {
                    const size_t length = static_cast<const char*>(feed) - start;
                    m_pos += length + 1;
                    if (m_carry.empty() && !m_inLong) {
                        line = std::string_view(start, length);
                        return true;
                    }
                    appendCarry(start, length);
                    m_line = std::move(m_carry);
                    m_carry.clear();
                    m_inLong = false;
                    line = m_line;
                    return true;
                }
                appendCarry(start, m_end - m_pos);
                m_pos = m_end;
            }
            if (!fill()) {
                if (m_carry.empty() && !m_inLong)
                    return false;
                m_line = std::move(m_carry);
                m_carry.clear();
                m_inLong = false;
                line = m_line;
                return true;
            }
        }
    }

    bool failed() const { return m_error != 0; }
    int error() const { return m_error; }
    bool sawNul() const { return m_sawNul; }

private:
    static constexpr size_t kBufferSize = 1 << 16;
    static constexpr size_t kLongLine = 4096;

    void appendCarry(const char* data, size_t length)
    {
        const size_t room = kLongLine - std::min(kLongLine, m_carry.size());
        m_carry.append(data, std::min(room, length));
        m_inLong = true;
    }

    bool fill()
    {
        if (m_eof)
            return false;
        const size_t n = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
        if (n < m_buffer.size()) {
            m_eof = true;
            if (std::ferror(m_file))
                m_error = errno ? errno : EIO;
        }
        if (std::memchr(m_buffer.data(), '\0', n))
            m_sawNul = true;
        m_pos = 0;
        m_end = n;
        return n > 0;
    }

    std::FILE* m_file;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_inLong = false;
    bool m_sawNul = false;
    int m_error = 0;
    std::string m_carry;
    std::string m_line;
};

class TextLines {
public:
    explicit TextLines(const std::string& text) : m_text(text) { }
    bool next(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        size_t feed = m_text.find('\n', m_pos);
        if (feed == std::string_view::npos)
            feed = m_text.size();
        line = m_text.substr(m_pos, feed - m_pos);
        m_pos = feed + 1;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

/// The next line without its feed, and without a carriage return before it: a sketch file
/// written on a system whose text files end lines with CR LF reads as the same file.
template <class Lines> bool nextLine(Lines& lines, std::string_view& line)
{
    if (!lines.next(line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

/// Points per frame header, in file order, as the parse will find them.
template <class Lines> std::vector<size_t> countPoints(Lines& lines)
{
    std::vector<size_t> counts;
    std::string_view line;
    while (nextLine(lines, line)) {
        if (line == kFrameHeader)
            counts.push_back(0);
        else if (line == kPointHeader && !counts.empty())
            ++counts.back();
    }
    return counts;
}

template <class Lines>
void parse(Lines& lines, const std::vector<size_t>& counts, std::vector<pointFrame>& frames,
    ReadResult& result)
{
    std::string_view line;
    bool haveLine = nextLine(lines, line);
    while (haveLine) {
        if (line != kFrameHeader) {
            haveLine = nextLine(lines, line);
            continue;
        }
        pointFrame frame;
        if (result.framesRead < counts.size())
            frame.points.reserve(counts[result.framesRead]);
        frame.frame = nextLine(lines, line) ? leadingInt(line) : 0;
        frame.reserved = nextLine(lines, line) ? leadingInt(line) : 0;
        haveLine = nextLine(lines, line);
        while (haveLine && line == kPointHeader) {
            pointInfo point;
            float* const fields[8]
                = {&point.color.r, &point.color.g, &point.color.b, &point.color.a, &point.reserved,
                    &point.brushSize, &point.portWidth, &point.portHeight};
            for (float* field : fields)
                *field = nextLine(lines, line) ? leadingFloat(line) : 0.0f;
            if (nextLine(lines, line))
                readCoordinates(line, point);
            // Cells are whole pixels: a column or row with a fraction is the cell it lies in,
            // so six-digit rounding when it is written again cannot move it off the canvas.
            point.x = std::trunc(point.x);
            point.y = std::trunc(point.y);
            ++result.pointsRead;
            if (onCanvas(point))
                frame.points.push_back(point);
            else
                ++result.pointsSkipped;
            haveLine = nextLine(lines, line);
        }
        frames.push_back(std::move(frame));
        ++result.framesRead;
        // A frame header ends the points and starts the next frame; any other line is dropped.
        if (haveLine && line != kFrameHeader)
            haveLine = nextLine(lines, line);
    }
}

} // namespace

std::string formatFloat(float value)
{
    std::string text;
    appendFloat(text, value);
    return text;
}

void writeFrames(const std::vector<pointFrame>& frames, std::string& text)
{
    size_t points = 0;
    for (const pointFrame& frame : frames)
        points += frame.points.size();
    text.reserve(text.size() + 1400 + frames.size() * 40 + points * 72);
    for (const char* line : kBanner) {
        text += line;
        text += '\n';
    }
    for (const pointFrame& frame : frames) {
        text += kFrameHeader;
        text += '\n';
        appendInt(text, frame.frame);
        text += '\n';
        appendInt(text, frame.reserved);
        text += '\n';
        for (const pointInfo& point : frame.points) {
            text += kPointHeader;
            text += '\n';
            for (float value :
                {point.color.r, point.color.g, point.color.b, point.color.a, point.reserved}) {
                appendFloat(text, value);
                text += '\n';
            }
            for (float value : {point.brushSize, point.portWidth, point.portHeight}) {
                appendInt(text, wholeNumber(value));
                text += '\n';
            }
            appendFloat(text, point.x);
            text += ',';
            appendFloat(text, point.y);
            text += ',';
            appendFloat(text, point.z);
            text += ";\n";
        }
    }
}

ReadResult readFrames(std::FILE* file, std::vector<pointFrame>& frames)
{
    ReadResult result;
    std::vector<size_t> counts;
    {
        FileLines lines(file);
        counts = countPoints(lines);
        if (lines.failed()) {
            result.readError = true;
            result.reason = std::strerror(lines.error());
            return result;
        }
        if (lines.sawNul()) {
            result.binary = true;
            result.reason = "it holds binary data, not sketch text";
            return result;
        }
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        result.readError = true;
        result.reason = std::strerror(errno);
        return result;
    }
    std::vector<pointFrame> read;
    read.reserve(counts.size());
    FileLines lines(file);
    parse(lines, counts, read, result);
    if (lines.failed()) {
        result = ReadResult();
        result.readError = true;
        result.reason = std::strerror(lines.error());
        return result;
    }
    frames.insert(
        frames.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return result;
}

ReadResult readFramesFromText(const std::string& text, std::vector<pointFrame>& frames)
{
    ReadResult result;
    if (text.find('\0') != std::string::npos) {
        result.binary = true;
        result.reason = "it holds binary data, not sketch text";
        return result;
    }
    TextLines counting(text);
    const std::vector<size_t> counts = countPoints(counting);
    TextLines lines(text);
    parse(lines, counts, frames, result);
    return result;
}

} // namespace paintFile
