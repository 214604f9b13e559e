// Binds the variable names of a parsed text.
#include "script/resolver.h"

#include "script/scriptError.h"

#include <cassert>

namespace vnhost::script {

using namespace ast;

// Binding happens in two steps that must run in order. resolve() walks the tree and writes into
// variable nodes either a frame slot number or a pointer to a long-lived Variable; commit() then
// hands the newly created long-lived variables to the caller's maps. During the walk, lookup()
// finds names and declare() enters them, both working on the stack of scopes in m_scopes, while
// m_nextSlot counts the slots of the current frame. The two maps are held by reference, so they
// must outlive the resolver.
Resolver::Resolver(VariableMap& globals, VariableMap& topLevel, std::string sourceName)
    : m_globals(globals), m_topLevel(topLevel), m_source(std::move(sourceName))
{
}

void Resolver::fail(const Node& where, const std::string& message) const
{
    throw SyntaxError(SourceLocation{m_source, where.line, where.column}, message);
}

void Resolver::resolve(Program& program)
{
    // Procedures go first, wherever they stand in the text. If a procedure declares `global int
    // $x` and the outer level `global string $x`, the error is therefore reported at the outer
    // one.
    for (StmtPtr& statement : program.statements) {
        if (statement->kind == StmtKind::Proc)
            resolveProc(static_cast<ProcStmt&>(*statement));
    }
    // The text's outermost level: one scope for its `global` declarations; everything else
    // declared there is long-lived.
    m_inProc = false;
    // The outer statements have a frame of their own. Only variables of inner blocks take slots in
    // it.
    m_nextSlot = 0;
    m_scopes.assign(1, Scope());
    for (StmtPtr& statement : program.statements) {
        if (statement->kind != StmtKind::Proc)
            resolveStatement(*statement);
    }
    // Slots are not reused when a block closes, so the counter is the frame size: two sibling
    // blocks with one variable each need 2.
    program.frameSize = m_nextSlot;
    m_scopes.clear();
}

// Call this only after resolve() has returned normally. The bindings already point at the pending
// variables, which would die with this resolver if they were not handed over.
void Resolver::commit()
{
    // Only ownership moves; the Variable stays at its address, so the raw pointers in the bindings
    // remain valid.
    for (auto& [name, variable] : m_newGlobals)
        m_globals[name] = std::move(variable);
    for (auto& [name, variable] : m_newTopLevel)
        m_topLevel[name] = std::move(variable);
    // The moved-from entries hold null pointers. Left in place, they would be found before the
    // real variables in the next search.
    m_newGlobals.clear();
    m_newTopLevel.clear();
}

void Resolver::resolveProc(ProcStmt& proc)
{
    // Restricts lookup() to the procedure's own scopes and makes declare() use slots for
    // everything not marked `global`.
    m_inProc = true;
    m_nextSlot = 0;
    m_scopes.assign(1, Scope());
    // Parameters are numbered before anything in the body, so they occupy slots 0, 1, 2 and so on
    // in their declared order.
    for (const Parameter& parameter : proc.parameters) {
        // The comparison below relies on the array types following all others in Value::Type.
        Entry entry;
        // Arrays are passed by reference: the parameter reaches the caller's variable.
        entry.binding.kind = parameter.type >= Value::Type::IntArray ? Binding::Kind::ArrayParam
                                                                     : Binding::Kind::Slot;
        entry.binding.slot = m_nextSlot++;
        entry.type = parameter.type;
        m_scopes.back()[parameter.name] = entry;
    }
    resolveStatement(*proc.body);
    proc.frameSize = m_nextSlot;
    m_scopes.clear();
    m_inProc = false;
}

// Searches the variables created by this text first, then those known before it. The result is
// borrowed from the map that owns it.
Variable* Resolver::findLongLived(
    VariableMap& pending, VariableMap& existing, const std::string& name)
{
    auto found = pending.find(name);
    if (found != pending.end())
        return found->second.get();
    found = existing.find(name);
    if (found != existing.end())
        return found->second.get();
    return nullptr;
}

// Searches from the innermost scope outwards. Globals are not searched here: one becomes visible
// only through the entry its `global` declaration makes. The returned pointer dies with its scope,
// so callers copy the binding at once.
const Resolver::Entry* Resolver::lookup(const std::string& name)
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        auto found = scope->find(name);
        if (found != scope->end())
            return &found->second;
    }
    if (m_inProc)
        return nullptr;
    Variable* variable = findLongLived(m_newTopLevel, m_topLevel, name);
    if (variable == nullptr)
        return nullptr;
    // Remember it in the outermost scope so that later uses find it directly.
    Entry entry;
    entry.binding.kind = Binding::Kind::Ref;
    entry.binding.ref = variable;
    // The type comes from the value held now, so a variable kept from an earlier text brings its
    // type along.
    entry.type = variable->value.type();
    return &(m_scopes.front()[name] = entry);
}

