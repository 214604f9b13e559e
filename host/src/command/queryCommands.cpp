// Commands that scripts use to look around the scene and the host: listHistory, objectType,
// dgdirty, about, workspace, whatIs, makePaintable and group.
#include "command/builtinCommands.h"
#include "command/commandAlgo.h"
#include "command/commandHost.h"
#include "command/commandRegistry.h"
#include "dg/evaluation.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/plugAddress.h"
#include "dg/scene.h"
#include "scene/dataSerializers.h"
#include "script/builtinProcs.h"
#include "script/interpreter.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDGModifier.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vnhost {
namespace {

/// The names a command was given, or the selection's.
MStringArray objectsOrSelection(const MArgDatabase& parsed)
{
    // Names on the command line win. The active selection is read just when none were given, so
    // the result is empty only if both are, and callers decide whether that is an error.
    MStringArray objects;
    parsed.getObjects(objects);
    if (objects.length() == 0) {
        MSelectionList selection;
        MGlobal::getActiveSelectionList(selection);
        selection.getSelectionStrings(objects);
    }
    return objects;
}

/// listHistory [-future] [-pruneDagObjects] [-levels N] [objects]: the node and the nodes
/// upstream of it (downstream with -future), nearest first, each once. A transform stands for
/// its shapes as well.
class ListHistoryCommand : public MPxCommand {
public:
    static void* creator() { return new ListHistoryCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // Declared with a boolean argument, so it is written -future true; -future false gives the
        // same upstream walk as leaving it out.
        syntax.addFlag("-f", "-future", MSyntax::kBoolean);
        syntax.addFlag("-pdo", "-pruneDagObjects", MSyntax::kBoolean);
        syntax.addFlag("-lv", "-levels", MSyntax::kLong);
        syntax.addFlag("-il", "-interestLevel", MSyntax::kLong);
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    // A breadth-first walk over connections. The starting nodes are queued at depth 0 and each
    // neighbour one deeper than the node that led to it, so the first-in first-out queue yields
    // nodes in order of distance.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const MStringArray objects = objectsOrSelection(parsed);
        if (objects.length() == 0)
            return commandError("listHistory", "No objects were given or selected.");
        const bool future = parsed.isFlagSet("-f") && parsed.flagArgumentBool("-f", 0);
        const bool prune = parsed.isFlagSet("-pdo") && parsed.flagArgumentBool("-pdo", 0);
        // 0 stands for no limit, both when the flag is absent and when 0 is passed; the test in
        // the walk treats a negative number the same way.
        const int levels = parsed.isFlagSet("-lv") ? parsed.flagArgumentInt("-lv", 0) : 0;
        // The vector keeps the order in which nodes were reached, while the set answers whether
        // one was reached before. Without the set, a node met over two routes would be listed
        // twice and a connection cycle would never end.
        std::vector<const Node*> order;
        std::set<const Node*> seen;
        std::deque<std::pair<const Node*, int>> pending;
        for (unsigned int i = 0; i < objects.length(); ++i) {
            // Every name is resolved before the walk starts, so one unknown name fails the command
            // without a partial result.
            const MObject node = findNode(objects[i].str());
            if (node.isNull())
                return commandError("listHistory", lookupError(objects[i].str()));
            pending.push_back({Node::from(node), 0});
            // Geometry connections usually sit on the shape and not on its transform, so the
            // direct shape children are queued as starting nodes too. They get depth 0, which
            // means -levels 1 still reaches the neighbours of the shape.
            if (node.hasFn(MFn::kTransform) && !node.hasFn(MFn::kShape)) {
                MFnDagNode fn(node);
                for (unsigned int c = 0; c < fn.childCount(); ++c)
                    if (fn.child(c).hasFn(MFn::kShape))
                        pending.push_back({Node::from(fn.child(c)), 0});
            }
        }
        while (!pending.empty()) {
            const auto [node, depth] = pending.front();
            pending.pop_front();
            // Nodes are marked when taken off the queue, not when put on it. A node may therefore
            // be queued several times, but the copy taken first has the smallest depth, and later
            // ones are dropped here.
            if (!node || !seen.insert(node).second)
                continue;
            order.push_back(node);
            // The node is already in the list at this point; the limit just stops the walk from
            // going past it. With -levels 1, a start at depth 0 is expanded, its neighbours at
            // depth 1 are listed, and their own neighbours are never queued.
            if (levels > 0 && depth >= levels)
                continue;
            const auto& connections = future ? node->outgoing() : node->incoming();
            for (const Connection& connection : connections) {
                // Takes the far end of the connection: the destination when walking downstream,
                // the source when walking upstream.
                const Node* next = future ? connection.destination.node : connection.source.node;
                pending.push_back({next, depth + 1});
            }
        }
        MStringArray result;
        for (const Node* node : order) {
            // Pruning affects the output alone. The walk has already passed through the DAG nodes,
            // so what lies beyond them is still listed. The first node of the walk stays even if
            // it is a DAG node, but further starting nodes, including the shapes of a given
            // transform, are dropped.
            if (prune && node->type().isDag && node != order.front())
                continue;
            result.append(MString(displayName(const_cast<Node*>(node)->object())));
        }
        setResult(result);
        return MStatus::kSuccess;
    }
};

/// objectType NAME: its type name; -isType T: whether it is exactly T; -isAType T: whether it is
/// T or derives from it.
class ObjectTypeCommand : public MPxCommand {
public:
    static void* creator() { return new ObjectTypeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-i", "-isType", MSyntax::kString);
        syntax.addFlag("-isa", "-isAType", MSyntax::kString);
        // The bounds ask for exactly one name, which doIt relies on when it reads objects[0]
        // without looking at the length.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const MObject node = findNode(objects[0].str());
        // An unknown name shows up as a null internal node, so this one pointer check covers the
        // failed lookup.
        const Node* internal = Node::from(node);
        if (!internal)
            return commandError("objectType", lookupError(objects[0].str()));
        // With both flags given, -isType decides and -isAType is ignored. Either flag makes the
        // result a boolean; without them it is the type name as a string.
        if (parsed.isFlagSet("-i"))
            setResult(internal->type().name == parsed.flagArgumentString("-i", 0).str());
        else if (parsed.isFlagSet("-isa"))
            setResult(internal->type().isA(parsed.flagArgumentString("-isa", 0).str()));
        else
            setResult(MString(internal->type().name));
        return MStatus::kSuccess;
    }
};

/// dgdirty [-a] [NODE | NODE.ATTR]...: marks the plugs (every plug of a node; with -allPlugs
/// every plug of every node) dirty, so the next read computes them again.
class DgDirtyCommand : public MPxCommand {
public:
    static void* creator() { return new DgDirtyCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-a", "-allPlugs");
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        // Whole nodes are gathered here and dirtied after all arguments are read, whereas a plug
        // is dirtied as soon as it is met. An unknown name thus returns before any whole node is
        // touched, but plugs named ahead of it are already dirty.
        std::vector<MObject> nodes;
        // The flag widens the command to the whole scene just when no object is named: dgdirty -a
        // pCube1 dirties the plugs of pCube1 and no others.
        if (parsed.isFlagSet("-a") && objects.length() == 0) {
            for (const MObject& node : Scene::instance().nodes())
                nodes.push_back(node);
        }
        for (unsigned int i = 0; i < objects.length(); ++i) {
            const std::string text = objects[i].str();
            // A dot marks the text as a plug, since node names cannot contain one; everything else
            // is looked up as a node.
            if (text.find('.') != std::string::npos) {
                MPlug plug;
                // The assignment inside the condition keeps the status from findPlug, so the
                // caller gets that exact failure back.
                if (!(status = findPlug("dgdirty", text, plug)))
                    return status;
                Evaluation::dirty(PlugAccess::address(plug), true);
                continue;
            }
            const MObject node = findNode(text);
            if (node.isNull())
                return commandError("dgdirty", lookupError(text));
            nodes.push_back(node);
        }
        for (const MObject& node : nodes) {
            Node* internal = Node::from(node);
            if (!internal)
                continue;
            // Dirty is called once for each top-level attribute. Compound children and attributes
            // owned by an array are skipped here, because they belong to the plug of the attribute
            // above them.
            for (Attribute* attribute : internal->type().attributes())
                if (!attribute->parent() && !attribute->owningArray())
                    Evaluation::dirty(Evaluation::plugOf(internal, attribute), true);
        }
        return MStatus::kSuccess;
    }
};

/// about -batch | -version | -apiVersion | -os | -linux | -windows | -macOS | -application |
/// -product | -uiLanguage: what the host is.
class AboutCommand : public MPxCommand {
public:
    static void* creator() { return new AboutCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // The syntax is built from the same table that documents the flags, short name first and
        // long name second.
        for (const char* const* flag : kFlags)
            syntax.addFlag(flag[0], flag[1]);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // The first matching test wins, not the first flag typed: about -os -b answers the batch
        // question. Just the -batch answer depends on the running session, the rest are constants.
        // The result is a boolean for -batch and the platform tests, an integer for -apiVersion
        // and a string otherwise.
        if (parsed.isFlagSet("-b"))
            setResult(MGlobal::mayaState() == MGlobal::kBatch);
        else if (parsed.isFlagSet("-v"))
            setResult(MString("2020"));
        else if (parsed.isFlagSet("-api"))
            setResult(20200000);
        else if (parsed.isFlagSet("-os"))
            setResult(MString("linux64"));
        else if (parsed.isFlagSet("-li"))
            setResult(true);
        else if (parsed.isFlagSet("-win") || parsed.isFlagSet("-mac") || parsed.isFlagSet("-nt")
            || parsed.isFlagSet("-wos"))
            setResult(false);
        else if (parsed.isFlagSet("-a"))
            setResult(MString("vnhost"));
        else if (parsed.isFlagSet("-p"))
            setResult(MString("vnhost 2020"));
        else if (parsed.isFlagSet("-uil"))
            setResult(MString("en_US"));
        else
            return commandError("about", "Give one flag (-batch, -version, -os, ...).");
        return MStatus::kSuccess;
    }

private:
    // Each pair needs a matching test on its short name in doIt. A pair added here alone would
    // parse correctly and then end in the error about giving one flag.
    static constexpr const char* kFlags[][2] = {{"-b", "-batch"}, {"-v", "-version"},
        {"-api", "-apiVersion"}, {"-os", "-operatingSystem"}, {"-li", "-linux"},
        {"-win", "-windows"}, {"-mac", "-macOS"}, {"-nt", "-ntOS"}, {"-wos", "-win64"},
        {"-a", "-application"}, {"-p", "-product"}, {"-uil", "-uiLanguage"}};
};

/// The folders of the file rules a workspace names (the real host's default project layout).
const std::vector<std::pair<std::string, std::string>>& fileRules()
{
    // Built on the first call and shared afterwards. The order is the one -fileRuleList reports,
    // and several rules may lead to the same folder, as scene, mayaAscii and mayaBinary all do.
    static const std::vector<std::pair<std::string, std::string>> s_rules
        = {{"scene", "scenes"}, {"mayaAscii", "scenes"}, {"mayaBinary", "scenes"},
            {"images", "images"}, {"scripts", "scripts"}, {"sourceImages", "sourceimages"},
            {"movie", "movies"}, {"data", "data"}, {"clips", "clips"}, {"sound", "sound"},
            {"diskCache", "data"}, {"fileCache", "cache/nCache"}};
    return s_rules;
}

/// workspace -q -rootDirectory | -q -fullName | -q -fileRuleEntry RULE | -fileRuleEntry RULE |
/// -q -fileRuleList: this host has no projects, so the workspace is the current folder.
class WorkspaceCommand : public MPxCommand {
public:
    static void* creator() { return new WorkspaceCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-rd", "-rootDirectory");
        syntax.addFlag("-fn", "-fullName");
        syntax.addFlag("-fre", "-fileRuleEntry", MSyntax::kString);
        syntax.addFlag("-frl", "-fileRuleList");
        // One optional object is allowed because in query mode a flag takes no argument, so in
        // workspace -q -fileRuleEntry images the word images arrives as an object.
        syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // The error code overload reports failure without throwing. If the current folder cannot
        // be determined, root is an empty string.
        std::error_code code;
        const std::string root = std::filesystem::current_path(code).string();
        // The tests run in a fixed order, so -rootDirectory wins over -fullName, then
        // -fileRuleList, then -fileRuleEntry. Query mode matters just to the last one; the others
        // answer the same with or without -q.
        if (parsed.isFlagSet("-rd")) {
            // The root directory carries a trailing slash and the full name does not, so scripts
            // can append a relative path straight to this result.
            setResult(MString(root + "/"));
        } else if (parsed.isFlagSet("-fn")) {
            setResult(MString(root));
        } else if (parsed.isFlagSet("-frl")) {
            MStringArray rules;
            for (const auto& rule : fileRules())
                rules.append(MString(rule.first));
            setResult(rules);
        } else if (parsed.isFlagSet("-fre")) {
            std::string rule;
            if (parsed.isQuery()) {
                MStringArray objects;
                parsed.getObjects(objects);
                if (objects.length() > 0)
                    rule = objects[0].str();
            }
            // Reached with an empty rule outside query mode, or in a query that named no object;
            // the rule is then the argument of the flag itself.
            if (rule.empty())
                rule = parsed.flagArgumentString("-fre", 0).str();
            const auto& rules = fileRules();
            // The match is exact and case-sensitive: sourceImages finds the folder sourceimages,
            // but asking for sourceimages finds nothing.
            auto it = std::find_if(
                rules.begin(), rules.end(), [&](const auto& entry) { return entry.first == rule; });
            // An unknown rule gives an empty string and success, so a script has to test the
            // result and not the command's status.
            setResult(MString(it == rules.end() ? std::string() : it->second));
        } else {
            return commandError(
                "workspace", "Give -q with -rootDirectory, -fullName or -fileRuleEntry.");
        }
        return MStatus::kSuccess;
    }
};

/// whatIs NAME: "Command" for a command, "Mel procedure found in: FILE" for a procedure a file
/// defined ("Mel procedure entered interactively." for one entered or evaluated), "Unknown"
/// otherwise.
class WhatIsCommand : public MPxCommand {
public:
    static void* creator() { return new WhatIsCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string name = objects[0].str();
        // Procedures are tested before commands, so a script procedure that shares its name with a
        // command is reported as the procedure.
        if (interpreter().procExists(name)) {
            const std::string file = interpreter().procSource(name);
            std::error_code error;
            // A source that is recorded but is not an existing regular file counts as interactive
            // too, which also covers a file deleted since it was loaded. Both filesystem calls
            // take an error code, so an unreadable path does not throw.
            setResult(MString(file.empty() || !std::filesystem::is_regular_file(file, error)
                    ? std::string("Mel procedure entered interactively.")
                    : "Mel procedure found in: "
                        + std::filesystem::absolute(file, error).string()));
        } else if (CommandRegistry::instance().find(name) || script::findBuiltinProc(name))
            setResult(MString("Command")); // the language's own (print, size, fabs) are too
        else
            setResult(MString("Unknown"));
        return MStatus::kSuccess;
    }
};

/// makePaintable [-attrType T] [-shapeMode M] [-remove] NODETYPE ATTRIBUTE: registers an
/// attribute for the paint tools. This host has no paint tools: the registration is kept for
/// -query (-activate lists nothing) and changes nothing else.
class MakePaintableCommand : public MPxCommand {
public:
    static void* creator() { return new MakePaintableCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-at", "-attrType", MSyntax::kString);
        syntax.addFlag("-sm", "-shapeMode", MSyntax::kString);
        syntax.addFlag("-rm", "-remove");
        syntax.addFlag("-ac", "-activate", MSyntax::kBoolean);
        syntax.addFlag("-aa", "-activateAll", MSyntax::kBoolean);
        syntax.addFlag("-ui", "-uiName", MSyntax::kString);
        syntax.addFlag("-ct", "-cursorType", MSyntax::kString);
        // A query needs no objects, so the lower bound is 0, and doIt itself insists on exactly
        // two when registering or removing.
        syntax.setObjectType(MSyntax::kStringObjects, 0, 2);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        // Held by reference, so the insert and erase below change the shared set and not a copy.
        auto& registered = paintable();
        if (parsed.isQuery()) {
            MStringArray result;
            // The result is a flat list of alternating types and attributes: the entry "mesh
            // weights" becomes mesh, weights. Entries come out sorted by their text, because they
            // live in a set, and not in the order they were registered.
            for (const std::string& entry : registered) {
                // Splits at the first space, so a node type name must not contain one.
                const size_t space = entry.find(' ');
                result.append(MString(entry.substr(0, space)));
                result.append(MString(entry.substr(space + 1)));
            }
            setResult(result);
            return MStatus::kSuccess;
        }
        if (objects.length() != 2)
            return commandError("makePaintable", "Give the node type and the attribute.");
        // The type is checked for -remove as well as for registering. The attribute name is stored
        // as given, without being looked up on the type.
        if (!NodeTypeRegistry::instance().find(objects[0].str()))
            return commandError("makePaintable", "Unknown node type '" + objects[0].str() + "'.");
        const std::string entry = objects[0].str() + " " + objects[1].str();
        // Both branches can be repeated harmlessly: registering a pair twice keeps one entry, and
        // removing an absent pair still succeeds.
        if (parsed.isFlagSet("-rm"))
            registered.erase(entry);
        else
            registered.insert(entry);
        return MStatus::kSuccess;
    }

private:
    static std::set<std::string>& paintable()
    {
        // Each creator call makes a new command object, so the registrations live in a function
        // static to last from one call to the next.
        static std::set<std::string> s_paintable;
        return s_paintable;
    }
};

/// group [-n NAME] [-em] [-w] [-p PARENT] [objects]: a new transform ("group1") holding the
/// objects (given or selected), under the first object's parent, the world with -world, or
/// PARENT; the objects keep their place in the world. Selects and returns the group. Undoable as
/// one step.
class GroupCommand : public MPxCommand {
public:
    static void* creator() { return new GroupCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-em", "-empty");
        syntax.addFlag("-w", "-world");
        syntax.addFlag("-p", "-parent", MSyntax::kString);
        syntax.addFlag("-r", "-relative");
        syntax.addFlag("-a", "-absolute");
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    bool isUndoable() const override { return true; }
    MStatus undoIt() override { return m_modifier.undoIt(); }
    // Redo goes through the modifier and not through doIt, so the arguments and the current
    // selection are not read a second time.
    MStatus redoIt() override { return m_modifier.doIt(); }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        // With -empty the object list stays empty, even if names were given or something is
        // selected.
        if (!parsed.isFlagSet("-em"))
            objects = objectsOrSelection(parsed);
        if (objects.length() == 0 && !parsed.isFlagSet("-em"))
            return commandError("group", "No objects were given or selected (use -empty).");
        // Collects the quoted members as script text, each with a leading space. All of them are
        // checked before any script runs, so an unknown or non-DAG name leaves the scene
        // unchanged.
        std::string members;
        for (unsigned int i = 0; i < objects.length(); ++i) {
            const MObject node = findNode(objects[i].str());
            if (node.isNull())
                return commandError("group", lookupError(objects[i].str()));
            if (!node.hasFn(MFn::kDagNode))
                return commandError(
                    "group", "'" + objects[i].str() + "' is not an object of the DAG.");
            members += " " + quoteScriptString(displayName(node, true));
        }
        // Empty means the group stays directly under the world, where createNode puts it. -parent
        // takes precedence over -world, and an empty group without -parent also ends up there.
        std::string parent;
        if (parsed.isFlagSet("-p")) {
            parent = parsed.flagArgumentString("-p", 0).str();
            if (findNode(parent).isNull())
                return commandError("group", lookupError(parent));
        } else if (!parsed.isFlagSet("-w") && objects.length() > 0) {
            // The loop above has already resolved this name. For an object with several parents
            // the first one is used, and a parent that is the world root counts as no parent.
            MFnDagNode first(findNode(objects[0].str()));
            const MObject above = first.parentCount() > 0 ? first.parent(0) : MObject();
            if (!above.isNull() && !above.hasFn(MFn::kWorld))
                parent = displayName(above, true);
        }
        // The trailing # asks createNode for the next free number, which is how the default names
        // group1, group2 and so on arise.
        const std::string name
            = parsed.isFlagSet("-n") ? parsed.flagArgumentString("-n", 0).str() : "group#";
        // The name is taken from the command's result and not from the request, because createNode
        // may alter it to avoid a clash.
        const std::string made = "`createNode transform -n " + quoteScriptString(name) + "`";
        // The group is named by the text that makes it; the rest refers to it by that name.
        std::string script = "{ string $group = " + made + ";";
        // The group goes under its parent before the members go under the group, so the members
        // are placed against the group's final position.
        if (!parent.empty())
            script += " parent $group " + quoteScriptString(parent) + ";";
        // -relative keeps the members' own values under the group (their world placement then
        // follows the group's parent); by default they keep where they are in the world.
        if (!members.empty())
            script += std::string(" parent") + (parsed.isFlagSet("-r") ? " -r" : "") + members
                + " $group;";
        // Selecting comes after the parent calls, which can change the selection themselves. For
        // group -empty the script is just createNode, select and vnhostGroupResult. The
        // surrounding braces keep $group out of the global scope.
        script += " select -r $group; vnhostGroupResult $group; }";
        m_modifier.commandToExecute(MString(script));
        // The nested vnhostGroupResult fills this string while the modifier runs. Clearing it
        // first keeps the name from an earlier group from being taken for this one.
        lastGroup().clear();
        status = m_modifier.doIt();
        if (!status)
            return status;
        setResult(MString(lastGroup()));
        return MStatus::kSuccess;
    }

