// Reading scene-file text: parsed whole with the script parser, then run one command at a time
// with the scene-file rules (the current node, unknown types and plug-ins, data kinds).
#include "base/output.h"
#include "command/activeSelection.h"
#include "command/builtinCommands.h"
#include "command/commandHost.h"
#include "command/undoQueue.h"
#include "dag/dagAlgo.h"
#include "dg/attribute.h"
#include "dg/data.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/plugPresentation.h"
#include "dg/scene.h"
#include "geometry/meshData.h"
#include "geometry/polyHistoryNode.h"
#include "scene/dataSerializers.h"
#include "scene/meshSceneForm.h"
#include "scene/pluginLoader.h"
#include "scene/sceneFile.h"
#include "scene/sceneFileMessages.h"
#include "scene/sceneFileUnknownNode.h"
#include "script/ast.h"
#include "script/parser.h"
#include "script/scriptError.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vnhost {

namespace {

using script::Value;

/// One command of the file with its literal arguments, and where it starts (the file's name is
/// the reader's).
struct Statement {
    std::string name;
    std::vector<Value> args;
    int line = 0;
    int column = 0;
};

/// The value of an argument that is a constant: a literal, or literal strings joined with `+`
/// (the host writes long strings as `("..." + "...")`). Anything else would compute.
bool constantArgument(const script::ast::Expr& arg, Value& out)
{
    using script::ast::ExprKind;
    if (arg.kind == ExprKind::Literal) {
        out = static_cast<const script::ast::LiteralExpr&>(arg).value;
        return true;
    }
    if (arg.kind != ExprKind::Chain)
        return false;
    const auto& chain = static_cast<const script::ast::ChainExpr&>(arg);
    for (script::TokenKind op : chain.ops)
        if (op != script::TokenKind::Plus)
            return false;
    std::string joined;
    for (const auto& operand : chain.operands) {
        if (operand->kind != ExprKind::Literal)
            return false;
        const Value& part = static_cast<const script::ast::LiteralExpr&>(*operand).value;
        if (part.type() != Value::Type::String)
            return false;
        joined += part.asString();
    }
    out = Value(joined);
    return true;
}

/// Whether constantArgument() takes the argument, without making its value.
bool isConstantArgument(const script::ast::Expr& arg)
{
    using script::ast::ExprKind;
    if (arg.kind == ExprKind::Literal)
        return true;
    if (arg.kind != ExprKind::Chain)
        return false;
    const auto& chain = static_cast<const script::ast::ChainExpr&>(arg);
    return std::all_of(chain.ops.begin(), chain.ops.end(), [](script::TokenKind op) {
        return op == script::TokenKind::Plus;
    }) && std::all_of(chain.operands.begin(), chain.operands.end(), [](const auto& operand) {
        return operand->kind == ExprKind::Literal
            && static_cast<const script::ast::LiteralExpr&>(*operand).value.type()
            == Value::Type::String;
    });
}

/// Why the text is not a scene file: a script construct other than a command with literal
/// arguments. Scene files are outside input, so nothing in them may compute, loop or define.
std::string refusedConstruct(const script::ast::Stmt& statement)
{
    using script::ast::StmtKind;
    switch (statement.kind) {
    case StmtKind::Empty: return "";
    case StmtKind::Expr: {
        const auto& expression = static_cast<const script::ast::ExprStmt&>(statement);
        if (!expression.expr || expression.expr->kind != script::ast::ExprKind::Call)
            return "an expression";
        const auto& call = static_cast<const script::ast::CallExpr&>(*expression.expr);
        if (!call.commandSyntax)
            return "a function call";
        for (const auto& arg : call.args)
            if (!isConstantArgument(*arg))
                return "a computed argument";
        return "";
    }
    case StmtKind::Proc: return "a procedure";
    case StmtKind::Declaration: return "a variable";
    default: return "a control statement";
    }
}

bool parseStatements(const std::string& text, const std::string& sourceName,
    std::vector<Statement>& statements, std::string& error)
{
    script::ast::Program program;
    try {
        script::Parser parser(text, sourceName);
        program = parser.parse();
    } catch (const script::SyntaxError& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        error = sourceName + ": " + e.what();
        return false;
    }
    statements.reserve(program.statements.size());
    for (auto& statement : program.statements) {
        const std::string refused = refusedConstruct(*statement);
        if (!refused.empty()) {
            error = script::locationText({sourceName, statement->line, statement->column})
                + ": a scene file holds only commands with plain arguments, not " + refused + ".";
            return false;
        }
        if (statement->kind != script::ast::StmtKind::Expr)
            continue;
        // The tree goes with this function: its names and literals are moved out, not copied.
        auto& call = static_cast<script::ast::CallExpr&>(
            *static_cast<script::ast::ExprStmt&>(*statement).expr);
        Statement parsed;
        parsed.name = std::move(call.name);
        parsed.args.reserve(call.args.size());
        for (const auto& arg : call.args) {
            if (arg->kind == script::ast::ExprKind::Literal) {
                parsed.args.push_back(
                    std::move(static_cast<script::ast::LiteralExpr&>(*arg).value));
                continue;
            }
            Value constant;
            constantArgument(*arg, constant);
            parsed.args.push_back(std::move(constant));
        }
        parsed.line = statement->line;
        parsed.column = statement->column;
        statements.push_back(std::move(parsed));
    }
    return true;
}

/// Whether the words of a flag name match ("-type" and "-typ").
bool isFlag(const Value& arg, std::initializer_list<const char*> names)
{
    if (arg.type() != Value::Type::String)
        return false;
    const std::string& text = std::get<std::string>(arg.data());
    if (text.empty() || text[0] != '-')
        return false;
    for (const char* name : names)
        if (text == name)
            return true;
    return false;
}

bool isFlagWord(const Value& arg)
{
    if (arg.type() != Value::Type::String)
        return false;
    const std::string& text = std::get<std::string>(arg.data());
    return text.size() > 1 && text[0] == '-' && std::isalpha(static_cast<unsigned char>(text[1]));
}

bool isBooleanWord(const std::string& text)
{
    return text == "yes" || text == "no" || text == "on" || text == "off" || text == "true"
        || text == "false";
}

/// A statement as text that reads back the same: flags bare, numbers as numbers, every other
/// word quoted and escaped.
std::string statementText(const std::string& name, const std::vector<Value>& args)
{
    std::string text = name;
    for (const Value& arg : args) {
        text += ' ';
        if (arg.type() == Value::Type::Int)
            text += std::to_string(arg.asInt());
        else if (arg.type() == Value::Type::Float)
            text += formatSceneNumber(arg.asFloat());
        else if (isFlagWord(arg) || isBooleanWord(arg.asString()))
            text += arg.asString();
        else
            text += quoteScriptString(arg.asString());
    }
    return text;
}

/// Types of the real host's DAG that this host lacks, which a file may create at the top (no
/// -p): kept as unknown DAG nodes, so the nodes the file puts below them keep their place.
bool isDagTypeElsewhere(const std::string& type)
{
    static const char* const kTypes[] = {"fosterParent", "nurbsCurve", "nurbsSurface",
        "parentConstraint", "pointConstraint", "orientConstraint", "scaleConstraint",
        "aimConstraint", "poleVectorConstraint", "ikHandle", "ikEffector", "directionalLight",
        "pointLight", "spotLight", "ambientLight", "areaLight", "volumeLight", "lattice",
        "baseLattice", "clusterHandle", "follicle", "hairSystem", "nucleus", "annotationShape",
        "place3dTexture", "distanceDimShape", "aiSkyDomeLight", "aiAreaLight", "instancer",
        "nParticle", "particle", "subdiv", "imagePlane", "sketchPlane", "hikIKEffector",
        "hikFKJoint", "lodGroup", "assemblyReference", "gpuCache", "dagContainer"};
    return std::any_of(
        std::begin(kTypes), std::end(kTypes), [&](const char* name) { return type == name; });
}

/// The -type names of numeric tuples setAttr takes one number per component for.
bool isTupleType(const std::string& type)
{
    static const char* const kTuples[] = {
        "double2", "double3", "double4", "float2", "float3", "long2", "long3", "short2", "short3"};
    return std::any_of(
        std::begin(kTuples), std::end(kTuples), [&](const char* name) { return type == name; });
}

/// The host's boolean words as the numbers they stand for (`setAttr ".v" no;`).
Value booleanWord(const Value& arg)
{
    if (arg.type() != Value::Type::String)
        return arg;
    const std::string& text = arg.asString();
    if (text == "yes" || text == "on" || text == "true")
        return Value(1);
    if (text == "no" || text == "off" || text == "false")
        return Value(0);
    return arg;
}

/// The arguments with one plug word replaced (a node renamed on creation).
std::vector<Value> mapped(
    const std::vector<Value>& args, const std::string& from, const std::string& to)
{
    std::vector<Value> out = args;
    for (Value& arg : out)
        if (arg.type() == Value::Type::String && arg.asString() == from) {
            arg = Value(to);
            break;
        }
    return out;
}

/// A plug-in name a file may ask for: a plain module name, never a path.
bool isPlainPluginName(const std::string& name)
{
    if (name.empty() || name.size() > 128)
        return false;
    return std::all_of(name.begin(), name.end(),
               [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'
                       || c == '.';
               })
        && name.find("..") == std::string::npos && name[0] != '.';
}

class SceneReader {
public:
    SceneReader(const std::string& sourceName, const SceneImport* importing)
        : m_source(sourceName), m_location{sourceName, 0, 0}, m_import(importing)
    {
    }

