// The syntax tree the parser builds and the evaluator walks.
#pragma once

#include "script/lexer.h"
#include "script/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vnhost::script {

struct Proc;
struct BuiltinProc;

namespace ast {

/// Storage of a variable that outlives one run: a global, or one declared at the outermost level
/// of a text. Its value's type is the variable's type (Empty until an implicit declaration's
/// first assignment).
struct Variable {
    Value value;
    bool initialized = false; ///< a global's declaration has run once
};

/// Where a variable name refers to, filled in by the Resolver: a slot of the running frame, an
/// array parameter (the slot-th entry of the running call's parameter references: the caller's
/// array, or the frame slot holding a temporary one) or a long-lived Variable.
struct Binding {
    enum class Kind { Unresolved, Slot, ArrayParam, Ref };
    Kind kind = Kind::Unresolved;
    int slot = -1;
    Variable* ref = nullptr;
};

struct Node {
    int line = 0;
    int column = 0;
};

// Expressions.

enum class ExprKind {
    Literal,
    Var,
    Index,
    Component,
    Unary,
    Chain,
    Ternary,
    Assign,
    IncDec,
    Call,
    VectorLiteral,
    ArrayLiteral,
};

struct Expr : Node {
    explicit Expr(ExprKind k) : kind(k) { }
    virtual ~Expr() = default;
    ExprKind kind;
};

using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    LiteralExpr() : Expr(ExprKind::Literal) { }
    Value value;
};

struct VarExpr : Expr {
    VarExpr() : Expr(ExprKind::Var) { }
    std::string name;
    Binding binding;
};

/// `$a[i]`: the base is always a VarExpr.
struct IndexExpr : Expr {
    IndexExpr() : Expr(ExprKind::Index) { }
    std::unique_ptr<VarExpr> base;
    ExprPtr index;
};

/// `$v.x`: component 0, 1 or 2.
struct ComponentExpr : Expr {
    ComponentExpr() : Expr(ExprKind::Component) { }
    ExprPtr base;
    int component = 0;
};

/// `-a`, `!a`.
struct UnaryExpr : Expr {
    UnaryExpr() : Expr(ExprKind::Unary) { }
    TokenKind op = TokenKind::Minus;
    ExprPtr operand;
};

/// Operands joined by left-associative operators of one precedence level (`a + b - c`, or a run
/// of `&&`): a flat list keeps long chains from nesting deeply.
struct ChainExpr : Expr {
    ChainExpr() : Expr(ExprKind::Chain) { }
    std::vector<ExprPtr> operands;
    std::vector<TokenKind> ops; ///< ops[i] joins operands[i] and operands[i + 1]
    std::vector<Node> opLocations;
};

struct TernaryExpr : Expr {
    TernaryExpr() : Expr(ExprKind::Ternary) { }
    ExprPtr condition, whenTrue, whenFalse;
};

/// `target = value`, or a compound form (`+=` ...). The target is a VarExpr or an IndexExpr.
struct AssignExpr : Expr {
    AssignExpr() : Expr(ExprKind::Assign) { }
    TokenKind op = TokenKind::Assign;
    ExprPtr target;
    ExprPtr value;
    bool declares = false; ///< the first assignment of an undeclared variable declares it
};

/// `++$a`, `$a--` ...
struct IncDecExpr : Expr {
    IncDecExpr() : Expr(ExprKind::IncDec) { }
    bool increment = true;
    bool prefix = true;
    ExprPtr target;
};

/// What a call site last resolved its name to; valid while the procedure table's generation
/// is unchanged. Weak, so that a recursive procedure does not own itself.
struct CallCache {
    std::uint64_t generation = 0;
    std::weak_ptr<Proc> proc;
    const BuiltinProc* builtin = nullptr;
};

/// A call of a procedure, built-in procedure or command, in function form `name(a, b)` or
/// command form `name -flag word "string" $var (expr)`.
struct CallExpr : Expr {
    CallExpr() : Expr(ExprKind::Call) { }
    std::string name;
    std::vector<ExprPtr> args;
    bool commandSyntax = false;
    mutable CallCache cache;
};

struct VectorLiteralExpr : Expr {
    VectorLiteralExpr() : Expr(ExprKind::VectorLiteral) { }
    ExprPtr components[3];
};

