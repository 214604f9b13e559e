// MArgParser: parsing a command's arguments with its syntax, and reading the result.
#include "base/output.h"
#include "command/activeSelection.h"
#include "command/argData.h"
#include "command/argValue.h"
#include "command/commandHost.h"

#include <maya/MAngle.h>
#include <maya/MArgList.h>
#include <maya/MArgParser.h>
#include <maya/MDistance.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <climits>
#include <cmath>
#include <limits>

namespace vnhost {
namespace {

using script::Value;

// Sorts a flat argument list into flags, command arguments and objects by the rules of a syntax,
// then hands them out in the requested type. parseArguments looks for query and edit first, then
// collects flag uses, then divides what is left; an error is printed and gives null. MArgParser
// keeps the outcome in m_data, and its getters fail or return an empty answer when that is null. A
// typed getter finds the stored value with flagValue or commandValue and passes it, with the
// status, to the fitting `read`.
bool startsWithVowel(const std::string& word)
{
    return !word.empty() && std::string("aeiou").find(word[0]) != std::string::npos;
}

std::string withArticle(const std::string& word)
{
    // Gives "an angle" but "a string", for use in error messages.
    return (startsWithVowel(word) ? "an " : "a ") + word;
}

// "a string argument", "3 number arguments", "arguments (string, number)".
std::string describeArgs(const std::vector<MSyntax::MArgType>& types)
{
    if (types.size() == 1)
        return withArticle(argTypeName(types[0])) + " argument";
    // types[0] needs a list that is not empty. That holds because parseArguments asks for this
    // text only while walking through the arguments of a flag.
    bool same = true;
    for (MSyntax::MArgType type : types)
        same = same && type == types[0];
    if (same)
        return std::to_string(types.size()) + " " + argTypeName(types[0]) + " arguments";
    std::string text = "arguments (";
    for (size_t i = 0; i < types.size(); ++i)
        text += (i ? ", " : "") + argTypeName(types[i]);
    return text + ")";
}

// Checks a value against an argument type and stores it in the form the readers expect.
bool convertArg(const Value& value, MSyntax::MArgType type, Value& out)
{
    double number = 0.0;
    switch (type) {
    case MSyntax::kBoolean: {
        bool flag = false;
        if (!argBool(value, flag))
            return false;
        // Stored as the integer 1 or 0, the same form MArgList uses for booleans.
        out = Value(flag ? 1 : 0);
        return true;
    }
    case MSyntax::kLong:
        // The range is tested before the cast, since converting a double that an int cannot hold
        // is undefined.
        if (!argNumber(value, number) || std::fabs(number) > INT_MAX)
            return false;
        out = Value(static_cast<int>(std::trunc(number)));
        return true;
    case MSyntax::kUnsigned:
        if (!argNumber(value, number) || number < 0.0 || number > UINT_MAX)
            return false;
        // Kept as a double because an int could not hold the upper half of the range, such as
        // 3000000000. A value like -0.5 is refused above, before truncation could turn it into
        // zero.
        out = Value(std::trunc(number));
        return true;
    case MSyntax::kDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime:
        if (!argNumber(value, number))
            return false;
        // Distances and angles are not converted here; the number stays in the UI unit until it is
        // read.
        out = Value(number);
        return true;
    case MSyntax::kString:
        // Any value but an empty one will do, so a number given for a string argument is stored as
        // its text.
        if (value.isEmpty())
            return false;
        out = Value(argText(value));
        return true;
    case MSyntax::kSelectionItem:
        // Only the form is checked: the argument must be text and not blank. Whether it names
        // something in the scene is left to MArgDatabase.
        if (value.type() != Value::Type::String || std::get<std::string>(value.data()).empty())
            return false;
        out = value;
        return true;
    default: return false;
    }
}

bool isQueryText(const std::string& text)
{
    return text == "-q" || text == "-query";
}

bool isEditText(const std::string& text)
{
    return text == "-e" || text == "-edit";
}

std::string plural(unsigned int count, const char* word)
{
    // Only a count of 1 takes the singular: "1 object", but "0 objects" and "2 objects".
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

const FlagSpec* ParseData::specOf(const std::string& flag) const
{
    return syntax ? syntax->findFlag(flag) : nullptr;
}

// Null means the syntax does not know the flag, while an empty vector means that it was not given.
// Callers rely on that difference to choose their status.
const std::vector<FlagUse>* ParseData::usesOf(const std::string& flag) const
{
    const FlagSpec* spec = specOf(flag);
    if (!spec)
        return nullptr;
    // findFlag returns a pointer into syntax->flags, so subtracting the start gives the flag's
    // index, and `uses` has one entry per flag in the same order. The flags must therefore keep
    // their order once the arguments are parsed.
    return &uses[static_cast<size_t>(spec - syntax->flags.data())];
}

// Returns null once a message has been printed, so callers need not report the failure again.
std::shared_ptr<ParseData> parseArguments(
    const std::shared_ptr<SyntaxData>& syntax, const ArgListData& args)
{
    const std::string command
        = syntax->commandName.empty() ? runningCommandName() : syntax->commandName;
    auto fail = [&](const std::string& message) -> std::shared_ptr<ParseData> {
        output::error(command.empty() ? message : command + ": " + message);
        return nullptr;
    };

    auto data = std::make_shared<ParseData>();
    data->syntax = syntax;
    // Creates an empty list of uses for each flag up front, which is what lets usesOf index
    // without a check.
    data->uses.resize(syntax->flags.size());
    const std::vector<Value>& items = args.items;

    // Query and edit change how every flag reads its arguments, wherever they were given.
    for (const Value& item : items) {
        if (!isFlagText(item))
            continue;
        const std::string& text = std::get<std::string>(item.data());
        // Only a syntax that allows the mode treats the text as a mode switch. Otherwise "-q" is
        // left for the second pass, where it can match a flag of that name or be refused.
        if (syntax->canQuery && isQueryText(text))
            data->query = true;
        else if (syntax->canEdit && isEditText(text))
            data->edit = true;
    }
    if (data->query && data->edit)
        return fail("-query and -edit cannot be used together.");

    std::vector<Value> positional;
    // Second pass. `i` is also moved forward inside the body, over the arguments that a flag
    // takes.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!isFlagText(items[i])) {
            // Items that no flag takes are collected in order, even when they stand between flags.
            positional.push_back(items[i]);
            continue;
        }
        const std::string& text = std::get<std::string>(items[i].data());
        // The first pass has dealt with these; they are not recorded as flag uses.
        if ((syntax->canQuery && isQueryText(text)) || (syntax->canEdit && isEditText(text)))
            continue;
        const FlagSpec* spec = syntax->findFlag(text);
        if (!spec) {
            // Reached only when the mode is not allowed and no flag has that name, so the message
            // can give the real reason.
            if (isQueryText(text))
                return fail("Invalid flag '" + text + "': the command cannot be queried.");
            if (isEditText(text))
                return fail("Invalid flag '" + text + "': the command cannot be edited.");
            return fail("Invalid flag '" + text + "'.");
        }
        std::vector<FlagUse>& uses = data->uses[static_cast<size_t>(spec - syntax->flags.data())];
        // A repeated flag is an error unless the syntax marks it as multi-use; the first value is
        // not silently replaced.
        if (!uses.empty() && !spec->multiUse)
            return fail("Flag '" + spec->longName + "' can be given only once.");
        FlagUse use;
        // Taken before `i` moves over the arguments, so it is the place of the flag itself in the
        // original list.
        use.position = static_cast<unsigned int>(i);
        // In query mode a flag normally takes no arguments, so an item after it counts as
        // positional. Only flags marked queryWithArgs go on reading.
        if (!data->query || spec->queryWithArgs) {
            for (size_t k = 0; k < spec->args.size(); ++k) {
                // A flag's argument is never itself flag text: in "-a -b", the "-b" starts a new
                // flag. Text like "-5" does not count as a flag and can be an argument.
                const bool present = i + 1 < items.size() && !isFlagText(items[i + 1]);
                // Optional means all or none. Leaving out the first argument ends the reading, but
                // once one is given the rest are required.
                if (!present && data->query && spec->queryArgsOptional && k == 0)
                    break;
                Value converted;
                // `present` is tested first, because items[i + 1] may lie past the end.
                if (!present || !convertArg(items[i + 1], spec->args[k], converted))
                    return fail(
                        "Flag '" + spec->longName + "' needs " + describeArgs(spec->args) + ".");
                use.args.push_back(std::move(converted));
                // For a flag at index 3 with two arguments, `i` ends at 5 and the outer loop goes
                // on at 6.
                ++i;
            }
        }
        uses.push_back(std::move(use));
    }

