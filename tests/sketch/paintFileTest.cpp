// The sketch file: its text, reading it back, and files that are not what the writer writes.
#include "sketch/paintFile.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

// Counts line feeds, so a last line without its feed is left out; for text that ends in a feed, as
// the banner does, this is the number of lines.
size_t lineCount(const std::string& text)
{
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// The fixed values (0.25, 0.5, 3, 640, 480) have short exact decimal forms, so they come back from
// the text unchanged and can be compared with ==. The fields not set here keep the defaults of
// pointInfo.
pointInfo makePoint(float x, float y, float r = 1.0f, float alpha = 1.0f)
{
    pointInfo point;
    point.color = MColor(r, 0.25f, 0.5f, alpha);
    point.brushSize = 3.0f;
    point.portWidth = 640.0f;
    point.portHeight = 480.0f;
    point.x = x;
    point.y = y;
    return point;
}

// Reads into a fresh vector, because the reader appends to the one it is given. Pass result to see
// the counts and flags as well as the frames.
std::vector<pointFrame> read(const std::string& text, paintFile::ReadResult* result = nullptr)
{
    std::vector<pointFrame> frames;
    const paintFile::ReadResult read = paintFile::readFramesFromText(text, frames);
    if (result)
        *result = read;
    return frames;
}

std::string written(const std::vector<pointFrame>& frames)
{
    std::string text;
    paintFile::writeFrames(frames, text);
    return text;
}

// The banner is taken from the writer itself, by writing no frames, and built once. Tests put it
// before hand-written frames, or cut its length off a written text to get at the body.
const std::string& banner()
{
    static const std::string text = written({});
    return text;
}

TEST(PaintFileTest, AnEmptyStoreWritesTheBannerOnly)
{
    const std::string& text = banner();
    EXPECT_EQ(lineCount(text), 17u);
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    EXPECT_EQ(all[0], "//" + std::string(76, '-'));
    // The trailing tabs and the final space belong to the line, so an editor that strips trailing
    // blanks from this source would break the check.
    EXPECT_EQ(all[1], "//  Version:1.0\t\t\t\t\t\t\t ");
    EXPECT_EQ(all[4], "//  Name    : Sketch Data File");
    EXPECT_EQ(all[6], "//  Version : 1.0, Dec 10th 2008");
    for (int i : {3, 7, 10, 15})
        EXPECT_EQ(all[size_t(i)], "// ") << i;
    // The closing rule has 77 dashes, one more than the 76 of the opening rule.
    EXPECT_EQ(all[16], "//" + std::string(77, '-'));
    EXPECT_TRUE(read(text).empty());
}

TEST(PaintFileTest, FramesAndPointsTakeTheirLines)
{
    pointFrame empty;
    empty.frame = 4;
    empty.reserved = 9;
    pointFrame painted;
    painted.frame = -12;
    painted.points = {makePoint(12, 34), makePoint(5, 6, 0.125f, 2.0f)};
    painted.points[1].brushSize = 3.7f;
    painted.points[1].reserved = 1.5f;
    const std::string text = written({empty, painted});
    // The 17 banner lines, then 3 for the empty frame (marker, frame number, reserved), then 3 for
    // the painted one plus 10 for each of its points: marker, four colour channels, reserved,
    // brush size, port width, port height and coordinates. That makes 43.
    EXPECT_EQ(lineCount(text), 17u + 3u + (3u + 2u * 10u));
    const std::string body = text.substr(banner().size());
    // rfind with position 0 can match only at the start, so this is a prefix test: the body must
    // begin with these lines and with nothing before them.
    EXPECT_EQ(
        body.rfind("###PointFrame###\n4\n9\n###PointFrame###\n-12\n0\n###Point###\n1\n0.25\n", 0),
        0u)
        << body;
    // The leading feed ties the match to a whole line, so a longer number that merely ends in 640
    // does not pass.
    EXPECT_NE(body.find("\n640\n480\n12,34,0;\n"), std::string::npos) << body;
    // The brush size is written truncated and reads back whole.
    EXPECT_NE(body.find("0.125\n0.25\n0.5\n2\n1.5\n3\n640\n480\n5,6,0;\n"), std::string::npos)
        << body;

    const std::vector<pointFrame> back = read(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].frame, 4);
    EXPECT_EQ(back[0].reserved, 9);
    EXPECT_TRUE(back[0].points.empty());
    ASSERT_EQ(back[1].points.size(), 2u);
    const pointInfo& p = back[1].points[1];
    EXPECT_EQ(p.brushSize, 3.0f);
    EXPECT_EQ(p.reserved, 1.5f);
    EXPECT_EQ(p.color.r, 0.125f);
    // An alpha above 1 comes back as written; neither the writer nor the reader clamps it.
    EXPECT_EQ(p.color.a, 2.0f);
    EXPECT_EQ(p.portWidth, 640.0f);
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 6.0f);
}

