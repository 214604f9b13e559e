// The sketch file's text: the banner and frame records a sketch file holds, and their reading.
#pragma once

#include "sketch/vnPaintData.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace paintFile {

/// Columns and rows a sketch may reach: a stored point at or beyond it (or with a coordinate
/// that is not a finite number, or below 0) is skipped when a file is read, and the canvas
/// never grows past it: 4096 x 4096 cells of 44 bytes are at most 738 MB, and the canvas covers
/// a 4K viewport.
constexpr int kCanvasLimit = 4096;

/// Lines of the banner every sketch file starts with.
constexpr int kBannerLines = 17;

/// Appends the banner and every frame's record to `text`: floats in the shortest six-digit
/// form (as a stream writes them: "0.5", "1e+06", "inf"), brush size and port size truncated
/// to whole numbers, integers in plain decimal. Every line ends with a line feed.
void writeFrames(const std::vector<pointFrame>& frames, std::string& text);

/// A number as the writer writes it, for tests and the benchmark.
std::string formatFloat(float value);

/// What reading found besides the frames.
struct ReadResult {
    size_t framesRead = 0;
    size_t pointsRead = 0;
    size_t pointsSkipped = 0; ///< points off the canvas limit, not appended
    bool binary = false; ///< the file holds a NUL byte: nothing was appended
    bool readError = false; ///< the system failed to read it: nothing was appended
    std::string reason; ///< why reading failed
};

/// Reads frame records from an open file and appends the frames to `frames`. The file is read
/// twice (it must be seekable): once to count each frame's points and to refuse binary data,
/// then to parse, so each frame's points are allocated once at their final size.
///
/// Line rules: lines other than "###PointFrame###" are skipped outside a frame; a frame header
/// is followed by its frame number and reserved value, then point records, each "###Point###"
/// and nine lines (eight numbers and the coordinate line). A value is the leading decimal number
/// of a line (an optional sign, digits, a fraction, an exponent, or "inf"/"nan"); 0 when there is
/// none or it is out of range. A carriage return ending a line is not part of it. The coordinate
/// line is cut at ";" and ",": the first three numbers of its last non-empty piece are x, y and z;
/// x and y are truncated to whole pixels.
ReadResult readFrames(std::FILE* file, std::vector<pointFrame>& frames);

/// The same rules over text held in memory (tests, fuzzing).
ReadResult readFramesFromText(const std::string& text, std::vector<pointFrame>& frames);

} // namespace paintFile