    // Command arguments come first among the positional items; query mode may leave them out.
    size_t next = 0;
    for (size_t k = 0; k < syntax->commandArgs.size(); ++k, ++next) {
        const MSyntax::MArgType type = syntax->commandArgs[k];
        if (next >= positional.size()) {
            // Arguments that are missing in query mode are simply not stored, so commandArgs can
            // be shorter than the syntax declares.
            if (data->query)
                break;
            return fail("Argument " + std::to_string(k + 1) + " (" + withArticle(argTypeName(type))
                + ") is missing.");
        }
        Value converted;
        if (!convertArg(positional[next], type, converted))
            return fail("Argument " + std::to_string(k + 1) + " needs "
                + withArticle(argTypeName(type)) + ", not '" + argText(positional[next]) + "'.");
        data->commandArgs.push_back(std::move(converted));
    }

    // A syntax without objects has no place for leftover items, so the first of them is reported.
    if (syntax->objectFormat == MSyntax::kNone) {
        if (next < positional.size())
            return fail("Unexpected argument '" + argText(positional[next]) + "'.");
        return data;
    }
    for (; next < positional.size(); ++next)
        data->objects.push_back(argText(positional[next]));
    // The selection stands in only when no object was given; it is never mixed with named ones.
    if (data->objects.empty() && syntax->selectionAsDefault) {
        MStringArray names;
        activeSelection().getSelectionStrings(names);
        for (unsigned int i = 0; i < names.length(); ++i)
            data->objects.push_back(names[i].str());
        // Set even if the selection is empty. MArgDatabase uses it to copy the selection instead
        // of resolving the names.
        data->objectsFromSelection = true;
    }
    // The limits are checked after the selection has been filled in, so they apply to selected
    // objects as well as to named ones.
    const auto count = static_cast<unsigned int>(data->objects.size());
    if (count < syntax->minObjects)
        return fail("Needs at least " + plural(syntax->minObjects, "object") + "; "
            + std::to_string(count) + " given.");
    if (count > syntax->maxObjects)
        return fail("Takes at most " + plural(syntax->maxObjects, "object") + "; "
            + std::to_string(count) + " given.");
    return data;
}

} // namespace vnhost

