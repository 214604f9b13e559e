// The built-in procedures of the script language.
#include "script/builtinProcs.h"

#include "base/output.h"
#include "script/ast.h"
#include "script/scriptError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <unordered_map>

namespace vnhost::script {
namespace {

using Type = Value::Type;

// Scripts count arguments from 1 and the code from 0, so index 0 is reported as "argument 1".
std::string ordinal(size_t index)
{
    return "argument " + std::to_string(index + 1);
}

/// A number argument (int or float); other values are refused rather than silently read as 0.
double number(const BuiltinArgs& args, size_t index)
{
    const Value& value = args.values[index];
    if (!value.isNumber())
        throw BuiltinError(
            ordinal(index) + " must be a number, not " + ast::typeName(value.type()) + ".");
    return value.asFloat();
}

// Gives argument `index` as text without copying when it already is a string. Other scalars are
// converted into `storage`, and the result then refers to it, so the caller's `storage` must
// outlive the reference, and two arguments held at the same time need two storages. Arrays are
// refused.
const std::string& text(const BuiltinArgs& args, size_t index, std::string& storage)
{
    const Value& value = args.values[index];
    if (value.type() == Type::String)
        return std::get<std::string>(value.data());
    if (value.isArray())
        throw BuiltinError(
            ordinal(index) + " must be a string, not " + ast::typeName(value.type()) + ".");
    storage = value.asString();
    return storage;
}

// Makes a table entry out of a plain double function: each instance has the signature kBuiltins
// needs and checks its argument with number(). The result is a float even for an int argument, so
// floor(2.7) gives 2.0 and not the int 2.
template <double (*Fn)(double)> Value unaryMath(BuiltinArgs& args)
{
    return Fn(number(args, 0));
}

double degToRad(double v)
{
    return v * std::numbers::pi / 180.0;
}

double radToDeg(double v)
{
    return v * 180.0 / std::numbers::pi;
}

// The small wrappers from here on exist because the std functions are overloaded names; each gives
// unaryMath one definite double(double) function as its template argument. Input outside a
// function's domain is not refused: sqrt(-1) gives NaN.
double sqrtOf(double v)
{
    return std::sqrt(v);
}
double expOf(double v)
{
    return std::exp(v);
}
double logOf(double v)
{
    return std::log(v);
}
double sinOf(double v)
{
    return std::sin(v);
}
double cosOf(double v)
{
    return std::cos(v);
}
double tanOf(double v)
{
    return std::tan(v);
}
double acosOf(double v)
{
    return std::acos(v);
}
double asinOf(double v)
{
    return std::asin(v);
}
double atanOf(double v)
{
    return std::atan(v);
}
double floorOf(double v)
{
    return std::floor(v);
}
double ceilOf(double v)
{
    return std::ceil(v);
}
double truncOf(double v)
{
    return std::trunc(v);
}

// Keeps the argument's type: an int stays an int, a vector is taken component by component.
// Everything else goes through number(), which lets floats pass and refuses strings and arrays.
Value absProc(BuiltinArgs& args)
{
    const Value& value = args.values[0];
    switch (value.type()) {
    case Type::Int: {
        int v = std::get<int>(value.data());
        // The most negative int has no positive counterpart; it stays as it is (wraps).
        return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v;
    }
    case Type::Vector: {
        Vector3 v = std::get<Vector3>(value.data());
        return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    }
    default: return std::fabs(number(args, 0));
    }
}

double fabsOf(double v)
{
    return std::fabs(v);
}
// Zero gives 0.0, and so does NaN, since both comparisons are false for it.
double signOf(double v)
{
    return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
}
double log10Of(double v)
{
    return std::log10(v);
}
double sinhOf(double v)
{
    return std::sinh(v);
}
double coshOf(double v)
{
    return std::cosh(v);
}
double tanhOf(double v)
{
    return std::tanh(v);
}
// The degree forms of the trigonometric functions.
double sindOf(double v)
{
    // The argument is in degrees, so it is converted before the call: sind(90) takes the sine of
    // pi / 2 and gives 1. The inverse forms below convert the result instead.
    return std::sin(degToRad(v));
}
double cosdOf(double v)
{
    return std::cos(degToRad(v));
}
double tandOf(double v)
{
    return std::tan(degToRad(v));
}
// The conversion comes after the call because here the result is the angle: asind(1) is pi / 2
// radians, given as 90. An argument outside -1 to 1 gives NaN.
double asindOf(double v)
{
    return radToDeg(std::asin(v));
}
double acosdOf(double v)
{
    return radToDeg(std::acos(v));
}
double atandOf(double v)
{
    return radToDeg(std::atan(v));
}

Value hypotProc(BuiltinArgs& args)
{
    return std::hypot(number(args, 0), number(args, 1));
}

// The arguments are in the order of std::atan2, y before x: atan2d(1, 0) is 90 and atan2d(0, 1) is
// 0.
Value atan2dProc(BuiltinArgs& args)
{
    return radToDeg(std::atan2(number(args, 0), number(args, 1)));
}

/// clamp(min, max, value).
Value clampProc(BuiltinArgs& args)
{
    const double low = number(args, 0), high = number(args, 1), value = number(args, 2);
    // The lower bound is tested first, so with the bounds swapped it can win: clamp(5, 1, 3) gives
    // 5. The result is a float even for three ints.
    return value < low ? low : value > high ? high : value;
}

/// linstep(min, max, value): 0 at min, 1 at max, linear between.
Value linstepProc(BuiltinArgs& args)
{
    const double low = number(args, 0), high = number(args, 1), value = number(args, 2);
    // These two tests also keep the division below from dividing by zero: when min equals max, any
    // ordinary value is caught by one of them. At exactly that point the first one wins and the
    // result is 0.
    if (value <= low)
        return 0.0;
    if (value >= high)
        return 1.0;
    // Only values strictly between the bounds get here: linstep(2, 6, 3) is (3 - 2) / (6 - 2) =
    // 0.25.
    return (value - low) / (high - low);
}

/// smoothstep(min, max, value): the cubic ease between 0 at min and 1 at max.
Value smoothstepProc(BuiltinArgs& args)
{
    // Takes the argument checks and the clamping to 0 and 1 from linstepProc, whose arguments are
    // the same. For t = 0.25 the cubic gives 0.0625 * 2.5 = 0.15625.
    const double t = linstepProc(args).asFloat();
    return t * t * (3.0 - 2.0 * t);
}

/// getenv(name): the environment variable's value, or "".
Value getenvProc(BuiltinArgs& args)
{
    std::string storage;
    // std::getenv gives null for a variable that is not set, and a std::string must not be built
    // from null. A script therefore can't tell an unset variable from an empty one.
    const char* value = std::getenv(text(args, 0, storage).c_str());
    return std::string(value ? value : "");
}

Value powProc(BuiltinArgs& args)
{
    return std::pow(number(args, 0), number(args, 1));
}

Value atan2Proc(BuiltinArgs& args)
{
    return std::atan2(number(args, 0), number(args, 1));
}

// Two ints are compared as ints and give an int; any other pair goes through number() and gives a
// float. So min(1, 2) is the int 1, while min(1, 2.5) is 1.0.
Value minMax(BuiltinArgs& args, bool wantMax)
{
    const Value& a = args.values[0];
    const Value& b = args.values[1];
    if (a.type() == Type::Int && b.type() == Type::Int) {
        int x = std::get<int>(a.data()), y = std::get<int>(b.data());
        return wantMax ? std::max(x, y) : std::min(x, y);
    }
    double x = number(args, 0), y = number(args, 1);
    return wantMax ? std::max(x, y) : std::min(x, y);
}

Value minProc(BuiltinArgs& args)
{
    return minMax(args, false);
}

Value maxProc(BuiltinArgs& args)
{
    return minMax(args, true);
}

// The tolerance is inclusive: a difference exactly equal to it counts as equivalent. A NaN in any
// argument gives 0.
Value equivalentTolProc(BuiltinArgs& args)
{
    return std::fabs(number(args, 0) - number(args, 1)) <= number(args, 2) ? 1 : 0;
}

// Compares byte by byte, so case matters and "B" sorts before "a". std::string::compare promises
// only the sign of its result, which is why it is reduced to -1, 0 or 1.
Value strcmpProc(BuiltinArgs& args)
{
    std::string sa, sb;
    int order = text(args, 0, sa).compare(text(args, 1, sb));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

Value substringProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& s = text(args, 0, storage);
    // 1-based and inclusive; a range outside the string is clipped to it.
    auto position = [](double v) {
        // NaN can't be converted to an integer, and std::clamp would pass it through, so it is
        // caught first. As position 0 it means "from the start" for the first index and an empty
        // result for the last.
        if (std::isnan(v))
            return 0LL;
        // Converting a double beyond the range of long long is undefined, so the value is limited
        // before the cast. 1e15 is far past the length of any real string, and fractions are cut
        // off: 2.9 is position 2.
        return static_cast<long long>(std::clamp(v, -1e15, 1e15));
    };
    // Clips to 1 at the left and to the length at the right. For "hello", 2, 4 this leaves first =
    // 2 and last = 4, and substr(1, 3) below gives "ell".
    long long first = std::max(1LL, position(number(args, 1)));
    long long last = std::min(static_cast<long long>(s.size()), position(number(args, 2)));
    // Covers reversed ranges, ranges wholly outside the string and the empty string. Without it
    // the length computed below could be negative and turn into a huge size_t.
    if (last < first)
        return std::string();
    return s.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

Value gmatchProc(BuiltinArgs& args)
{
    std::string sa, sb;
    // Scripts pass the text first and the pattern second, while globMatch takes the pattern first,
    // hence the swapped indices.
    return globMatch(text(args, 1, sb), text(args, 0, sa)) ? 1 : 0;
}

// Splits argument 1 at any of the separator characters, writes the parts to the array variable
// behind args.target and returns their count. With two arguments the separators are white space;
// with three the middle one lists them.
Value tokenizeProc(BuiltinArgs& args)
{
    Value& target = *args.target;
    // Checked before any work, so a refused call leaves the variable as it was. Empty is accepted
    // because an implicitly declared variable has no type until its first assignment.
    if (target.type() != Type::StringArray && target.type() != Type::Empty)
        throw BuiltinError("the last argument must be a string array variable, not "
            + ast::typeName(target.type()) + ".");
    std::string storage, separatorStorage;
    const std::string& s = text(args, 0, storage);
    std::string separators = " \t\n\r";
    // The array variable counts as an argument too, so three values mean that separators were
    // given.
    if (args.values.size() == 3)
        separators = text(args, 1, separatorStorage);
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < s.size()) {
        // Skips a whole run of separators, so "a,,b" split at "," gives two parts and no empty one
        // between them.
        while (i < s.size() && separators.find(s[i]) != std::string::npos)
            ++i;
        size_t start = i;
        while (i < s.size() && separators.find(s[i]) == std::string::npos)
            ++i;
        // Separators at the end of the text leave i equal to start; without this test they would
        // add an empty last part.
        if (i > start)
            parts.push_back(s.substr(start, i - start));
    }
    // The count is read before the parts are moved into the variable, because a moved-from vector
    // no longer has a dependable size.
    int count = static_cast<int>(parts.size());
    target = std::move(parts);
    return count;
}

// Replaces the variable's value with an empty array of the same type, so an int[] stays an int[].
// A variable that has no type yet stays untyped.
Value clearProc(BuiltinArgs& args)
{
    Value& target = *args.target;
    if (!target.isArray() && target.type() != Type::Empty)
        throw BuiltinError(
            "argument 1 must be an array variable, not " + ast::typeName(target.type()) + ".");
    target = ast::defaultValue(target.type());
    return {};
}

Value printProc(BuiltinArgs& args)
{
    output::print(printText(args.values[0]));
    return {};
}

Value warningProc(BuiltinArgs& args)
{
    std::string storage;
    output::warning(text(args, 0, storage));
    return {};
}

// Prints the message first and then ends the script by throwing ScriptAbort. The argument checks
// in this file throw BuiltinError instead and print nothing themselves.
Value errorProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& message = text(args, 0, storage);
    output::error(message);
    throw ScriptAbort(message);
}

// --- strings and string arrays --------------------------------------------------------------

std::vector<std::string> stringArray(const BuiltinArgs& args, size_t index)
{
    const Value& value = args.values[index];
    if (value.type() != Type::StringArray && value.type() != Type::Empty)
        throw BuiltinError(
            ordinal(index) + " must be a string array, not " + ast::typeName(value.type()) + ".");
    return value.asStringArray();
}

// Counts bytes, not characters: a letter that UTF-8 stores in two bytes counts as two. substring()
// uses the same byte positions.
Value strlenProc(BuiltinArgs& args)
{
    std::string storage;
    return static_cast<int>(text(args, 0, storage).size());
}

// Works on a copy, byte by byte in the current C locale, so it does not change case across
// multi-byte characters. The cast to unsigned char is needed because toupper and tolower are
// undefined for negative values, which a plain char above 127 may have.
template <bool Upper> Value caseProc(BuiltinArgs& args)
{
    std::string storage;
    std::string s = text(args, 0, storage);
    for (char& c : s)
        c = static_cast<char>(Upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Value capitalizeStringProc(BuiltinArgs& args)
{
    std::string storage;
    std::string s = text(args, 0, storage);
    // An empty string has no first character to write to, so it is returned as it is.
    if (!s.empty())
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

Value stripProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& s = text(args, 0, storage);
    const char* space = " \t\n\r";
    const size_t first = s.find_first_not_of(space);
    // Text that is empty or all white space has no character to keep, and npos must not reach
    // substr() as a start position, which would throw.
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

Value startsWithProc(BuiltinArgs& args)
{
    std::string sa, sb;
    const std::string& s = text(args, 0, sa);
    const std::string& start = text(args, 1, sb);
    // compare() shortens the range to the text's end, so a text shorter than the prefix simply
    // compares unequal and needs no length test.
    return s.compare(0, start.size(), start) == 0 ? 1 : 0;
}

Value endsWithProc(BuiltinArgs& args)
{
    std::string sa, sb;
    const std::string& s = text(args, 0, sa);
    const std::string& end = text(args, 1, sb);
    // The length test must come first: for a text shorter than the ending, the subtraction would
    // wrap round to a huge position and compare() would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0 ? 1 : 0;
}

/// The language's regular expressions: . [set] [^set] with ranges, * + ? after any item, ^ $,
/// \ before a character to take it as it is, and groups ( | ). Matching backtracks, greedy and
/// leftmost first; a repetition over more than about 4,000 characters is refused.
class Expression {
public:
    // Parses the whole pattern at once, so a bad one is refused before any matching starts. The
    // top level stops at a ')' that no '(' opened, which is why leftover characters can only mean
    // an unmatched ')'.
    explicit Expression(const std::string& pattern) : m_pattern(pattern)
    {
        m_root = parseAlternatives();
        if (m_at != m_pattern.size())
            fail("an unmatched ')'");
    }

    /// The first match in `s`: its start and length, or false.
    bool search(const std::string& s, size_t& start, size_t& length) const
    {
        // Tries each start position from left to right and takes the first that matches. The
        // position after the last character is included so that `$` or an expression that may
        // match nothing can still match there, also in an empty text.
        for (size_t from = 0; from <= s.size(); ++from) {
            size_t end = 0;
            // The last link of the chain of continuations: it is called once the whole expression
            // has matched, records where, and accepts. Returning false here would make the matcher
            // backtrack and look for another way.
            auto found = [](void* data, size_t at) {
                *static_cast<size_t*>(data) = at;
                return true;
            };
            // `end` lives in this frame and is reached through a plain pointer, which holds
            // because the continuation is only called during this call.
            if (matchAlternatives(m_root, s, from, {&end, found})) {
                start = from;
                length = end - from;
                return true;
            }
        }
        return false;
    }

private:
    // Declared ahead because the types are recursive: an item of kind Group holds sequences of
    // items.
    struct Item;
    using Sequence = std::vector<Item>;
    struct Item {
        // Begin and End test a position and consume nothing, a Group consumes what its
        // alternatives do, and the others take exactly one character.
        enum class Kind { Char, Any, Set, Group, Begin, End } kind = Kind::Char;
        char c = 0;
        bool negate = false;
        // Inclusive ranges of a Set; a single character is stored as a range from itself to
        // itself.
        std::vector<std::pair<char, char>> ranges;
        std::vector<Sequence> alternatives; ///< a group's
        // Defaults to exactly once. `*` makes it 0 to SIZE_MAX, `+` 1 to SIZE_MAX and `?` 0 to 1.
        size_t min = 1, max = 1; ///< repetitions (max SIZE_MAX: any)
    };
    /// What to do after an item matched, up to `at`.
    struct Next {
        // A function pointer with a context pointer in place of a capturing lambda. It owns
        // nothing: the data sits in the stack frame of the caller that made it, so a Next must not
        // be kept after that call returns.
        void* data;
        bool (*call)(void*, size_t);
        bool operator()(size_t at) const { return call(data, at); }
    };

    [[noreturn]] void fail(const std::string& why) const
    {
        throw BuiltinError("\"" + m_pattern + "\" is not a valid regular expression: " + why + ".");
    }

    // Parses sequences separated by '|' up to a ')' or the pattern's end, sharing the cursor m_at
    // with parseItem(), which calls back here for groups. The ')' is left for the caller to
    // consume. There is at least one sequence, and an empty one, as in "a|", matches the empty
    // text.
    std::vector<Sequence> parseAlternatives()
    {
        std::vector<Sequence> alternatives(1);
        while (m_at < m_pattern.size() && m_pattern[m_at] != ')') {
            if (m_pattern[m_at] == '|') {
                ++m_at;
                alternatives.emplace_back();
                continue;
            }
            alternatives.back().push_back(parseItem());
        }
        return alternatives;
    }

    // Reads one item and the repetition sign that may follow it, and leaves m_at behind both. The
    // caller guarantees at least one character left.
    Item parseItem()
    {
        Item item;
        const char c = m_pattern[m_at++];
        if (c == '.') {
            item.kind = Item::Kind::Any;
        } else if (c == '^') {
            item.kind = Item::Kind::Begin;
        } else if (c == '$') {
            item.kind = Item::Kind::End;
        } else if (c == '(') {
            item.kind = Item::Kind::Group;
            item.alternatives = parseAlternatives();
            // parseAlternatives() stops only at a ')' or at the end, so not being at the end means
            // that m_at is on the ')' skipped below.
            if (m_at >= m_pattern.size())
                fail("a '(' is not closed");
            ++m_at;
        } else if (c == '[') {
            item.kind = Item::Kind::Set;
            if (m_at < m_pattern.size() && m_pattern[m_at] == '^') {
                item.negate = true;
                ++m_at;
            }
            bool first = true;
            // A ']' right after '[' or '[^' is an ordinary member, so "[]a]" holds ']' and 'a'. A
            // backslash has no special meaning inside a set.
            while (m_at < m_pattern.size() && (m_pattern[m_at] != ']' || first)) {
                first = false;
                const char low = m_pattern[m_at++];
                // A '-' makes a range only between two characters: "[a-z]" stores the pair a, z,
                // while in "[a-]" the '-' before the ']' becomes a member of its own.
                if (m_at + 1 < m_pattern.size() && m_pattern[m_at] == '-'
                    && m_pattern[m_at + 1] != ']') {
                    item.ranges.emplace_back(low, m_pattern[m_at + 1]);
                    m_at += 2;
                } else {
                    item.ranges.emplace_back(low, low);
                }
            }
            if (m_at >= m_pattern.size())
                fail("a '[' is not closed");
            ++m_at;
        } else if (c == '*' || c == '+' || c == '?') {
            // Reached when a repetition sign has no item before it: at the start of a pattern,
            // group or alternative, after '^' or '$', or after another sign, as in "a**".
            fail(std::string("'") + c + "' follows nothing");
        } else if (c == '\\') {
            if (m_at >= m_pattern.size())
                fail("it ends in '\\'");
            // The next character is stored as a plain Char, whatever it is: "\." matches a dot,
            // and "\d" matches the letter d, not a digit.
            item.c = m_pattern[m_at++];
        } else {
            item.c = c;
        }
        // The two anchors take no repetition; a sign after one is left in place and refused as the
        // start of the next item.
        if (m_at < m_pattern.size() && item.kind != Item::Kind::Begin
            && item.kind != Item::Kind::End) {
            const char q = m_pattern[m_at];
            if (q == '*' || q == '+' || q == '?') {
                item.min = q == '+' ? 1 : 0;
                item.max = q == '?' ? 1 : SIZE_MAX;
                ++m_at;
            }
        }
        return item;
    }

    // Tries the sequences in written order and passes the continuation into each, so an
    // alternative counts only if the rest of the expression matches too. The first success wins,
    // not the longest: "a|ab" finds "a" in "ab".
    bool matchAlternatives(
        const std::vector<Sequence>& alternatives, const std::string& s, size_t at, Next next) const
    {
        for (const Sequence& sequence : alternatives)
            if (matchSequence(sequence, 0, s, at, next))
                return true;
        return false;
    }

    // Matches the items from `index` on. Past the last item the sequence is complete and the
    // continuation decides, which is how a group hands over to whatever follows it.
    bool matchSequence(
        const Sequence& sequence, size_t index, const std::string& s, size_t at, Next next) const
    {
        if (index == sequence.size())
            return next(at);
        return matchRepeated(sequence, index, 0, s, at, next);
    }

    /// Item `index` of the sequence, matched `count` times so far, then the rest.
    bool matchRepeated(const Sequence& sequence, size_t index, size_t count, const std::string& s,
        size_t at, Next next) const
    {
        // Each repetition nests a call: a bound on the depth keeps the stack safe.
        struct Depth {
            // Counts the nested calls. The destructor takes the count back on return and also when
            // the exception below passes through, so m_depth is back at 0 after every search.
            size_t& depth;
            explicit Depth(size_t& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } depth(m_depth);
        if (m_depth > kMaxDepth)
            throw BuiltinError("\"" + m_pattern + "\" repeats too often for a text of "
                + std::to_string(s.size()) + " characters.");
        const Item& item = sequence[index];
        // What the continuation needs to go on after one more repetition. It stays valid because
        // matchOnce() below calls the continuation only before it returns, while this frame is
        // still there.
        struct Again {
            const Expression* self;
            const Sequence* sequence;
            size_t index, count, from;
            const std::string* s;
            Next next;
        } again{this, &sequence, index, count, at, &s, next};
        // One more repetition is tried before going on to the rest, which makes repetitions
        // greedy.
        if (count < item.max) {
            // It captures nothing, so it converts to the plain function pointer in Next; its state
            // comes in through `data`.
            auto more = [](void* data, size_t end) {
                const Again& a = *static_cast<Again*>(data);
                // A repetition past the least that matched nothing would repeat for ever.
                if (end == a.from && a.count >= (*a.sequence)[a.index].min)
                    return false;
                // Passes on the original continuation, not this one, so that after the last
                // repetition the match goes on with what follows the whole item.
                return a.self->matchRepeated(*a.sequence, a.index, a.count + 1, *a.s, end, a.next);
            };
            if (matchOnce(item, s, at, {&again, more}))
                return true;
        }
        // Reached when no further repetition leads to a match: go on with the next item if there
        // have been enough. For "a*ab" on "aab", `a*` first takes both letters and the rest fails
        // at 'b'; it then gives one back, and "ab" matches from position 1.
        return count >= item.min && matchSequence(sequence, index + 1, s, at, next);
    }

    // Matches the item a single time at `at` and calls `next` with the position after it. A false
    // result can mean that the item does not fit or that the rest does not; either way the caller
    // tries its next choice.
    bool matchOnce(const Item& item, const std::string& s, size_t at, Next next) const
    {
        switch (item.kind) {
        case Item::Kind::Begin: return at == 0 && next(at);
        case Item::Kind::End: return at == s.size() && next(at);
        case Item::Kind::Group: return matchAlternatives(item.alternatives, s, at, next);
        case Item::Kind::Any: return at < s.size() && next(at + 1);
        case Item::Kind::Char: return at < s.size() && s[at] == item.c && next(at + 1);
        case Item::Kind::Set: {
            if (at >= s.size())
                return false;
            bool in = false;
            for (const auto& [low, high] : item.ranges)
                in = in || (s[at] >= low && s[at] <= high);
            // For a plain set the character must be in a range, for a negated one in none. At the
            // end of the text both fail, since even "[^a]" needs a character to consume.
            return in != item.negate && next(at + 1);
        }
        }
        return false;
    }

    // Ordinary items nest calls as well as repeated ones, so a long pattern uses up part of this
    // bound too.
    static constexpr size_t kMaxDepth = 4000;

    std::string m_pattern;
    // The parser's cursor in m_pattern; matching does not use it.
    size_t m_at = 0;
    // Mutable because search() is const yet has to count. One Expression therefore must not be
    // searched from two threads at the same time.
    mutable size_t m_depth = 0;
    std::vector<Sequence> m_root;
};

// The text may sit in the local `storage`, which is gone after the return; that is fine because
// the constructor copies the pattern into the object.
Expression expression(const BuiltinArgs& args, size_t index)
{
    std::string storage;
    return Expression(text(args, index, storage));
}

/// match EXPRESSION TEXT: the first part of TEXT the expression matches, or "".
Value matchProc(BuiltinArgs& args)
{
    const Expression pattern = expression(args, 0);
    std::string storage;
    const std::string& s = text(args, 1, storage);
    size_t start = 0, length = 0;
    // An expression that matches the empty text also gives "", so a script can't tell that case
    // from no match at all.
    return pattern.search(s, start, length) ? s.substr(start, length) : std::string();
}

/// substitute EXPRESSION TEXT REPLACEMENT: TEXT with the first match replaced (literally).
Value substituteProc(BuiltinArgs& args)
{
    const Expression pattern = expression(args, 0);
    std::string sa, sb;
    const std::string& s = text(args, 1, sa);
    const std::string& replacement = text(args, 2, sb);
    size_t start = 0, length = 0;
    // Without a match the text comes back unchanged. A match of length 0 still counts: "x*"
    // matches at the start of "abc", and the replacement is inserted there.
    if (!pattern.search(s, start, length))
        return s;
    return s.substr(0, start) + replacement + s.substr(start + length);
}

/// substituteAllString TEXT FIND REPLACEMENT: every occurrence of FIND (plain text) replaced.
Value substituteAllStringProc(BuiltinArgs& args)
{
    std::string sa, sb, sc;
    const std::string& s = text(args, 0, sa);
    const std::string& find = text(args, 1, sb);
    const std::string& replacement = text(args, 2, sc);
    // An empty FIND is found at every position without moving `at` forward, so the loop below
    // would not end.
    if (find.empty())
        return s;
    std::string out;
    size_t at = 0;
    // The search goes on behind each occurrence in the original text, so replacements are not
    // searched again: replacing "aa" with "a" in "aaa" gives "aa", not "a".
    for (size_t next; (next = s.find(find, at)) != std::string::npos; at = next + find.size())
        out += s.substr(at, next - at) + replacement;
    return out + s.substr(at);
}

Value stringArrayToStringProc(BuiltinArgs& args)
{
    const std::vector<std::string> items = stringArray(args, 0);
    std::string storage;
    const std::string& separator = text(args, 1, storage);
    std::string out;
    // The separator goes before each item but the first, so there is none at either end, and an
    // empty array gives "".
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? separator : std::string()) + items[i];
    return out;
}

/// stringToStringArray TEXT SEPARATORS: the parts between any of the separator characters.
Value stringToStringArrayProc(BuiltinArgs& args)
{
    std::string sa, sb;
    const std::string& s = text(args, 0, sa);
    const std::string& separators = text(args, 1, sb);
    std::vector<std::string> parts;
    for (size_t i = 0; i < s.size();) {
        // Skips a run of separators, so no empty parts arise; separators at the end of the text
        // leave nothing to find and end the loop.
        const size_t start = s.find_first_not_of(separators, i);
        if (start == std::string::npos)
            break;
        // The last part has no separator behind it; find_first_of() then gives npos, which the
        // minimum turns into the end of the text.
        const size_t end = std::min(s.find_first_of(separators, start), s.size());
        parts.push_back(s.substr(start, end - start));
        i = end;
    }
    return parts;
}

Value stringArrayContainsProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& item = text(args, 0, storage);
    const std::vector<std::string> items = stringArray(args, 1);
    return std::find(items.begin(), items.end(), item) != items.end() ? 1 : 0;
}

Value stringArrayCountProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& item = text(args, 0, storage);
    const std::vector<std::string> items = stringArray(args, 1);
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

/// stringArrayFind ITEM START ARRAY: the index of ITEM from START on, or -1.
Value stringArrayFindProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& item = text(args, 0, storage);
    // A negative start counts as 0, and so does NaN, because std::max keeps its first argument
    // when the comparison is false.
    const double start = std::max(0.0, number(args, 1));
    const std::vector<std::string> items = stringArray(args, 2);
    // The limit keeps the conversion to size_t defined for huge starts; such a start is past the
    // end, so the loop does not run and the result is -1.
    for (size_t i = static_cast<size_t>(std::min(start, 1e15)); i < items.size(); ++i)
        if (items[i] == item)
            return static_cast<int>(i);
    return -1;
}

/// stringArrayRemove REMOVE ARRAY: ARRAY without any of REMOVE's items.
Value stringArrayRemoveProc(BuiltinArgs& args)
{
    // Both arrays are copies, so the script's own variables stay as they are and the result is a
    // new array. The remaining items keep their order, and each occurrence of a removed item goes.
    const std::vector<std::string> removed = stringArray(args, 0);
    std::vector<std::string> items = stringArray(args, 1);
    std::erase_if(items, [&](const std::string& item) {
        return std::find(removed.begin(), removed.end(), item) != removed.end();
    });
    return items;
}

// Keeps the first occurrence of each item in its place: {"b", "a", "b"} gives {"b", "a"}. Each
// item is compared with all those kept so far, so the cost grows with the square of the length.
Value stringArrayRemoveDuplicatesProc(BuiltinArgs& args)
{
    std::vector<std::string> out;
    for (const std::string& item : stringArray(args, 0))
        if (std::find(out.begin(), out.end(), item) == out.end())
            out.push_back(item);
    return out;
}

Value stringArrayCatenateProc(BuiltinArgs& args)
{
    std::vector<std::string> out = stringArray(args, 0);
    // The second array is a temporary copy that lives until the loop ends, so its strings can be
    // moved out instead of copied again.
    for (std::string& item : stringArray(args, 1))
        out.push_back(std::move(item));
    return out;
}

/// sort ARRAY: a sorted copy (strings by character codes, numbers by value).
Value sortProc(BuiltinArgs& args)
{
    const Value& value = args.values[0];
    switch (value.type()) {
    case Type::StringArray: {
        std::vector<std::string> items = value.asStringArray();
        std::sort(items.begin(), items.end());
        return items;
    }
    case Type::IntArray: {
        std::vector<int> items = std::get<std::vector<int>>(value.data());
        std::sort(items.begin(), items.end());
        return items;
    }
    case Type::FloatArray: {
        std::vector<double> items = value.asFloatArray();
        std::sort(items.begin(), items.end());
        return items;
    }
    default:
        throw BuiltinError("argument 1 must be an array, not " + ast::typeName(value.type()) + ".");
    }
}

// --- vectors ------------------------------------------------------------------------------

Vector3 vector(const BuiltinArgs& args, size_t index)
{
    const Value& value = args.values[index];
    if (value.type() != Type::Vector)
        throw BuiltinError(
            ordinal(index) + " must be a vector, not " + ast::typeName(value.type()) + ".");
    return value.asVector();
}

double lengthOf(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double dotOf(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Value magProc(BuiltinArgs& args)
{
    return lengthOf(vector(args, 0));
}

Value dotProc(BuiltinArgs& args)
{
    return dotOf(vector(args, 0), vector(args, 1));
}

// Follows the right-hand rule: the cross product of <<1, 0, 0>> and <<0, 1, 0>> is <<0, 0, 1>>,
// and swapping the arguments changes its sign.
Value crossProc(BuiltinArgs& args)
{
    const Vector3 a = vector(args, 0), b = vector(args, 1);
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// unit VECTOR: the vector scaled to length 1 (a zero vector stays zero).
Value unitProc(BuiltinArgs& args)
{
    const Vector3 v = vector(args, 0);
    const double length = lengthOf(v);
    // Guards the divisions below, which would turn a zero vector into NaN components.
    if (length == 0.0)
        return v;
    return Vector3{v.x / length, v.y / length, v.z / length};
}

/// angle A B: the angle between the vectors in radians (0 when either is zero).
Value angleProc(BuiltinArgs& args)
{
    const Vector3 a = vector(args, 0), b = vector(args, 1);
    const double lengths = lengthOf(a) * lengthOf(b);
    if (lengths == 0.0)
        return 0.0;
    // Rounding can push the quotient for parallel vectors slightly past 1 or -1, where acos gives
    // NaN; the clamp brings it back to an angle of 0 or pi.
    return std::acos(std::clamp(dotOf(a, b) / lengths, -1.0, 1.0));
}

// --- random numbers: one generator per host, seeded by seed --------------------------------

std::mt19937_64& randomNumbers()
{
    static std::mt19937_64 numbers(0x5eed);
    return numbers;
}

/// rand MAX or rand MIN MAX: a float in [0, MAX) or [MIN, MAX).
Value randProc(BuiltinArgs& args)
{
    // The upper bound is the last argument in both forms; a lower one exists only when two are
    // given. For rand 5 10 a draw of 0.25 gives 5 + 5 * 0.25 = 6.25.
    const double low = args.values.size() == 2 ? number(args, 0) : 0.0;
    const double high = number(args, args.values.size() - 1);
    return low + (high - low) * std::uniform_real_distribution<double>(0.0, 1.0)(randomNumbers());
}

// Restarts the shared generator, so the same seed is followed by the same numbers. The fraction is
// dropped: 1 and 1.9 are the same seed.
Value seedProc(BuiltinArgs& args)
{
    randomNumbers().seed(static_cast<std::uint64_t>(static_cast<long long>(number(args, 0))));
    return 0;
}

// --- files: fopen gives an id (0 when the file cannot be opened), the others take it --------

std::unordered_map<int, std::FILE*>& openFiles()
{
    static std::unordered_map<int, std::FILE*> files;
    return files;
}

// Looks up the file for the id in argument 1 and throws when it is not an int or not open, so
// callers get a usable pointer. This also refuses the 0 of a failed fopen.
std::FILE* openFile(const BuiltinArgs& args)
{
    const Value& id = args.values[0];
    if (id.type() != Type::Int)
        throw BuiltinError("argument 1 must be a file id, not " + ast::typeName(id.type()) + ".");
    const auto found = openFiles().find(std::get<int>(id.data()));
    if (found == openFiles().end())
        throw BuiltinError("file id " + std::to_string(std::get<int>(id.data())) + " is not open.");
    return found->second;
}

Value fopenProc(BuiltinArgs& args)
{
    std::string pathStorage, modeStorage = "w";
    const std::string& path = text(args, 0, pathStorage);
    // Without a second argument the mode is the initial "w", which creates the file or empties an
    // existing one.
    const std::string& mode = args.values.size() > 1 ? text(args, 1, modeStorage) : modeStorage;
    if (mode != "r" && mode != "w" && mode != "a")
        throw BuiltinError("the mode must be \"r\", \"w\" or \"a\", not \"" + mode + "\".");
    // The added "b" keeps line ends as they are on platforms that translate them in text mode.
    std::FILE* file = std::fopen(path.c_str(), (mode + "b").c_str());
    if (!file) {
        // A failed open is only a warning and an id of 0, so the script goes on and can test the
        // id; an invalid mode above is an error.
        output::warning("Cannot open the file '" + path + "': " + std::strerror(errno) + ".");
        return 0;
    }
    // Ids grow by one from 1 and are not reused after fclose, so 0 is free to mean failure and an
    // old id does not reach a newer file.
    static int lastId = 0;
    openFiles()[++lastId] = file;
    return lastId;
}

Value fcloseProc(BuiltinArgs& args)
{
    std::FILE* file = openFile(args);
    // The id is removed before closing because the pointer must not be used after fclose, even a
    // failed one.
    openFiles().erase(std::get<int>(args.values[0].data()));
    // Written text may still be in the C library's buffer, so a full disk may show only here, when
    // closing flushes it.
    if (std::fclose(file) != 0)
        throw BuiltinError("the file could not be written whole.");
    return {};
}

Value fprintProc(BuiltinArgs& args)
{
    std::FILE* file = openFile(args);
    std::string storage;
    const std::string& written = text(args, 1, storage);
    if (std::fwrite(written.data(), 1, written.size(), file) != written.size())
        throw BuiltinError("the file could not be written.");
    return {};
}

Value fgetlineProc(BuiltinArgs& args)
{
    std::FILE* file = openFile(args);
    std::string line;
    // `c` is an int so that EOF stays distinct from the byte 255.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        line += static_cast<char>(c);
        // The line break stays part of the result, so an empty line gives "\n" and only the end of
        // the file gives "".
        if (c == '\n')
            break;
    }
    return line;
}

Value feofProc(BuiltinArgs& args)
{
    std::FILE* file = openFile(args);
    // C's own feof reports the end only after a read has failed. Reading one character ahead gives
    // 1 as soon as nothing is left, so a loop that tests feof before each fgetline gets no extra
    // empty line.
    const int c = std::fgetc(file);
    if (c == EOF)
        return 1;
    // Puts the character back so that the next fgetline still sees it.
    std::ungetc(c, file);
    return 0;
}

// Takes a path instead of an id and opens and closes the file itself. Unlike fopen it throws when
// the file can't be opened.
Value freadAllTextProc(BuiltinArgs& args)
{
    std::string storage;
    const std::string& path = text(args, 0, storage);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw BuiltinError("cannot read the file '" + path + "': " + std::strerror(errno) + ".");
    std::string content;
    char buffer[65536];
    // fread gives a short count for the last piece and 0 after it, which ends the loop; only the n
    // bytes read are appended.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    return content;
}

// Each row gives the script name, the least and greatest number of arguments, and the function.
// The functions index args.values without checking its size, so the least count must cover each
// argument they read unconditionally. Rows with a BuiltinSpecial other than None have a null
// function and must be handled by that kind, not called. Only tokenize and clear use args.target,
// and only their rows carry the extra last number.
const BuiltinProc kBuiltins[] = {
    {"print", 1, 1, printProc},
    {"error", 1, 1, errorProc},
    {"warning", 1, 1, warningProc},
    {"catch", 1, 1, nullptr, BuiltinSpecial::Catch},
    {"catchQuiet", 1, 1, nullptr, BuiltinSpecial::CatchQuiet},
    {"eval", 1, 1000, nullptr, BuiltinSpecial::Eval},
    {"exists", 1, 1, nullptr, BuiltinSpecial::Exists},
    {"source", 1, 1, nullptr, BuiltinSpecial::Source},
    {"size", 1, 1, nullptr, BuiltinSpecial::Size},
    {"abs", 1, 1, absProc},
    {"sqrt", 1, 1, unaryMath<sqrtOf>},
    {"pow", 2, 2, powProc},
    {"fabs", 1, 1, unaryMath<fabsOf>},
    {"sign", 1, 1, unaryMath<signOf>},
    {"log10", 1, 1, unaryMath<log10Of>},
    {"sinh", 1, 1, unaryMath<sinhOf>},
    {"cosh", 1, 1, unaryMath<coshOf>},
    {"tanh", 1, 1, unaryMath<tanhOf>},
    {"sind", 1, 1, unaryMath<sindOf>},
    {"cosd", 1, 1, unaryMath<cosdOf>},
    {"tand", 1, 1, unaryMath<tandOf>},
    {"asind", 1, 1, unaryMath<asindOf>},
    {"acosd", 1, 1, unaryMath<acosdOf>},
    {"atand", 1, 1, unaryMath<atandOf>},
    {"atan2d", 2, 2, atan2dProc},
    {"hypot", 2, 2, hypotProc},
    {"clamp", 3, 3, clampProc},
    {"linstep", 3, 3, linstepProc},
    {"smoothstep", 3, 3, smoothstepProc},
    {"getenv", 1, 1, getenvProc},
    {"exp", 1, 1, unaryMath<expOf>},
    {"log", 1, 1, unaryMath<logOf>},
    {"sin", 1, 1, unaryMath<sinOf>},
    {"cos", 1, 1, unaryMath<cosOf>},
    {"tan", 1, 1, unaryMath<tanOf>},
    {"acos", 1, 1, unaryMath<acosOf>},
    {"asin", 1, 1, unaryMath<asinOf>},
    {"atan", 1, 1, unaryMath<atanOf>},
    {"atan2", 2, 2, atan2Proc},
    {"floor", 1, 1, unaryMath<floorOf>},
    {"ceil", 1, 1, unaryMath<ceilOf>},
    {"trunc", 1, 1, unaryMath<truncOf>},
    {"min", 2, 2, minProc},
    {"max", 2, 2, maxProc},
    {"deg_to_rad", 1, 1, unaryMath<degToRad>},
    {"rad_to_deg", 1, 1, unaryMath<radToDeg>},
    {"equivalentTol", 3, 3, equivalentTolProc},
    {"strcmp", 2, 2, strcmpProc},
    {"substring", 3, 3, substringProc},
    {"gmatch", 2, 2, gmatchProc},
    {"tokenize", 2, 3, tokenizeProc, BuiltinSpecial::None, -2},
    {"clear", 1, 1, clearProc, BuiltinSpecial::None, 0},
    {"fopen", 1, 2, fopenProc},
    {"fclose", 1, 1, fcloseProc},
    {"fprint", 2, 2, fprintProc},
    {"fgetline", 1, 1, fgetlineProc},
    {"feof", 1, 1, feofProc},
    {"freadAllText", 1, 1, freadAllTextProc},
    {"strlen", 1, 1, strlenProc},
    {"tolower", 1, 1, caseProc<false>},
    {"toupper", 1, 1, caseProc<true>},
    {"capitalizeString", 1, 1, capitalizeStringProc},
    {"strip", 1, 1, stripProc},
    {"startsWith", 2, 2, startsWithProc},
    {"endsWith", 2, 2, endsWithProc},
    {"match", 2, 2, matchProc},
    {"substitute", 3, 3, substituteProc},
    {"substituteAllString", 3, 3, substituteAllStringProc},
    {"stringArrayToString", 2, 2, stringArrayToStringProc},
    {"stringToStringArray", 2, 2, stringToStringArrayProc},
    {"stringArrayContains", 2, 2, stringArrayContainsProc},
    {"stringArrayCount", 2, 2, stringArrayCountProc},
    {"stringArrayFind", 3, 3, stringArrayFindProc},
    {"stringArrayRemove", 2, 2, stringArrayRemoveProc},
    {"stringArrayRemoveDuplicates", 1, 1, stringArrayRemoveDuplicatesProc},
    {"stringArrayCatenate", 2, 2, stringArrayCatenateProc},
    {"sort", 1, 1, sortProc},
    {"mag", 1, 1, magProc},
    {"dot", 2, 2, dotProc},
    {"cross", 2, 2, crossProc},
    {"unit", 1, 1, unitProc},
    {"angle", 2, 2, angleProc},
    {"rand", 1, 2, randProc},
    {"seed", 1, 1, seedProc},
};

/// Matches one character against the set that starts at pattern[p] == '['; sets `end` to the
/// index after the closing ']'. Returns false with end == p when the set is not closed.
bool matchSet(std::string_view pattern, size_t p, char c, size_t& end)
{
    size_t i = p + 1;
    // Both '!' and '^' negate, so "[!a-c]" and "[^a-c]" accept the same characters.
    bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negate)
        ++i;
    bool matched = false;
    bool first = true;
    // Goes on after a hit, because the caller needs the position of the closing ']'. As the first
    // member, a ']' is an ordinary character.
    while (i < pattern.size() && (pattern[i] != ']' || first)) {
        first = false;
        char low = pattern[i];
        // A range needs a character on both sides of the '-'; in "[a-]" the '-' is a member like
        // any other.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            char high = pattern[i + 2];
            if (c >= low && c <= high)
                matched = true;
            i += 3;
        } else {
            if (c == low)
                matched = true;
            ++i;
        }
    }
    // No closing ']' was found; `end` equal to `p` tells globMatch to take the '[' literally,
    // whatever matched on the way.
    if (i >= pattern.size()) {
        end = p;
        return false;
    }
    end = i + 1;
    return matched != negate;
}

} // namespace

// Gives null for an unknown name. The index is built on the first call and points into the
// constant table, so the results stay valid for the whole run and call sites can cache them, as
// CallCache does.
const BuiltinProc* findBuiltinProc(const std::string& name)
{
    static const std::unordered_map<std::string, const BuiltinProc*> table = [] {
        std::unordered_map<std::string, const BuiltinProc*> byName;
        for (const BuiltinProc& proc : kBuiltins)
            byName[proc.name] = &proc;
        return byName;
    }();
    auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

// The whole text must match, not a part of it. For "a*c" on "abcbc", the '*' first takes "b" and
// 'c' matches, but text is left over; the '*' is then extended until the last 'c' ends both
// pattern and text.
bool globMatch(std::string_view pattern, std::string_view text)
{
    // Greedy matching that backtracks only to the last '*': each '*' retries from one further
    // character, so the cost stays O(pattern x text).
    size_t p = 0, t = 0;
    // The position of the last '*' in the pattern and the text position where its remainder is
    // currently tried; npos means no '*' so far.
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            char pc = pattern[p];
            if (pc == '*') {
                // The '*' first stands for nothing: the pattern moves on and the text stays. An
                // earlier '*' needs no more retries, since this one can take up any further
                // characters.
                starP = p++;
                starT = t;
                continue;
            }
            if (pc == '?') {
                ++p;
                ++t;
                continue;
            }
            if (pc == '[') {
                size_t end = p;
                bool matched = matchSet(pattern, p, text[t], end);
                // The set is closed. If the character is not in it, control falls through to the
                // retry below, as for any other mismatch.
                if (end != p) {
                    if (matched) {
                        p = end;
                        ++t;
                        continue;
                    }
                } else if (text[t] == '[') { // an unclosed '[' is literal
                    ++p;
                    ++t;
                    continue;
                }
            } else {
                size_t q = p;
                // A backslash makes the next pattern character literal, so "\*" matches a star; at
                // the very end of the pattern it stands for itself.
                if (pc == '\\' && p + 1 < pattern.size())
                    q = p + 1;
                if (pattern[q] == text[t]) {
                    p = q + 1;
                    ++t;
                    continue;
                }
            }
        }
        // Reached on a mismatch or when the pattern ends before the text. Without a '*' to extend,
        // nothing else can be tried.
        if (starP == std::string_view::npos)
            return false;
        p = starP + 1;
        // Lets the last '*' take one more character and tries the rest of the pattern from there.
        // starT only grows, so the loop ends.
        t = ++starT;
    }
    // The text is used up; stars left in the pattern can stand for nothing, anything else means no
    // match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Gives the text that `print` shows. A scalar is converted as it is, with no line break added; an
// array gives one line per element, each ending in a line break, and an empty array gives "".
std::string printText(const Value& value)
{
    if (!value.isArray())
        return value.asString();
    std::string out;
    std::visit(
        [&](const auto& data) {
            using D = std::decay_t<decltype(data)>;
            // std::visit compiles this for each type a Value can hold, also those without
            // elements; the test leaves the loop out for them.
            if constexpr (
                std::is_same_v<D,
                    std::vector<
                        int>> || std::is_same_v<D, std::vector<double>> || std::is_same_v<D, std::vector<std::string>> || std::is_same_v<D, std::vector<Vector3>>) {
                for (const auto& element : data)
                    out += Value(element).asString() + "\n";
            }
        },
        value.data());
    return out;
}

} // namespace vnhost::script