    void run(const Statement& statement)
    {
        m_location.line = statement.line;
        m_location.column = statement.column;
        m_where = &m_location;
        const std::string& name = statement.name;
        // A mesh's parts follow its createNode: built once the file moves on to something else.
        if (!m_meshes.empty() && name != "setAttr" && name != "rename" && name != "addAttr") {
            buildMeshes();
            m_where = &m_location;
        }
        // The commands most statements of a file are, first.
        if (name == "setAttr")
            setAttr(statement.args);
        else if (name == "createNode")
            createNode(statement.args);
        else
            runOther(statement);
    }

    void runOther(const Statement& statement)
    {
        const std::string& name = statement.name;
        const std::vector<Value>& args = statement.args;
        KeptSceneText& kept = keptSceneText();
        if (name == "requires")
            requirePlugin(args);
        else if (name == "fileInfo")
            (m_import ? void() : keepFileInfo(args)); // an import keeps the scene's own
        else if (name == "workspace")
            return; // information for the host that wrote the file
        else if (name == "file")
            reference(args);
        else if (name == "dataStructure")
            keepLine(kept.declarations, name, args, "data structure declarations");
        else if (name == "relationship")
            keepLine(kept.tail, name, args, "relationships");
        else if (name == "applyMetadata")
            keepLine(kept.tail, name, args, "metadata");
        else if (name == "lockNode")
            lockNode(args);
        else if (name == "rename" && !args.empty() && isFlag(args[0], {"-uid", "-uuid"}))
            setUuid(args);
        else if (name == "addAttr")
            addAttr(statement.args);
        else if (name == "connectAttr")
            connectAttr(statement.args);
        else if (name == "select")
            select(statement.args);
        else if (name == "currentUnit" || name == "parent" || name == "disconnectAttr"
            || name == "rename")
            passThrough(name, statement.args);
        else
            report("'" + name + "' is not a command of scene files; it is skipped.");
    }

    /// One warning for everything kept without use, by kind, with a few names of each.
    void finish()
    {
        buildMeshes();
        keepStoredShapesAfterHistory();
        for (const auto& [node, locked] : m_locks)
            if (Node* made = Node::from(node); made && made->inScene())
                made->locked = locked;
        if (m_keptKinds.empty())
            return;
        std::string text;
        for (const auto& [kind, tally] : m_keptKinds) {
            text += (text.empty() ? "" : "; ") + std::to_string(tally.count) + " " + kind;
            if (!tally.examples.empty()) {
                text += " (";
                for (size_t i = 0; i < tally.examples.size(); ++i)
                    text += (i ? ", " : "") + tally.examples[i];
                text += tally.more ? ", ...)" : ")";
            }
        }
        output::warning(m_source + ": kept without use, and written back on saving: " + text + ".");
    }

private:
    // --- messages --------------------------------------------------------------------------
    std::string at() const { return script::locationText(*m_where) + ": "; }
    void report(const std::string& message) const { output::error(at() + message); }
    void warn(const std::string& message) const { output::warning(at() + message); }

