// The sketch store, its registry and its sketch file.
#include "sketch/vnPaintData.h"

#include "sketch/paintFile.h"

#include <maya/MFileObject.h>
#include <maya/MGlobal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps all sketch stores in one process-wide list and moves a store's frames to and from a sketch
// file. Stores are appended to the list and later found by a linear name search that skips
// detached ones, so callers share one object through a plain pointer. Saving builds the whole text
// first and replaces the target only once the new file is complete. Loading checks the path, opens
// the file and finds the store before the reader touches any frames. The stroke lists hold runs of
// canvas rows and rebuild single pixels when read.
std::vector<std::unique_ptr<vnPaintData>>& registry()
{
    // Holding owning pointers keeps each store at a fixed address when the vector grows; nodes and
    // the tool hold raw pointers to stores across later additions.
    static std::vector<std::unique_ptr<vnPaintData>> stores;
    return stores;
}

/// Writes `text` to a new file beside `path`, then renames it over `path`: the previous file
/// stays whole until the new one is complete. `error` says why when it fails.
bool writeBesideAndRename(const std::string& path, const std::string& text, std::string& error)
{
    // mkstemp writes the chosen name over the six X characters, so the string must be mutable.
    // Staying in the target's folder keeps the final rename within one file system.
    std::string pattern = path + ".partial-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Takes the error code as an argument because close and unlink may overwrite errno before the
    // message is made.
    const auto fail = [&](int code) {
        error = std::strerror(code);
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    };
    // mkstemp makes the file private to its owner; a sketch file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    size_t written = 0;
    // write may take fewer bytes than asked: if 10 of 25 are written, the next call sends the
    // remaining 15 from offset 10.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += size_t(n);
    }
    // Flushes the data before the rename, so a crash does not leave the target name on a file
    // whose contents never reached the disk.
    if (::fsync(fd) != 0)
        return fail(errno);
    // A write error can surface only at close. The descriptor must not be closed a second time, so
    // this branch cleans up without fail().
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

} // namespace

vnPaintData::Vector3f vnPaintData::StrokePixels::operator[](size_t index) const
{
    assert(index < m_size);
    // The last run starting at or before the index.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
        [](size_t i, const Run& run) { return i < run.start; });
    // Starts strictly increase from 0, because appendRun drops empty runs, so a valid index always
    // has a run before `after`. With runs starting at 0 (5 rows) and 5 (3 rows), index 6 gives the
    // second run and row firstRow + 1.
    const Run& run = *(after - 1);
    return Vector3f{run.column, float(run.firstRow + int(index - run.start)), 0.0f};
}

std::vector<vnPaintData::Vector3f> vnPaintData::StrokePixels::points() const
{
    std::vector<Vector3f> all;
    all.reserve(m_size);
    for (const Run& run : m_runs)
        for (int offset = 0; offset < run.count; ++offset)
            all.push_back(Vector3f{run.column, float(run.firstRow + offset), 0.0f});
    return all;
}

void vnPaintData::StrokePixels::clear()
{
    // m_size is also the start of the next run, so it must return to 0 together with the runs.
    m_runs.clear();
    m_size = 0;
}

pointInfo vnPaintData::StrokeLog::pixel(const Run& run, int offset)
{
    pointInfo cell;
    cell.color = run.color;
    cell.x = run.column;
    cell.y = float(run.firstRow + offset);
    cell.z = 0.0f;
    return cell;
}

pointInfo vnPaintData::StrokeLog::operator[](size_t index) const
{
    assert(index < m_size);
    // The last run starting at or before the index.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
        [](size_t i, const Run& run) { return i < run.start; });
    // The same search as in StrokePixels: `after` cannot be the first run while index is below
    // m_size.
    const Run& run = *(after - 1);
    return pixel(run, int(index - run.start));
}

std::vector<pointInfo> vnPaintData::StrokeLog::points() const
{
    std::vector<pointInfo> all;
    all.reserve(m_size);
    for (const Run& run : m_runs)
        for (int offset = 0; offset < run.count; ++offset)
            all.push_back(pixel(run, offset));
    return all;
}