namespace {

using vnhost::script::Value;

void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

// Argument `index` of the first use of `flag`, or null with the reason in `status`.
const Value* flagValue(const std::shared_ptr<vnhost::ParseData>& data, const char* flag,
    unsigned int index, MStatus& status)
{
    // kFailure stands for no parsed data or nothing at that index, and kInvalidParameter for a
    // flag the syntax does not know.
    if (!data || !flag) {
        status = MStatus::kFailure;
        return nullptr;
    }
    const std::vector<vnhost::FlagUse>* uses = data->usesOf(flag);
    if (!uses) {
        status = MStatus::kInvalidParameter;
        return nullptr;
    }
    // Later uses of a multi-use flag are not reached from here; getFlagArgumentList gives access
    // to them.
    if (uses->empty() || index >= uses->front().args.size()) {
        status = MStatus::kFailure;
        return nullptr;
    }
    status = MStatus::kSuccess;
    // The pointer refers to storage inside the parsed data and must not outlive it.
    return &uses->front().args[index];
}

const Value* commandValue(
    const std::shared_ptr<vnhost::ParseData>& data, unsigned int index, MStatus& status)
{
    if (!data || index >= data->commandArgs.size()) {
        status = MStatus::kFailure;
        return nullptr;
    }
    status = MStatus::kSuccess;
    return &data->commandArgs[index];
}

// Readers shared by flag and command arguments. Numbers of distance and angle flags are in the
// UI unit; as doubles they come back in the internal unit.
MStatus read(const Value* value, MStatus status, bool& result)
{
    // A null value means the lookup failed, and its reason is passed through unchanged. The other
    // overloads do the same, so getters need no check between the lookup and the read.
    if (!value)
        return status;
    return vnhost::argBool(*value, result) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

MStatus read(const Value* value, MStatus status, int& result)
{
    if (!value)
        return status;
    double number = 0.0;
    if (!vnhost::argNumber(*value, number))
        return MStatus::kInvalidParameter;
    // A number an int cannot hold is not read (its conversion would be undefined).
    const double whole = std::trunc(number);
    // Written as a negated range so that NaN is refused too, since its comparisons are false. As
    // the fraction is already gone, 2147483647.9 still passes as 2147483647.
    if (!(whole >= static_cast<double>(std::numeric_limits<int>::min())
            && whole <= static_cast<double>(std::numeric_limits<int>::max())))
        return MStatus::kInvalidParameter;
    result = static_cast<int>(whole);
    return MStatus::kSuccess;
}

MStatus read(const Value* value, MStatus status, unsigned int& result)
{
    if (!value)
        return status;
    double number = 0.0;
    // The sign is tested before truncation, so -0.5 is refused instead of becoming 0. As above,
    // the negated comparison also catches NaN.
    if (!vnhost::argNumber(*value, number) || number < 0.0
        || !(std::trunc(number) <= static_cast<double>(std::numeric_limits<unsigned int>::max())))
        return MStatus::kInvalidParameter;
    result = static_cast<unsigned int>(std::trunc(number));
    return MStatus::kSuccess;
}

// `type` is the type declared in the syntax and decides the conversion. With metres as the UI
// unit, a distance of 2 comes back as 200 centimetres; an angle comes back in radians. Times and
// plain numbers are returned as stored.
MStatus read(const Value* value, MStatus status, double& result, MSyntax::MArgType type)
{
    if (!value)
        return status;
    double number = 0.0;
    if (!vnhost::argNumber(*value, number))
        return MStatus::kInvalidParameter;
    if (type == MSyntax::kDistance)
        number = MDistance(number, MDistance::uiUnit()).asCentimeters();
    else if (type == MSyntax::kAngle)
        number = MAngle(number, MAngle::uiUnit()).asRadians();
    result = number;
    return MStatus::kSuccess;
}

MStatus read(const Value* value, MStatus status, MString& result)
{
    if (!value)
        return status;
    // Text can be made from any stored value, so only a failed lookup gives an error here.
    result = MString(vnhost::argText(*value));
    return MStatus::kSuccess;
}

MStatus read(const Value* value, MStatus status, MDistance& result)
{
    double number = 0.0;
    // Asks for kDouble on purpose, to get the number unconverted. With metres as the UI unit,
    // kDistance would turn 2 into 200, which would then be labelled as metres.
    status = read(value, status, number, MSyntax::kDouble);
    if (status)
        result = MDistance(number, MDistance::uiUnit());
    return status;
}

MStatus read(const Value* value, MStatus status, MAngle& result)
{
    double number = 0.0;
    status = read(value, status, number, MSyntax::kDouble);
    if (status)
        result = MAngle(number, MAngle::uiUnit());
    return status;
}

MStatus read(const Value* value, MStatus status, MTime& result)
{
    double number = 0.0;
    status = read(value, status, number, MSyntax::kDouble);
    if (status)
        result = MTime(number, MTime::uiUnit());
    return status;
}

// The type of argument `index` of a flag, for unit conversion of doubles.
MSyntax::MArgType flagArgType(
    const std::shared_ptr<vnhost::ParseData>& data, const char* flag, unsigned int index)
{
    const vnhost::FlagSpec* spec = data && flag ? data->specOf(flag) : nullptr;
    // Falling back to kDouble means that no conversion takes place. For an unknown flag or index
    // this has no effect, because the lookup has already failed.
    return spec && index < spec->args.size() ? spec->args[index] : MSyntax::kDouble;
}

MSyntax::MArgType commandArgType(const std::shared_ptr<vnhost::ParseData>& data, unsigned int index)
{
    return data && index < data->syntax->commandArgs.size() ? data->syntax->commandArgs[index]
                                                            : MSyntax::kDouble;
}

// Lets the by-value readers share the checks of the matching getFlagArgument, chosen by T. On
// failure the caller gets the value-initialised T, such as 0 or false, unless the getter wrote to
// it.
template <typename T>
T flagArgumentAs(const MArgParser& parser, const char* flag, unsigned int index, MStatus* status)
{
    T result{};
    const MStatus got = parser.getFlagArgument(flag, index, result);
    if (status)
        *status = got;
    return result;
}

template <typename T>
T commandArgumentAs(const MArgParser& parser, unsigned int index, MStatus* status)
{
    T result{};
    const MStatus got = parser.getCommandArgument(index, result);
    if (status)
        *status = got;
    return result;
}

} // namespace

MArgParser::MArgParser() = default;

// The result shares ownership of the syntax data, so it can still look up flags after the MSyntax
// object is gone.
MArgParser::MArgParser(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus)
    : m_data(vnhost::parseArguments(syntax.data(), argList.data()))
{
    setStatus(ReturnStatus, m_data ? MStatus::kSuccess : MStatus::kInvalidParameter);
}

MArgParser::~MArgParser() = default;

// A known flag that was not given is false with success; an unknown one is false with
// kInvalidParameter.
bool MArgParser::isFlagSet(const char* flag, MStatus* ReturnStatus) const
{
    if (!m_data || !flag) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return false;
    }
    const std::vector<vnhost::FlagUse>* uses = m_data->usesOf(flag);
    setStatus(ReturnStatus, uses ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return uses && !uses->empty();
}

// False also when parsing failed, in which case the status is kFailure.
bool MArgParser::isEdit(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, m_data ? MStatus::kSuccess : MStatus::kFailure);
    return m_data && m_data->edit;
}