TEST(PaintFileTest, ReadingFollowsTheLineRules)
{
    // Nine of a point's ten lines; each case adds its own coordinate line, or leaves it out. Most
    // cases also have no banner, which shows that the reader does not need one.
    const std::string point = "###Point###\n1\n0\n0\n1\n0\n3\n640\n480\n";
    struct Case {
        const char* what;
        std::string text;
        size_t frames;
        size_t points; ///< in the last frame
        float x, y, z; ///< of the last point
    };
    // The expected values spell out the rules. With "12,34,0;5,6,7;" the last group wins, giving
    // 5,6,7. A point without coordinates is still kept, at 0,0,0. In "a,2,b;" each bad number
    // becomes 0 and the good one stays, giving 0,2,0. An empty line among the numbers uses up its
    // field, so the sizes after it still land in their places.
    const Case cases[] = {
        {"an extra empty line at the end",
            banner() + "###PointFrame###\n1\n0\n" + point + "12,34,0;\n\n", 1, 1, 12, 34, 0},
        {"two coordinate groups", "###PointFrame###\n1\n0\n" + point + "12,34,0;5,6,7;\n", 1, 1, 5,
            6, 7},
        {"no coordinate piece", "###PointFrame###\n1\n0\n" + point + ";\n", 1, 1, 0, 0, 0},
        {"a missing coordinate line", "###PointFrame###\n1\n0\n" + point, 1, 1, 0, 0, 0},
        {"garbage between frames",
            "junk\n###PointFrame###\n1\n0\nnot a point\n" + point
                + "1,2,3;\n###PointFrame###\n2\n0\n" + point + "7,8,9;\n",
            2, 1, 7, 8, 9},
        {"a frame header ending the points",
            "###PointFrame###\n1\n0\n" + point + "1,2,3;\n###PointFrame###\n2\n0\n", 2, 0, 0, 0, 0},
        {"a cut-off frame header", "###PointFrame###\n", 1, 0, 0, 0, 0},
        {"malformed numbers",
            "###PointFrame###\nten\n0\n###Point###\nred\n\n-\n.\n\n3\n640\n480\n"
            "a,2,b;\n",
            1, 1, 0, 2, 0},
        {"lines ending in CR LF",
            "###PointFrame###\r\n1\r\n0\r\n###Point###\r\n1\r\n0\r\n0\r\n1\r\n0\r\n3\r\n"
            "640\r\n480\r\n4,5,6;\r\n",
            1, 1, 4, 5, 6},
        {"a line without its final feed", "###PointFrame###\n1\n0\n" + point + "4,5,6;", 1, 1, 4, 5,
            6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<pointFrame> frames = read(c.text);
        // These two checks must stop the test on failure, because back() on an empty vector is
        // undefined.
        ASSERT_EQ(frames.size(), c.frames);
        ASSERT_EQ(frames.back().points.size(), c.points);
        if (c.points > 0) {
            const pointInfo& p = frames.back().points.back();
            EXPECT_EQ(p.x, c.x);
            EXPECT_EQ(p.y, c.y);
            EXPECT_EQ(p.z, c.z);
        }
    }
}

// Reading adds to the vector without clearing it or merging equal frame numbers: two frames
// numbered 3 per text, read twice, make four.
TEST(PaintFileTest, LoadingTwiceAppendsEveryFrameAgain)
{
    pointFrame frame;
    frame.frame = 3;
    frame.points = {makePoint(1, 2)};
    const std::string text = written({frame, frame});
    std::vector<pointFrame> frames;
    paintFile::readFramesFromText(text, frames);
    paintFile::readFramesFromText(text, frames);
    EXPECT_EQ(frames.size(), 4u);
}

TEST(PaintFileTest, AFewThousandPointsComeBackExactly)
{
    // A fixed seed, so a failure can be repeated.
    std::mt19937 random(7);
    // This distribution includes both ends, hence the minus one: a coordinate at the limit is off
    // the canvas, its point would be skipped on reading, and the point counts would no longer
    // match.
    std::uniform_int_distribution<int> coordinate(0, paintFile::kCanvasLimit - 1);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    std::vector<pointFrame> frames(4);
    for (size_t f = 0; f < frames.size(); ++f) {
        // Gives the frame numbers -3, 4, 11 and 18, so a negative one is covered too.
        frames[f].frame = int(f) * 7 - 3;
        for (int i = 0; i < 1000; ++i) {
            pointInfo p = makePoint(float(coordinate(random)), float(coordinate(random)));
            // Colours with six significant digits, as the file holds them.
            p.color.r = std::strtof(paintFile::formatFloat(channel(random)).c_str(), nullptr);
            p.color.a = float(1 + i % 2);
            frames[f].points.push_back(p);
        }
    }
    const std::vector<pointFrame> back = read(written(frames));
    ASSERT_EQ(back.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(back[f].frame, frames[f].frame);
        ASSERT_EQ(back[f].points.size(), frames[f].points.size());
        for (size_t i = 0; i < frames[f].points.size(); ++i) {
            const pointInfo& a = frames[f].points[i];
            const pointInfo& b = back[f].points[i];
            // Compares the whole struct byte by byte, so a field added later is covered without a
            // change here, and 0 and -0 count as different. It relies on pointInfo having no
            // padding, whose bytes could differ between equal points.
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << f << " point " << i;
        }
    }
}

/// Every float the writer writes reads back as the number written: the shortest six-digit
/// form, exponents in both directions, denormals, the largest and smallest, infinities, NaN.
TEST(PaintFileTest, TheReaderReadsEveryNumberTheWriterWrites)
{
    std::vector<float> values
        = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 100000.0f, 1000000.0f, 1.5e7f, 1e-7f, -2.5e-12f,
            123456789.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    std::mt19937 random(11);
    // Without arguments the range is all 32-bit values, so the floats made from them spread over
    // the whole range of exponents and both signs, not just over ordinary sizes.
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        const float value = std::bit_cast<float>(bits(random));
        // NaN is left out because the bit comparison below would also compare its payload, which
        // the text does not carry; it gets its own check after the loop.
        if (!std::isnan(value))
            values.push_back(value);
    }
    for (float value : values) {
        pointFrame frame;
        pointInfo p = makePoint(1, 1);
        // The same value goes through a colour channel and through reserved. The coordinates stay
        // at 1,1 so that the point is not skipped.
        p.color.r = value;
        p.reserved = value;
        frame.points = {p};
        const std::string text = paintFile::formatFloat(value);
        SCOPED_TRACE(text);
        // What the text says, as a float: the value the reader must give.
        float expected = 0.0f;
        if (std::isinf(value)) {
            // Infinity is taken straight from the value, so the expectation does not rest on how
            // the text spells it.
            expected = value;
        } else {
            // The expectation comes from the text and not from the value, since six digits may
            // round: 123456789 is written as about 1.23457e8, and that is what must come back.
            expected = std::strtof(text.c_str(), nullptr);
        }
        const std::vector<pointFrame> back = read(written({frame}));
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].points.size(), 1u);
        // Comparing bits tells -0 from 0, which == on floats would not.
        EXPECT_EQ(
            std::bit_cast<uint32_t>(back[0].points[0].color.r), std::bit_cast<uint32_t>(expected));
        EXPECT_EQ(
            std::bit_cast<uint32_t>(back[0].points[0].reserved), std::bit_cast<uint32_t>(expected));
    }
    pointFrame frame;
    pointInfo p = makePoint(1, 1);
    p.color.g = std::numeric_limits<float>::quiet_NaN();
    frame.points = {p};
    const std::vector<pointFrame> back = read(written({frame}));
    EXPECT_TRUE(std::isnan(back[0].points[0].color.g));
}

