// Time and unit commands: currentTime, playbackOptions, currentUnit.
#include "command/argValue.h"
#include "command/builtinCommands.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dg/callbacks.h"
#include "dg/timeControl.h"

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDistance.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <string>
#include <vector>

namespace vnhost {
namespace {

// Carries out the commands that read and set the current time, the playback and animation ranges,
// and the UI units. Times are held in TimeControl as seconds and cross to and from the UI time
// unit only at the command boundary, through toUi, toSeconds or an MTime flag argument. Each doIt
// parses against its own syntax, answers a query early, and otherwise checks its input before
// storing anything. The unit commands work from static name tables that translate between the
// typed names and Maya's enum values.
double toUi(double seconds)
{
    // The UI unit is read on every call, so the same stored time gives a new number once
    // currentUnit changes it: 2 seconds is 48 in film and 60 in ntsc.
    return MTime(seconds, MTime::kSeconds).as(MTime::uiUnit());
}

double toSeconds(double uiValue)
{
    // The inverse of toUi, valid only while the UI unit stays the same between the two calls: 48
    // in film becomes 2 seconds.
    return MTime(uiValue, MTime::uiUnit()).as(MTime::kSeconds);
}

/// currentTime [-e] [T] | -q: sets (or queries) the current time, in the UI time unit; returns
/// the current time.
class CurrentTimeCommand : public MPxCommand {
public:
    static void* creator() { return new CurrentTimeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        // At most one positional word is accepted, and it is taken as a string so that doIt can
        // convert it and quote the bad text in its own error.
        syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        TimeControl& time = TimeControl::instance();
        const std::vector<script::Value> values = positionalArgs(syntax(), args);
        if (parsed.isQuery()) {
            // A time given along with -query is refused rather than ignored, so a query never
            // moves the time.
            if (!values.empty())
                return commandError("currentTime", "-query takes no time.");
            setResult(toUi(time.currentSeconds()));
            return MStatus::kSuccess;
        }
        if (values.empty())
            return commandError("currentTime", "Give the time to go to.");
        double value = 0.0;
        if (!argNumber(values[0], value))
            return commandError(
                "currentTime", "The time must be a number, not '" + argText(values[0]) + "'.");
        // A failure from TimeControl is passed on unchanged, and no result is set in that case.
        status = time.setCurrentSeconds(toSeconds(value));
        if (!status)
            return status;
        // The time is read back from TimeControl instead of echoing the argument, so the result is
        // what was actually stored.
        setResult(toUi(time.currentSeconds()));
        return MStatus::kSuccess;
    }
};

/// playbackOptions [-min T] [-max T] [-ast T] [-aet T] | -q -flag: the playback range and the
/// animation range, in the UI time unit. The animation range grows to hold the playback range.
class PlaybackOptionsCommand : public MPxCommand {
public:
    static void* creator() { return new PlaybackOptionsCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        // With kTime a bare number is read in the current UI time unit, and doIt receives an MTime
        // it can convert to seconds.
        syntax.addFlag("-min", "-minTime", MSyntax::kTime);
        syntax.addFlag("-max", "-maxTime", MSyntax::kTime);
        syntax.addFlag("-ast", "-animationStartTime", MSyntax::kTime);
        syntax.addFlag("-aet", "-animationEndTime", MSyntax::kTime);
        return syntax;
    }