bool MArgParser::isQuery(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, m_data ? MStatus::kSuccess : MStatus::kFailure);
    return m_data && m_data->query;
}

// Counts uses, not distinct flags: a multi-use flag given three times adds three. Switches that
// set query or edit mode were never stored as uses and do not count.
unsigned int MArgParser::numberOfFlagsUsed() const
{
    if (!m_data)
        return 0;
    size_t count = 0;
    for (const auto& uses : m_data->uses)
        count += uses.size();
    return static_cast<unsigned int>(count);
}

// Gives 0 for an unknown flag as well as for one that was not given; isFlagSet tells the two apart
// through its status.
unsigned int MArgParser::numberOfFlagUses(const char* flag) const
{
    const std::vector<vnhost::FlagUse>* uses = m_data && flag ? m_data->usesOf(flag) : nullptr;
    return uses ? static_cast<unsigned int>(uses->size()) : 0;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, bool& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, int& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, double& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    // Only the double overload needs the declared type, because a bare double cannot say which
    // unit it is in.
    return read(value, status, result, flagArgType(m_data, flag, index));
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MString& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getFlagArgument(
    const char* flag, unsigned int index, unsigned int& result) const
{
    // The stored value may be a double even for a whole number, as convertArg keeps kUnsigned
    // arguments that way; the reader converts it back.
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MDistance& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    // The result carries its unit with it, so no conversion to centimetres takes place, unlike in
    // the double overload.
    return read(value, status, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MAngle& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MTime& result) const
{
    MStatus status;
    const Value* value = flagValue(m_data, flag, index, status);
    return read(value, status, result);
}

bool MArgParser::flagArgumentBool(const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<bool>(*this, flag, index, ReturnStatus);
}

int MArgParser::flagArgumentInt(const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<int>(*this, flag, index, ReturnStatus);
}

double MArgParser::flagArgumentDouble(
    const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<double>(*this, flag, index, ReturnStatus);
}

MString MArgParser::flagArgumentString(
    const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<MString>(*this, flag, index, ReturnStatus);
}

MDistance MArgParser::flagArgumentMDistance(
    const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<MDistance>(*this, flag, index, ReturnStatus);
}

MAngle MArgParser::flagArgumentMAngle(
    const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<MAngle>(*this, flag, index, ReturnStatus);
}

MTime MArgParser::flagArgumentMTime(
    const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    return flagArgumentAs<MTime>(*this, flag, index, ReturnStatus);
}

// Here `i` picks a use of the flag, not one of its arguments. The position counts from 0 over the
// whole argument list, including the arguments of other flags.
MStatus MArgParser::getFlagArgumentPosition(
    const char* flag, unsigned int i, unsigned int& position) const
{
    const std::vector<vnhost::FlagUse>* uses = m_data && flag ? m_data->usesOf(flag) : nullptr;
    if (!uses)
        return MStatus::kInvalidParameter;
    if (i >= uses->size())
        return MStatus::kFailure;
    position = (*uses)[i].position;
    return MStatus::kSuccess;
}

MStatus MArgParser::getFlagArgumentList(const char* flag, unsigned int i, MArgList& args) const
{
    const std::vector<vnhost::FlagUse>* uses = m_data && flag ? m_data->usesOf(flag) : nullptr;
    if (!uses)
        return MStatus::kInvalidParameter;
    if (i >= uses->size())
        return MStatus::kFailure;
    // Replaces whatever `args` held. The values are those stored by convertArg, with distances and
    // angles still in the UI unit, which is what the readers of MArgList expect.
    args.data().items = (*uses)[i].args;
    return MStatus::kSuccess;
}

MStatus MArgParser::getCommandArgument(unsigned int index, bool& result) const
{
    MStatus status;
    // Arguments left out in query mode are not stored, so asking for one gives kFailure, not a
    // default.
    const Value* value = commandValue(m_data, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, int& result) const
{
    MStatus status;
    const Value* value = commandValue(m_data, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, double& result) const
{
    MStatus status;
    const Value* value = commandValue(m_data, index, status);
    // As for flags, a declared distance or angle is converted to centimetres or radians.
    return read(value, status, result, commandArgType(m_data, index));
}

MStatus MArgParser::getCommandArgument(unsigned int index, MString& result) const
{
    MStatus status;
    const Value* value = commandValue(m_data, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, MDistance& result) const
{
    MStatus status;
    const Value* value = commandValue(m_data, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, MAngle& result) const
{
    MStatus status;
    const Value* value = commandValue(m_data, index, status);
    return read(value, status, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, MTime& result) const
{
    MStatus status;
    const Value* value = commandValue(m_data, index, status);
    return read(value, status, result);
}

bool MArgParser::commandArgumentBool(unsigned int index, MStatus* ReturnStatus) const
{
    return commandArgumentAs<bool>(*this, index, ReturnStatus);
}

int MArgParser::commandArgumentInt(unsigned int index, MStatus* ReturnStatus) const
{
    return commandArgumentAs<int>(*this, index, ReturnStatus);
}

double MArgParser::commandArgumentDouble(unsigned int index, MStatus* ReturnStatus) const
{
    return commandArgumentAs<double>(*this, index, ReturnStatus);
}

MString MArgParser::commandArgumentString(unsigned int index, MStatus* ReturnStatus) const
{
    return commandArgumentAs<MString>(*this, index, ReturnStatus);
}

// Gives the names as text without looking them up. They may come from the active selection if the
// syntax allows that and none were given.
MStatus MArgParser::getObjects(MStringArray& result) const
{
    if (!m_data)
        return MStatus::kFailure;
    // Cleared only once parsed data is known to exist, so a failed call leaves `result` as it was.
    result.clear();
    for (const std::string& name : m_data->objects)
        result.append(MString(name));
    return MStatus::kSuccess;
}