    /// Keeps the error (and, when asked, warning) lines shown while it lives instead of writing
    /// them; it stops at the end of its scope, also when a statement throws (out of memory).
    class QuietCollector {
    public:
        explicit QuietCollector(bool warningsToo)
        {
            m_observer = output::addObserver([this, warningsToo](
                                                 output::Kind kind, const std::string& text) {
                if (kind == output::Kind::Error || (warningsToo && kind == output::Kind::Warning))
                    messages.push_back(text);
            });
            output::pushQuiet();
        }
        ~QuietCollector()
        {
            output::popQuiet();
            output::removeObserver(m_observer);
        }
        QuietCollector(const QuietCollector&) = delete;
        QuietCollector& operator=(const QuietCollector&) = delete;

        std::vector<std::string> messages;

    private:
        int m_observer = 0;
    };

    /// Runs a host command; its error lines are shown again with the file's line.
    bool passThrough(const std::string& name, const std::vector<Value>& args)
    {
        return runQuietly([&]() {
            Value result;
            return CommandRunner::instance().runCommand(name, args, result, *m_where);
        });
    }

    /// Runs a command with its messages collected, then shown with the file's place: as
    /// warnings when it succeeded, as errors when it failed.
    bool runQuietly(const std::function<bool()>& command)
    {
        std::vector<std::string> messages;
        bool ok = false;
        {
            QuietCollector collector(true);
            ok = command();
            messages = std::move(collector.messages);
        }
        for (const std::string& message : messages)
            (ok ? output::warning(at() + message) : output::error(at() + message));
        return ok;
    }

    // --- meshes in the real host's form -----------------------------------------------------
    struct MeshParts {
        MeshFormBuilder builder;
        std::vector<std::string> statements; ///< as read, for a mesh that gets no geometry
        script::SourceLocation where;
        MObject node;
        bool failed = false; ///< a part did not fit (reported): the mesh is not built
    };

    /// A setAttr of a mesh's vertices, edges, faces or UV sets: gathered until the file is read.
    /// `known` is the node the text names when that is known already.
    bool meshFormPart(const std::string& text, const std::string& type,
        const std::vector<Value>& values, const std::vector<Value>& args, Node* known)
    {
        const size_t dot = text.find('.');
        if (dot == std::string::npos)
            return false;
        const MObject node = known ? known->object() : nodeNamed(text.substr(0, dot));
        if (node.isNull() || !node.hasFn(MFn::kMesh))
            return false;
        const std::string path = text.substr(dot);
        if (!isMeshFormPlug(path))
            return false;
        Node* mesh = Node::from(node);
        MeshParts& parts = m_meshes[mesh];
        if (parts.statements.empty()) {
            parts.where = *m_where;
            parts.node = node;
        }
        parts.statements.push_back(statementText("setAttr", args));
        std::string error;
        if (!parts.failed && !parts.builder.add(path, type, values, error)) {
            report("setAttr: '" + text + "': " + error + "; the mesh is left empty.");
            parts.failed = true;
        }
        return true;
    }

    void buildMeshes()
    {
        for (auto& [shape, parts] : m_meshes) {
            m_where = &parts.where;
            const MObject node = parts.node;
            if (node.isNull() || shape != Node::from(node) || !shape->inScene() || parts.failed)
                continue;
            const std::string name = Node::from(node)->name();
            if (!parts.builder.hasGeometry()) {
                // UV set names of a mesh its history makes: kept as they were.
                for (const std::string& statement : parts.statements)
                    Node::from(node)->keptStatements.push_back(statement);
                countKept("UV set lines of meshes made by history", name);
                continue;
            }
            auto mesh = std::make_shared<geometry::MeshData>();
            std::string error;
            if (!parts.builder.build(*mesh, error)) {
                report("The mesh '" + name + "' cannot be built: " + error + "; it is left empty.");
                continue;
            }
            if (parts.builder.droppedFaceParts() > 0) {
                // Holes and colour indices are not part of the mesh here: the statements are
                // written back as they were while the geometry stays unchanged.
                std::string text;
                for (const std::string& statement : parts.statements)
                    text += "\t" + statement + ";\n";
                keptSceneText().meshForms[shape] = {mesh, std::move(text)};
                countKept("meshes with face holes or colour indices (drawn without them)", name);
            }
            MPlug cached = MFnDependencyNode(node).findPlug("cachedInMesh", false);
            if (cached.isNull() || !cached.setMObject(MObject(mesh)))
                report("The mesh '" + name + "' could not be set.");
            else
                m_builtMeshes.emplace_back(node, MObject(mesh));
        }
        m_meshes.clear();
    }

    /// A mesh the file gave its own geometry, fed by a modelling history node this host passes
    /// through: the geometry is what the real host computed, so the history puts it out.
    void keepStoredShapesAfterHistory()
    {
        for (const auto& [node, mesh] : m_builtMeshes) {
            const Node* shape = Node::from(node);
            if (!shape || !shape->inScene())
                continue;
            const MPlug input = MFnDependencyNode(node).findPlug("inMesh", false);
            MPlugArray sources;
            if (input.isNull() || !input.connectedTo(sources, true, false) || sources.length() == 0)
                continue;
            geometry::PolyHistoryNode::holdOutput(sources[0].node(), mesh);
        }
        m_builtMeshes.clear();
    }

    // --- what is kept without use -----------------------------------------------------------
    struct Tally {
        size_t count = 0;
        std::vector<std::string> examples;
        bool more = false; ///< names left out of the examples
    };

    void countKept(const std::string& kind, const std::string& example = "")
    {
        Tally& tally = m_keptKinds[kind];
        ++tally.count;
        if (example.empty()
            || std::find(tally.examples.begin(), tally.examples.end(), example)
                != tally.examples.end())
            return;
        if (tally.examples.size() < 3)
            tally.examples.push_back(example);
        else
            tally.more = true;
    }

