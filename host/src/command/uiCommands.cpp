// The interface commands scripts of a module use (menu, menuItem, setParent, shelfLayout,
// shelfButton, optionVar, editorTemplate, fileDialog2), as recording commands without a window,
// and vnhostAETemplate, which runs a node's attribute-editor template and checks what it names.
//
// There is no window here: a menu or shelf button is a record of its name, parent, label,
// command and image, which queries answer, so scripts that build a menu run and tests can run
// each item's command. The records live until the session ends.
#include "command/builtinCommands.h"
#include "command/commandRegistry.h"

#include <maya/MArgList.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vnhost {
namespace {

/// One recorded control.
struct UiControl {
    std::string kind; ///< "menu", "menuItem", "shelfLayout", "shelfButton"
    std::string parent;
    std::string label;
    std::string command;
    std::string image;
    std::string annotation;
    bool divider = false;
    bool subMenu = false;
    std::vector<std::string> children;
};

struct UiRecord {
    std::map<std::string, UiControl> controls;
    std::vector<std::string> parents; ///< setParent's stack; the last is the current parent
    std::string currentMenu;
    std::map<std::string, int> counters;

    std::string newName(const std::string& kind)
    {
        for (;;) {
            std::string name = kind + std::to_string(++counters[kind]);
            if (!controls.count(name))
                return name;
        }
    }
};

UiRecord& record()
{
    static UiRecord ui;
    return ui;
}

/// A command line read leniently, as the interface commands take many flags that only shape a
/// window: `-flag value` pairs (a flag takes no value in query mode or when the next word is
/// another flag or the known flag takes none), and the last word that is no flag's value as the
/// control's name.
struct UiArgs {
    std::map<std::string, std::vector<std::string>> flags;
    std::vector<std::string> objects;
    bool query = false;
    bool edit = false;