    static std::string& lastGroup()
    {
        // One string shared by the whole process. It is public because the two commands are
        // separate objects, and the script between them offers no other way to hand the name back.
        static std::string s_last;
        return s_last;
    }

private:
    // Holds the executed script, so undoIt and redoIt depend on this command object living as long
    // as its undo entry.
    MDGModifier m_modifier;
};

/// vnhostGroupResult NAME: hands group's script the name its new transform got (internal).
class GroupResultCommand : public MPxCommand {
public:
    static void* creator() { return new GroupResultCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    // Does not declare itself undoable: it stores a name and leaves the scene alone, so group
    // remains the single step to undo.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        MStringArray objects;
        parsed.getObjects(objects);
        GroupCommand::lastGroup() = objects[0].str();
        return status;
    }
};

} // namespace

void registerQueryCommands()
{
    // The registry receives pointers to the static creator and syntax functions, so the classes
    // themselves can stay private to the unnamed namespace.
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "listHistory", ListHistoryCommand::creator, ListHistoryCommand::newSyntax);
    registry.registerBuiltin(
        "objectType", ObjectTypeCommand::creator, ObjectTypeCommand::newSyntax);
    registry.registerBuiltin("dgdirty", DgDirtyCommand::creator, DgDirtyCommand::newSyntax);
    registry.registerBuiltin("about", AboutCommand::creator, AboutCommand::newSyntax);
    registry.registerBuiltin("workspace", WorkspaceCommand::creator, WorkspaceCommand::newSyntax);
    registry.registerBuiltin("whatIs", WhatIsCommand::creator, WhatIsCommand::newSyntax);
    registry.registerBuiltin(
        "makePaintable", MakePaintableCommand::creator, MakePaintableCommand::newSyntax);
    registry.registerBuiltin("group", GroupCommand::creator, GroupCommand::newSyntax);
    // Internal, but it still has to be registered, since the script built by group calls it by
    // this name.
    registry.registerBuiltin(
        "vnhostGroupResult", GroupResultCommand::creator, GroupResultCommand::newSyntax);
}

} // namespace vnhost
