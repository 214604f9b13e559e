// Reading module descriptions (.mod files) from the module path.
#include "scene/modules.h"

#include "base/output.h"
#include "base/pathAlgo.h"
#include "scene/pluginLoader.h"
#include "script/scriptPath.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vnhost {
namespace {

namespace fs = std::filesystem;

// Built on first use. finish() appends to this one list and loadedModules() returns a const view
// of it, so a module shows up there once finish() has accepted it.
std::vector<ModuleDescription>& modules()
{
    static std::vector<ModuleDescription> list;
    return list;
}

// getline leaves the '\r' of a Windows line ending on the line, so it is cut here too. Text of
// blanks alone must return early, since substr(npos) would throw.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

/// `sub` under `root` unless it is absolute; the folder as it stands when it exists, else "".
std::string existingFolder(const std::string& root, const std::string& sub)
{
    const fs::path path = fs::path(sub).is_absolute() ? fs::path(sub) : fs::path(root) / sub;
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into "" instead of an exception.
    // appendFolder drops that "", and readModuleFile leaves out a module whose root gives it.
    if (!fs::is_directory(path, error))
        return "";
    // The canonical form lets appendFolder see that two spellings are one folder, such as
    // "scripts" and "./scripts".
    return fs::weakly_canonical(path, error).string();
}

void appendFolder(std::vector<std::string>& list, const std::string& folder)
{
    if (!folder.empty() && std::find(list.begin(), list.end(), folder) == list.end())
        list.push_back(folder);
}

/// Whether the options before a module's name ("MAYAVERSION:2024", "PLATFORM:linux",
/// "LOCALE:en_US") let this host use it.
bool optionFits(const std::string& option)
{
    // readModuleFile passes only words that contain a ':', so `colon` is a real position:
    // "PLATFORM:linux" splits into "PLATFORM" and "linux".
    const size_t colon = option.find(':');
    const std::string key = option.substr(0, colon);
    const std::string value = option.substr(colon + 1);
    if (key == "PLATFORM")
        return value == "linux";
    return true; // versions and locales: any
}

// The module whose lines are being read. The has flags record that a line named such a folder,
// even one that does not exist, and that alone keeps finish() from adding the default.
struct PendingModule {
    ModuleDescription description;
    bool enabled = false;
    bool hasPlugins = false, hasScripts = false, hasIcons = false;
};

// A module has no end mark, so the next '+' or '-' line or the end of the file closes it. Until
// then nothing it names reaches the search paths.
void finish(PendingModule& pending)
{
    if (!pending.enabled)
        return;
    ModuleDescription& module = pending.description;
    if (!pending.hasPlugins)
        appendFolder(module.pluginFolders, existingFolder(module.root, "plug-ins"));
    if (!pending.hasScripts)
        appendFolder(module.scriptFolders, existingFolder(module.root, "scripts"));
    if (!pending.hasIcons)
        appendFolder(module.iconFolders, existingFolder(module.root, "icons"));
    // The defaults are in by now, behind folders added by variable: a module with only
    // "VNHOST_PLUG_IN_PATH+:=extra" gives "extra", then "plug-ins". Icon folders are just kept in
    // the description.
    for (const std::string& folder : module.pluginFolders)
        PluginLoader::addSearchFolder(folder);
    for (const std::string& folder : module.scriptFolders)
        script::addScriptFolder(folder);
    modules().push_back(module);
    // This also clears `enabled`, so the lines after a malformed '+' line belong to no module and
    // are skipped.
    pending = PendingModule();
}

void readModuleFile(const fs::path& file)
{
    std::ifstream in(file);
    if (!in) {
        output::warning("Cannot read the module file '" + file.string() + "'.");
        return;
    }
    const std::string folder = file.parent_path().string();
    PendingModule pending;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line.compare(0, 2, "//") == 0)
            continue;
        if (line[0] == '+' || line[0] == '-') {
            finish(pending);
            std::istringstream words(line.substr(1));
            std::vector<std::string> fields;
            for (std::string word; words >> word;)
                fields.push_back(word);
            bool fits = line[0] == '+';
            // Every option must fit. In "+ MAYAVERSION:2024 PLATFORM:win64 tool 1.0 ../tool" the
            // second one makes `fits` false, and "tool", "1.0" and "../tool" remain as the fields.
            while (!fields.empty() && fields.front().find(':') != std::string::npos) {
                fits = fits && optionFits(fields.front());
                fields.erase(fields.begin());
            }
            if (fields.size() < 3) {
                output::warning("The module file '" + file.string() + "' line "
                    + std::to_string(lineNumber)
                    + " needs a module name, version and folder: " + line);
                continue;
            }
            pending.enabled = fits;
            pending.description.name = fields[0];
            pending.description.version = fields[1];
            pending.description.file = file.string();
            // A folder name with blanks was split into words and is joined again: "My" and "Tools"
            // give "My Tools". A run of several blanks comes back as one space.
            std::string root = fields[2];
            for (size_t i = 3; i < fields.size(); ++i)
                root += " " + fields[i];
            pending.description.root = existingFolder(folder, root);
            if (pending.enabled && pending.description.root.empty()) {
                output::warning("The module '" + fields[0] + "' of '" + file.string()
                    + "' names the folder '" + root + "', which does not exist; it is left out.");
                pending.enabled = false;
            }
            continue;
        }
        // Covers lines before the first '+' line as well as those of a module that was left out.
        if (!pending.enabled)
            continue;
        ModuleDescription& module = pending.description;
        auto value = [&](size_t from) { return trimmed(line.substr(from)); };
        if (line.compare(0, 9, "plug-ins:") == 0) {
            pending.hasPlugins = true;
            appendFolder(module.pluginFolders, existingFolder(module.root, value(9)));
        } else if (line.compare(0, 8, "scripts:") == 0) {
            pending.hasScripts = true;
            appendFolder(module.scriptFolders, existingFolder(module.root, value(8)));
        } else if (line.compare(0, 6, "icons:") == 0) {
            pending.hasIcons = true;
            appendFolder(module.iconFolders, existingFolder(module.root, value(6)));
        } else if (const size_t assign = line.find(":="); assign != std::string::npos) {
            // In "VNHOST_SCRIPT_PATH+:=a" the text before ":=" ends in '+', which is dropped, so
            // the form without '+' means the same. The has flags stay unset, so the default folder
            // is still added.
            std::string variable = trimmed(line.substr(0, assign));
            if (!variable.empty() && variable.back() == '+')
                variable.pop_back();
            for (const std::string& sub : splitSearchPath(value(assign + 2))) {
                if (variable == "VNHOST_PLUG_IN_PATH" || variable == "MAYA_PLUG_IN_PATH")
                    appendFolder(module.pluginFolders, existingFolder(module.root, sub));
                else if (variable == "VNHOST_SCRIPT_PATH" || variable == "MAYA_SCRIPT_PATH")
                    appendFolder(module.scriptFolders, existingFolder(module.root, sub));
            }
        }
    }
    // The last module has no following '+' or '-' line to close it.
    finish(pending);
}

} // namespace

void loadModules()
{
    const char* path = std::getenv("VNHOST_MODULE_PATH");
    if (!path)
        return;
    for (const std::string& folder : splitSearchPath(path)) {
        std::error_code error;
        std::vector<fs::path> files;
        // A folder that cannot be opened gives an end iterator, so it is passed over without a
        // message.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".mod" && entry.is_regular_file(error))
                files.push_back(entry.path());
        // Directory order is unspecified. Sorting fixes the order of the search folders, which
        // decides which of two plug-ins with the same name is found.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            readModuleFile(file);
    }
}

const std::vector<ModuleDescription>& loadedModules()
{
    return modules();
}

} // namespace vnhost