    void keepLine(std::vector<std::string>& where, const std::string& name,
        const std::vector<Value>& args, const std::string& kind)
    {
        where.push_back(statementText(name, args));
        countKept(kind);
    }

    /// A statement about the node made last: kept on it (as text on an unknown node).
    void keepOnCurrentNode(
        const std::string& name, const std::vector<Value>& args, const std::string& kind)
    {
        if (m_current.isNull()) {
            keepLine(keptSceneText().tail, name, args, kind);
            return;
        }
        if (UnknownNodeRecord* record = unknownNodeRecord(m_current))
            record->attributeStatements.push_back(statementText(name, args));
        else
            Node::from(m_current)->keptStatements.push_back(statementText(name, args));
        countKept(kind, Node::from(m_current)->name());
    }

    /// lockNode -l BOOL on the node made last: applied once the whole file is read (the file's
    /// later statements may still rename or parent it). Other forms are kept as text.
    void lockNode(const std::vector<Value>& args)
    {
        if (args.size() == 2 && isFlag(args[0], {"-l", "-lock"}) && !m_current.isNull()
            && !unknownNodeRecord(m_current)) {
            m_locks.emplace_back(m_current, booleanWord(args[1]).asInt() != 0);
            return;
        }
        keepOnCurrentNode("lockNode", args, "node locks");
    }

    void setUuid(const std::vector<Value>& args)
    {
        if (args.size() != 2 || m_current.isNull()) {
            report("rename -uid needs a UUID and a node created before it.");
            return;
        }
        Node::from(m_current)->uuid = args[1].asString();
    }

    /// fileInfo "KEY" "VALUE": kept, except the application this host names itself.
    void keepFileInfo(const std::vector<Value>& args)
    {
        if (!args.empty() && args[0].asString() == "application")
            return;
        keptSceneText().fileInfo.push_back(statementText("fileInfo", args));
    }

    /// file -rdi/-r ... "PATH": the reference lines. The referenced file is not loaded (the nodes
    /// it brought are in this file as far as it keeps their edits); a file that is missing is
    /// a warning naming it.
    void reference(const std::vector<Value>& args)
    {
        const bool isReference = std::any_of(args.begin(), args.end(), [](const Value& arg) {
            return isFlag(arg, {"-r", "-reference", "-rdi", "-referenceDepthInfo"});
        });
        if (!isReference) {
            report("'file' in a scene file may only name references; it is skipped.");
            return;
        }
        keptSceneText().head.push_back(statementText("file", args));
        std::string path;
        std::string referenceNode;
        for (size_t i = 0; i < args.size(); ++i) {
            if (isFlag(args[i], {"-rfn", "-referenceNode"}) && i + 1 < args.size())
                referenceNode = args[i + 1].asString();
            if (i + 1 == args.size() && args[i].type() == Value::Type::String)
                path = args[i].asString();
        }
        countKept("reference lines", referenceNode);
        // Only the -r line loads; the -rdi lines before it describe the depth to load.
        if (!isFlag(args.front(), {"-r", "-reference"})
            && std::none_of(args.begin(), args.end(), [](const Value& arg) {
                   return isFlag(arg, {"-r", "-reference"});
               }))
            return;
        std::error_code code;
        std::filesystem::path file(path);
        if (file.is_relative())
            file = std::filesystem::path(m_source).parent_path() / file;
        if (path.empty() || !std::filesystem::exists(file, code))
            warn("The referenced file '" + path + "'"
                + (referenceNode.empty() ? "" : " of '" + referenceNode + "'")
                + " was not found; the reference is kept unloaded.");
    }

    // --- names -----------------------------------------------------------------------------
    /// The parts of a DAG path ("|a|b" and "a|b": a, b).
    static std::vector<std::string> pathParts(const std::string& name)
    {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= name.size()) {
            const size_t bar = name.find('|', start);
            const std::string part
                = name.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            if (!part.empty())
                parts.push_back(part);
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        return parts;
    }

    /// An imported file's names mean its own nodes first: the node made for the name or path
    /// (whatever it was renamed to), null when none or more than one matches.
    bool importedNamed(const std::string& name, MObject& found) const
    {
        const std::vector<std::string> parts = pathParts(name);
        const bool fromTop = !name.empty() && name[0] == '|';
        int matches = 0;
        for (const auto& [path, node] : m_imported) {
            if (parts.empty() || path.size() < parts.size()
                || (fromTop && path.size() != parts.size())
                || !std::equal(parts.rbegin(), parts.rend(), path.rbegin()))
                continue;
            if (!Node::from(node) || !Node::from(node)->inScene())
                continue;
            found = node;
            ++matches;
        }
        if (matches > 1)
            found = MObject();
        return matches > 0;
    }

    /// The node a name of the file means now (nodes renamed on creation are followed).
    MObject nodeNamed(std::string name) const
    {
        if (!name.empty() && name[0] == ':')
            name.erase(0, 1);
        if (MObject imported; m_import && importedNamed(name, imported))
            return imported;
        if (m_renamed.empty())
            return Scene::instance().findNode(name);
        // Each name of a DAG path is followed ("|a|ctrl" after a became a1: "|a1|ctrl").
        std::string followed;
        size_t start = 0;
        while (true) {
            const size_t bar = name.find('|', start);
            const std::string part = name.substr(start, bar - start);
            const auto found = m_renamed.find(part);
            followed += found != m_renamed.end() ? found->second : part;
            if (bar == std::string::npos)
                break;
            followed += '|';
            start = bar + 1;
        }
        return Scene::instance().findNode(followed);
    }

    /// "node.attr" with the node part mapped to its name now; ".attr" on the current node.
    bool plugText(const std::string& text, std::string& out) const
    {
        if (!text.empty() && text[0] == '.') {
            if (m_current.isNull()) {
                report("'" + text + "' names no node, and no node was created before it.");
                return false;
            }
            out = Scene::instance().uniqueNameOf(*Node::from(m_current)) + text;
            return true;
        }
        const size_t dot = text.find('.');
        const MObject node = dot == std::string::npos ? MObject() : nodeNamed(text.substr(0, dot));
        out = node.isNull() ? text
                            : Scene::instance().uniqueNameOf(*Node::from(node)) + text.substr(dot);
        return true;
    }