    // Works on a copy of the four times: fill it, check it, widen the animation range, then write
    // it all back. An error return therefore leaves the stored ranges as they were.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        TimeControl& time = TimeControl::instance();
        struct Field {
            const char* flag;
            double* seconds;
        };
        // The order matters: the code below uses the same positions in next, with 0 and 1 for the
        // playback range and 2 and 3 for the animation range. The pointers lead straight into the
        // TimeControl singleton, so writing through them changes the live values.
        const Field fields[] = {{"-min", &time.minSeconds}, {"-max", &time.maxSeconds},
            {"-ast", &time.startSeconds}, {"-aet", &time.endSeconds}};
        if (parsed.isQuery()) {
            // One value is returned per query. If several flags are set, the first in table order
            // wins, whatever order they were typed in.
            for (const Field& field : fields) {
                if (parsed.isFlagSet(field.flag)) {
                    setResult(toUi(*field.seconds));
                    return MStatus::kSuccess;
                }
            }
            return commandError("playbackOptions",
                "Query one of -minTime, -maxTime, -animationStartTime, -animationEndTime.");
        }
        double next[4];
        for (int i = 0; i < 4; ++i) {
            // A flag that is not given keeps its stored value, so the checks below see the
            // combined result. With a stored range of 1 to 24, -min 30 alone is refused, while
            // -min 30 -max 40 passes.
            next[i] = *fields[i].seconds;
            if (parsed.isFlagSet(fields[i].flag))
                next[i] = parsed.flagArgumentMTime(fields[i].flag, 0).as(MTime::kSeconds);
        }
        // Equal ends are allowed, which gives a range of a single time.
        if (next[0] > next[1])
            return commandError("playbackOptions",
                "-minTime " + script::formatFloat(toUi(next[0])) + " is after -maxTime "
                    + script::formatFloat(toUi(next[1])) + ".");
        if (next[2] > next[3])
            return commandError("playbackOptions",
                "-animationStartTime " + script::formatFloat(toUi(next[2]))
                    + " is after -animationEndTime " + script::formatFloat(toUi(next[3])) + ".");
        // Start can only move down and end only up, so the order checked above still holds. With
        // an animation range of 1 to 48, -min 10 -max 60 leaves the start at 1 and moves the end
        // to 60. An explicit -aet 50 beside -max 60 is widened to 60 as well.
        next[2] = std::min(next[2], next[0]);
        next[3] = std::max(next[3], next[1]);
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            // The comparison has to come before the store on the next line, which overwrites the
            // old value. Once changed is true the comparison is skipped, but the store still runs.
            changed = changed || *fields[i].seconds != next[i];
            *fields[i].seconds = next[i];
        }
        // One event covers all four values and is sent after the last is written, so a listener
        // does not meet a half-updated range.
        if (changed)
            messages::event("playbackRangeChanged");
        return MStatus::kSuccess;
    }
};

// One row of a unit table. The unit is a plain int so that the distance, angle and time enums can
// share this type; CurrentUnitCommand casts it back to the enum of the table it came from.
struct UnitName {
    const char* shortName;
    const char* longName;
    int unit;
};

// The table is built on the first call and lives until the program ends, so the row pointers the
// lookups return stay valid.
const std::vector<UnitName>& linearUnits()
{
    static const std::vector<UnitName> s_units = {{"mm", "millimeter", MDistance::kMillimeters},
        {"cm", "centimeter", MDistance::kCentimeters}, {"m", "meter", MDistance::kMeters},
        {"km", "kilometer", MDistance::kKilometers}, {"in", "inch", MDistance::kInches},
        {"ft", "foot", MDistance::kFeet}, {"yd", "yard", MDistance::kYards},
        {"mi", "mile", MDistance::kMiles}};
    return s_units;
}

const std::vector<UnitName>& angleUnits()
{
    static const std::vector<UnitName> s_units
        = {{"deg", "degree", MAngle::kDegrees}, {"rad", "radian", MAngle::kRadians}};
    return s_units;
}

