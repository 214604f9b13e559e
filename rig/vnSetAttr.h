// A command that sets many numeric attributes in one call.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

/// vnSetAttr [-r | -relative] node.attr value [node.attr value ...]
///
/// Reads its raw arguments. In absolute mode each value is an offset from the attribute's
/// numeric default (so 0.5 on a scale, default 1, gives 1.5); in relative mode an offset from the
/// current value. Values are read as single-precision numbers. Attributes whose name begins
/// with "rotate" take values in the user's angle unit. Every value is checked first: one that is
/// no number is an error naming it, and nothing is set. A name that does not resolve to a plug is
/// passed over with a warning naming it, and attributes that do not take numbers are passed over;
/// the other pairs are still set and the command succeeds. An odd number of pair arguments is the
/// usage error. Not undoable.
class vnSetAttr : public MPxCommand {
public:
    vnSetAttr() = default;
    ~vnSetAttr() override;

    MStatus doIt(const MArgList& args) override;

    static void* creator();

    /// Shows the usage error and returns failure.
    MStatus printErr();
    /// Looks a plug name up through a selection list; on success `plug` is its first plug.
    MStatus plugFromNameDirect(const MString& name, MPlug& plug);
};
