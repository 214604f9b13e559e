// Fuzz target of the sketch file reader: any bytes read as a sketch file stay within the canvas,
// and what is read writes and reads back as the same frames.
#include "sketch/paintFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<pointFrame> frames;
    const paintFile::ReadResult result = paintFile::readFramesFromText(text, frames);
    if (result.binary)
        return frames.empty() ? 0 : (std::abort(), 0);
    for (const pointFrame& frame : frames)
        for (const pointInfo& point : frame.points)
            if (!(point.x >= 0.0f && point.x < float(paintFile::kCanvasLimit) && point.y >= 0.0f
                    && point.y < float(paintFile::kCanvasLimit)))
                std::abort();
    // Written and read again, the frames keep their numbers and their points.
    std::string again;
    paintFile::writeFrames(frames, again);
    std::vector<pointFrame> back;
    paintFile::readFramesFromText(again, back);
    if (back.size() != frames.size())
        std::abort();
    for (size_t f = 0; f < frames.size(); ++f) {
        if (back[f].frame != frames[f].frame || back[f].points.size() != frames[f].points.size())
            std::abort();
        for (size_t i = 0; i < frames[f].points.size(); ++i)
            if (back[f].points[i].x != frames[f].points[i].x
                || back[f].points[i].y != frames[f].points[i].y)
                std::abort();
    }
    return 0;
}