// Enters a name in the innermost scope and writes the result to `binding`. The name either reuses
// its entry in that scope, refers to a long-lived variable, or gets a new slot. The same name in
// an outer scope is merely hidden.
void Resolver::declare(
    Node& where, const std::string& name, Value::Type type, bool global, Binding& binding)
{
    Scope& scope = m_scopes.back();
    auto existing = scope.find(name);
    // A `global` declaration skips this reuse and replaces the scope's entry, so later uses of the
    // name reach the global.
    if (existing != scope.end() && !global) {
        Entry& entry = existing->second;
        if (type != Value::Type::Empty && entry.type != Value::Type::Empty && entry.type != type) {
            fail(where,
                "$" + name + " is declared as " + typeName(type) + " but it is already "
                    + typeNameWithArticle(entry.type) + " variable.");
        }
        // In a procedure, `$a = 1; int $a; string $a;` first makes an untyped entry, gives it the
        // type int here, and fails at the third statement.
        if (entry.type == Value::Type::Empty)
            entry.type = type;
        binding = entry.binding;
        return;
    }

    Entry entry;
    entry.type = type;
    // A single open scope outside a procedure means that no braces surround the declaration.
    bool longLived = global || (!m_inProc && m_scopes.size() == 1);
    if (longLived) {
        VariableMap& pending = global ? m_newGlobals : m_newTopLevel;
        VariableMap& known = global ? m_globals : m_topLevel;
        Variable* variable = findLongLived(pending, known, name);
        if (variable != nullptr) {
            Value::Type current = variable->value.type();
            if (type != Value::Type::Empty && current != Value::Type::Empty && current != type) {
                fail(where,
                    std::string(global ? "global " : "") + "$" + name + " is declared as "
                        + typeName(type) + " but it is already " + typeNameWithArticle(current)
                        + " variable.");
            }
        } else {
            // The start value also records the declared type: later checks read the type from the
            // value, as Variable is given no other one here.
            auto created = std::make_unique<Variable>();
            created->value = defaultValue(type);
            variable = created.get();
            pending[name] = std::move(created);
        }
        entry.binding.kind = Binding::Kind::Ref;
        entry.binding.ref = variable;
        if (entry.type == Value::Type::Empty)
            entry.type = variable->value.type();
    } else {
        entry.binding.kind = Binding::Kind::Slot;
        entry.binding.slot = m_nextSlot++;
    }
    scope[name] = entry;
    binding = entry.binding;
}

// Names end with the block, but m_nextSlot is not wound back, so later blocks cannot share a slot
// with this one.
void Resolver::resolveBlockBody(std::vector<StmtPtr>& statements)
{
    m_scopes.emplace_back();
    for (StmtPtr& statement : statements)
        resolveStatement(*statement);
    m_scopes.pop_back();
}

// Names are bound in the order of this walk, regardless of which branches will run. The order of
// the calls in each case therefore decides what is visible where.
void Resolver::resolveStatement(Stmt& statement)
{
    switch (statement.kind) {
    case StmtKind::Block: resolveBlockBody(static_cast<BlockStmt&>(statement).statements); break;
    case StmtKind::Expr: resolveExpr(*static_cast<ExprStmt&>(statement).expr); break;
    case StmtKind::Declaration: {
        auto& declaration = static_cast<DeclarationStmt&>(statement);
        for (Declarator& declarator : declaration.declarators) {
            // The initialiser comes before its own name exists: `int $a = $a` reads an outer $a or
            // fails, while `int $a = 1, $b = $a` works.
            if (declarator.init)
                resolveExpr(*declarator.init);
            declare(declarator, declarator.name, declarator.type, declaration.global,
                declarator.binding);
        }
        break;
    }
    case StmtKind::If: {
        auto& ifStmt = static_cast<IfStmt&>(statement);
        // Conditions are bound before any body, so a later condition cannot see a name first
        // assigned in an earlier unbraced body.
        for (ExprPtr& condition : ifStmt.conditions)
            resolveExpr(*condition);
        for (StmtPtr& body : ifStmt.bodies)
            resolveStatement(*body);
        break;
    }
    case StmtKind::While:
    case StmtKind::DoWhile: {
        auto& loop = static_cast<WhileStmt&>(statement);
        if (statement.kind == StmtKind::While)
            resolveExpr(*loop.condition);
        resolveStatement(*loop.body);
        // Bound after the body, as it runs, so it can use names that an unbraced body declares.
        if (statement.kind == StmtKind::DoWhile)
            resolveExpr(*loop.condition);
        break;
    }
    case StmtKind::For: {
        auto& loop = static_cast<ForStmt&>(statement);
        // No scope is opened for the loop, so a counter first assigned here stays visible after
        // it.
        for (ExprPtr& init : loop.init)
            resolveExpr(*init);
        if (loop.condition)
            resolveExpr(*loop.condition);
        for (ExprPtr& step : loop.step)
            resolveExpr(*step);
        resolveStatement(*loop.body);
        break;
    }
    case StmtKind::ForIn: {
        auto& loop = static_cast<ForInStmt&>(statement);
        resolveExpr(*loop.array);
        // A visible variable is reused as the loop variable; otherwise a new one is declared in
        // the enclosing scope.
        if (const Entry* entry = lookup(loop.variable->name)) {
            loop.variable->binding = entry->binding;
        } else {
            loop.declares = true;
            declare(*loop.variable, loop.variable->name, Value::Type::Empty, false,
                loop.variable->binding);
        }
        resolveStatement(*loop.body);
        break;
    }
    case StmtKind::Switch: {
        auto& switchStmt = static_cast<SwitchStmt&>(statement);
        resolveExpr(*switchStmt.value);
        for (SwitchStmt::Case& entry : switchStmt.cases) {
            if (entry.value)
                resolveExpr(*entry.value);
        }
        // The statements of all cases share one scope, so a name declared under one case is known
        // in those after it.
        resolveBlockBody(switchStmt.statements);
        break;
    }
    case StmtKind::Return: {
        auto& jump = static_cast<JumpStmt&>(statement);
        if (jump.value)
            resolveExpr(*jump.value);
        break;
    }
    case StmtKind::Proc:
        // The parser only accepts procedures at the outermost level, where resolve() takes them.
        assert(false && "nested procedure");
        break;
    case StmtKind::Break:
    case StmtKind::Continue:
    case StmtKind::Empty: break;
    }
}