TEST(PaintFileTest, HostileNumbersStayOffTheCanvas)
{
    const std::string point = "###Point###\n1\n0\n0\n1\n0\n3\n640\n480\n";
    std::string text = "###PointFrame###\n99999999999\n-7\n";
    // The order matters: the points that are kept come out in this order, so index 0 is
    // "4095,4095,0;", index 1 is "0,0,0;" and index 2 is "1e9999,2,0;".
    const char* coordinates[] = {"-1,5,0;", "5,-3,0;", "4096,5,0;", "5,1e30,0;", "nan,5,0;",
        "inf,5,0;", "5,-inf,0;", "4095,4095,0;", "0,0,0;", "1e9999,2,0;"};
    for (const char* line : coordinates)
        text += point + line + "\n";
    // Sizes and whole numbers that a float-to-int conversion cannot hold.
    text += "###Point###\n1\n0\n0\n1\nnan\n1e30\n-inf\nnan\n7,7,0;\n";
    paintFile::ReadResult result;
    const std::vector<pointFrame> frames = read(text, &result);
    ASSERT_EQ(frames.size(), 1u);
    // A frame number past 32 bits is malformed: 0.
    EXPECT_EQ(frames[0].frame, 0);
    EXPECT_EQ(frames[0].reserved, -7);
    // Ten coordinate lines plus the point with the odd sizes. Skipped points are counted as read
    // too.
    EXPECT_EQ(result.pointsRead, 11u);
    // The skipped ones are -1, -3, 4096, 1e30, nan, inf and -inf. That leaves 11 - 7 = 4 points,
    // and 4095 is the last column still on the canvas.
    EXPECT_EQ(result.pointsSkipped, 7u);
    ASSERT_EQ(frames[0].points.size(), 4u);
    EXPECT_EQ(frames[0].points[0].x, 4095.0f);
    EXPECT_EQ(frames[0].points[1].x, 0.0f);
    // "1e9999" is out of range, so 0: the point lands at column 0.
    EXPECT_EQ(frames[0].points[2].y, 2.0f);
    // Writing the hostile sizes gives whole numbers within 32 bits, and reads back.
    const std::string again = written(frames);
    // Reserved is written as a float and stays nan, while the sizes become whole numbers: 1e30 is
    // held at the largest 32-bit value, -inf at the smallest, and nan turns into 0.
    EXPECT_NE(again.find("\nnan\n2147483647\n-2147483648\n0\n7,7,0;\n"), std::string::npos)
        << again;
    EXPECT_EQ(read(again).at(0).points.size(), 4u);
}