    bool has(const std::string& shortName, const std::string& longName) const
    {
        return flags.count(shortName) || flags.count(longName);
    }
    std::string value(const std::string& shortName, const std::string& longName) const
    {
        for (const std::string* name : {&shortName, &longName}) {
            auto found = flags.find(*name);
            if (found != flags.end() && !found->second.empty())
                return found->second.front();
        }
        return "";
    }
    bool truth(const std::string& shortName, const std::string& longName) const
    {
        if (!has(shortName, longName))
            return false;
        const std::string text = value(shortName, longName);
        return text.empty() || text == "1" || text == "true" || text == "on" || text == "yes";
    }
};

bool isFlagText(const std::string& text)
{
    return text.size() > 1 && text[0] == '-'
        && ((text[1] >= 'a' && text[1] <= 'z') || (text[1] >= 'A' && text[1] <= 'Z'));
}

UiArgs parseUiArgs(const MArgList& args, const std::set<std::string>& flagsWithoutValue)
{
    UiArgs parsed;
    const unsigned int count = args.length();
    for (unsigned int i = 0; i < count; ++i) {
        const std::string word = args.asString(i).asChar();
        if (word == "-q" || word == "-query") {
            parsed.query = true;
            continue;
        }
        if (word == "-e" || word == "-edit") {
            parsed.edit = true;
            continue;
        }
        if (!isFlagText(word)) {
            parsed.objects.push_back(word);
            continue;
        }
        std::vector<std::string>& values = parsed.flags[word];
        if (!parsed.query && !flagsWithoutValue.count(word) && i + 1 < count
            && !isFlagText(args.asString(i + 1).asChar()))
            values.push_back(args.asString(++i).asChar());
    }
    return parsed;
}

MStringArray toArray(const std::vector<std::string>& items)
{
    MStringArray array;
    for (const std::string& item : items)
        array.append(MString(item.c_str()));
    return array;
}

/// The control a query or edit names, or null with an error.
UiControl* namedControl(const char* command, const UiArgs& args)
{
    if (args.objects.empty()) {
        MGlobal::displayError(MString(command) + ": name the control to query or edit.");
        return nullptr;
    }
    std::string name = args.objects.back();
    if (const size_t bar = name.rfind('|'); bar != std::string::npos)
        name = name.substr(bar + 1);
    auto found = record().controls.find(name);
    if (found == record().controls.end()) {
        MGlobal::displayError(
            MString(command) + ": Object '" + args.objects.back().c_str() + "' not found.");
        return nullptr;
    }
    return &found->second;
}

void applyCommonFlags(UiControl& control, const UiArgs& args)
{
    if (args.has("-l", "-label"))
        control.label = args.value("-l", "-label");
    if (args.has("-c", "-command"))
        control.command = args.value("-c", "-command");
    if (args.has("-ann", "-annotation"))
        control.annotation = args.value("-ann", "-annotation");
    for (const auto& [shortName, longName] :
        {std::pair<const char*, const char*>{"-i", "-image"}, {"-i1", "-image1"}})
        if (args.has(shortName, longName))
            control.image = args.value(shortName, longName);
}

/// Makes a control of `kind` named by the command or numbered, under `parent`.
std::string addControl(const std::string& kind, const UiArgs& args, const std::string& parent)
{
    UiRecord& ui = record();
    std::string name = args.objects.empty() ? ui.newName(kind) : args.objects.back();
    UiControl& control = ui.controls[name];
    control = UiControl();
    control.kind = kind;
    control.parent = parent;
    applyCommonFlags(control, args);
    if (!parent.empty()) {
        std::vector<std::string>& siblings = ui.controls[parent].children;
        if (std::find(siblings.begin(), siblings.end(), name) == siblings.end())
            siblings.push_back(name);
    }
    return name;
}

/// Queries every control kind answers: -exists, -label, -command, -image, -annotation.
bool answerCommonQuery(const char* command, const UiArgs& args, MPxCommand& cmd)
{
    if (args.has("-ex", "-exists")) {
        const bool exists = !args.objects.empty() && record().controls.count(args.objects.back());
        cmd.setResult(exists);
        return true;
    }
    UiControl* control = namedControl(command, args);
    if (!control)
        return false;
    if (args.has("-l", "-label"))
        cmd.setResult(MString(control->label.c_str()));
    else if (args.has("-c", "-command"))
        cmd.setResult(MString(control->command.c_str()));
    else if (args.has("-i", "-image") || args.has("-i1", "-image1"))
        cmd.setResult(MString(control->image.c_str()));
    else if (args.has("-ann", "-annotation"))
        cmd.setResult(MString(control->annotation.c_str()));
    else if (args.has("-ia", "-itemArray") || args.has("-ca", "-childArray"))
        cmd.setResult(toArray(control->children));
    else if (args.has("-ni", "-numberOfItems"))
        cmd.setResult(static_cast<int>(control->children.size()));
    else if (args.has("-d", "-divider"))
        cmd.setResult(control->divider);
    else if (args.has("-sm", "-subMenu"))
        cmd.setResult(control->subMenu);
    else {
        MGlobal::displayError(MString(command) + ": this query is not recorded here.");
        return false;
    }
    return true;
}

/// The -q and -e forms every control command shares: answers the query, or applies the common
/// flags (then `edit`, when given) to the named control. False when `args` is neither, so the
/// command goes on to make a control; `status` is the outcome otherwise.
bool queryOrEdit(const char* command, const UiArgs& args, MPxCommand& cmd, MStatus& status,
    const std::function<void(UiControl&)>& edit = {})
{
    if (args.query) {
        status = answerCommonQuery(command, args, cmd) ? MS::kSuccess : MS::kFailure;
        return true;
    }
    if (!args.edit)
        return false;
    UiControl* control = namedControl(command, args);
    status = control ? MS::kSuccess : MS::kFailure;
    if (control) {
        applyCommonFlags(*control, args);
        if (edit)
            edit(*control);
    }
    return true;
}

/// The parent of a control being made: -parent, or the current layout.
std::string parentOf(const UiArgs& args)
{
    const UiRecord& ui = record();
    if (args.has("-p", "-parent"))
        return args.value("-p", "-parent");
    return ui.parents.empty() ? std::string() : ui.parents.back();
}

class MenuCommand : public MPxCommand {
public:
    static void* creator() { return new MenuCommand; }
    MStatus doIt(const MArgList& argList) override
    {
        const UiArgs args = parseUiArgs(argList, {"-dai", "-deleteAllItems", "-ex", "-exists"});
        MStatus status;
        if (queryOrEdit("menu", args, *this, status, [&](UiControl& menu) {
                if (!args.has("-dai", "-deleteAllItems"))
                    return;
                for (const std::string& child : menu.children)
                    record().controls.erase(child);
                menu.children.clear();
            }))
            return status;
        UiRecord& ui = record();
        const std::string parent = parentOf(args);
        const std::string name = addControl("menu", args, parent);
        ui.currentMenu = name;
        setResult(MString(name.c_str()));
        return MS::kSuccess;
    }
};

class MenuItemCommand : public MPxCommand {
public:
    static void* creator() { return new MenuItemCommand; }
    MStatus doIt(const MArgList& argList) override
    {
        const UiArgs args = parseUiArgs(argList, {"-ex", "-exists"});
        MStatus status;
        if (queryOrEdit("menuItem", args, *this, status))
            return status;
        UiRecord& ui = record();
        const std::string parent
            = args.has("-p", "-parent") ? args.value("-p", "-parent") : ui.currentMenu;
        if (parent.empty() || !ui.controls.count(parent)) {
            displayError("menuItem: there is no menu to add the item to (make one with menu).");
            return MS::kFailure;
        }
        const std::string name = addControl("menuItem", args, parent);
        UiControl& item = ui.controls[name];
        item.divider = args.truth("-d", "-divider");
        item.subMenu = args.truth("-sm", "-subMenu");
        if (item.subMenu)
            ui.currentMenu = name; // the items that follow go into the submenu
        setResult(MString((parent + "|" + name).c_str()));
        return MS::kSuccess;
    }
};

/// setParent NAME | ".." [-menu]: the parent of the controls that follow.
class SetParentCommand : public MPxCommand {
public:
    static void* creator() { return new SetParentCommand; }
    MStatus doIt(const MArgList& argList) override
    {
        const UiArgs args = parseUiArgs(argList, {"-m", "-menu", "-top", "-topLevel"});
        UiRecord& ui = record();
        const bool menu = args.has("-m", "-menu");
        if (args.query) {
            setResult(MString(
                (menu ? ui.currentMenu : (ui.parents.empty() ? "" : ui.parents.back())).c_str()));
            return MS::kSuccess;
        }
        const std::string target = args.objects.empty() ? std::string() : args.objects.back();
        if (menu) {
            if (target == "..") {
                auto found = ui.controls.find(ui.currentMenu);
                ui.currentMenu = found == ui.controls.end() ? "" : found->second.parent;
            } else {
                ui.currentMenu = target;
            }
            setResult(MString(ui.currentMenu.c_str()));
            return MS::kSuccess;
        }
        if (target == "..") {
            if (!ui.parents.empty())
                ui.parents.pop_back();
        } else if (args.has("-top", "-topLevel")) {
            ui.parents.clear();
        } else if (!target.empty()) {
            ui.parents.push_back(target);
        }
        setResult(MString(ui.parents.empty() ? "" : ui.parents.back().c_str()));
        return MS::kSuccess;
    }
};

/// shelfLayout and shelfButton: a shelf is a parent of buttons.
class ShelfCommand : public MPxCommand {
public:
    explicit ShelfCommand(const char* kind) : m_kind(kind) { }
    static void* layoutCreator() { return new ShelfCommand("shelfLayout"); }
    static void* buttonCreator() { return new ShelfCommand("shelfButton"); }
    MStatus doIt(const MArgList& argList) override
    {
        const UiArgs args = parseUiArgs(argList, {"-ex", "-exists"});
        MStatus status;
        if (queryOrEdit(m_kind, args, *this, status))
            return status;
        UiRecord& ui = record();
        const std::string parent = parentOf(args);
        const std::string name = addControl(m_kind, args, parent);
        if (std::string(m_kind) == "shelfLayout")
            ui.parents.push_back(name); // buttons made next go on this shelf
        setResult(MString(name.c_str()));
        return MS::kSuccess;
    }

private:
    const char* m_kind;
};

/// optionVar -iv/-fv/-sv NAME VALUE | -q NAME | -ex NAME | -rm NAME: preferences kept for the
/// session (nothing is written to disk here).
class OptionVarCommand : public MPxCommand {
public:
    static void* creator() { return new OptionVarCommand; }
    MStatus doIt(const MArgList& args) override
    {
        static std::map<std::string, std::string> values;
        const unsigned int count = args.length();
        for (unsigned int i = 0; i < count; ++i) {
            const std::string flag = args.asString(i).asChar();
            auto name = [&]() -> std::string {
                return i + 1 < count ? args.asString(++i).asChar() : std::string();
            };
            if (flag == "-iv" || flag == "-intValue" || flag == "-fv" || flag == "-floatValue"
                || flag == "-sv" || flag == "-stringValue") {
                const std::string key = name();
                values[key] = i + 1 < count ? args.asString(++i).asChar() : std::string();
            } else if (flag == "-q" || flag == "-query") {
                const std::string key = name();
                auto found = values.find(key);
                if (found == values.end())
                    setResult(0);
                else if (MString(found->second.c_str()).isInt())
                    setResult(MString(found->second.c_str()).asInt());
                else if (MString(found->second.c_str()).isDouble())
                    setResult(MString(found->second.c_str()).asDouble());
                else
                    setResult(MString(found->second.c_str()));
            } else if (flag == "-ex" || flag == "-exists") {
                setResult(values.count(name()) != 0);
            } else if (flag == "-rm" || flag == "-remove") {
                values.erase(name());
            } else {
                displayError(MString("optionVar: Invalid flag '") + flag.c_str() + "'.");
                return MS::kFailure;
            }
        }
        return MS::kSuccess;
    }
};

/// fileDialog2: there is nobody to answer a dialog here, so it answers as cancelled (no files).
class FileDialogCommand : public MPxCommand {
public:
    static void* creator() { return new FileDialogCommand; }
    MStatus doIt(const MArgList&) override
    {
        setResult(MStringArray());
        return MS::kSuccess;
    }
};

/// What the attribute-editor template of a run names.
struct TemplateRecord {
    bool active = false;
    std::vector<std::string> attributes; ///< -addControl and -suppress names, in order
    int layoutDepth = 0;
};

TemplateRecord& templateRecord()
{
    static TemplateRecord current;
    return current;
}

/// editorTemplate: records the attributes a template shows or hides; layouts only nest.
class EditorTemplateCommand : public MPxCommand {
public:
    static void* creator() { return new EditorTemplateCommand; }
    MStatus doIt(const MArgList& args) override
    {
        TemplateRecord& current = templateRecord();
        const unsigned int count = args.length();
        for (unsigned int i = 0; i < count; ++i) {
            const std::string flag = args.asString(i).asChar();
            if (flag == "-addControl" || flag == "-ac" || flag == "-suppress" || flag == "-s") {
                if (i + 1 >= count) {
                    displayError(
                        MString("editorTemplate: ") + flag.c_str() + " needs an attribute name.");
                    return MS::kFailure;
                }
                current.attributes.push_back(args.asString(++i).asChar());
                // A change command may follow -addControl.
                if (i + 1 < count && !isFlagText(args.asString(i + 1).asChar()))
                    ++i;
            } else if (flag == "-beginLayout" || flag == "-bl") {
                ++current.layoutDepth;
                if (i + 1 < count && !isFlagText(args.asString(i + 1).asChar()))
                    ++i; // the layout's label
            } else if (flag == "-endLayout" || flag == "-el") {
                if (current.layoutDepth == 0) {
                    displayError("editorTemplate: -endLayout without a -beginLayout.");
                    return MS::kFailure;
                }
                --current.layoutDepth;
            } else if (flag == "-collapse" || flag == "-cl") {
                if (i + 1 < count)
                    ++i;
            } else if (flag == "-dimControl" || flag == "-dc") {
                for (int skip = 0; skip < 3 && i + 1 < count; ++skip)
                    ++i; // node, attribute, state
            } else if (flag == "-callCustom" || flag == "-ccu") {
                i = count; // procedures and their attributes: not checked here
            }
            // -beginScrollLayout, -endScrollLayout, -addExtraControls, -beginNoOptimize, ...:
            // shape only.
        }
        return MS::kSuccess;
    }
};

/// vnhostAETemplate NODE: runs AE<type>Template on the node as the attribute editor would and
/// returns the attributes it names; an attribute the node does not have is an error naming it
/// and the template.
class AETemplateCommand : public MPxCommand {
public:
    static void* creator() { return new AETemplateCommand; }
    MStatus doIt(const MArgList& args) override
    {
        if (args.length() != 1) {
            displayError("vnhostAETemplate: name one node.");
            return MS::kInvalidParameter;
        }
        const MString nodeName = args.asString(0);
        MSelectionList list;
        MObject node;
        if (!list.add(nodeName) || !list.getDependNode(0, node)) {
            displayError("vnhostAETemplate: No object matches name: " + nodeName);
            return MS::kNotFound;
        }
        MFnDependencyNode fn(node);
        const MString procedure = "AE" + fn.typeName() + "Template";
        TemplateRecord& current = templateRecord();
        current = TemplateRecord();
        current.active = true;
        const MStatus ran = MGlobal::executeCommand(procedure + " \"" + fn.name() + "\"");
        current.active = false;
        if (!ran) {
            displayError("vnhostAETemplate: the template " + procedure + " of '" + fn.name()
                + "' failed or does not exist.");
            return MS::kFailure;
        }
        if (current.layoutDepth != 0) {
            displayError("vnhostAETemplate: " + procedure + " leaves a layout open.");
            return MS::kFailure;
        }
        MStringArray names;
        bool allKnown = true;
        for (const std::string& attribute : current.attributes) {
            if (!fn.hasAttribute(MString(attribute.c_str()))) {
                displayError("vnhostAETemplate: " + procedure + " names the attribute '"
                    + attribute.c_str() + "', which " + fn.typeName() + " does not have.");
                allKnown = false;
            }
            names.append(MString(attribute.c_str()));
        }
        setResult(names);
        return allKnown ? MS::kSuccess : MS::kFailure;
    }
};

} // namespace

void registerUiCommands()
{
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin("menu", MenuCommand::creator, nullptr);
    registry.registerBuiltin("menuItem", MenuItemCommand::creator, nullptr);
    registry.registerBuiltin("setParent", SetParentCommand::creator, nullptr);
    registry.registerBuiltin("shelfLayout", ShelfCommand::layoutCreator, nullptr);
    registry.registerBuiltin("shelfButton", ShelfCommand::buttonCreator, nullptr);
    registry.registerBuiltin("optionVar", OptionVarCommand::creator, nullptr);
    registry.registerBuiltin("fileDialog2", FileDialogCommand::creator, nullptr);
    registry.registerBuiltin("editorTemplate", EditorTemplateCommand::creator, nullptr);
    registry.registerBuiltin("vnhostAETemplate", AETemplateCommand::creator, nullptr);
}

} // namespace vnhost
