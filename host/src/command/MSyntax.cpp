// MSyntax: the flag table a command parses its arguments with.
#include "command/argData.h"

#include <maya/MSyntax.h>

#include <cctype>

namespace {

// Builds and searches the table of flags, arguments and object rules that describes a command.
// addFlag checks both names and the argument types before it stores a FlagSpec; makeFlagMultiUse
// and makeFlagQueryWithFullArgs then look that flag up and change it in place, so the flag must be
// added first. Lookups go through SyntaxData::findFlag, which compares names without their dash.
// The table sits behind a shared pointer, so copies of an MSyntax see each other's changes.
std::string withoutDash(const std::string& name)
{
    return !name.empty() && name[0] == '-' ? name.substr(1) : name;
}

// A flag name is a dash, a letter, then letters and digits.
bool validFlagName(const char* name)
{
    // For "-" alone name[1] is the terminator, which is not a letter, so the loop below can start
    // at name + 2 without running past the end. The casts are needed because the character tests
    // are undefined for negative char values.
    if (!name || name[0] != '-' || !std::isalpha(static_cast<unsigned char>(name[1])))
        return false;
    for (const char* c = name + 2; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

} // namespace

namespace vnhost {

const FlagSpec* SyntaxData::findFlag(const std::string& name) const
{
    const std::string bare = withoutDash(name);
    // An empty name or a lone dash would otherwise match a flag that has an empty name.
    if (bare.empty())
        return nullptr;
    // Both sides lose their dash, so "-t", "t", "-time" and "time" all find a flag added as
    // -t/-time.
    for (const FlagSpec& flag : flags)
        if (withoutDash(flag.shortName) == bare || withoutDash(flag.longName) == bare)
            return &flag;
    return nullptr;
}

FlagSpec* SyntaxData::findFlag(const std::string& name)
{
    // The object is not const here, so the const that the shared lookup adds may be cast away
    // again.
    return const_cast<FlagSpec*>(static_cast<const SyntaxData*>(this)->findFlag(name));
}

std::string argTypeName(MSyntax::MArgType type)
{
    switch (type) {
    case MSyntax::kBoolean: return "boolean";
    case MSyntax::kLong: return "integer";
    case MSyntax::kUnsigned: return "unsigned integer";
    case MSyntax::kDouble: return "number";
    case MSyntax::kString: return "string";
    case MSyntax::kDistance: return "distance";
    case MSyntax::kAngle: return "angle";
    case MSyntax::kTime: return "time";
    case MSyntax::kSelectionItem: return "object name";
    default: return "value";
    }
}

} // namespace vnhost

namespace {

bool validArgType(MSyntax::MArgType type)
{
    // Both ends are excluded: kNoArg marks the end of a flag's arguments and is not an argument
    // type itself.
    return type > MSyntax::kNoArg && type < MSyntax::kLastArgType;
}

} // namespace

MSyntax::MSyntax() : m_data(std::make_shared<vnhost::SyntaxData>()) { }
// The default copy shares m_data, so a flag added through one copy shows up in the other.
MSyntax::MSyntax(const MSyntax& other) = default;
MSyntax::~MSyntax() = default;
MSyntax& MSyntax::operator=(const MSyntax& rhs) = default;

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType argType1,
    MArgType argType2, MArgType argType3, MArgType argType4, MArgType argType5, MArgType argType6)
{
    if (!validFlagName(shortName) || !validFlagName(longName))
        return MStatus::kFailure;
    // Each new name is compared with the short and the long names already stored, so a new short
    // name may not repeat an old long one either.
    if (m_data->findFlag(shortName) || m_data->findFlag(longName))
        return MStatus::kFailure;
    vnhost::FlagSpec flag;
    flag.shortName = shortName;
    flag.longName = longName;
    // Reading stops at the first kNoArg: kLong, kNoArg, kLong gives one argument. The flag is
    // still local here, so an invalid type leaves the table as it was.
    for (MArgType type : {argType1, argType2, argType3, argType4, argType5, argType6}) {
        if (type == kNoArg)
            break;
        if (!validArgType(type))
            return MStatus::kInvalidParameter;
        flag.args.push_back(type);
    }
    m_data->flags.push_back(std::move(flag));
    return MStatus::kSuccess;
}

MStatus MSyntax::makeFlagMultiUse(const char* flag)
{
    // Null is tested first because findFlag takes a std::string, which cannot be built from a null
    // pointer.
    vnhost::FlagSpec* spec = flag ? m_data->findFlag(flag) : nullptr;
    if (!spec)
        return MStatus::kFailure;
    spec->multiUse = true;
    return MStatus::kSuccess;
}

MStatus MSyntax::makeFlagQueryWithFullArgs(const char* flag, bool queryArgsAreOptional)
{
    vnhost::FlagSpec* spec = flag ? m_data->findFlag(flag) : nullptr;
    if (!spec)
        return MStatus::kFailure;
    spec->queryWithArgs = true;
    spec->queryArgsOptional = queryArgsAreOptional;
    return MStatus::kSuccess;
}

MStatus MSyntax::addArg(MArgType arg)
{
    if (!validArgType(arg))
        return MStatus::kInvalidParameter;
    m_data->commandArgs.push_back(arg);
    return MStatus::kSuccess;
}

void MSyntax::useSelectionAsDefault(bool useSelectionList)
{
    m_data->selectionAsDefault = useSelectionList;
}

MStatus MSyntax::setObjectType(MObjectFormat objectFormat, unsigned int minimumObjects)
{
    // UINT_MAX stands for no upper bound.
    return setObjectType(objectFormat, minimumObjects, UINT_MAX);
}

MStatus MSyntax::setObjectType(
    MObjectFormat objectFormat, unsigned int minimumObjects, unsigned int maximumObjects)
{
    if (objectFormat <= kInvalidObjectFormat || objectFormat >= kLastObjectFormat)
        return MStatus::kInvalidParameter;
    if (minimumObjects > maximumObjects)
        return MStatus::kInvalidParameter;
    m_data->objectFormat = objectFormat;
    // With kNone a command takes no objects, so both counts become 0 whatever was passed.
    m_data->minObjects = objectFormat == kNone ? 0 : minimumObjects;
    m_data->maxObjects = objectFormat == kNone ? 0 : maximumObjects;
    return MStatus::kSuccess;
}

void MSyntax::setMinObjects(unsigned int minimumObjectCount)
{
    m_data->minObjects = minimumObjectCount;
}

void MSyntax::setMaxObjects(unsigned int maximumObjectCount)
{
    m_data->maxObjects = maximumObjectCount;
}

void MSyntax::enableQuery(bool supportsQuery)
{
    m_data->canQuery = supportsQuery;
}

void MSyntax::enableEdit(bool supportsEdit)
{
    m_data->canEdit = supportsEdit;
}

unsigned int MSyntax::minObjects() const
{
    return m_data->minObjects;
}

unsigned int MSyntax::maxObjects() const
{
    return m_data->maxObjects;
}

bool MSyntax::canQuery() const
{
    return m_data->canQuery;
}

bool MSyntax::canEdit() const
{
    return m_data->canEdit;
}