    // --- commands ----------------------------------------------------------------------------
    void requirePlugin(const std::vector<Value>& args)
    {
        std::vector<std::string> positional;
        std::vector<std::string> nodeTypes;
        for (size_t i = 0; i < args.size(); ++i) {
            if (isFlag(args[i], {"-nodeType", "-nt", "-dataType", "-dt"}) && i + 1 < args.size()) {
                if (isFlag(args[i], {"-nodeType", "-nt"}))
                    nodeTypes.push_back(args[i + 1].asString());
                ++i;
            } else if (isFlagWord(args[i])) {
                continue;
            } else {
                positional.push_back(args[i].asString());
            }
        }
        if (positional.empty()) {
            report("requires needs a plug-in name.");
            return;
        }
        const std::string& plugin = positional[0];
        const std::string version = positional.size() > 1 ? positional[1] : "";
        if (plugin == "maya" || PluginLoader::instance().isLoaded(plugin))
            return;
        bool loaded = false;
        if (isPlainPluginName(plugin)) {
            output::pushQuiet();
            std::string loadedName;
            loaded = PluginLoader::instance().load(plugin, &loadedName);
            output::popQuiet();
        }
        if (loaded)
            return;
        warn("The plug-in '" + plugin
            + "' could not be loaded; nodes of its types are kept as unknown nodes.");
        keptSceneText().plugins.push_back(statementText("requires", args));
        m_missingPlugins.emplace_back(plugin, version);
        for (const std::string& type : nodeTypes)
            m_pluginOfType[type] = m_missingPlugins.size() - 1;
    }

    void createNode(const std::vector<Value>& args)
    {
        m_current = MObject();
        std::string type, name, parentName;
        bool hasParent = false;
        bool shared = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (isFlag(args[i], {"-n", "-name"}) && i + 1 < args.size()) {
                name = args[++i].asString();
            } else if (isFlag(args[i], {"-p", "-parent"}) && i + 1 < args.size()) {
                parentName = args[++i].asString();
                hasParent = true;
            } else if (isFlag(args[i], {"-s", "-shared"})) {
                shared = true;
            } else if (isFlag(args[i], {"-ss", "-skipSelect"})) {
                continue;
            } else if (isFlagWord(args[i])) {
                report("createNode: unknown flag '" + args[i].asString() + "'.");
                return;
            } else if (type.empty()) {
                type = args[i].asString();
            }
        }
        if (type.empty()) {
            report("createNode needs a node type.");
            return;
        }
        if (shared && !name.empty()) {
            // A shared node (the startup cameras, time1, ...) is the one the scene has already.
            const MObject existing = nodeNamed(name);
            if (!existing.isNull() && Node::from(existing)->type().name == type) {
                m_current = existing;
                return;
            }
        }
        MObject parent;
        if (hasParent) {
            parent = nodeNamed(parentName);
            if (parent.isNull()) {
                std::string why = Scene::instance().lookupError(parentName);
                if (why.back() != '.')
                    why += '.';
                report("createNode: the parent of '" + name + "': " + why
                    + " It is created at the top.");
            } else if (!parent.hasFn(MFn::kTransform)) {
                report("createNode: the parent '" + parentName + "' of '" + name
                    + "' is not a transform; it is created at the top.");
                parent = MObject();
            }
        }
        const NodeType* known = NodeTypeRegistry::instance().find(type);
        const bool unknown = !known || known->isAbstract || type == kUnknownNodeType
            || type == kUnknownDagNodeType;
        const bool dag = unknown ? hasParent || isDagTypeElsewhere(type) : known->isDag;
        const std::string madeType
            = !unknown ? type : (dag ? kUnknownDagNodeType : kUnknownNodeType);
        const std::string fileName = name;
        if (m_import && !name.empty())
            name = importedName(name);

        MStatus status;
        std::vector<std::string> messages;
        MObject node;
        {
            QuietCollector collector(false);
            node = dag ? dag::createDagNode(madeType, name, parent, &status)
                       : Scene::instance().createNode(madeType, name, MObject(), &status);
            messages = std::move(collector.messages);
        }
        if (!status || node.isNull()) {
            report("createNode " + type + " '" + name + "' failed"
                + (messages.empty() ? std::string(".") : ": " + messages.front()));
            return;
        }
        const std::string madeName = Node::from(node)->name();
        if (m_import) {
            // Its path as the file names it: the parent's path in the file, then its name.
            std::vector<std::string> path;
            if (hasParent) {
                path = pathParts(parentName);
                for (const auto& [parentPath, parentNode] : m_imported)
                    if (parentNode == parent) {
                        path = parentPath;
                        break;
                    }
            }
            path.push_back(fileName.empty() ? madeName : fileName);
            m_imported.emplace_back(std::move(path), node);
        } else if (!name.empty() && madeName != name) {
            m_renamed[name] = madeName;
            warn("createNode: the name '" + name + "' is taken here; the node is '" + madeName
                + "', and the file's later statements naming '" + name + "' mean it.");
        }
        if (unknown) {
            UnknownNodeRecord* record = unknownNodeRecord(node);
            record->originalType = type;
            if (auto owner = m_pluginOfType.find(type); owner != m_pluginOfType.end())
                record->missingPlugins.push_back(m_missingPlugins[owner->second]);
            else
                record->missingPlugins = m_missingPlugins;
            countKept("nodes of types this host lacks", type);
        }
        m_current = node;
    }

    /// The name an imported node asks for: its own, or the clash prefix and its own when a node
    /// of the scene has that name (DAG nodes too, wherever they are), or when every node is
    /// renamed.
    std::string importedName(const std::string& name) const
    {
        bool taken = false;
        for (const MObject& holder : Scene::instance().findNodes(name))
            taken = taken
                || std::none_of(m_imported.begin(), m_imported.end(),
                    [&](const auto& made) { return made.second == holder; });
        if ((!taken && !m_import->renameAll) || m_import->clashPrefix.empty())
            return name;
        return m_import->clashPrefix + "_" + name;
    }