void vnPaintData::StrokeLog::clear()
{
    m_runs.clear();
    m_size = 0;
}

vnPaintData::vnPaintData(const MString& storeName) : name(storeName) { }

vnPaintData* vnPaintData::create(const MString& name)
{
    // The constructor is private, so std::make_unique could not call it. Names are not checked for
    // duplicates; getByName settles them by creation order.
    registry().push_back(std::unique_ptr<vnPaintData>(new vnPaintData(name)));
    return registry().back().get();
}

vnPaintData* vnPaintData::getByName(const MString& name)
{
    for (const auto& store : registry())
        if (store->attached && store->name == name)
            return store.get();
    return nullptr;
}

const std::vector<std::unique_ptr<vnPaintData>>& vnPaintData::instances()
{
    return registry();
}

MStatus vnPaintData::savePaintData(const MString& path) const
{
    MFileObject file;
    if (!file.setRawFullName(path)) {
        MGlobal::displayError("Could not save paint data to '" + path + "': no file name.");
        return MStatus::kInvalidParameter;
    }
    const std::string target = file.fullName().asChar();
    std::string text;
    paintFile::writeFrames(frames, text);
    std::string error;
    if (!writeBesideAndRename(target, text, error)) {
        MGlobal::displayError(MString("Could not save paint data to '") + target.c_str()
            + "': " + error.c_str() + ". The previous file, if any, is unchanged.");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

MStatus vnPaintData::loadPaintData(const MString& path, const MString& nodeName)
{
    MFileObject file;
    if (!file.setRawFullName(path)) {
        MGlobal::displayInfo("Could not load paint data " + path);
        return MStatus::kInvalidParameter;
    }
    if (!file.exists()) {
        MGlobal::displayInfo("Anim Paint no file found:" + path);
        return MStatus::kNotFound;
    }
    const std::string full = file.resolvedFullName().asChar();
    const MString quoted = MString("'") + full.c_str() + "'";
    struct stat info { };
    // exists() also accepts a folder, so only a regular file goes on to be opened.
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        MGlobal::displayError("Could not load paint data " + quoted + ": it is not a file.");
        return MStatus::kInvalidParameter;
    }
    std::FILE* in = std::fopen(full.c_str(), "rb");
    if (!in) {
        MGlobal::displayError(
            "Could not load paint data " + quoted + ": " + std::strerror(errno) + ".");
        return MStatus::kFailure;
    }
    // From here on `in` is open, so each way out has to close it.
    vnPaintData* store = getByName(nodeName);
    if (!store) {
        std::fclose(in);
        MGlobal::displayError(
            "Could not load paint data " + quoted + ": '" + nodeName + "' has no sketch store.");
        return MStatus::kNotFound;
    }
    // Set before reading, so the mark stays even when the reader rejects the file.
    store->gridStale = true;
    const paintFile::ReadResult result = paintFile::readFrames(in, store->frames);
    std::fclose(in);
    if (result.binary || result.readError) {
        MGlobal::displayError("Could not load paint data " + quoted + ": " + result.reason.c_str()
            + ". Nothing was loaded.");
        return MStatus::kFailure;
    }
    // Skipped points are not a failure: the others stay loaded and the call succeeds. Two 64-bit
    // counts of up to 20 digits each need at most 52 of the 96 bytes.
    if (result.pointsSkipped > 0) {
        char limit[96];
        std::snprintf(
            limit, sizeof limit, "%zu of %zu points", result.pointsSkipped, result.pointsRead);
        MGlobal::displayWarning(MString("Anim Paint: ") + limit + " in " + quoted
            + " lie outside the " + MString(std::to_string(paintFile::kCanvasLimit).c_str()) + " x "
            + MString(std::to_string(paintFile::kCanvasLimit).c_str())
            + " pixel canvas or are not numbers; they were skipped.");
    }
    return MStatus::kSuccess;
}