// Short and long names are the same in every row here, so -fullName makes no difference to a time
// query.
const std::vector<UnitName>& timeUnits()
{
    static const std::vector<UnitName> s_units = {{"hour", "hour", MTime::kHours},
        {"min", "min", MTime::kMinutes}, {"sec", "sec", MTime::kSeconds},
        {"millisec", "millisec", MTime::kMilliseconds}, {"game", "game", MTime::kGames},
        {"film", "film", MTime::kFilm}, {"pal", "pal", MTime::kPALFrame},
        {"ntsc", "ntsc", MTime::kNTSCFrame}, {"show", "show", MTime::kShowScan},
        {"palf", "palf", MTime::kPALField}, {"ntscf", "ntscf", MTime::kNTSCField},
        {"2fps", "2fps", MTime::k2FPS}, {"3fps", "3fps", MTime::k3FPS},
        {"4fps", "4fps", MTime::k4FPS}, {"5fps", "5fps", MTime::k5FPS},
        {"6fps", "6fps", MTime::k6FPS}, {"8fps", "8fps", MTime::k8FPS},
        {"10fps", "10fps", MTime::k10FPS}, {"12fps", "12fps", MTime::k12FPS},
        {"16fps", "16fps", MTime::k16FPS}, {"20fps", "20fps", MTime::k20FPS},
        {"40fps", "40fps", MTime::k40FPS}, {"75fps", "75fps", MTime::k75FPS},
        {"80fps", "80fps", MTime::k80FPS}, {"100fps", "100fps", MTime::k100FPS},
        {"120fps", "120fps", MTime::k120FPS}, {"125fps", "125fps", MTime::k125FPS},
        {"150fps", "150fps", MTime::k150FPS}, {"200fps", "200fps", MTime::k200FPS},
        {"240fps", "240fps", MTime::k240FPS}, {"250fps", "250fps", MTime::k250FPS},
        {"300fps", "300fps", MTime::k300FPS}, {"375fps", "375fps", MTime::k375FPS},
        {"400fps", "400fps", MTime::k400FPS}, {"500fps", "500fps", MTime::k500FPS},
        {"600fps", "600fps", MTime::k600FPS}, {"750fps", "750fps", MTime::k750FPS},
        {"1200fps", "1200fps", MTime::k1200FPS}, {"1500fps", "1500fps", MTime::k1500FPS},
        {"2000fps", "2000fps", MTime::k2000FPS}, {"3000fps", "3000fps", MTime::k3000FPS},
        {"6000fps", "6000fps", MTime::k6000FPS}, {"23.976fps", "23.976fps", MTime::k23_976FPS},
        {"29.97fps", "29.97fps", MTime::k29_97FPS}, {"29.97df", "29.97df", MTime::k29_97DF},
        {"47.952fps", "47.952fps", MTime::k47_952FPS}, {"59.94fps", "59.94fps", MTime::k59_94FPS},
        {"44100fps", "44100fps", MTime::k44100FPS}, {"48000fps", "48000fps", MTime::k48000FPS},
        {"15fps", "15fps", MTime::k15FPS}, {"24fps", "24fps", MTime::k24FPS},
        {"25fps", "25fps", MTime::k25FPS}, {"30fps", "30fps", MTime::k30FPS},
        {"48fps", "48fps", MTime::k48FPS}, {"50fps", "50fps", MTime::k50FPS},
        {"60fps", "60fps", MTime::k60FPS}, {"90fps", "90fps", MTime::k90FPS}};
    return s_units;
}

// Matches either name exactly, including case, and returns a pointer into the table, or null if no
// row fits.
const UnitName* unitByName(const std::vector<UnitName>& units, const std::string& name)
{
    for (const UnitName& unit : units)
        if (name == unit.shortName || name == unit.longName)
            return &unit;
    return nullptr;
}

// Used for queries, to turn the current UI unit back into a row; null means the table has no row
// for that value.
const UnitName* unitByValue(const std::vector<UnitName>& units, int value)
{
    for (const UnitName& unit : units)
        if (unit.unit == value)
            return &unit;
    return nullptr;
}

// Builds the list shown in the unknown-unit error, with a comma only between names: the angle
// table gives "deg, rad".
std::string knownNames(const std::vector<UnitName>& units)
{
    std::string text;
    for (const UnitName& unit : units)
        text += (text.empty() ? "" : ", ") + std::string(unit.shortName);
    return text;
}

