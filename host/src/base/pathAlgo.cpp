// Checks of file paths shared by the commands that write files.
#include "base/pathAlgo.h"

#include <sys/stat.h>

namespace vnhost {

std::string folderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string missingFolderMessage(const std::string& path)
{
    const std::string folder = folderOfPath(path);
    struct stat info { };
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return "";
    return "The folder '" + folder + "' of '" + path + "' does not exist.";
}

} // namespace vnhost