    /// setAttr [flags] PLUG [VALUES...]: on the current node for ".attr"; data kinds through the
    /// serializer registry. Flags of presentation (-k, -cb, -av, -c, -ca) and the size hint (-s)
    /// are read and not needed here.
    void setAttr(const std::vector<Value>& args)
    {
        if (UnknownNodeRecord* record = currentUnknown(args, "setAttr")) {
            record->attributeStatements.push_back(statementText("setAttr", args));
            return;
        }
        std::string type;
        std::vector<Value> passed;
        std::vector<Value> values;
        std::vector<Value> presentation; // -k and -cb with their values
        std::string plugName;
        for (size_t i = 0; i < args.size(); ++i) {
            const Value& arg = args[i];
            const bool hasNext = i + 1 < args.size();
            if (isFlag(arg, {"-type", "-typ"}) && hasNext) {
                type = args[++i].asString();
            } else if (isFlag(arg, {"-l", "-lock"}) && hasNext) {
                passed.push_back(arg);
                passed.push_back(args[++i]);
            } else if (isFlag(arg, {"-k", "-keyable", "-cb", "-channelBox"}) && hasNext) {
                presentation.push_back(arg);
                presentation.push_back(args[++i]);
            } else if (isFlag(arg, {"-s", "-size", "-ca", "-caching", "-ch", "-capacityHint"})
                && hasNext) {
                ++i;
            } else if (isFlag(arg, {"-av", "-alteredValue", "-c", "-clamp"})) {
                continue;
            } else if (plugName.empty() && !arg.isNumber() && isFlagWord(arg)) {
                report("setAttr: unknown flag '" + arg.asString() + "'.");
                return;
            } else if (plugName.empty()) {
                plugName = arg.asString();
            } else {
                values.push_back(booleanWord(arg));
            }
        }
        if (plugName.empty()) {
            report("setAttr needs a plug.");
            return;
        }
        std::string text;
        if (!plugText(plugName, text))
            return;
        // ".attr" names the current node's plug: the node is known, its name not looked up again.
        Node* current = plugName[0] == '.' ? Node::from(m_current) : nullptr;
        if (current && !current->inScene())
            current = nullptr;
        if (meshFormPart(text, type, values, args, current))
            return;
        // An index range ("w[0:3]") names elements of the array before it.
        std::string resolvable = text;
        const size_t bracket = text.rfind('[');
        if (bracket != std::string::npos && text.find(':', bracket) != std::string::npos)
            resolvable = text.substr(0, bracket);
        MPlug plug;
        std::string error;
        const MStatus resolved = current ? Scene::instance().resolvePlugOf(*current, resolvable,
                                     text.size() - plugName.size(), plug, &error)
                                         : Scene::instance().resolvePlug(resolvable, plug, &error);
        if (!resolved) {
            // An attribute this host's type lacks: the value is kept for the next save.
            const size_t dot = text.find('.');
            const MObject node
                = dot == std::string::npos ? MObject() : nodeNamed(text.substr(0, dot));
            if (!node.isNull()) {
                Node::from(node)->keptStatements.push_back(statementText(
                    "setAttr", plugName[0] == '.' ? args : mapped(args, plugName, text)));
                countKept("values of attributes this host lacks",
                    Node::from(node)->type().name
                        + text.substr(dot, text.find_first_of(".[", dot + 1) - dot));
                return;
            }
            report("setAttr: " + error + " It is skipped.");
            return;
        }
        // Whether the plug is keyable or in the channel box: the plug's own state, which the
        // next save writes back.
        for (size_t i = 0; i + 1 < presentation.size(); i += 2) {
            const bool on = booleanWord(presentation[i + 1]).asInt() != 0;
            if (isFlag(presentation[i], {"-k", "-keyable"}))
                setPlugKeyable(plug, on);
            else
                setPlugChannelBox(plug, on);
        }

        MFnData::Type kind = MFnData::kInvalid;
        const DataSerializer* serializer = type.empty() ? nullptr : findDataSerializer(type, &kind);
        if (serializer && kind != MFnData::kString && kind != MFnData::kMatrix) {
            setData(plug, text, *serializer, kind, values);
            if (!passed.empty()) {
                passed.push_back(Value(text));
                passThrough("setAttr", passed);
            }
            return;
        }
        if (values.empty() && passed.empty())
            return; // only flags this host keeps no record of
        // Numbers for a plug found already (most statements of a file): the command is run on
        // that plug without its arguments parsed and the plug looked up again.
        const bool numbers = std::all_of(
            values.begin(), values.end(), [](const Value& v) { return v.isNumber(); });
        const bool quick = passed.empty() && !values.empty() && numbers && resolvable == text
            && !plug.isNull() && (type.empty() || isTupleType(type));
        // The command's arguments (for the quick form, only the undo record needs them).
        if (!quick || UndoQueue::instance().keepsRecords()) {
            if (!type.empty()) {
                passed.push_back(Value("-type"));
                passed.push_back(Value(type));
            }
            passed.push_back(Value(text));
            passed.insert(passed.end(), values.begin(), values.end());
        }
        if (quick)
            runQuietly(
                [&]() { return setAttrOfFoundPlug(plug, text, type, values, passed, *m_where); });
        else
            passThrough("setAttr", passed);
    }

    void setData(MPlug& plug, const std::string& text, const DataSerializer& serializer,
        MFnData::Type kind, const std::vector<Value>& values)
    {
        const Attribute* attribute = plug.attributeObject();
        const bool fits = attribute->valueType() == ValueType::Data
            && (attribute->kind() == Attribute::Kind::Generic || attribute->dataType() == kind
                || attribute->dataType() == MFnData::kAny);
        if (!fits) {
            report("setAttr: '" + text + "' does not hold -type " + serializer.typeName
                + " values; it is skipped.");
            return;
        }
        if (plug.isDestination()) {
            report("setAttr: '" + text + "' is connected; it cannot be set.");
            return;
        }
        DataReader reader(values);
        const MObject data = serializer.read(reader);
        if (data.isNull() || reader.failed()) {
            report("setAttr: the " + serializer.typeName + " value of '" + text + "' is not valid: "
                + (reader.failed() ? reader.error() : std::string("it could not be read")) + ".");
            return;
        }
        if (!reader.atEnd()) {
            report("setAttr: the " + serializer.typeName + " value of '" + text + "' has "
                + std::to_string(reader.remaining()) + " values too many.");
            return;
        }
        if (!plug.setMObject(data))
            report("setAttr: '" + text + "' could not be set.");
    }

