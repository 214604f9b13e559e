// The folders the interpreter looks in for script files.
#include "script/scriptPath.h"

#include "base/pathAlgo.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vnhost::script {
namespace {

/// The whole path, read from the environment at first use.
std::vector<std::string>& searched()
{
    static std::vector<std::string> list = [] {
        const char* environment = std::getenv("VNHOST_SCRIPT_PATH");
        std::vector<std::string> all = splitSearchPath(environment ? environment : "");
        if (*VNHOST_BUILD_SCRIPT_DIR)
            all.emplace_back(VNHOST_BUILD_SCRIPT_DIR);
        return all;
    }();
    return list;
}

} // namespace

const std::vector<std::string>& scriptFolders()
{
    return searched();
}

void addScriptFolder(const std::string& folder)
{
    std::vector<std::string>& list = searched();
    if (std::find(list.begin(), list.end(), folder) != list.end())
        return;
    // Before the build's scripts folder, which stays last.
    const bool hasBuildFolder
        = *VNHOST_BUILD_SCRIPT_DIR && !list.empty() && list.back() == VNHOST_BUILD_SCRIPT_DIR;
    list.insert(hasBuildFolder ? list.end() - 1 : list.end(), folder);
}

std::string findOnScriptPath(const std::string& fileName)
{
    // A name with a folder part is no script of the path: "../x.mel" must not climb out of it.
    if (fileName.empty() || fileName.find('/') != std::string::npos)
        return "";
    std::error_code error;
    for (const std::string& folder : searched()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / fileName;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return "";
}

} // namespace vnhost::script
