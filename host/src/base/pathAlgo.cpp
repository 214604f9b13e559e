// Checks of file paths shared by the commands that write files.
#include "base/pathAlgo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vnhost {

// Splits search paths, checks target folders and reads whole files with a size limit. The reading
// side builds up in layers: readRegularFile opens through openRegularFile, which refuses whatever
// is not a regular file. Failures come back as a message for the user, in the result or in why,
// rather than as an exception thrown here.
std::vector<std::string> splitSearchPath(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        // Empty entries are dropped: "a::b:" gives "a" and "b".
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string folderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/", and "x/a.txt" gives "x".
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string missingFolderMessage(const std::string& path)
{
    const std::string folder = folderOfPath(path);
    struct stat info { };
    // stat follows symbolic links, so a link to a folder counts as one.
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return "";
    return "The folder '" + folder + "' of '" + path + "' does not exist.";
}

std::FILE* openRegularFile(const std::string& path, std::string& why)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "Cannot read '" + path + "': " + std::strerror(errno) + ".";
        return nullptr;
    }
    // Asks about the open descriptor rather than the path, so the answer holds for the very file
    // that will be read.
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "'" + path + "' is not a regular file"
            + (S_ISDIR(info.st_mode) ? std::string(" (it is a folder)") : std::string())
            + "; it is not read.";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, and the caller's fclose closes both.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        why = "Cannot read '" + path + "': " + std::strerror(errno) + ".";
    }
    return file;
}

bool readRegularFile(
    const std::string& path, std::size_t limit, std::string& contents, std::string& why)
{
    std::FILE* file = openRegularFile(path, why);
    if (!file)
        return false;
    auto tooLarge = [&]() {
        // The shift turns bytes into MiB: 67108864 >> 20 is 64.
        why = "'" + path + "' is larger than " + std::to_string(limit >> 20)
            + " MiB, more than is read.";
        std::fclose(file);
        return false;
    };
    struct stat info { };
    // A file of exactly limit bytes is still accepted. If fstat fails, info stays zero and the
    // loop below does all the reading.
    if (::fstat(::fileno(file), &info) == 0 && static_cast<std::size_t>(info.st_size) > limit)
        return tooLarge();
    std::string text;
    text.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
    std::size_t length = std::fread(text.data(), 1, text.size(), file);
    // The file may have grown since it was measured: read on, up to the limit.
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) {
        if (length + got > limit)
            return tooLarge();
        // Drops any unfilled tail left by a short first read, so the chunk lands right after the
        // bytes really read.
        text.resize(length);
        text.append(chunk, got);
        length += got;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        why = "Cannot read '" + path + "'.";
        return false;
    }
    // Trims the buffer if the file turned out shorter than measured. contents is assigned only
    // here, so a failure leaves the caller's string alone.
    text.resize(length);
    contents = std::move(text);
    return true;
}

void skipByteOrderMark(std::string& text)
{
    // A text shorter than three bytes simply compares unequal.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
}

} // namespace vnhost
