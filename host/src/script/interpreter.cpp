// The script interpreter: runs parsed and resolved texts.
#include "script/interpreter.h"

#include "base/output.h"
#include "base/pathAlgo.h"
#include "script/builtinProcs.h"
#include "script/parser.h"
#include "script/resolver.h"
#include "script/scriptError.h"
#include "script/scriptPath.h"

#include <pthread.h>

#include <cassert>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

namespace vnhost::script {

using namespace ast;
using Type = Value::Type;

/// A defined procedure. Held by shared_ptr so that redefining one while it runs is safe.
struct Proc {
    // Taken out of the parsed Program by defineProcs, so the body outlives the text that defined
    // it.
    std::unique_ptr<ProcStmt> definition;
    // Becomes m_source while the body runs: it decides which file's private procedures the body
    // can call and which file its error messages name. Empty for text that came from no file.
    std::string sourceName;
};

namespace {

#if defined(__SANITIZE_ADDRESS__)
// 2 MiB instead of 512 KiB, because code built with the address sanitizer uses much larger stack
// frames.
constexpr size_t kStackMargin = 2u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStackMargin = 2u << 20;
#else
constexpr size_t kStackMargin = 512u << 10;
#endif
#else
constexpr size_t kStackMargin = 512u << 10;
#endif

/// The lowest address this thread's stack may grow to before the interpreter refuses to nest
/// further (null when the bounds are unknown).
const char* stackLimit()
{
    // Worked out once per thread and then reused, since checkStack asks for it on each script
    // call. With an 8 MiB stack and a 512 KiB margin, the limit lies 512 KiB above the lowest
    // address and leaves 7.5 MiB for nesting.
    thread_local const char* limit = [] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return static_cast<const char*>(nullptr);
        void* base = nullptr;
        size_t size = 0;
        // On success, base is the lowest address of the stack, so adding the margin to it gives
        // the point that a downward-growing stack must not pass.
        int status = pthread_attr_getstack(&attributes, &base, &size);
        pthread_attr_destroy(&attributes);
        // A stack no larger than twice the margin gets no limit, because the margin would take up
        // half of it or more. checkStack then does nothing and only kMaxCallDepth bounds the
        // nesting.
        if (status != 0 || size <= 2 * kStackMargin)
            return static_cast<const char*>(nullptr);
        return static_cast<const char*>(base) + kStackMargin;
    }();
    return limit;
}

// Gives the array type whose elements have the given scalar type, and Empty for anything that
// cannot be an element. storeAt uses it to type a variable on its first indexed store.
Type arrayTypeOf(Type elementType)
{
    switch (elementType) {
    case Type::Int: return Type::IntArray;
    case Type::Float: return Type::FloatArray;
    case Type::String: return Type::StringArray;
    case Type::Vector: return Type::VectorArray;
    default: return Type::Empty;
    }
}

bool isArrayType(Type type)
{
    // Relies on the order of Value::Type: the array types must stay together at the end of that
    // enum, starting with IntArray.
    return type >= Type::IntArray;
}

/// `value` as `type` when the language converts between them (scalar to scalar, array to array).
bool convertValue(Value& value, Type type)
{
    Type from = value.type();
    if (from == type)
        return true;
    // A value without a type becomes the target type's default. This is what lets the literal
    // `{}`, which evaluates to Empty, initialize an array of any element type.
    if (from == Type::Empty) {
        value = defaultValue(type);
        return true;
    }
    // Scalars and arrays do not convert into each other. The value is left as it was, so the
    // caller can still name its type in the error message.
    if (isArrayType(from) != isArrayType(type))
        return false;
    switch (type) {
    case Type::Int: value = value.asInt(); break;
    case Type::Float: value = value.asFloat(); break;
    case Type::String: value = value.asString(); break;
    case Type::Vector: value = value.asVector(); break;
    case Type::IntArray: value = value.asIntArray(); break;
    case Type::FloatArray: value = value.asFloatArray(); break;
    case Type::StringArray: value = value.asStringArray(); break;
    case Type::VectorArray: value = value.asVectorArray(); break;
    case Type::Empty: value = Value(); break;
    }
    return true;
}

/// Pieces of an error message, appended only when the error happens: the recursive evaluation
/// functions pass references and build no strings of their own, which keeps their frames small.
struct WithArticle {
    // A type of its own, so that overload resolution in appendText picks the name with its
    // article. Nothing is formatted until fail runs.
    Type type;
};
struct Named {
    Type type;
};
struct ArgRange {
    // Both ends are included. appendText writes 1 and 3 as "1 to 3", and 2 and 2 as just "2".
    int min, max;
};

WithArticle withArticle(Type type)
{
    return {type};
}

Named named(Type type)
{
    return {type};
}

void appendText(std::string& out, const std::string& text)
{
    out += text;
}
void appendText(std::string& out, const char* text)
{
    out += text;
}
void appendText(std::string& out, char c)
{
    out += c;
}
void appendText(std::string& out, int n)
{
    out += std::to_string(n);
}
void appendText(std::string& out, size_t n)
{
    out += std::to_string(n);
}
void appendText(std::string& out, WithArticle type)
{
    out += typeNameWithArticle(type.type);
}
void appendText(std::string& out, Named type)
{
    out += typeName(type.type);
}
void appendText(std::string& out, ArgRange range)
{
    out += std::to_string(range.min);
    if (range.max != range.min)
        out += " to " + std::to_string(range.max);
}

/// The result of a comparison operator given the order of its operands (<0, 0, >0).
Value compareResult(TokenKind op, int order)
{
    // Operands are reduced to an order beforehand, so ints, floats and strings share this table.
    // The result is an int, 1 or 0, which valuesEqual depends on when it reads it back.
    switch (op) {
    case TokenKind::Equal: return order == 0 ? 1 : 0;
    case TokenKind::NotEqual: return order != 0 ? 1 : 0;
    case TokenKind::Less: return order < 0 ? 1 : 0;
    case TokenKind::LessEqual: return order <= 0 ? 1 : 0;
    case TokenKind::Greater: return order > 0 ? 1 : 0;
    default: return order >= 0 ? 1 : 0;
    }
}

int wrapAdd(int a, int b)
{
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps. Going through unsigned
    // makes 2147483647 + 1 come out as -2147483648.
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

int wrapSub(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

int wrapMul(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}

size_t arraySize(const Value& value)
{
    // Scalars, strings and Empty count as 0 here, so a caller that must tell an empty array from
    // something that is no array has to check the type itself.
    return std::visit(
        [](const auto& data) -> size_t {
            using D = std::decay_t<decltype(data)>;
            if constexpr (
                std::is_same_v<D,
                    std::vector<
                        int>> || std::is_same_v<D, std::vector<double>> || std::is_same_v<D, std::vector<std::string>> || std::is_same_v<D, std::vector<Vector3>>)
                return data.size();
            else
                return 0;
        },
        value.data());
}

Value arrayElement(const Value& array, size_t index)
{
    // Reading past the end yields the element type's zero value and does not grow the array; only
    // storeElement grows it. Empty has no element type and reads as int 0, so callers refuse other
    // scalars before they come here.
    switch (array.type()) {
    case Type::IntArray: {
        const auto& a = std::get<std::vector<int>>(array.data());
        return index < a.size() ? Value(a[index]) : Value(0);
    }
    case Type::FloatArray: {
        const auto& a = std::get<std::vector<double>>(array.data());
        return index < a.size() ? Value(a[index]) : Value(0.0);
    }
    case Type::StringArray: {
        const auto& a = std::get<std::vector<std::string>>(array.data());
        return index < a.size() ? Value(a[index]) : Value(std::string());
    }
    case Type::VectorArray: {
        const auto& a = std::get<std::vector<Vector3>>(array.data());
        return index < a.size() ? Value(a[index]) : Value(Vector3{});
    }
    default: return Value(0);
    }
}

template <typename T> void storeElement(std::vector<T>& array, size_t index, T value)
{
    // A store past the end grows the array and fills the gap with default elements: storing at
    // index 5 in an array of 2 makes it 6 long, with 2 to 4 defaulted. The index must already have
    // passed indexOf, whose upper limit bounds this allocation.
    if (index >= array.size())
        array.resize(index + 1);
    array[index] = std::move(value);
}

/// The largest script file run.
constexpr std::size_t kMaxScriptFileBytes = std::size_t(256) << 20;

bool readFile(const std::string& path, std::string& contents, std::string& why)
{
    // Files above the 256 MiB cap are refused, with the reason left in `why` for the caller's
    // message.
    if (!readRegularFile(path, kMaxScriptFileBytes, contents, why))
        return false;
    // The mark is dropped here so that the parser starts at the first real character.
    skipByteOrderMark(contents);
    return true;
}

} // namespace

class Interpreter::Impl {
public:
    explicit Impl(CommandHost& host) : m_host(host) { }

    ExecResult execute(const std::string& text, const std::string& sourceName);
    ExecResult executeFile(const std::string& path);
    bool procExists(const std::string& name) const;
    std::string procSource(const std::string& name) const;

private:
    // How a statement ended, passed back up through the exec functions as a plain return value.
    // Loops consume Break and Continue, a switch consumes Break only, and Return travels up to
    // callProc.
    enum class Flow { Normal, Break, Continue, Return };

    /// Restores the running frame, source, procedure and depth when a run or call ends, however
    /// it ends.
    class ContextGuard {
    public:
        // Takes its copy at construction, so it has to be created before enterCall raises the
        // depth and before m_frame or m_source are switched; otherwise it would restore the
        // callee's state.
        explicit ContextGuard(Impl& impl)
            : m_impl(impl)
            , m_frame(impl.m_frame)
            , m_arrayParams(impl.m_arrayParams)
            , m_source(impl.m_source)
            , m_proc(impl.m_proc)
            , m_depth(impl.m_callDepth)
        {
        }
        ~ContextGuard()
        {
            m_impl.m_frame = m_frame;
            m_impl.m_arrayParams = m_arrayParams;
            m_impl.m_source = m_source;
            m_impl.m_proc = m_proc;
            m_impl.m_callDepth = m_depth;
        }
        ContextGuard(const ContextGuard&) = delete;
        ContextGuard& operator=(const ContextGuard&) = delete;

    private:
        Impl& m_impl;
        std::vector<Value>* m_frame;
        Value* const* m_arrayParams;
        const std::string* m_source;
        const ProcStmt* m_proc;
        int m_depth;
    };

    /// Parses, checks and runs a text at global scope; returns the value of its last statement.
    /// Throws ScriptAbort for any error (already reported).
    Value runText(const std::string& text, const std::string& sourceName);
    // Moves the procedure statements out of `program` into the tables, so the program that then
    // runs holds none at its top level.
    void defineProcs(Program& program, const std::string& sourceName);
    // Looks a name up as the running text sees it: its own file's private procedures first, then
    // the global ones.
    std::shared_ptr<Proc> findProc(const std::string& name) const;

    // Kept out of line, like the other recursive functions here: inlined into one another, their
    // locals would add up in one frame and a script could nest less deeply before checkStack
    // refuses.
    [[gnu::noinline]] Flow exec(const Stmt& statement);
    Flow execBlock(const std::vector<StmtPtr>& statements);
    void declare(const Declarator& declarator, bool global);
    [[gnu::noinline]] Flow execIf(const IfStmt& statement);
    [[gnu::noinline]] Flow execWhile(const WhileStmt& loop);
    [[gnu::noinline]] Flow execDoWhile(const WhileStmt& loop);
    [[gnu::noinline]] Flow execFor(const ForStmt& loop);
    [[gnu::noinline]] Flow execForIn(const ForInStmt& loop);
    [[gnu::noinline]] Flow execSwitch(const SwitchStmt& statement);
    [[gnu::noinline]] Flow execReturn(const JumpStmt& jump);
    /// The truth of a condition.
    bool test(const Expr& condition);

    [[gnu::noinline]] Value eval(const Expr& expr);
    [[gnu::noinline]] Value evalComponent(const ComponentExpr& access);
    [[gnu::noinline]] Value evalUnary(const UnaryExpr& unaryExpr);
    [[gnu::noinline]] Value evalVectorLiteral(const VectorLiteralExpr& literal);
    [[gnu::noinline]] Value evalChain(const ChainExpr& chain);
    /// `keepResult` false: the value is not wanted (a statement inside a block), so none is
    /// copied out of the variable.
    [[gnu::noinline]] Value evalAssign(const AssignExpr& assign, bool keepResult = true);
    [[gnu::noinline]] Value evalIncDec(const IncDecExpr& incDec);
    [[gnu::noinline]] Value evalIndex(const IndexExpr& index);
    [[gnu::noinline]] Value evalArrayLiteral(const ArrayLiteralExpr& array);
    [[gnu::noinline]] Value evalCall(const CallExpr& call);
    [[gnu::noinline]] Value callProc(const std::shared_ptr<Proc>& proc, const CallExpr& call);
    [[gnu::noinline]] Value callBuiltin(const BuiltinProc& builtin, const CallExpr& call);
    [[gnu::noinline]] Value runCatch(const CallExpr& call, bool quiet);
    [[gnu::noinline]] Value runCommand(const CallExpr& call);
    /// Sources NAME.mel from the script path for a call of an unknown NAME; its global
    /// procedure NAME, or null.
    [[gnu::noinline]] std::shared_ptr<Proc> autoload(const CallExpr& call);
    [[gnu::noinline]] Value sourceFile(const std::string& path, const CallExpr& call);
    [[gnu::noinline]] std::vector<Value> evalArgs(const CallExpr& call);

    /// `a op b`; both operands may be changed (moved from).
    [[gnu::noinline]] Value binary(TokenKind op, Value& a, Value& b, const Node& where);
    /// The language's sizes and positions are 32-bit integers: a string longer than one can
    /// count is refused where it would be made (joining, appending, a procedure's result).
    void checkStringLength(size_t length, const Node& where)
    {
        if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
            fail(where, "The string would be ", length,
                " characters long, more than the language's sizes hold (2147483647).");
    }
    Value unary(TokenKind op, Value operand, const Node& where);
    bool truth(const Value& value, const Node& where);
    bool valuesEqual(const Value& a, const Value& b, const Node& where);
    // Evaluates an index and returns it only when it lies between 0 and kMaxArrayIndex, which
    // storeAt relies on.
    int indexOf(const Expr& indexExpr, const VarExpr& variable);
    void assignTo(Value& variable, Value value, const std::string& name, const Node& where);
    void storeAt(Value& array, int index, Value value, const VarExpr& variable, const Node& where);

    // Finds the storage behind a name. The reference stays tied to the current frame, so evaluate
    // whatever else a statement needs first and look the variable up afterwards, as evalAssign and
    // evalIndex do.
    Value& variable(const Binding& binding)
    {
        // The Resolver must have bound the name before the text runs; nothing is looked up by name
        // here.
        assert(binding.kind != Binding::Kind::Unresolved);
        if (binding.kind == Binding::Kind::Slot) {
            assert(m_frame != nullptr && binding.slot < static_cast<int>(m_frame->size()));
            return (*m_frame)[binding.slot];
        }
        if (binding.kind == Binding::Kind::ArrayParam) {
            assert(m_arrayParams != nullptr && m_arrayParams[binding.slot] != nullptr);
            // An array parameter leads straight to the caller's variable, or to a temporary in
            // this call's own frame, so a write through it changes whichever callProc chose.
            return *m_arrayParams[binding.slot];
        }
        // Variables that are not in a frame are shared through the binding's reference.
        return binding.ref->value;
    }

    void enterCall(const std::string& name, const Node& where);
    void checkStack(const Node& where);
    // Uses the running source, so a position is only right while m_source still belongs to the
    // text that `where` was parsed from.
    SourceLocation locate(const Node& where) const { return {*m_source, where.line, where.column}; }
    [[noreturn]] void raise(const Node& where, const std::string& message) const;
    // Joins the parts into a message only once the error has happened, then reports and throws. As
    // it does not return, code after a failed check can rely on the checked condition.
    template <typename... Parts>
    [[noreturn, gnu::noinline, gnu::cold]] void fail(const Node& where, const Parts&... parts) const
    {
        std::string message;
        (appendText(message, parts), ...);
        raise(where, message);
    }

    CommandHost& m_host;
    // Both variable maps are handed to a new Resolver for each text and belong to the interpreter,
    // so they outlive any single run.
    Resolver::VariableMap m_globals;
    Resolver::VariableMap m_topLevel;
    // Shared ownership lets a running call keep its definition after the table entry has been
    // replaced.
    std::unordered_map<std::string, std::shared_ptr<Proc>> m_globalProcs;
    /// `proc` (not global) definitions of each file, visible to that file only.
    std::unordered_map<std::string, std::unordered_map<std::string, std::shared_ptr<Proc>>>
        m_fileProcs;
    // Raised with each definition. A call site whose cached number differs looks its name up
    // again, so anything that changes the procedure tables must raise this too.
    std::uint64_t m_procGeneration = 1;

    // Points at a vector local to runText or callProc, so it is valid only while that C++ call is
    // active. ContextGuard puts the previous pointer back before the vector is gone.
    std::vector<Value>* m_frame = nullptr;
    /// The running call's array parameters by slot (null outside procedures).
    Value* const* m_arrayParams = nullptr;
    // Is not null even before the first run. Only the address of m_noSource is taken here, so it
    // does not matter that the member is declared further down.
    const std::string* m_source = &m_noSource;
    const ProcStmt* m_proc = nullptr;
    int m_callDepth = 0;
    // Counted apart from m_callDepth and not covered by ContextGuard; sourceFile lowers it again
    // itself.
    int m_sourceDepth = 0;
    // Hands a result from execReturn to the callProc that started the body. One field is enough,
    // because callProc moves the value out as soon as its body has ended.
    Value m_returnValue;
    // The value of the latest expression statement, which becomes the value of the text when
    // runText ends.
    Value m_last;
    const Stmt* m_topStatement = nullptr; ///< the top-level statement running
    const std::string m_noSource;
};

// Running texts.

ExecResult Interpreter::Impl::execute(const std::string& text, const std::string& sourceName)
{
    ExecResult result;
    // Set aside and put back at the end, so that a run started while another is in progress does
    // not replace the outer text's last value.
    Value outerLast = std::move(m_last);
    try {
        result.value = runText(text, sourceName);
    } catch (const ScriptAbort&) {
        // Whoever threw this has already written the message, so only the flag is set. Printing
        // here would show the error twice.
        result.ok = false;
    } catch (const std::exception& error) {
        // An internal failure (out of memory ...): report it rather than let it escape.
        output::error(std::string("Script stopped: ") + error.what());
        result.ok = false;
    }
    m_last = std::move(outerLast);
    return result;
}

ExecResult Interpreter::Impl::executeFile(const std::string& path)
{
    std::string contents;
    std::string why;
    if (!readFile(path, contents, why)) {
        std::error_code error;
        // The error_code form does not throw. The answer only chooses between the "cannot read"
        // and "cannot find" wording.
        bool exists = std::filesystem::exists(path, error);
        output::error(exists ? "Cannot read script file \"" + path + "\": " + why
                             : "Cannot find script file \"" + path + "\".");
        return ExecResult{false, {}};
    }
    // The path doubles as the source name: it keys the file's private procedures, and `source`
    // resolves relative names against its folder.
    return execute(contents, path);
}

Value Interpreter::Impl::runText(const std::string& text, const std::string& sourceName)
{
    // Declared outside the try block because the statements, and the call caches inside them, must
    // live until the run below is over.
    Program program;
    try {
        Parser parser(text, sourceName);
        program = parser.parse();
        Resolver resolver(m_globals, m_topLevel, sourceName);
        resolver.resolve(program);
        // Reached only when the whole text has parsed and resolved; a SyntaxError from either step
        // jumps past it.
        resolver.commit();
    } catch (const SyntaxError& error) {
        // Reported at this point and then turned into ScriptAbort, so a syntax error inside `eval`
        // or a sourced file can be caught by the script's `catch` like a runtime error.
        output::error(error.what());
        throw ScriptAbort(error.what());
    }
    // Done before the first statement runs, so a text can call a procedure that it defines further
    // down.
    defineProcs(program, sourceName);

    ContextGuard guard(*this);
    // Sized once from the resolver's slot count and not resized afterwards, which keeps references
    // from variable() valid for the whole run. The slots start as Empty.
    std::vector<Value> frame(static_cast<size_t>(program.frameSize));
    m_frame = &frame;
    m_arrayParams = nullptr;
    m_source = &sourceName;
    m_proc = nullptr;
    // Without this, a text that holds only declarations would return the value of whatever ran
    // before it.
    m_last = Value();
    const Stmt* outerTop = m_topStatement;
    for (const StmtPtr& statement : program.statements) {
        m_topStatement = statement.get();
        exec(*statement);
    }
    m_topStatement = outerTop;
    return std::move(m_last);
}

void Interpreter::Impl::defineProcs(Program& program, const std::string& sourceName)
{
    auto& statements = program.statements;
    for (StmtPtr& statement : statements) {
        if (statement->kind != StmtKind::Proc)
            continue;
        auto proc = std::make_shared<Proc>();
        // The kind was checked above, which makes the downcast valid. Releasing leaves a null
        // entry in the list, which must be erased before the statements run, since runText
        // dereferences each one.
        proc->definition.reset(static_cast<ProcStmt*>(statement.release()));
        proc->sourceName = sourceName;
        const std::string& name = proc->definition->name;
        // Text without a source name has no file to be private to, so its procedures become global
        // even without the keyword.
        if (proc->definition->global || sourceName.empty()) {
            m_globalProcs[name] = proc;
            // A global definition replaces a file's own one of the same name.
            if (!sourceName.empty())
                m_fileProcs[sourceName].erase(name);
        } else {
            // A global procedure of the same name stays in place: calls from this file find the
            // private one, calls from elsewhere the global one.
            m_fileProcs[sourceName][name] = proc;
        }
        // Makes the lookups cached at call sites stale, so their next call finds the new
        // definition.
        ++m_procGeneration;
    }
    std::erase(statements, nullptr);
}

std::shared_ptr<Proc> Interpreter::Impl::findProc(const std::string& name) const
{
    // Typed text and `eval` text have an empty source and skip straight to the global table.
    if (!m_source->empty()) {
        auto file = m_fileProcs.find(*m_source);
        if (file != m_fileProcs.end()) {
            auto found = file->second.find(name);
            if (found != file->second.end())
                return found->second;
        }
    }
    auto found = m_globalProcs.find(name);
    return found == m_globalProcs.end() ? nullptr : found->second;
}

bool Interpreter::Impl::procExists(const std::string& name) const
{
    // Knows global procedures only. The script's own `exists` goes further: it also sees the
    // running file's private procedures, built-ins, commands and files on the script path.
    return m_globalProcs.count(name) != 0;
}

std::string Interpreter::Impl::procSource(const std::string& name) const
{
    const auto found = m_globalProcs.find(name);
    return found == m_globalProcs.end() ? std::string() : found->second->sourceName;
}

void Interpreter::Impl::raise(const Node& where, const std::string& message) const
{
    // Writes the message first and throws second. Code that catches ScriptAbort counts on this and
    // does not print it again.
    std::string text = locationText(locate(where)) + ": " + message;
    output::error(text);
    throw ScriptAbort(text);
}

void Interpreter::Impl::checkStack(const Node& where)
{
    const char* limit = stackLimit();
    // The address of this function's own frame shows how far the stack has grown. The stack grows
    // downward, so an address below the limit means that only the margin is left, which still has
    // to carry the error report and the unwinding.
    const char* frame = static_cast<const char*>(__builtin_frame_address(0));
    if (limit != nullptr && frame < limit)
        fail(where, "Script calls nest too deeply: the stack is nearly exhausted.");
}

void Interpreter::Impl::enterCall(const std::string& name, const Node& where)
{
    // Tested before the increment, so kMaxCallDepth calls may be active and the next one is
    // refused.
    if (m_callDepth >= kMaxCallDepth) {
        fail(where, "Maximum call depth (", kMaxCallDepth, ") exceeded in procedure \"", name,
            "\".");
    }
    checkStack(where);
    // Raised last, so a refused call leaves the depth unchanged. Nothing here lowers it again: the
    // caller must already hold a ContextGuard.
    ++m_callDepth;
}

// Statements.

Interpreter::Impl::Flow Interpreter::Impl::execBlock(const std::vector<StmtPtr>& statements)
{
    for (const StmtPtr& statement : statements) {
        // Break, Continue and Return end the block at once and go to whichever enclosing statement
        // handles them.
        Flow flow = exec(*statement);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::exec(const Stmt& statement)
{
    // A small dispatcher: each statement kind runs in a function of its own so that the frames
    // on a deep recursion hold only what that kind needs.
    switch (statement.kind) {
    case StmtKind::Block: return execBlock(static_cast<const BlockStmt&>(statement).statements);
    case StmtKind::Expr: {
        // A text's value is its last top-level statement's: an assignment inside a block or a
        // procedure gives none, so a long string variable is not copied at each one.
        const Expr& expression = *static_cast<const ExprStmt&>(statement).expr;
        // Other expression statements do set m_last from inside blocks and procedures. When a
        // top-level call returns, its own value then replaces whatever the statements in its body
        // left there.
        if (expression.kind == ExprKind::Assign && &statement != m_topStatement)
            evalAssign(static_cast<const AssignExpr&>(expression), false);
        else
            m_last = eval(expression);
        return Flow::Normal;
    }
    case StmtKind::Declaration: {
        const auto& declaration = static_cast<const DeclarationStmt&>(statement);
        for (const Declarator& declarator : declaration.declarators)
            declare(declarator, declaration.global);
        return Flow::Normal;
    }
    case StmtKind::If: return execIf(static_cast<const IfStmt&>(statement));
    case StmtKind::While: return execWhile(static_cast<const WhileStmt&>(statement));
    case StmtKind::DoWhile: return execDoWhile(static_cast<const WhileStmt&>(statement));
    case StmtKind::For: return execFor(static_cast<const ForStmt&>(statement));
    case StmtKind::ForIn: return execForIn(static_cast<const ForInStmt&>(statement));
    case StmtKind::Switch: return execSwitch(static_cast<const SwitchStmt&>(statement));
    case StmtKind::Break: return Flow::Break;
    case StmtKind::Continue: return Flow::Continue;
    case StmtKind::Return: return execReturn(static_cast<const JumpStmt&>(statement));
    // Top-level definitions were already taken out by defineProcs, so there is nothing to do at
    // run time.
    case StmtKind::Proc:
    case StmtKind::Empty: return Flow::Normal;
    }
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::execIf(const IfStmt& ifStmt)
{
    // Conditions and bodies pair up by index, and only the conditions up to the first true one are
    // evaluated.
    for (size_t i = 0; i < ifStmt.conditions.size(); ++i) {
        if (test(*ifStmt.conditions[i]))
            return exec(*ifStmt.bodies[i]);
    }
    // One body more than there are conditions means a final `else`. For `if / else if / else`
    // there are 2 conditions and 3 bodies, and bodies[2] runs when both tests fail.
    if (ifStmt.bodies.size() > ifStmt.conditions.size())
        return exec(*ifStmt.bodies.back());
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::execWhile(const WhileStmt& loop)
{
    while (test(*loop.condition)) {
        // Continue needs no test of its own: it has already ended the body early, and the loop
        // goes on to its condition as after a normal pass.
        Flow flow = exec(*loop.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Return)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::execDoWhile(const WhileStmt& loop)
{
    do {
        // The body runs before the first test. A `continue` inside it still leads to the condition
        // below, not straight to another pass.
        Flow flow = exec(*loop.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Return)
            return flow;
    } while (test(*loop.condition));
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::execFor(const ForStmt& loop)
{
    for (const ExprPtr& init : loop.init)
        eval(*init);
    for (;;) {
        // A missing condition counts as true, so such a loop ends only by `break`, `return` or an
        // error.
        if (loop.condition && !test(*loop.condition))
            break;
        Flow flow = exec(*loop.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Return)
            return flow;
        // Also reached after `continue`, so the counter still advances.
        for (const ExprPtr& step : loop.step)
            eval(*step);
    }
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::execReturn(const JumpStmt& jump)
{
    assert(m_proc != nullptr);
    if (jump.value) {
        // The expression may itself call procedures that use m_returnValue. They have finished by
        // the time its result is stored here.
        m_returnValue = eval(*jump.value);
        // Converted here rather than in callProc, so that a mismatch is reported at the `return`
        // statement.
        if (!convertValue(m_returnValue, m_proc->returnType)) {
            fail(jump, "Procedure \"", m_proc->name, "\" returns ", withArticle(m_proc->returnType),
                ", not ", withArticle(m_returnValue.type()), ".");
        }
    }
    return Flow::Return;
}

bool Interpreter::Impl::test(const Expr& condition)
{
    return truth(eval(condition), condition);
}

void Interpreter::Impl::declare(const Declarator& declarator, bool global)
{
    Value* target = &variable(declarator.binding);
    // A global that has been initialized keeps its value, and the initializer is not even
    // evaluated. If a file with `global int $n = 5;` is sourced again after $n became 8, $n stays
    // 8.
    if (global && declarator.binding.ref->initialized)
        return;
    Value value;
    if (declarator.init) {
        value = eval(*declarator.init);
        if (!convertValue(value, declarator.type)) {
            fail(declarator, "Cannot assign ", withArticle(value.type()), " value to $",
                declarator.name, ", ", withArticle(declarator.type), " variable.");
        }
        // Looked up again because evaluating the initializer can run other script code, so the
        // store does not rest on an address taken before that.
        target = &variable(declarator.binding);
    } else {
        // A plain declaration without an initializer assigns the default whenever it is executed,
        // so `int $x;` inside a loop body starts from the default again on each pass.
        value = defaultValue(declarator.type, declarator.size);
    }
    *target = std::move(value);
    // Set only after the store. If the initializer fails, the next declaration of the global tries
    // again.
    if (global)
        declarator.binding.ref->initialized = true;
}

Interpreter::Impl::Flow Interpreter::Impl::execForIn(const ForInStmt& loop)
{
    // This is a copy, so the body may change or even shrink the original array without affecting
    // the elements visited or the number of passes.
    Value array = eval(*loop.array);
    if (!array.isArray() && !array.isEmpty())
        fail(*loop.array, "'for ... in' needs an array, not ", withArticle(array.type()), ".");
    // An Empty value counts as an array of length 0, so the body does not run and the loop
    // variable is not touched.
    size_t count = arraySize(array);
    for (size_t i = 0; i < count; ++i) {
        // Goes through assignTo, so a loop variable that already has a type converts each element
        // to it, and one without a type takes the type of the first element.
        assignTo(variable(loop.variable->binding), arrayElement(array, i), loop.variable->name,
            *loop.variable);
        Flow flow = exec(*loop.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Return)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Impl::Flow Interpreter::Impl::execSwitch(const SwitchStmt& statement)
{
    Value value = eval(*statement.value);
    const SwitchStmt::Case* chosen = nullptr;
    for (const SwitchStmt::Case& entry : statement.cases) {
        // Labels are expressions, evaluated in order until one matches; those after the match are
        // not evaluated. Equality is that of the `==` operator, so comparing a number with a
        // string compares their texts.
        if (entry.value && valuesEqual(value, eval(*entry.value), *entry.value)) {
            chosen = &entry;
            break;
        }
    }
    // The default case is considered only when no label matched, so it may stand anywhere among
    // the cases.
    if (chosen == nullptr) {
        for (const SwitchStmt::Case& entry : statement.cases) {
            if (!entry.value)
                chosen = &entry;
        }
    }
    if (chosen == nullptr)
        return Flow::Normal;
    // All cases share one statement list, and `first` is where a case begins in it. If the
    // matching case starts at 2 in a list of 5, statements 2, 3 and 4 run, going on into later
    // cases until a `break`.
    for (size_t i = chosen->first; i < statement.statements.size(); ++i) {
        Flow flow = exec(*statement.statements[i]);
        // The switch absorbs its own `break`. Continue and Return belong to the enclosing loop or
        // procedure and are passed on below.
        if (flow == Flow::Break)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Expressions.

Value Interpreter::Impl::eval(const Expr& expr)
{
    switch (expr.kind) {
    case ExprKind::Literal: return static_cast<const LiteralExpr&>(expr).value;
    // Yields a copy, so the caller may change or move from the result without touching the
    // variable. Code that must avoid copying a large array, such as evalIndex and `size`, uses
    // variable() directly.
    case ExprKind::Var: return variable(static_cast<const VarExpr&>(expr).binding);
    case ExprKind::Index: return evalIndex(static_cast<const IndexExpr&>(expr));
    case ExprKind::Component: return evalComponent(static_cast<const ComponentExpr&>(expr));
    case ExprKind::Unary: return evalUnary(static_cast<const UnaryExpr&>(expr));
    case ExprKind::Chain: return evalChain(static_cast<const ChainExpr&>(expr));
    case ExprKind::Ternary: {
        const auto& ternary = static_cast<const TernaryExpr&>(expr);
        // Only the chosen branch is evaluated, so side effects in the other one do not happen.
        return eval(test(*ternary.condition) ? *ternary.whenTrue : *ternary.whenFalse);
    }
    case ExprKind::Assign: return evalAssign(static_cast<const AssignExpr&>(expr));
    case ExprKind::IncDec: return evalIncDec(static_cast<const IncDecExpr&>(expr));
    case ExprKind::Call: return evalCall(static_cast<const CallExpr&>(expr));
    case ExprKind::VectorLiteral:
        return evalVectorLiteral(static_cast<const VectorLiteralExpr&>(expr));
    case ExprKind::ArrayLiteral:
        return evalArrayLiteral(static_cast<const ArrayLiteralExpr&>(expr));
    }
    return {};
}

Value Interpreter::Impl::evalComponent(const ComponentExpr& access)
{
    Value base = eval(*access.base);
    // The component number also picks the letter for the message: 2 gives 'z'.
    if (base.type() != Type::Vector && !base.isEmpty())
        fail(access, "'.", "xyz"[access.component], "' needs a vector, not ",
            withArticle(base.type()), ".");
    Vector3 v = base.asVector();
    return access.component == 0 ? v.x : access.component == 1 ? v.y : v.z;
}

Value Interpreter::Impl::evalUnary(const UnaryExpr& unaryExpr)
{
    return unary(unaryExpr.op, eval(*unaryExpr.operand), unaryExpr);
}

Value Interpreter::Impl::evalVectorLiteral(const VectorLiteralExpr& literal)
{
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        Value component = eval(*literal.components[i]);
        // Strings are refused rather than converted, and the error points at the component
        // concerned instead of the whole literal.
        if (!component.isNumber() && !component.isEmpty()) {
            fail(*literal.components[i], "A vector component must be a number, not ",
                withArticle(component.type()), ".");
        }
        parts[i] = component.asFloat();
    }
    return Vector3{parts[0], parts[1], parts[2]};
}

Value Interpreter::Impl::evalChain(const ChainExpr& chain)
{
    // A chain holds its operands in one flat list with one operator fewer, so a long sum is a loop
    // here and not a deep recursion. The first operator tells whether the whole chain is a logical
    // one.
    TokenKind first = chain.ops.front();
    if (first == TokenKind::And || first == TokenKind::Or) {
        // The truth value that settles the chain early: true for `||`, false for `&&`. In `0 || 3
        // || f()`, 0 does not settle it, 3 does, and the result is 1 without f being called.
        bool wanted = first == TokenKind::Or;
        for (const ExprPtr& operand : chain.operands) {
            if (truth(eval(*operand), *operand) == wanted)
                return wanted ? 1 : 0;
        }
        // No operand settled it, so `||` gives 0 and `&&` gives 1.
        return wanted ? 0 : 1;
    }
    // Combined from left to right: for `10 - 4 - 3` the result goes from 10 to 6 to 3.
    Value result = eval(*chain.operands[0]);
    for (size_t i = 0; i < chain.ops.size(); ++i) {
        Value operand = eval(*chain.operands[i + 1]);
        // Each operator carries its own position, so an error in a long chain points at the
        // operator that failed.
        result = binary(chain.ops[i], result, operand, chain.opLocations[i]);
    }
    return result;
}

bool Interpreter::Impl::truth(const Value& value, const Node& where)
{
    switch (value.type()) {
    case Type::Empty: return false;
    case Type::Int: return std::get<int>(value.data()) != 0;
    case Type::Float: return std::get<double>(value.data()) != 0.0;
    case Type::String:
    // Decided by the numeric value, not by length: a string that asFloat reads as 0 is false even
    // though it is not empty.
    case Type::Vector: return value.asFloat() != 0.0;
    default: fail(where, "An array cannot be used as a condition (", named(value.type()), ").");
    }
}

bool Interpreter::Impl::valuesEqual(const Value& a, const Value& b, const Node& where)
{
    // Working copies, because binary() may change or move from its operands while the caller still
    // needs the originals, as execSwitch does for the next label.
    Value left = a, right = b;
    Value equal = binary(TokenKind::Equal, left, right, where);
    // Reading an int is valid because Equal yields an int for all operand types that binary()
    // accepts; arrays have been refused by then.
    return std::get<int>(equal.data()) != 0;
}

Value Interpreter::Impl::unary(TokenKind op, Value operand, const Node& where)
{
    // Accepts whatever truth() accepts, strings included, and yields an int. The code below
    // handles the minus sign only.
    if (op == TokenKind::Not)
        return truth(operand, where) ? 0 : 1;
    switch (operand.type()) {
    case Type::Empty: return 0;
    // Subtracting with wrap-around keeps the one int without a positive counterpart defined:
    // negating -2147483648 gives -2147483648 again.
    case Type::Int: return wrapSub(0, std::get<int>(operand.data()));
    case Type::Float: return -std::get<double>(operand.data());
    case Type::Vector: {
        Vector3 v = std::get<Vector3>(operand.data());
        return Vector3{-v.x, -v.y, -v.z};
    }
    default: fail(where, "Unary '-' cannot be applied to ", withArticle(operand.type()), " value.");
    }
}

Value Interpreter::Impl::binary(TokenKind op, Value& a, Value& b, const Node& where)
{
    // Two ints first: the common case of loop counters and indices.
    if (a.type() == Type::Int && b.type() == Type::Int && op != TokenKind::Caret) {
        // Int with int stays int, so `7 / 2` is 3. The quotient is cut toward zero and the
        // remainder takes the sign of the left side: `-7 / 2` is -3 and `-7 % 2` is -1.
        int x = std::get<int>(a.data()), y = std::get<int>(b.data());
        switch (op) {
        case TokenKind::Plus: return wrapAdd(x, y);
        case TokenKind::Minus: return wrapSub(x, y);
        case TokenKind::Star: return wrapMul(x, y);
        case TokenKind::Slash:
            if (y == 0)
                fail(where, "Integer division by zero.");
            // -2147483648 / -1 does not fit in an int and is undefined in C++, where it can stop
            // the whole process. Negating with wrap-around gives the right quotient for other
            // values and -2147483648 for this one.
            if (y == -1)
                return wrapSub(0, x);
            return x / y;
        case TokenKind::Percent:
            if (y == 0)
                fail(where, "Integer modulo by zero.");
            // The remainder by -1 is 0 for any int, and this skips the same overflowing division.
            if (y == -1)
                return 0;
            return x % y;
        default: return compareResult(op, x < y ? -1 : x > y ? 1 : 0);
        }
    }
    // Does not return, because fail throws. The branches below rely on that and carry on with
    // operands whose types are known to fit.
    auto refuse = [&](const Value& culprit) {
        fail(where, "Operator ", tokenKindText(op), " cannot be applied to ",
            withArticle(culprit.type()), " value.");
    };
    if (a.isArray())
        refuse(a);
    if (b.isArray())
        refuse(b);
    if (a.isEmpty())
        a = 0;
    if (b.isEmpty())
        b = 0;
    bool comparison = op == TokenKind::Equal || op == TokenKind::NotEqual || op == TokenKind::Less
        || op == TokenKind::LessEqual || op == TokenKind::Greater || op == TokenKind::GreaterEqual;

    Type ta = a.type(), tb = b.type();
    // Strings are tested before vectors and vectors before numbers, so the "widest" operand
    // decides the operation: `1 + "a"` joins text and gives "1a".
    if (ta == Type::String || tb == Type::String) {
        if (op == TokenKind::Plus) {
            std::string left = a.asString();
            const std::string right = b.asString();
            // Checked before joining, so that a string too long for the language is not built
            // first.
            checkStringLength(left.size() + right.size(), where);
            return std::move(left) + right;
        }
        if (comparison) {
            // Compared as text, character by character, even if one side is a number: `10 < "9"`
            // is true because '1' sorts before '9'.
            int order = a.asString().compare(b.asString());
            return compareResult(op, order);
        }
        refuse(ta == Type::String ? a : b);
    }
    if (ta == Type::Vector || tb == Type::Vector) {
        Vector3 u = a.asVector(), v = b.asVector();
        switch (op) {
        case TokenKind::Plus: return Vector3{u.x + v.x, u.y + v.y, u.z + v.z};
        case TokenKind::Minus: return Vector3{u.x - v.x, u.y - v.y, u.z - v.z};
        case TokenKind::Star:
            // Two vectors give their dot product, a plain number: (1, 2, 3) * (4, 5, 6) = 4 + 10 +
            // 18 = 32. If one side is a number, asVector has made it a vector and the components
            // are multiplied pairwise below.
            if (ta == Type::Vector && tb == Type::Vector)
                return u.x * v.x + u.y * v.y + u.z * v.z;
            return Vector3{u.x * v.x, u.y * v.y, u.z * v.z};
        case TokenKind::Slash:
            // A vector can be divided by a number, but nothing can be divided by a vector.
            if (tb == Type::Vector)
                refuse(b);
            return Vector3{u.x / v.x, u.y / v.y, u.z / v.z};
        case TokenKind::Caret:
            // Names the operand that is not a vector as the culprit.
            if (ta != Type::Vector || tb != Type::Vector)
                refuse(ta == Type::Vector ? b : a);
            // The cross product, in which order matters: (1, 0, 0) ^ (0, 1, 0) gives (0, 0, 1),
            // and swapping the operands flips the sign.
            return Vector3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        case TokenKind::Equal: return u == v ? 1 : 0;
        case TokenKind::NotEqual: return u == v ? 0 : 1;
        // Vectors have no order and no remainder, so `<`, `<=`, `>`, `>=` and `%` end here.
        default: refuse(ta == Type::Vector ? a : b);
        }
    }
    // Two ints with `^` also arrive here, because the integer path at the top leaves that operator
    // out.
    if (op == TokenKind::Caret)
        fail(where, "Operator '^' (cross product) needs two vectors.");
    double x = a.asFloat(), y = b.asFloat();
    switch (op) {
    case TokenKind::Plus: return x + y;
    case TokenKind::Minus: return x - y;
    case TokenKind::Star: return x * y;
    // No test for zero as in the integer case: floating-point division by zero gives an infinity
    // or NaN instead of stopping the script.
    case TokenKind::Slash: return x / y;
    case TokenKind::Percent: return std::fmod(x, y);
    default: return compareResult(op, x < y ? -1 : x > y ? 1 : 0);
    }
}

int Interpreter::Impl::indexOf(const Expr& indexExpr, const VarExpr& variableExpr)
{
    Value index = eval(indexExpr);
    if (!index.isNumber())
        fail(indexExpr, "The index of $", variableExpr.name, " must be a number, not ",
            withArticle(index.type()), ".");
    // The range is checked after the conversion to int, so the checks see the very number that
    // will be used as the index.
    int i = index.asInt();
    if (i < 0)
        fail(indexExpr, "Negative array index ", i, " for $", variableExpr.name, ".");
    // kMaxArrayIndex itself is still allowed. The limit matters most for stores, where one large
    // index would make storeElement allocate everything below it.
    if (i > kMaxArrayIndex) {
        fail(indexExpr, "Array index ", i, " for $", variableExpr.name, " is beyond the limit of ",
            kMaxArrayIndex, ".");
    }
    return i;
}

Value Interpreter::Impl::evalIndex(const IndexExpr& index)
{
    // Evaluated before the array is looked up, since the index expression may call code that
    // changes the array.
    int i = indexOf(*index.index, *index.base);
    // A reference, so reading one element does not copy the whole array.
    const Value& array = variable(index.base->binding);
    if (!array.isArray() && !array.isEmpty())
        fail(index, "$", index.base->name, " is not an array (it is ", withArticle(array.type()),
            ").");
    return arrayElement(array, static_cast<size_t>(i));
}

void Interpreter::Impl::assignTo(
    Value& target, Value value, const std::string& name, const Node& where)
{
    if (target.isEmpty()) {
        // The first assignment of an implicitly declared variable gives it its type.
        target = std::move(value);
        return;
    }
    // Once a variable has a type it keeps it, and the new value is converted instead. The type is
    // saved because the message needs it after a failed conversion.
    Type type = target.type();
    if (!convertValue(value, type)) {
        fail(where, "Cannot assign ", withArticle(value.type()), " value to $", name, ", ",
            withArticle(type), " variable.");
    }
    target = std::move(value);
}

void Interpreter::Impl::storeAt(
    Value& array, int index, Value value, const VarExpr& variableExpr, const Node& where)
{
    // Elements are scalars; arrays of arrays do not exist in the language.
    if (value.isArray()) {
        fail(where, "Cannot assign ", withArticle(value.type()), " value to an element of $",
            variableExpr.name, ".");
    }
    // The first indexed store into a variable without a type makes it an array of the value's
    // type. Storing "x" at index 2 gives a string array with "", "" and "x".
    if (array.isEmpty())
        array = defaultValue(arrayTypeOf(value.isEmpty() ? Type::Int : value.type()));
    if (!array.isArray())
        fail(where, "$", variableExpr.name, " is not an array (it is ", withArticle(array.type()),
            ").");
    size_t i = static_cast<size_t>(index);
    // The value is converted to the array's element type; the array is not widened to suit the
    // value. Storing 2.5 in an int array stores whatever asInt makes of it.
    switch (array.type()) {
    case Type::IntArray:
        storeElement(std::get<std::vector<int>>(array.data()), i, value.asInt());
        break;
    case Type::FloatArray:
        storeElement(std::get<std::vector<double>>(array.data()), i, value.asFloat());
        break;
    case Type::StringArray:
        storeElement(std::get<std::vector<std::string>>(array.data()), i, value.asString());
        break;
    case Type::VectorArray:
        storeElement(std::get<std::vector<Vector3>>(array.data()), i, value.asVector());
        break;
    default: break;
    }
}

Value Interpreter::Impl::evalAssign(const AssignExpr& assign, bool keepResult)
{
    // Assign stands for a plain `=`. A compound operator is mapped to the operator that binary()
    // understands, so `$a -= 2` computes `$a - 2` with the same rules and errors.
    TokenKind op = TokenKind::Assign;
    switch (assign.op) {
    case TokenKind::PlusAssign: op = TokenKind::Plus; break;
    case TokenKind::MinusAssign: op = TokenKind::Minus; break;
    case TokenKind::StarAssign: op = TokenKind::Star; break;
    case TokenKind::SlashAssign: op = TokenKind::Slash; break;
    default: break;
    }

    if (assign.target->kind == ExprKind::Var) {
        const auto& target = static_cast<const VarExpr&>(*assign.target);
        // The right side runs first and only then is the variable looked up, so `current` already
        // reflects any change that the right side made.
        Value value = eval(*assign.value);
        Value& current = variable(target.binding);
        if (op == TokenKind::Assign) {
            assignTo(current, std::move(value), target.name, assign);
            // The result is read back from the variable, so it is the converted value: `$i = 2.5`
            // on an int variable yields the int that was stored.
            return keepResult ? current : Value();
        }
        if (op == TokenKind::Plus && current.type() == Type::String && !value.isArray()) {
            // Appending in place (and copying nothing out when the value is not wanted) keeps
            // `$s += ...` in a loop linear.
            const std::string tail = value.asString();
            std::string& text = std::get<std::string>(current.data());
            // Checked before appending, so the variable keeps its old text when the result would
            // be too long.
            checkStringLength(text.size() + tail.size(), assign);
            text += tail;
            return keepResult ? current : Value();
        }
        // A copy, because binary() may move from its operands, and a refused operation must leave
        // the variable as it was.
        Value before = current;
        Value combined = binary(op, before, value, assign);
        // The result goes back through the variable's own type: with int $i at 5, `$i *= 1.5`
        // computes 7.5 and then stores it as an int.
        assignTo(variable(target.binding), std::move(combined), target.name, assign);
        return keepResult ? variable(target.binding) : Value();
    }

    const auto& target = static_cast<const IndexExpr&>(*assign.target);
    // The index is evaluated before the right side and the array is looked up after both, so the
    // reference is not held while script code runs.
    int index = indexOf(*target.index, *target.base);
    Value value = eval(*assign.value);
    Value& array = variable(target.base->binding);
    if (op != TokenKind::Assign) {
        // Must come before the read below, because arrayElement returns 0 for a scalar instead of
        // complaining.
        if (!array.isArray() && !array.isEmpty())
            fail(target, "$", target.base->name, " is not an array (it is ",
                withArticle(array.type()), ").");
        // A missing element counts as the type's zero: `$a[3] += 2` on an int array of length 1
        // computes 0 + 2 and leaves the array 4 long.
        Value element = arrayElement(array, static_cast<size_t>(index));
        value = binary(op, element, value, assign);
    }
    storeAt(array, index, value, *target.base, assign);
    // Read back so that the result has the element type. This copies one element only, which is
    // why keepResult is not consulted here.
    return arrayElement(array, static_cast<size_t>(index));
}

Value Interpreter::Impl::evalIncDec(const IncDecExpr& incDec)
{
    int delta = incDec.increment ? 1 : -1;
    auto step = [&](const Value& before) -> Value {
        // Steps an int with wrap-around, so 2147483647 goes to -2147483648. Anything but an int or
        // a float is refused, including a variable that has not been given a value.
        if (before.type() == Type::Int)
            return wrapAdd(std::get<int>(before.data()), delta);
        if (before.type() == Type::Float)
            return std::get<double>(before.data()) + delta;
        fail(incDec, incDec.increment ? "'++'" : "'--'", " needs an int or a float, not ",
            withArticle(before.type()), ".");
    };
    if (incDec.target->kind == ExprKind::Var) {
        Value& current = variable(static_cast<const VarExpr&>(*incDec.target).binding);
        // The old value is needed for the postfix result, and step() throws before the assignment,
        // so a refused step leaves the variable unchanged.
        Value before = current;
        current = step(before);
        return incDec.prefix ? current : before;
    }
    const auto& target = static_cast<const IndexExpr&>(*incDec.target);
    int index = indexOf(*target.index, *target.base);
    Value& array = variable(target.base->binding);
    if (!array.isArray())
        fail(target, "$", target.base->name, " is not an array (it is ", withArticle(array.type()),
            ").");
    Value before = arrayElement(array, static_cast<size_t>(index));
    Value after = step(before);
    // Stepping an element past the end also grows the array, since the missing element was read as
    // zero and is now stored.
    storeAt(array, index, after, *target.base, incDec);
    return incDec.prefix ? after : before;
}

Value Interpreter::Impl::evalArrayLiteral(const ArrayLiteralExpr& array)
{
    // Without elements there is no type to choose. Empty lets the assignment or declaration supply
    // it through convertValue.
    if (array.elements.empty())
        return {};
    std::vector<Value> elements;
    elements.reserve(array.elements.size());
    // The elements are evaluated first and converted afterwards, because the type is known only
    // after the last one. It widens from int through float and vector to string: `{1, 2.5}`
    // becomes a float array, and `{1, 2.5, "a"}` a string array.
    Type widest = Type::Int;
    for (const ExprPtr& element : array.elements) {
        Value value = eval(*element);
        if (value.isArray())
            fail(
                *element, "An array literal cannot contain ", withArticle(value.type()), " value.");
        // An element without a value counts as an int, so it does not widen the array.
        Type type = value.isEmpty() ? Type::Int : value.type();
        auto rank = [](Type t) {
            return t == Type::String ? 3 : t == Type::Vector ? 2 : t == Type::Float ? 1 : 0;
        };
        if (rank(type) > rank(widest))
            widest = type;
        elements.push_back(std::move(value));
    }
    switch (widest) {
    case Type::String: {
        std::vector<std::string> out;
        for (const Value& v : elements)
            out.push_back(v.asString());
        return out;
    }
    case Type::Vector: {
        std::vector<Vector3> out;
        for (const Value& v : elements)
            out.push_back(v.asVector());
        return out;
    }
    case Type::Float: {
        std::vector<double> out;
        for (const Value& v : elements)
            out.push_back(v.asFloat());
        return out;
    }
    default: {
        std::vector<int> out;
        for (const Value& v : elements)
            out.push_back(v.asInt());
        return out;
    }
    }
}

// Calls.

std::vector<Value> Interpreter::Impl::evalArgs(const CallExpr& call)
{
    // Evaluated from left to right in the caller's frame. The list holds copies, so what is done
    // to it does not reach the caller's variables.
    std::vector<Value> args(call.args.size());
    for (size_t i = 0; i < args.size(); ++i)
        args[i] = eval(*call.args[i]);
    return args;
}

Value Interpreter::Impl::evalCall(const CallExpr& call)
{
    // Done here as well as in enterCall, because built-in procedures and commands nest through
    // this function without passing enterCall.
    checkStack(call);
    // Script procedures first, then built-in procedures, then the host's commands.
    if (call.cache.generation != m_procGeneration) {
        // Both answers are cached, misses included, so a call in a loop skips the name lookups
        // until some procedure is defined. A call site belongs to one source text, so the private
        // procedures it can see stay the same.
        call.cache.proc = findProc(call.name);
        call.cache.builtin = findBuiltinProc(call.name);
        call.cache.generation = m_procGeneration;
    }
    // The cache holds only a weak reference. The local shared_ptr keeps the procedure alive for
    // the whole call, even if its body redefines it.
    if (std::shared_ptr<Proc> proc = call.cache.proc.lock())
        return callProc(proc, call);
    if (call.cache.builtin != nullptr)
        return callBuiltin(*call.cache.builtin, call);
    // Asked at each call instead of being cached, so a change in the host's commands is noticed.
    // The script path is searched only for names that are unknown everywhere else.
    if (!m_host.hasCommand(call.name))
        if (std::shared_ptr<Proc> proc = autoload(call))
            return callProc(proc, call);
    // Unknown names also end up here, and runCommand reports them.
    return runCommand(call);
}

std::shared_ptr<Proc> Interpreter::Impl::autoload(const CallExpr& call)
{
    // As the host does: a procedure nobody defined yet is looked for in NAME.mel on the script
    // path, which is sourced once; its global procedure of that name is then called.
    const std::string file = findOnScriptPath(call.name + ".mel");
    if (file.empty())
        return nullptr;
    // This defines the file's procedures and raises the generation, so the next call finds the
    // procedure through the normal lookup and does not source the file again.
    sourceFile(file, call);
    // Looks in the global table only: a private procedure of the sourced file is not visible to
    // the caller.
    auto found = m_globalProcs.find(call.name);
    return found == m_globalProcs.end() ? nullptr : found->second;
}

Value Interpreter::Impl::callProc(const std::shared_ptr<Proc>& proc, const CallExpr& call)
{
    const ProcStmt& definition = *proc->definition;
    const size_t count = call.args.size();
    // Checked before any argument is evaluated, so a call with the wrong count has no side
    // effects.
    if (count != definition.parameters.size()) {
        fail(call, "Wrong number of arguments on call to \"", definition.name, "\": it takes ",
            definition.parameters.size(), ", not ", count, ".");
    }
    // The parameters take the first slots in order and the body's other locals follow, so
    // parameter i is at frame[i].
    std::vector<Value> frame(static_cast<size_t>(definition.frameSize));
    std::vector<Value*> arrayParams;
    for (size_t i = 0; i < count; ++i) {
        const Parameter& parameter = definition.parameters[i];
        const Expr& arg = *call.args[i];
        if (isArrayType(parameter.type)) {
            // Given its full size at once and indexed by parameter. For f(int $n, string $a[])
            // called as `f(2, $names)`, frame[0] holds 2, arrayParams[0] is null and
            // arrayParams[1] points at $names.
            if (arrayParams.empty())
                arrayParams.resize(count, nullptr);
            if (arg.kind == ExprKind::Var) {
                Value& passed = variable(static_cast<const VarExpr&>(arg).binding);
                // Arrays are passed by reference only when the element type matches exactly, so
                // the body's changes then reach the caller's variable. With another type the body
                // works on a converted copy and the caller's array stays as it is.
                if (passed.type() == parameter.type) {
                    arrayParams[i] = &passed;
                    continue;
                }
            }
            // Anything else (a literal, a result, an array of another element type) is a
            // temporary the call owns in its frame.
            arrayParams[i] = &frame[i];
        }
        // The context has not been switched yet, so this still reads the caller's variables. That
        // is why all arguments are evaluated before the guard below.
        Value value = eval(arg);
        if (!convertValue(value, parameter.type)) {
            fail(arg, "Argument ", i + 1, " ($", parameter.name, ") of \"", definition.name,
                "\" must be ", withArticle(parameter.type), ", not ", withArticle(value.type()),
                ".");
        }
        frame[i] = std::move(value);
    }

    // Created before enterCall, so the saved depth is the caller's and is restored on return and
    // on error alike.
    ContextGuard guard(*this);
    enterCall(definition.name, call);
    m_frame = &frame;
    m_arrayParams = arrayParams.data();
    // The body runs under the file it was defined in, not the caller's: it sees that file's
    // private procedures, and errors name that file.
    m_source = &proc->sourceName;
    m_proc = &definition;
    m_returnValue = Value();
    Flow flow = exec(*definition.body);
    if (definition.returnType == Type::Empty)
        return {};
    // The body ran to its end without a `return`, so the caller gets the default value of the
    // declared type.
    if (flow != Flow::Return)
        return defaultValue(definition.returnType);
    return std::move(m_returnValue);
}

Value Interpreter::Impl::callBuiltin(const BuiltinProc& builtin, const CallExpr& call)
{
    int count = static_cast<int>(call.args.size());
    // Also protects the code below, which indexes into call.args and relies on the table's
    // minimum.
    if (count < builtin.minArgs || count > builtin.maxArgs) {
        fail(call, "Wrong number of arguments on call to \"", builtin.name, "\": it takes ",
            ArgRange{builtin.minArgs, builtin.maxArgs}, ", not ", count, ".");
    }

    switch (builtin.special) {
    case BuiltinSpecial::Catch: return runCatch(call, false);
    case BuiltinSpecial::CatchQuiet: return runCatch(call, true);
    case BuiltinSpecial::Size: {
        // Read a variable in place: `size($a)` in a loop condition must not copy the array.
        Value computed;
        const Value* value = nullptr;
        if (call.args[0]->kind == ExprKind::Var) {
            value = &variable(static_cast<const VarExpr&>(*call.args[0]).binding);
        } else {
            computed = eval(*call.args[0]);
            value = &computed;
        }
        if (value->type() == Type::String) {
            // The language's integers are 32 bits: a longer string has no size it can hold.
            const size_t length = std::get<std::string>(value->data()).size();
            if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
                fail(call, "size: the string is ", length,
                    " characters long, more than an int holds (2147483647).");
            return static_cast<int>(length);
        }
        // A variable that has not been given a value has size 0; arraySize returns that for Empty.
        if (value->isArray() || value->isEmpty())
            return static_cast<int>(arraySize(*value));
        fail(call, "size: argument 1 must be an array or a string, not ",
            withArticle(value->type()), ".");
    }
    case BuiltinSpecial::Eval: {
        std::vector<Value> args = evalArgs(call);
        std::string text;
        // The arguments are joined by single spaces: `eval("print", "1")` runs the text `print 1`.
        // Empty arguments at the front add no space.
        for (const Value& arg : args) {
            if (!text.empty())
                text += ' ';
            text += arg.asString();
        }
        // runText has a guard of its own, but this one is needed to undo the depth that enterCall
        // adds on the next line.
        ContextGuard guard(*this);
        enterCall("eval", call);
        // The empty source name makes this behave like typed text: it runs in a frame of its own,
        // and procedures it defines become global.
        return runText(text, "");
    }
    case BuiltinSpecial::Exists: {
        std::string name = eval(*call.args[0]).asString();
        // Looks in the places where evalCall would find the name, but only checks that NAME.mel is
        // there and does not source it.
        bool found = findProc(name) != nullptr || findBuiltinProc(name) != nullptr
            || m_host.hasCommand(name) || !findOnScriptPath(name + ".mel").empty();
        return found ? 1 : 0;
    }
    case BuiltinSpecial::Source: return sourceFile(eval(*call.args[0]).asString(), call);
    case BuiltinSpecial::None: break;
    }

    std::vector<Value> args = evalArgs(call);
    BuiltinArgs builtinArgs{args};
    // args already holds a copy of the variable's old content. The target is the variable itself,
    // so the procedure can write its result straight into it.
    if (builtin.targetArg != -1) {
        size_t index
            = builtin.targetArg == -2 ? args.size() - 1 : static_cast<size_t>(builtin.targetArg);
        // -2 was turned into the last argument above: with 3 arguments the index is 2. This needs
        // at least one argument, so the table's minArgs has to guarantee it.
        const Expr& arg = *call.args[index];
        if (arg.kind != ExprKind::Var) {
            fail(arg, builtin.name, ": argument ", index + 1,
                " must be an array variable that receives the result.");
        }
        // Taken only after all arguments have been evaluated, so no script code runs between the
        // lookup and the write.
        builtinArgs.target = &variable(static_cast<const VarExpr&>(arg).binding);
    }
    try {
        Value result = builtin.run(builtinArgs);
        if (result.type() == Type::String)
            checkStringLength(std::get<std::string>(result.data()).size(), call);
        return result;
    } catch (const BuiltinError& error) {
        // Built-in procedures know nothing of positions. This adds the name and the place of the
        // call and makes the error one that `catch` can handle.
        fail(call, builtin.name, ": ", error.what());
    }
}

Value Interpreter::Impl::runCatch(const CallExpr& call, bool quiet)
{
    // The quiet level is raised before the call and has to be lowered on each way out below, or
    // later errors would stay hidden.
    if (quiet)
        output::pushQuiet();
    int caught = 0;
    try {
        // The value is dropped: `catch` returns 1 when the call was aborted and 0 when it was not.
        eval(*call.args[0]);
    } catch (const ScriptAbort&) {
        // The guards on the way have already restored the frame, source and depth, so the script
        // goes on after the `catch` in the right context.
        caught = 1;
    } catch (...) {
        // Other exceptions, such as running out of memory, are not script errors. They pass
        // through to execute, but the quiet level still has to be lowered first.
        if (quiet)
            output::popQuiet();
        throw;
    }
    if (quiet)
        output::popQuiet();
    return caught;
}

Value Interpreter::Impl::sourceFile(const std::string& path, const CallExpr& call)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    fs::path given(path);
    if (path.empty())
        fail(call, "source: the file name is empty.");
    if (given.is_absolute()) {
        candidates.push_back(given);
    } else {
        // A relative name is tried next to the running file first and then against the working
        // directory. From /a/main.mel, `source "tools"` tries /a/tools, /a/tools.mel, tools and
        // tools.mel, and after that the script path.
        if (!m_source->empty())
            candidates.push_back(fs::path(*m_source).parent_path() / given);
        candidates.push_back(given);
    }
    std::error_code error;
    std::string found;
    for (const fs::path& candidate : candidates) {
        // The error_code form returns false for a path that cannot be examined, so the search
        // moves on to the next candidate.
        if (fs::is_regular_file(candidate, error)) {
            found = candidate.string();
            break;
        }
        // The exact name goes first; ".mel" is only added to a name without an extension.
        if (!candidate.has_extension()) {
            fs::path withExtension = candidate;
            withExtension += ".mel";
            if (fs::is_regular_file(withExtension, error)) {
                found = withExtension.string();
                break;
            }
        }
    }
    if (found.empty()) {
        // Then the script path, by file name (with ".mel" added when it has no extension).
        found = findOnScriptPath(given.has_extension() ? path : path + ".mel");
        if (found.empty() && given.has_extension())
            found = findOnScriptPath(path);
    }
    if (found.empty())
        fail(call, "source: cannot find script file \"", path, "\".");
    std::string contents;
    std::string why;
    if (!readFile(found, contents, why))
        fail(call, "source: cannot read script file \"", found, "\": ", why);
    // A limit of its own, so a file that sources itself is stopped with a message that says so.
    if (m_sourceDepth >= kMaxSourceDepth) {
        fail(call, "source: script files nest more than ", kMaxSourceDepth, " deep (does \"", found,
            "\" source itself?).");
    }
    ContextGuard guard(*this);
    enterCall("source", call);
    ++m_sourceDepth;
    // Lowers the depth however runText ends. Without it, errors caught by `catch` would use up the
    // nesting allowance bit by bit.
    struct Unnest {
        int& depth;
        ~Unnest() { --depth; }
    } unnest{m_sourceDepth};
    // The path found becomes the source name, and m_source points at this local string, which
    // outlives the run. The text's value is dropped: `source` has no result.
    runText(contents, found);
    return {};
}

Value Interpreter::Impl::runCommand(const CallExpr& call)
{
    // Repeated here because evalCall also sends names that nothing else recognized.
    if (!m_host.hasCommand(call.name))
        fail(call, "Cannot find procedure \"", call.name, "\".");
    std::vector<Value> args = evalArgs(call);
    // Counted after the arguments have been evaluated, so an error reported and caught while
    // evaluating them is not taken for the command's own message.
    unsigned long errorsBefore = output::errorCount();
    Value result;
    bool ok = false;
    try {
        ok = m_host.runCommand(call.name, args, result, locate(call));
    } catch (const ScriptAbort&) {
        throw;
    } catch (const std::exception& error) {
        // Exceptions from a command are turned into script errors at the call, so the script's
        // `catch` works on them and they do not escape from the interpreter.
        fail(call, call.name, ": ", error.what());
    } catch (...) {
        fail(call, call.name, ": the command failed with an unknown exception.");
    }
    if (!ok) {
        // Only a command that failed without reporting anything gets the generic message;
        // otherwise the user would see two errors for one failure.
        if (output::errorCount() == errorsBefore)
            fail(call, call.name, ": Command failed.");
        // Stops the script without printing, since the command has already said why.
        throw ScriptAbort(call.name + " failed");
    }
    return result;
}

// The public face.

Interpreter::Interpreter(CommandHost& host) : m_impl(std::make_unique<Impl>(host)) { }

// Defined here rather than in the header because destroying the owned Impl needs its complete
// type.
Interpreter::~Interpreter() = default;

ExecResult Interpreter::execute(const std::string& text, const std::string& sourceName)
{
    return m_impl->execute(text, sourceName);
}

ExecResult Interpreter::executeFile(const std::string& path)
{
    return m_impl->executeFile(path);
}

bool Interpreter::procExists(const std::string& name) const
{
    return m_impl->procExists(name);
}

std::string Interpreter::procSource(const std::string& name) const
{
    return m_impl->procSource(name);
}

// Lets a prompt decide whether to run the typed text or ask for another line. It only scans for
// open brackets, strings, block comments and backquotes and does not parse: `if ($a) {` is
// incomplete with a depth of 1, while empty text is complete.
bool Interpreter::inputIsComplete(const std::string& text)
{
    int depth = 0; // (), [], {} together: the prompt only needs to know whether any is open
    bool inBackquote = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            // Stops at the line break, so brackets and quotes inside the comment are not counted.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                return false;
            // Points at the closing slash; the loop's own increment then steps past it.
            i = end + 1;
        } else if (c == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                // A backslash hides the next character, so the quote in `"a\"b"` does not end the
                // string.
                if (text[i] == '\\')
                    ++i;
                ++i;
            }
            // `>=` and not `==`, because a backslash as the last character moves the index one
            // past the end. A string still open means that more input is needed.
            if (i >= text.size())
                return false;
        } else if (c == '`') {
            // Opening and closing backquotes look the same, so each one switches the state.
            // Brackets between them are still counted.
            inBackquote = !inBackquote;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        }
    }
    // More closers than openers is an error the parser reports; asking for more lines would not
    // help.
    return depth <= 0 && !inBackquote;
}

} // namespace vnhost::script