    void addAttr(const std::vector<Value>& args)
    {
        if (UnknownNodeRecord* record = currentUnknown(args, "addAttr")) {
            record->attributeStatements.push_back(statementText("addAttr", args));
            return;
        }
        // Flags of the attribute's presentation and caching that this host does not keep.
        std::vector<Value> passed;
        for (size_t i = 0; i < args.size(); ++i) {
            if (isFlag(args[i],
                    {"-ci", "-cachedInternally", "-h", "-hidden", "-smn", "-softMinValue", "-smx",
                        "-softMaxValue", "-nn", "-niceName", "-r", "-readable", "-w", "-writable",
                        "-s", "-storable", "-im", "-internalSet"})
                && i + 1 < args.size()) {
                ++i;
                continue;
            }
            if (isFlag(args[i], {"-uac", "-usedAsColor"}))
                continue;
            passed.push_back(args[i]);
        }
        if (m_current.isNull()) {
            report("addAttr: no node was created before it.");
            return;
        }
        // The attribute goes to the current node: addAttr takes the selection when it is given
        // no node.
        MSelectionList selection;
        selection.add(m_current);
        setActiveSelection(selection);
        passThrough("addAttr", passed);
        setActiveSelection(MSelectionList());
    }

    /// connectAttr SOURCE DESTINATION [-f] [-l on|off] [-na], flags before or after the plugs.
    /// -na connects to the destination array's first free element; a DAG node's instance group
    /// or message into a set's member arrays makes the node a member.
    void connectAttr(const std::vector<Value>& args)
    {
        std::vector<Value> flags;
        std::vector<std::string> plugs;
        bool nextAvailable = false;
        bool lock = false;
        for (size_t i = 0; i < args.size(); ++i) {
            const Value& arg = args[i];
            if (isFlag(arg, {"-f", "-force"}))
                flags.push_back(arg);
            else if (isFlag(arg, {"-na", "-nextAvailable"}))
                nextAvailable = true;
            else if (isFlag(arg, {"-l", "-lock"}) && i + 1 < args.size())
                lock = booleanWord(args[++i]).asInt() != 0;
            else if (isFlag(arg, {"-rd", "-referenceDest"}) && i + 1 < args.size())
                ++i;
            else if (isFlagWord(arg) && plugs.size() < 2)
                continue;
            else
                plugs.push_back(arg.asString());
        }
        if (plugs.size() != 2) {
            report("connectAttr needs a source and a destination plug.");
            return;
        }
        for (const std::string& text : plugs) {
            const MObject node = nodeNamed(text.substr(0, text.find('.')));
            if (UnknownNodeRecord* record = unknownNodeRecord(node)) {
                record->connectionStatements.push_back(statementText("connectAttr", args));
                return;
            }
        }
        std::vector<Value> passed = flags;
        std::vector<MPlug> resolved;
        std::string mappedPlugs[2];
        for (int i = 0; i < 2; ++i) {
            const bool onCurrent = !plugs[i].empty() && plugs[i][0] == '.';
            if ((onCurrent && m_current.isNull()) || !plugText(plugs[i], mappedPlugs[i]))
                mappedPlugs[i] = plugs[i];
        }
        auto failed
            = [&]() { sendConnectionFailed(mappedPlugs[0], mappedPlugs[1], plugs[0], plugs[1]); };
        for (const std::string& text : plugs) {
            std::string mappedText;
            if (!plugText(text, mappedText)) {
                failed();
                return;
            }
            // The instance groups without an index mean the first instance's.
            if (const size_t groups = mappedText.find(".iog.og["); groups != std::string::npos)
                mappedText.replace(groups, 8, ".iog[0].og[");
            MPlug plug;
            std::string error;
            if (!Scene::instance().resolvePlug(mappedText, plug, &error)) {
                if (!nodeNamed(mappedText.substr(0, mappedText.find('.'))).isNull()) {
                    // Both nodes exist; an attribute this host lacks: kept for the next save.
                    keepLine(keptSceneText().tail, "connectAttr", args,
                        "connections of attributes this host lacks");
                    failed();
                    return;
                }
                report("connectAttr: " + error + " The connection is skipped.");
                failed();
                return;
            }
            resolved.push_back(plug);
            passed.push_back(Value(mappedText));
        }
        if (nextAvailable && addSetMember(resolved[0], resolved[1]))
            return;
        if (nextAvailable && resolved[1].isArray()) {
            MPlug array = resolved[1];
            unsigned int index = 0;
            while (array.elementByLogicalIndex(index).isConnected())
                ++index;
            passed.back() = Value(passed.back().asString() + "[" + std::to_string(index) + "]");
        }
        // -l on locks the destination once connected.
        if (!passThrough("connectAttr", passed))
            failed();
        else if (lock)
            passThrough("setAttr", {Value("-l"), Value(1), passed.back()});
    }

    /// A member connection into a set's dagSetMembers/dnSetMembers (-na, as the real host's
    /// files and this host's make them; older files of this host name the element and keep
    /// the members in the set's member strings): the set keeps its members itself, so the
    /// source becomes a member (with the faces or points its object group's component list
    /// names; a plug other than the message or instance group is a plug member). False when
    /// the destination is no set member array.
    bool addSetMember(const MPlug& source, const MPlug& destination)
    {
        const MObject set = destination.node();
        if (!set.hasFn(MFn::kSet))
            return false;
        const std::string attribute = destination.partialName().str();
        if (attribute.rfind("dsm", 0) != 0 && attribute.rfind("dnsm", 0) != 0)
            return false;
        const std::string node = Scene::instance().uniqueNameOf(*Node::from(source.node()));
        std::vector<Value> members;
        MStatus status;
        const std::string sourceAttribute = source.attributeObject()->shortName();
        const MPlug componentList
            = source.isElement() && sourceAttribute == "og" ? source.child(0) : MPlug();
        // Any other plug than the node's message or instance groups is itself the member.
        if (sourceAttribute != "msg" && sourceAttribute != "iog" && sourceAttribute != "og")
            members.push_back(Value(source.name().str()));
        if (!componentList.isNull()) {
            const MObject data = componentList.asMObject(&status);
            if (const auto* list = dynamic_cast<const ComponentListData*>(Data::from(data)))
                for (unsigned int i = 0; i < list->array.length(); ++i)
                    members.push_back(Value(node + "." + list->array[i].asChar()));
        }
        if (members.empty())
            members.push_back(Value(node));
        std::vector<Value> passed
            = {Value("-add"), Value(Scene::instance().uniqueNameOf(*Node::from(set)))};
        passed.insert(passed.end(), members.begin(), members.end());
        passThrough("sets", passed);
        return true;
    }