void Resolver::resolveVariable(VarExpr& variable)
{
    const Entry* entry = lookup(variable.name);
    if (entry == nullptr) {
        std::string hint = m_inProc
            ? " (a procedure sees a global only after declaring it 'global' inside)"
            : "";
        fail(variable, "$" + variable.name + " is an undeclared variable" + hint + ".");
    }
    variable.binding = entry->binding;
}

void Resolver::resolveExpr(Expr& expr)
{
    switch (expr.kind) {
    case ExprKind::Literal: break;
    case ExprKind::Var: resolveVariable(static_cast<VarExpr&>(expr)); break;
    case ExprKind::Index: {
        auto& index = static_cast<IndexExpr&>(expr);
        // The base must already exist: `$a[0] = 1` does not declare $a.
        resolveVariable(*index.base);
        resolveExpr(*index.index);
        break;
    }
    case ExprKind::Component: resolveExpr(*static_cast<ComponentExpr&>(expr).base); break;
    case ExprKind::Unary: resolveExpr(*static_cast<UnaryExpr&>(expr).operand); break;
    case ExprKind::Chain:
        for (ExprPtr& operand : static_cast<ChainExpr&>(expr).operands)
            resolveExpr(*operand);
        break;
    case ExprKind::Ternary: {
        auto& ternary = static_cast<TernaryExpr&>(expr);
        resolveExpr(*ternary.condition);
        resolveExpr(*ternary.whenTrue);
        resolveExpr(*ternary.whenFalse);
        break;
    }
    case ExprKind::Assign: {
        auto& assign = static_cast<AssignExpr&>(expr);
        // The value is bound first, so `$a = $a + 1` with an unknown $a is an error instead of a
        // declaration that reads itself.
        resolveExpr(*assign.value);
        // Only a plain `=` to a whole variable may declare. Compound assignments and those to an
        // element or component need an existing variable.
        if (assign.op == TokenKind::Assign && assign.target->kind == ExprKind::Var) {
            auto& target = static_cast<VarExpr&>(*assign.target);
            // Outer scopes count too, so an assignment inside a block writes to the outer variable
            // instead of hiding it.
            if (const Entry* entry = lookup(target.name)) {
                target.binding = entry->binding;
            } else {
                assign.declares = true;
                declare(target, target.name, Value::Type::Empty, false, target.binding);
            }
        } else {
            resolveExpr(*assign.target);
        }
        break;
    }
    case ExprKind::IncDec: resolveExpr(*static_cast<IncDecExpr&>(expr).target); break;
    case ExprKind::Call:
        for (ExprPtr& arg : static_cast<CallExpr&>(expr).args)
            resolveExpr(*arg);
        break;
    case ExprKind::VectorLiteral:
        for (ExprPtr& component : static_cast<VectorLiteralExpr&>(expr).components)
            resolveExpr(*component);
        break;
    case ExprKind::ArrayLiteral:
        for (ExprPtr& element : static_cast<ArrayLiteralExpr&>(expr).elements)
            resolveExpr(*element);
        break;
    }
}

} // namespace vnhost::script