/// `{a, b, c}`: its type is the widest of its elements' (string, then vector, float, int).
struct ArrayLiteralExpr : Expr {
    ArrayLiteralExpr() : Expr(ExprKind::ArrayLiteral) { }
    std::vector<ExprPtr> elements;
};

// Statements.

enum class StmtKind {
    Block,
    Expr,
    Declaration,
    If,
    While,
    DoWhile,
    For,
    ForIn,
    Switch,
    Break,
    Continue,
    Return,
    Proc,
    Empty,
};

struct Stmt : Node {
    explicit Stmt(StmtKind k) : kind(k) { }
    virtual ~Stmt() = default;
    StmtKind kind;
};

using StmtPtr = std::unique_ptr<Stmt>;

struct BlockStmt : Stmt {
    BlockStmt() : Stmt(StmtKind::Block) { }
    std::vector<StmtPtr> statements;
};

struct ExprStmt : Stmt {
    ExprStmt() : Stmt(StmtKind::Expr) { }
    ExprPtr expr;
};

struct Declarator : Node {
    std::string name;
    Value::Type type = Value::Type::Int; ///< an array type for `int $a[]`
    int size = 0; ///< `int $a[4]` starts with 4 elements
    ExprPtr init;
    Binding binding;
};

struct DeclarationStmt : Stmt {
    DeclarationStmt() : Stmt(StmtKind::Declaration) { }
    bool global = false;
    std::vector<Declarator> declarators;
};

/// `if (a) x else if (b) y else z` as one node: conditions[i] guards bodies[i]; an else body is
/// the extra last element of `bodies`.
struct IfStmt : Stmt {
    IfStmt() : Stmt(StmtKind::If) { }
    std::vector<ExprPtr> conditions;
    std::vector<StmtPtr> bodies;
};

struct WhileStmt : Stmt {
    explicit WhileStmt(StmtKind k = StmtKind::While) : Stmt(k) { }
    ExprPtr condition;
    StmtPtr body;
};

struct ForStmt : Stmt {
    ForStmt() : Stmt(StmtKind::For) { }
    std::vector<ExprPtr> init;
    ExprPtr condition; ///< null: always true
    std::vector<ExprPtr> step;
    StmtPtr body;
};

struct ForInStmt : Stmt {
    ForInStmt() : Stmt(StmtKind::ForIn) { }
    std::unique_ptr<VarExpr> variable;
    bool declares = false;
    ExprPtr array;
    StmtPtr body;
};

/// `switch (v) { case a: ... default: ... }`: a case runs from its first statement on, through
/// the following cases, until a `break`.
struct SwitchStmt : Stmt {
    SwitchStmt() : Stmt(StmtKind::Switch) { }
    struct Case {
        ExprPtr value; ///< null for `default`
        size_t first = 0; ///< index of its first statement in `statements`
    };
    ExprPtr value;
    std::vector<Case> cases;
    std::vector<StmtPtr> statements;
};

struct JumpStmt : Stmt {
    explicit JumpStmt(StmtKind k) : Stmt(k) { }
    ExprPtr value; ///< `return value;`
};

struct Parameter {
    std::string name;
    Value::Type type = Value::Type::Int;
};

struct ProcStmt : Stmt {
    ProcStmt() : Stmt(StmtKind::Proc) { }
    bool global = false;
    std::string name;
    Value::Type returnType = Value::Type::Empty; ///< Empty: returns nothing
    std::vector<Parameter> parameters;
    std::unique_ptr<BlockStmt> body;
    int frameSize = 0; ///< slots for parameters and locals, set by the Resolver
};

struct EmptyStmt : Stmt {
    EmptyStmt() : Stmt(StmtKind::Empty) { }
};

/// A parsed text: its statements in order, procedures included.
struct Program {
    std::vector<StmtPtr> statements;
    int frameSize = 0; ///< slots for variables of the text's inner blocks, set by the Resolver
};

/// Name of a declared type as scripts write it ("int", "string[]").
std::string typeName(Value::Type type);
/// The same with its article, for messages ("an int", "a string[]").
std::string typeNameWithArticle(Value::Type type);

/// The value a variable of `type` starts with: 0, 0.0, "", <<0, 0, 0>>, or an array of `size`
/// such elements.
Value defaultValue(Value::Type type, int size = 0);

} // namespace ast
} // namespace vnhost::script