TEST(PaintFileTest, BinaryDataIsRefusedWhole)
{
    std::string text = "###PointFrame###\n1\n0\n";
    // The length is given because the bytes contain zeros; built from the bare literal, the string
    // would end at the first one. The frame before these bytes is well formed, so an empty result
    // shows that nothing read earlier is kept.
    text += std::string("\x89PNG\0\0\x01", 7);
    paintFile::ReadResult result;
    const std::vector<pointFrame> frames = read(text, &result);
    EXPECT_TRUE(result.binary);
    EXPECT_TRUE(frames.empty());
}

/// The scratch folder of this test process (suites of several builds may run at once),
/// removed when the process ends.
const std::filesystem::path& processFolder()
{
    // Made on the first call and destroyed at normal process exit, so the tests share one parent
    // folder. The process id in its name keeps processes running at the same time apart.
    static const struct Folder {
        std::filesystem::path path = std::filesystem::path(::testing::TempDir())
            / ("tolvaneSketchFile-" + std::to_string(::getpid()));
        ~Folder()
        {
            std::error_code ignored;
            // The overload with an error code reports a failed removal there; an exception leaving
            // this destructor would end the process.
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

/// An empty folder of this process's own.
std::filesystem::path scratchFolder(const char* name)
{
    const std::filesystem::path folder = processFolder() / name;
    // Removal comes first because create_directories accepts an existing folder together with its
    // contents. A second call with the same name therefore deletes what the first caller put
    // there, so each test uses its own name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(PaintFileTest, AFileWithoutLineFeedsIsReadInBoundedLines)
{
    // A megabyte with no line feed, then a frame: one long line passed over.
    std::string text(1 << 20, 'x');
    // The leading feed ends the long line; without it the marker would be part of that line and no
    // frame would be found.
    text += "\n###PointFrame###\n5\n0\n";
    const std::string path = (scratchFolder("paintFileLongLine") / "long.vnpaint").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(in);
    std::vector<pointFrame> frames;
    // Goes through an open stream instead of a string. The caller opens the stream and closes it
    // afterwards.
    const paintFile::ReadResult result = paintFile::readFrames(in, frames);
    std::fclose(in);
    std::remove(path.c_str());
    EXPECT_FALSE(result.binary || result.readError);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frame, 5);
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a caller that
// needs the file to exist must check more than equality.
std::string fileText(const std::string& path)
{
    std::string text;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, n);
        std::fclose(in);
    }
    return text;
}

// Sorted because directory iteration has no set order.
std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PaintDataFileTest, AFailedSaveKeepsThePreviousFileWhole)
{
    const std::filesystem::path folder = scratchFolder("paintDataSave");
    const std::string path = (folder / "shot_paint1.vnpaint").string();
    vnPaintData& store = *vnPaintData::create("paintDataSave");
    pointFrame frame;
    frame.frame = 1;
    // The saved text has to be far larger than the 4096-byte limit set below: the 2000 marker
    // lines alone take 24000 bytes, so the second save runs into the limit partway.
    frame.points.assign(2000, makePoint(5, 5));
    store.frames = {frame};
    ASSERT_TRUE(store.savePaintData(path.c_str()));
    const std::string previous = fileText(path);
    EXPECT_EQ(lineCount(previous), 17u + 3u + 20000u);

    // The file system refuses to write more than a few kilobytes, as a full disk does.
    store.frames[0].points.push_back(makePoint(6, 6));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. An ordinary process cannot raise its hard limit again, so
    // lowering that would hold back the rest of the run.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const MStatus status = store.savePaintData(path.c_str());
    // Limit and handler are put back before the results are checked, so that a failed check cannot
    // leave later tests, or the test report, under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(status);
    EXPECT_EQ(fileText(path), previous);
    // The old file must be the sole entry: a failed save leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"shot_paint1.vnpaint"});

    // A folder that does not exist: nothing written, a failure.
    EXPECT_FALSE(store.savePaintData((folder / "missing" / "x.vnpaint").string().c_str()));
}

TEST(PaintDataFileTest, LoadingRefusesWhatIsNoSketchFile)
{
    const std::filesystem::path folder = scratchFolder("paintDataLoad");
    vnPaintData& store = *vnPaintData::create("paintDataLoad");
    const auto load = [&](const std::string& path) {
        return vnPaintData::loadPaintData(path.c_str(), "paintDataLoad").statusCode();
    };
    EXPECT_EQ(load((folder / "missing.vnpaint").string()), MStatus::kNotFound);
    EXPECT_EQ(load(""), MStatus::kInvalidParameter);
    EXPECT_EQ(load(folder.string()), MStatus::kInvalidParameter);
    const std::string binary = (folder / "picture.png").string();
    std::FILE* out = std::fopen(binary.c_str(), "wb");
    // The count is explicit because of the zeros inside the data, and 34 takes in the literal's
    // own terminating zero. The data holds a frame marker on purpose: finding one does not make a
    // binary file acceptable.
    std::fwrite("\x89PNG\r\n\x1a\n\0\0\0\rIHDR###PointFrame###\n", 1, 34, out);
    std::fclose(out);
    EXPECT_EQ(load(binary), MStatus::kFailure);
    // A file its reader may not open (root opens any file, so only when run as another user).
    if (::geteuid() != 0) {
        const std::string locked = (folder / "locked.vnpaint").string();
        // The store is still empty, so this is a well-formed file with just the banner, and the
        // refusal below comes from its permissions alone.
        ASSERT_TRUE(store.savePaintData(locked.c_str()));
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_EQ(load(locked), MStatus::kFailure);
    }
    // Checked after the refused loads together: none of them may have added a frame.
    EXPECT_TRUE(store.frames.empty());
    // A node name without a store.
    const std::string good = (folder / "good.vnpaint").string();
    pointFrame frame;
    frame.points = {makePoint(3, 4)};
    ASSERT_TRUE(store.savePaintData(good.c_str()));
    // The file exists and can be read, so kNotFound here means the store; a missing file gives the
    // same code.
    EXPECT_EQ(
        vnPaintData::loadPaintData(good.c_str(), "noSuchStore").statusCode(), MStatus::kNotFound);
    // Loading appends to the store and marks its canvas stale.
    store.frames = {frame};
    // The store keeps its own frame while the file now holds a copy, so loading gives 1 + 1 = 2
    // frames.
    ASSERT_TRUE(store.savePaintData(good.c_str()));
    // Cleared by hand so that a true value afterwards can only come from the load.
    store.gridStale = false;
    EXPECT_EQ(load(good), MStatus::kSuccess);
    EXPECT_EQ(store.frames.size(), 2u);
    EXPECT_TRUE(store.gridStale);
}

} // namespace
