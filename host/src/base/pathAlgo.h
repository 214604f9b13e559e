// Checks of file paths shared by the commands that write files, and the one way outside files
// are read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace vnhost {

/// The folders of a search path such as VNHOST_PLUG_IN_PATH, split at ':' (empty parts left
/// out).
std::vector<std::string> splitSearchPath(const std::string& text);

/// The folder that would hold `path` ("." for a bare name, "/" for a file at the root).
std::string folderOfPath(const std::string& path);

/// "The folder 'F' of 'P' does not exist." when the folder that would hold `path` is missing or
/// is no folder; "" when it is there. Every command that writes a file says it the same way.
std::string missingFolderMessage(const std::string& path);

/// Opens `path` for reading only when it is a regular file (a link is followed): a FIFO, a
/// device, a folder or a socket is refused without waiting on it. Null with `why` ("'P' is not
/// a regular file." and the like, naming the path) otherwise.
std::FILE* openRegularFile(const std::string& path, std::string& why);

/// Reads a whole regular file (openRegularFile) of at most `limit` bytes into `contents`; a
/// larger file, or one that grows past the limit while read, is refused with `why` naming it.
bool readRegularFile(
    const std::string& path, std::size_t limit, std::string& contents, std::string& why);

/// Drops a UTF-8 byte-order mark at the start of a text.
void skipByteOrderMark(std::string& text);

} // namespace vnhost