/// currentUnit [-l U] [-a U] [-t U] | -q -l|-a|-t [-f]: the UI units for lengths, angles and
/// time (full or short names: cm, centimeter, deg, degree, film, ntsc, 100fps, ...).
class CurrentUnitCommand : public MPxCommand {
public:
    static void* creator() { return new CurrentUnitCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-l", "-linear", MSyntax::kString);
        syntax.addFlag("-a", "-angle", MSyntax::kString);
        syntax.addFlag("-t", "-time", MSyntax::kString);
        syntax.addFlag("-f", "-fullName");
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (parsed.isQuery()) {
            const bool full = parsed.isFlagSet("-f");
            const UnitName* unit = nullptr;
            // Only one unit is answered: -a wins over -t, and anything else, including no unit
            // flag at all, gives the linear unit.
            if (parsed.isFlagSet("-a"))
                unit = unitByValue(angleUnits(), MAngle::uiUnit());
            else if (parsed.isFlagSet("-t"))
                unit = unitByValue(timeUnits(), MTime::uiUnit());
            else
                unit = unitByValue(linearUnits(), MDistance::uiUnit());
            // A unit without a row gives an empty string, and the query still succeeds.
            setResult(MString(unit ? (full ? unit->longName : unit->shortName) : ""));
            return MStatus::kSuccess;
        }
        // Check every name before changing any unit.
        const UnitName* linear = nullptr;
        const UnitName* angle = nullptr;
        const UnitName* time = nullptr;
        // The lookup runs only when the flag is set, so a pointer left null means "leave this unit
        // alone" below. With -l cm -t bogus, the time lookup fails and the linear unit is not
        // touched either.
        if (parsed.isFlagSet("-l")
            && !(linear = find(linearUnits(), parsed.flagArgumentString("-l", 0).str(), "linear")))
            return MStatus::kInvalidParameter;
        if (parsed.isFlagSet("-a")
            && !(angle = find(angleUnits(), parsed.flagArgumentString("-a", 0).str(), "angle")))
            return MStatus::kInvalidParameter;
        if (parsed.isFlagSet("-t")
            && !(time = find(timeUnits(), parsed.flagArgumentString("-t", 0).str(), "time")))
            return MStatus::kInvalidParameter;
        // Each unit that changes sends its event, as the real host's unit preferences do.
        if (linear && MDistance::uiUnit() != static_cast<MDistance::Unit>(linear->unit)) {
            // The unit is set before its event goes out, so a listener that asks for the UI unit
            // gets the new one.
            MDistance::setUIUnit(static_cast<MDistance::Unit>(linear->unit));
            messages::event("linearUnitChanged");
        }
        if (angle && MAngle::uiUnit() != static_cast<MAngle::Unit>(angle->unit)) {
            MAngle::setUIUnit(static_cast<MAngle::Unit>(angle->unit));
            messages::event("angularUnitChanged");
        }
        if (time && MTime::uiUnit() != static_cast<MTime::Unit>(time->unit)) {
            // Only the unit used for display and input changes. TimeControl's seconds are not
            // rescaled, so the current time and ranges stay at the same moments.
            MTime::setUIUnit(static_cast<MTime::Unit>(time->unit));
            messages::event("timeUnitChanged");
        }
        return MStatus::kSuccess;
    }

private:
    // Reports the error itself when the name is unknown, so callers only need to test for null and
    // return their status.
    static const UnitName* find(
        const std::vector<UnitName>& units, const std::string& name, const char* kind)
    {
        const UnitName* unit = unitByName(units, name);
        if (!unit)
            commandError("currentUnit",
                "Unknown " + std::string(kind) + " unit '" + name + "' (use one of "
                    + knownNames(units) + ").");
        return unit;
    }
};

} // namespace

// The command names become available only once this has run. Each creator is registered with its
// syntax function, since every doIt here parses through syntax().
void registerTimeCommands()
{
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "currentTime", CurrentTimeCommand::creator, CurrentTimeCommand::newSyntax);
    registry.registerBuiltin(
        "playbackOptions", PlaybackOptionsCommand::creator, PlaybackOptionsCommand::newSyntax);
    registry.registerBuiltin(
        "currentUnit", CurrentUnitCommand::creator, CurrentUnitCommand::newSyntax);
}

} // namespace vnhost