    /// select -ne NODE makes NODE the current node (default nodes, ":time1"); other forms
    /// select as the command does.
    void select(const std::vector<Value>& args)
    {
        if (!args.empty() && isFlag(args[0], {"-ne", "-noExpand"}) && args.size() == 2) {
            m_current = nodeNamed(args[1].asString());
            if (m_current.isNull())
                keepMissingDefaultNode(args[1].asString());
            return;
        }
        passThrough("select", args);
    }

    /// `select -ne :NAME` of a default node this host lacks: an unknown node that keeps what the
    /// file says of it and is written back as it was reached.
    void keepMissingDefaultNode(std::string name)
    {
        if (!name.empty() && name[0] == ':')
            name.erase(0, 1);
        MStatus status;
        output::pushQuiet();
        m_current = Scene::instance().createNode(kUnknownNodeType, name, MObject(), &status);
        output::popQuiet();
        UnknownNodeRecord* record = unknownNodeRecord(m_current);
        if (!status || !record || Node::from(m_current)->name() != name) {
            report("select: no node '" + name + "'.");
            m_current = MObject();
            return;
        }
        record->originalType = kUnknownNodeType;
        record->selectedDefault = true;
        countKept("default nodes this host lacks", name);
    }

    /// The record of the current node when it is unknown, so its statements are kept as text.
    UnknownNodeRecord* currentUnknown(const std::vector<Value>& args, const char* command)
    {
        // A statement that names its node explicitly goes to that node.
        for (const Value& arg : args)
            if (arg.type() == Value::Type::String && !isFlagWord(arg)) {
                const std::string text = arg.asString();
                if (!text.empty() && text[0] != '.' && text.find('.') != std::string::npos)
                    return unknownNodeRecord(nodeNamed(text.substr(0, text.find('.'))));
                break;
            }
        (void)command;
        // The current node's answer is kept while it stays the current node with the same
        // MPxNode (most statements of a file are about the node made last).
        const Node* current = Node::from(m_current);
        const MPxNode* user = current ? current->userNode() : nullptr;
        if (current != Node::from(m_unknownOf) || user != m_unknownUser) {
            m_unknownOf = m_current; // held, so that no other node takes its address meanwhile
            m_unknownUser = user;
            m_unknownRecord = unknownNodeRecord(m_current);
        }
        return m_unknownRecord;
    }

    std::string m_source;
    script::SourceLocation m_location; ///< the statement read now
    const script::SourceLocation* m_where = nullptr;
    MObject m_current;
    // currentUnknown()'s answer for m_current.
    MObject m_unknownOf;
    const MPxNode* m_unknownUser = nullptr;
    UnknownNodeRecord* m_unknownRecord = nullptr;
    std::map<std::string, std::string> m_renamed;
    const SceneImport* m_import = nullptr;
    std::vector<std::pair<MObject, bool>> m_locks;
    /// The nodes an import made, with their DAG paths as the file names them.
    std::vector<std::pair<std::vector<std::string>, MObject>> m_imported;
    std::vector<std::pair<std::string, std::string>> m_missingPlugins;
    std::map<std::string, size_t> m_pluginOfType;
    std::map<std::string, Tally> m_keptKinds;
    std::map<const Node*, MeshParts> m_meshes;
    std::vector<std::pair<MObject, MObject>> m_builtMeshes; ///< shape, the geometry it was given
};

int s_readingDepth = 0;

std::vector<void (*)()>& readFinishedHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

/// Marks the statements of a text as running, also when one of them throws.
class ReadingScope {
public:
    ReadingScope() { ++s_readingDepth; }
    ~ReadingScope() { --s_readingDepth; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

/// Whether a file this host wrote lacks its last line: the files it writes name it as their
/// application and end with "// End of NAME", so a cut between two statements shows.
bool isCutOff(const std::string& text)
{
    if (text.find("\nfileInfo \"application\" \"vnhost\";") == std::string::npos)
        return false;
    size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return true;
    const size_t start = text.rfind('\n', end);
    const std::string last = text.substr(start == std::string::npos ? 0 : start + 1);
    return last.rfind("// End of ", 0) != 0;
}

} // namespace

MStatus readSceneText(const std::string& text, const std::string& sourceName,
    const std::function<void()>& beforeRunning, const SceneImport* importing)
{
    std::vector<Statement> statements;
    std::string error;
    if (!parseStatements(text, sourceName, statements, error)) {
        output::error(error + " Nothing of the file is applied.");
        return MStatus::kFailure;
    }
    if (isCutOff(text)) {
        output::error(sourceName + ": the file ends early (it was cut off after line "
            + std::to_string(std::count(text.begin(), text.end(), '\n') + 1)
            + "); nothing of it is applied.");
        return MStatus::kFailure;
    }
    if (beforeRunning)
        beforeRunning();
    {
        ReadingScope reading;
        SceneReader reader(sourceName, importing);
        for (const Statement& statement : statements)
            reader.run(statement);
        reader.finish();
    }
    if (s_readingDepth == 0)
        for (void (*hook)() : readFinishedHooks())
            hook();
    if (!importing)
        setActiveSelection(MSelectionList());
    return MStatus::kSuccess;
}

bool isReadingSceneFile()
{
    return s_readingDepth > 0;
}

void addSceneReadFinishedHook(void (*hook)())
{
    std::vector<void (*)()>& hooks = readFinishedHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

} // namespace vnhost
